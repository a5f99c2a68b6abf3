// UI pictures and shapes.
@shader "UIToolkit/Image"
@queue Transparent
@texture _MainTex white
@keywords UI_SHARP

@pass UI
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite Off
@ztest LessEqual
@cull Off
#include "ui/ui.glsl"
