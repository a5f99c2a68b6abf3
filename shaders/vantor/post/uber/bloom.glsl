// Bloom: the blurred bright light of the bloom passes, tinted and added to the picture.
@keywords _BLOOM
#ifdef _BLOOM
uniform sampler2D _Bloom_Texture;
uniform vec4 _Bloom_Params;  // intensity, tint
uniform float _Bloom_RGBM;   // above 0: the texture stores colour times alpha times 8

vec3 UberBloom(vec3 color, vec2 uv) {
  vec4 bloom = texture(_Bloom_Texture, uv);
  if (_Bloom_RGBM > 0.0) bloom.rgb *= bloom.a * 8.0;
  return color + bloom.rgb * _Bloom_Params.x * _Bloom_Params.yzw;
}
#endif
