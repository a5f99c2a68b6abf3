// How much of a light's shadow falls on a point: 1 lit, 0 fully in shadow.
//
// The cascaded light reads "_CascadedShadowMapRenderTexture": the cascade is the first whose split sphere holds the
// point, and past the last cascade the shadow fades out, saturate(d * d * z + w) of _CascadedShadowParams. A spot light
// with a slot reads its chunk of "_CommonShadowMapRenderTexture"; its slot is its position w less 1. Without one of the
// two keywords no shadow pass ran for the camera, and nothing is shadowed.
@keywords SOFT_SHADOWS HARD_SHADOWS
#include "include/common.glsl"

#if defined(SOFT_SHADOWS) || defined(HARD_SHADOWS)
layout(std140) uniform ShadowTable {
  // Past the cascades, a matrix that maps everything to z = 0: lit.
  mat4 _CascadedWorldToShadowArray[5];
  vec4 _CascadedShadowSplitSpheres0, _CascadedShadowSplitSpheres1, _CascadedShadowSplitSpheres2,
      _CascadedShadowSplitSpheres3;
  vec4 _CascadedShadowSplitSphereRadii;  // squared
  vec4 _CascadedShadowOffset0, _CascadedShadowOffset1, _CascadedShadowOffset2, _CascadedShadowOffset3;
  vec4 _CascadedShadowParams;  // strength, soft, fade scale, fade offset
  mat4 _CommonWorldToShadowArray[16];
  vec4 _CommonShadowParamsArray[16];  // strength, bias, normal bias, 0
  vec4 _CommonShadowOffset0, _CommonShadowOffset1, _CommonShadowOffset2, _CommonShadowOffset3;
};
uniform int _CascadedShadowLightIndex;
uniform int _CommonShadowLightCount;
uniform sampler2DShadow _CascadedShadowMapRenderTexture;
uniform sampler2DShadow _CommonShadowMapRenderTexture;

// Outside the map's depth range nothing was drawn, so the point is lit.
float SampleShadow(sampler2DShadow map, vec3 coord, bool soft, vec4 offset0, vec4 offset1, vec4 offset2, vec4 offset3) {
  if (coord.z <= 0.0 || coord.z >= 1.0) return 1.0;
  if (!soft) return texture(map, coord);
  return 0.25 * (texture(map, coord + vec3(offset0.xy, 0.0)) + texture(map, coord + vec3(offset1.xy, 0.0)) +
                 texture(map, coord + vec3(offset2.xy, 0.0)) + texture(map, coord + vec3(offset3.xy, 0.0)));
}

int CascadeOf(vec3 position) {
  vec3 d0 = position - _CascadedShadowSplitSpheres0.xyz, d1 = position - _CascadedShadowSplitSpheres1.xyz;
  vec3 d2 = position - _CascadedShadowSplitSpheres2.xyz, d3 = position - _CascadedShadowSplitSpheres3.xyz;
  bvec4 inside = lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), _CascadedShadowSplitSphereRadii);
  for (int i = 0; i < 4; ++i) {
    if (inside[i]) return i;
  }
  return 4;
}

float CascadedShadow(vec3 position, vec3 camera_position) {
  float strength = _CascadedShadowParams.x;
  if (strength <= 0.0) return 1.0;
  // An orthographic projection: no division by w, which the matrix past the cascades leaves at 0.
  vec3 coord = (_CascadedWorldToShadowArray[CascadeOf(position)] * vec4(position, 1.0)).xyz;
#ifdef SOFT_SHADOWS
  bool soft = _CascadedShadowParams.y > 0.5;
#else
  bool soft = false;
#endif
  float shadow = SampleShadow(_CascadedShadowMapRenderTexture, coord, soft, _CascadedShadowOffset0,
                              _CascadedShadowOffset1, _CascadedShadowOffset2, _CascadedShadowOffset3);
  vec3 from_camera = position - camera_position;
  float fade = saturate(dot(from_camera, from_camera) * _CascadedShadowParams.z + _CascadedShadowParams.w);
  return mix(1.0, shadow, strength * (1.0 - fade));
}

float CommonShadow(int slot, vec3 position) {
  if (slot < 0 || slot >= min(_CommonShadowLightCount, 16)) return 1.0;
  float strength = _CommonShadowParamsArray[slot].x;
  vec4 coord = _CommonWorldToShadowArray[slot] * vec4(position, 1.0);
  if (strength <= 0.0 || coord.w <= 0.0) return 1.0;
#ifdef SOFT_SHADOWS
  bool soft = true;
#else
  bool soft = false;
#endif
  float shadow = SampleShadow(_CommonShadowMapRenderTexture, coord.xyz / coord.w, soft, _CommonShadowOffset0,
                              _CommonShadowOffset1, _CommonShadowOffset2, _CommonShadowOffset3);
  return mix(1.0, shadow, strength);
}

// `light_index` is the place in the light table, `light_position` the table's position entry.
float LightShadow(int light_index, vec4 light_position, vec3 position, vec3 camera_position) {
  if (light_index == _CascadedShadowLightIndex) return CascadedShadow(position, camera_position);
  return CommonShadow(int(light_position.w + 0.5) - 1, position);
}
#else
float LightShadow(int light_index, vec4 light_position, vec3 position, vec3 camera_position) { return 1.0; }
#endif
