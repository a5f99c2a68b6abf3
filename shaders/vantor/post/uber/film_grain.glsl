// Film grain from a tiled grain picture, moved to a random place for every frame. It fades out in bright areas as
// far as the response says.
@keywords _FILM_GRAIN
#ifdef _FILM_GRAIN
uniform sampler2D _Grain_Texture;
uniform vec4 _Grain_Params;        // intensity * 4, response
uniform vec4 _Grain_TilingParams;  // tiles across and up, random offset

vec3 UberFilmGrain(vec3 color, vec2 uv) {
  float grain = texture(_Grain_Texture, fract(uv * _Grain_TilingParams.xy + _Grain_TilingParams.zw)).r * 2.0 - 1.0;
  float brightness = sqrt(dot(saturate(color), vec3(0.2126, 0.7152, 0.0722)));
  float strength = mix(1.0, 1.0 - brightness, _Grain_Params.y);
  return max(color + color * grain * _Grain_Params.x * strength, 0.0);
}
#endif
