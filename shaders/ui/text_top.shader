// UI glyphs, over everything else.
@shader "UIToolkit/TextTop"
@queue Overlay
@texture _MainTex white
@keywords UI_SHARP

@pass UI
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite Off
@ztest Always
@cull Off
#define UI_TEXT
#include "ui/ui.glsl"
