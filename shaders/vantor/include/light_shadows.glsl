// Shadows of the cascaded directional light and of the spot lights in the shared atlas, as the shadow passes publish
// them. Without a shadow pass the strengths are 0 and the maps read far, so everything is lit. A matrix of a cascade
// that was not drawn is all zero: its z of 0 or less means lit, and its w is never divided by.
uniform highp sampler2DShadow _CascadedShadowMapRenderTexture;
uniform highp sampler2DShadow _CommonShadowMapRenderTexture;

layout(std140) uniform ShadowConstants {
  mat4 _CascadedWorldToShadowArray[5];
  vec4 _CascadedShadowSplitSpheres0, _CascadedShadowSplitSpheres1, _CascadedShadowSplitSpheres2,
      _CascadedShadowSplitSpheres3;
  vec4 _CascadedShadowSplitSphereRadii;  // squared
  vec4 _CascadedShadowParams;            // strength, soft, and the fade: saturate(d * d * z + w)
  vec4 _CascadedShadowOffset0, _CascadedShadowOffset1, _CascadedShadowOffset2, _CascadedShadowOffset3;
  mat4 _CommonWorldToShadowArray[16];
  vec4 _CommonShadowParamsArray[16];  // strength, bias, normal bias, 0
  vec4 _CommonShadowOffset0, _CommonShadowOffset1, _CommonShadowOffset2, _CommonShadowOffset3;
};
uniform int _CommonShadowLightCount;

// One hard tap, or the mean of four taps around the point.
float SampleShadowMap(highp sampler2DShadow map, vec3 coord, bool soft, vec4 o0, vec4 o1, vec4 o2, vec4 o3) {
  if (coord.z <= 0.0) return 1.0;
  coord.z = min(coord.z, 1.0);
  if (!soft) return texture(map, coord);
  return 0.25 * (texture(map, coord + vec3(o0.xy, 0.0)) + texture(map, coord + vec3(o1.xy, 0.0)) +
                 texture(map, coord + vec3(o2.xy, 0.0)) + texture(map, coord + vec3(o3.xy, 0.0)));
}

// The first cascade whose split sphere holds the point; 4, whose matrix is zero, for none.
int CascadeIndex(vec3 position) {
  vec3 d0 = position - _CascadedShadowSplitSpheres0.xyz, d1 = position - _CascadedShadowSplitSpheres1.xyz;
  vec3 d2 = position - _CascadedShadowSplitSpheres2.xyz, d3 = position - _CascadedShadowSplitSpheres3.xyz;
  vec4 distances = vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3));
  bvec4 inside = lessThan(distances, _CascadedShadowSplitSphereRadii);
  if (inside.x) return 0;
  if (inside.y) return 1;
  if (inside.z) return 2;
  if (inside.w) return 3;
  return 4;
}

float CascadedShadow(vec3 position, vec3 normal) {
  float strength = _CascadedShadowParams.x;
  if (strength <= 0.0) return 1.0;
  vec3 coord = (_CascadedWorldToShadowArray[CascadeIndex(position)] * vec4(position, 1.0)).xyz;
  float shadow = SampleShadowMap(_CascadedShadowMapRenderTexture, coord, _CascadedShadowParams.y > 0.5,
                                 _CascadedShadowOffset0, _CascadedShadowOffset1, _CascadedShadowOffset2,
                                 _CascadedShadowOffset3);
  vec3 offset = position - _InvViewSpaceMatrix[3].xyz;
  float fade = saturate(dot(offset, offset) * _CascadedShadowParams.z + _CascadedShadowParams.w);
  return mix(1.0 - strength * (1.0 - shadow), 1.0, fade);
}

float SpotShadow(int slot, vec3 position, vec3 normal) {
  if (slot < 0 || slot >= min(_CommonShadowLightCount, 16)) return 1.0;
  vec4 params = _CommonShadowParamsArray[slot];
  if (params.x <= 0.0) return 1.0;
  vec4 coord = _CommonWorldToShadowArray[slot] * vec4(position, 1.0);
  if (coord.w <= 0.0) return 1.0;
  float shadow = SampleShadowMap(_CommonShadowMapRenderTexture, coord.xyz / coord.w, true, _CommonShadowOffset0,
                                 _CommonShadowOffset1, _CommonShadowOffset2, _CommonShadowOffset3);
  return 1.0 - params.x * (1.0 - shadow);
}
