// Every screen effect in one full-screen draw, from the post-process source "_BlitTex". The passes before the uber
// pass switch effects on through keywords and hand over their values. Each effect is one include under uber/, which
// declares its keyword and defines its step; main runs the steps that are on, in the order the picture needs them:
// where to read, what to read, light added and darkened, grading, then grain and the last touches on display values.
@shader "Hidden/Vantor/UberPost"
@keywords _LINEAR_TO_SRGB_CONVERSION
#include "include/fullscreen.glsl"

@pass Uber
@ztest Always
@zwrite Off
@cull Off
@fragment
uniform sampler2D _BlitTex;
#include "vantor/post/uber/distortion.glsl"
#include "vantor/post/uber/glitch.glsl"
#include "vantor/post/uber/chromatic_aberration.glsl"
#include "vantor/post/uber/depth_of_field.glsl"
#include "vantor/post/uber/tilt_shift.glsl"
#include "vantor/post/uber/radial_blur.glsl"
#include "vantor/post/uber/stroke.glsl"
#include "vantor/post/uber/bloom.glsl"
#include "vantor/post/uber/vignette.glsl"
#include "vantor/post/uber/color_grading.glsl"
#include "vantor/post/uber/user_lut.glsl"
#include "vantor/post/uber/film_grain.glsl"
#include "vantor/post/uber/black_screen.glsl"
#include "vantor/post/uber/dithering.glsl"
out vec4 o_Color;
void main() {
  vec2 uv = v_UV;
#ifdef _DISTORTION
  uv = UberDistort(uv);
#endif
  vec4 color = texture(_BlitTex, uv);
#ifdef _CHROMATIC_ABERRATION
  color.rgb = UberChromaticAberration(_BlitTex, uv);
#endif
#ifdef _GLITCH
  float shift = UberGlitchShift(uv);
  if (shift != 0.0) color.rgb = UberGlitch(_BlitTex, uv, shift);
#endif
#ifdef _DOF
  color.rgb = UberDepthOfField(color.rgb, uv);
#endif
#ifdef _TILTSHIFTBLURDOF
  color.rgb = UberTiltShift(color.rgb, uv);
#endif
#ifdef _RADIALBLUR
  color.rgb = UberRadialBlur(color.rgb, uv);
#endif
#ifdef _STROKE
  color.rgb = UberStroke(color.rgb, uv);
#endif
#ifdef _BLOOM
  color.rgb = UberBloom(color.rgb, uv);
#endif
  color.rgb = UberVignette(color.rgb, uv);
#ifdef UBER_COLOR_GRADING
  color.rgb = UberColorGrading(color.rgb);
#endif
  color.rgb = UberUserLut(color.rgb);
#ifdef _FILM_GRAIN
  color.rgb = UberFilmGrain(color.rgb, v_UV);
#endif
#ifdef _BLACKSCREEN
  color.rgb = UberBlackScreen(color.rgb);
#endif
#ifdef _LINEAR_TO_SRGB_CONVERSION
  color.rgb = LinearToSrgb(color.rgb);
#ifdef _DITHERING
  color.rgb = UberDithering(color.rgb, v_UV, true);
#endif
#elif defined(_DITHERING)
  color.rgb = UberDithering(color.rgb, v_UV, false);
#endif
  o_Color = color;
}
