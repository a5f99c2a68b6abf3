// UI glyphs and shapes.
@shader "UIToolkit/Text"
@queue Transparent
@texture _MainTex white

@pass UI
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite Off
@ztest LessEqual
@cull Off
#define UI_TEXT
#include "ui/ui.glsl"
