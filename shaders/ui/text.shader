// UI glyphs and shapes.
@shader "UIToolkit/Text"
@queue Transparent
@texture _MainTex white
@keywords UI_SHARP

@pass UI
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite Off
@ztest LessEqual
@cull Off
#define UI_TEXT
#include "ui/ui.glsl"
