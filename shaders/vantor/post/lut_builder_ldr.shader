// Bakes the grading table for low dynamic range: each texel stands for an sRGB-encoded display value, graded and
// encoded again. The uber shader applies the tone curve before it samples the table.
@shader "Hidden/Vantor/LutBuilderLdr"
#include "include/fullscreen.glsl"

@pass Bake
@ztest Always
@zwrite Off
@cull Off
@fragment
#include "vantor/post/include/lut.glsl"
#include "vantor/post/include/grading.glsl"
out vec4 o_Color;
void main() { o_Color = vec4(LinearToSrgb(Grade(SrgbToLinear(LutTexelColor()))), 1.0); }
