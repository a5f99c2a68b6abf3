// Opaque, and not lit.
@shader "Vantor/Unlit"
@texture _MainTex white
@color _Color 1 1 1 1
// A stencil bit that the stroke outlines; 0 marks nothing.
@int _StrokeStencil 0
#include "vantor/include/unlit_material.glsl"

@pass DepthOnly
@tag HDepthOnly
@colormask 0
@fragment
void main() {}

@pass Unlit
@tag SRPDefaultUnlit
@stencil [_StrokeStencil] Always Replace Keep Keep
@stencilmask 255 [_StrokeStencil]
@fragment
out vec4 o_Color;
void main() { o_Color = BaseColor(); }
