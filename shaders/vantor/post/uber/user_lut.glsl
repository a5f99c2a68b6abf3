// The game's own grading table (a colour lookup volume), authored on sRGB pictures and mixed in by its contribution.
// A zero contribution, in "_UserLut_Params".w, leaves the colour as it is.
#include "vantor/post/include/lut.glsl"

uniform sampler2D _UserLut;
uniform vec4 _UserLut_Params;  // 1 / width, 1 / height, height - 1, contribution

vec3 UberUserLut(vec3 color) {
  if (_UserLut_Params.w <= 0.0) return color;
  vec3 encoded = LinearToSrgb(saturate(color));
  vec3 graded = SampleLutStrip(_UserLut, encoded, _UserLut_Params.xyz);
  return SrgbToLinear(mix(encoded, graded, _UserLut_Params.w));
}
