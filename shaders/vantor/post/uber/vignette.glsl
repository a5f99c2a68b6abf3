// The vignette: a darkening towards the edges, in a colour. It has no keyword: the vignette pass always leaves its
// vectors behind, neutral (no intensity) when it did not run.
uniform vec4 _Vignette_Params1;  // colour, and the width over height that makes it round, else 1
uniform vec4 _Vignette_Params2;  // centre, intensity * 3, smoothness * 5

vec3 UberVignette(vec3 color, vec2 uv) {
  vec2 d = abs(uv - _Vignette_Params2.xy) * _Vignette_Params2.z;
  d.x *= _Vignette_Params1.w;
  float keep = pow(saturate(1.0 - dot(d, d)), max(_Vignette_Params2.w, 1e-4));
  return color * mix(_Vignette_Params1.rgb, vec3(1.0), keep);
}
