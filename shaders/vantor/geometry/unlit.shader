// Opaque, and not lit.
@shader "Vantor/Unlit"
@texture _MainTex white
@color _Color 1 1 1 1
#include "vantor/include/unlit_material.glsl"

@pass DepthOnly
@tag HDepthOnly
@colormask 0
@fragment
void main() {}

@pass Unlit
@tag SRPDefaultUnlit
@fragment
out vec4 o_Color;
void main() { o_Color = BaseColor(); }
