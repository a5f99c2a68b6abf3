// Blended by alpha, seen from both sides, and not lit: for sprites, UI and effects.
@shader "Vantor/Unlit Transparent"
@queue Transparent
@texture _MainTex white
@color _Color 1 1 1 1
#include "vantor/include/unlit_material.glsl"

@pass Unlit
@tag SRPDefaultUnlit
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite Off
@cull Off
@fragment
out vec4 o_Color;
void main() { o_Color = BaseColor(); }
