// Dithering: blue noise of one step of an 8-bit channel, added to the encoded colour, so that smooth gradients show
// no bands on the screen.
@keywords _DITHERING
#ifdef _DITHERING
uniform sampler2D _BlueNoise_Texture;
uniform vec4 _Dithering_Params;  // tiles across and up, random offset

float DitherNoise(vec2 uv) {
  return texture(_BlueNoise_Texture, fract(uv * _Dithering_Params.xy + _Dithering_Params.zw)).r * 2.0 - 1.0;
}

// `encoded` says whether the colour is already sRGB-encoded; otherwise the target encodes it when it stores.
vec3 UberDithering(vec3 color, vec2 uv, bool encoded) {
  float step_size = DitherNoise(uv) / 255.0;
  if (encoded) return color + step_size;
  return SrgbToLinear(max(LinearToSrgb(color) + step_size, 0.0));
}
#endif
