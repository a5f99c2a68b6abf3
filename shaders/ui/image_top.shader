// UI pictures and shapes, over everything else.
@shader "UIToolkit/ImageTop"
@queue Overlay
@texture _MainTex white
@keywords UI_SHARP

@pass UI
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite Off
@ztest Always
@cull Off
#include "ui/ui.glsl"
