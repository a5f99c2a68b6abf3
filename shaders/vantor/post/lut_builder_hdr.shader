// Bakes the grading table for high dynamic range: each texel stands for a log-encoded light value, which is graded
// and tone mapped by the keyword that the grading pass chose. The uber shader samples it with the same encoding.
@shader "Hidden/Vantor/LutBuilderHdr"
#include "include/fullscreen.glsl"

@pass Bake
@ztest Always
@zwrite Off
@cull Off
@fragment
#include "vantor/post/include/lut.glsl"
#include "vantor/post/include/tonemapping.glsl"
#include "vantor/post/include/grading.glsl"
out vec4 o_Color;
void main() { o_Color = vec4(ApplyToneCurve(Grade(LogToLinear(LutTexelColor()))), 1.0); }
