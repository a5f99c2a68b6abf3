// Chromatic aberration: red, green and blue are taken ever further towards the centre as they near the edges.
@keywords _CHROMATIC_ABERRATION
#ifdef _CHROMATIC_ABERRATION
uniform float _Chroma_Params;  // the shift at the corners, in screen widths

vec3 UberChromaticAberration(sampler2D source, vec2 uv) {
  vec2 coords = 2.0 * uv - 1.0;
  vec2 shift = coords * dot(coords, coords) * _Chroma_Params;
  return vec3(texture(source, uv).r, texture(source, uv - shift * 0.5).g, texture(source, uv - shift).b);
}
#endif
