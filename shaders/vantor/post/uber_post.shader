// Every screen effect in one full-screen draw, from the post-process source "_BlitTex". The passes before the uber
// pass switch effects on through keywords and hand over their values. Each effect is one include under uber/, which
// declares its keyword and defines its step; main runs the steps that are on, in the order the picture needs them.
@shader "Hidden/Vantor/UberPost"
@keywords _LINEAR_TO_SRGB_CONVERSION
#include "include/fullscreen.glsl"

@pass Uber
@ztest Always
@zwrite Off
@cull Off
@fragment
uniform sampler2D _BlitTex;
#include "vantor/post/uber/color_grading.glsl"
#include "vantor/post/uber/user_lut.glsl"
out vec4 o_Color;
void main() {
  vec4 color = texture(_BlitTex, v_UV);
#ifdef UBER_COLOR_GRADING
  color.rgb = UberColorGrading(color.rgb);
#endif
  color.rgb = UberUserLut(color.rgb);
#ifdef _LINEAR_TO_SRGB_CONVERSION
  color.rgb = LinearToSrgb(color.rgb);
#endif
  o_Color = color;
}
