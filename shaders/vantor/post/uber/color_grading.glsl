// The grading table that the colour grading pass bakes for this camera, with post exposure. Nothing says whether a
// table exists but the pass's keywords: without one of them the step is left out. In low dynamic range the tone curve
// comes first, here, and the table grades display values.
@keywords _HDR_GRADING _HDR_GRADING_UNREAL
#include "vantor/post/include/lut.glsl"
// Low dynamic range sends no numbers for this curve.
#define TONEMAP_FIXED_ACES_FIT 1
#include "vantor/post/include/tonemapping.glsl"

#if defined(_HDR_GRADING) || defined(_HDR_GRADING_UNREAL)
#define UBER_HDR_GRADING 1
#endif
#if defined(UBER_HDR_GRADING) || defined(_TONEMAP_NONE) || defined(_TONEMAP_NEUTRAL) || defined(_TONEMAP_UNCHARTED) || \
    defined(_TONEMAP_ACES) || defined(_TONEMAP_ACES_UNREAL) || defined(_TONEMAP_ACES_NARKOWICZ) ||                    \
    defined(_TONEMAP_ACES_HILL) || defined(_TONEMAP_CUSTOM) || defined(_TONEMAP_REINHARD) || defined(_TONEMAP_CE_EXP)
#define UBER_COLOR_GRADING 1

uniform sampler2D _InternalGradingLut;
uniform vec4 _Lut_Params;  // 1 / width, 1 / height, N - 1, 2 ^ post exposure

vec3 UberColorGrading(vec3 color) {
  color *= _Lut_Params.w;
#ifdef UBER_HDR_GRADING
  // The table holds the tone curve too, over log-encoded light.
  return SampleLutStrip(_InternalGradingLut, LinearToLog(color), _Lut_Params.xyz);
#else
  // Over display values 0..1: the table was baked for sRGB-encoded colour.
  color = ApplyToneCurve(color);
  return SrgbToLinear(SampleLutStrip(_InternalGradingLut, LinearToSrgb(saturate(color)), _Lut_Params.xyz));
#endif
}
#endif
