// Tilt-shift blur: the blurred copy, whose alpha says how much of it a pixel takes, tinted by its colour.
@keywords _TILTSHIFTBLURDOF
#ifdef _TILTSHIFTBLURDOF
uniform sampler2D _TiltShiftBlurDOFTex;
uniform vec4 _TiltShiftBlurDOFColor;

vec3 UberTiltShift(vec3 color, vec2 uv) {
  vec4 blurred = texture(_TiltShiftBlurDOFTex, uv);
  return mix(color, blurred.rgb * _TiltShiftBlurDOFColor.rgb, saturate(blurred.a));
}
#endif
