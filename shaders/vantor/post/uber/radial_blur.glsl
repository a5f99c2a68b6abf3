// Radial blur: the smeared copy replaces the picture away from the centre, wholly from the range's distance on.
@keywords _RADIALBLUR
#ifdef _RADIALBLUR
uniform sampler2D _RadialBlurTex;
uniform float _RadialBlurX_Uber;
uniform float _RadialBlurY_Uber;
uniform float _RadialBlurRange_Uber;

vec3 UberRadialBlur(vec3 color, vec2 uv) {
  float from_centre = distance(uv, vec2(_RadialBlurX_Uber, _RadialBlurY_Uber));
  float weight = _RadialBlurRange_Uber > 0.0 ? saturate(from_centre / _RadialBlurRange_Uber) : 1.0;
  return mix(color, texture(_RadialBlurTex, uv).rgb, weight);
}
#endif
