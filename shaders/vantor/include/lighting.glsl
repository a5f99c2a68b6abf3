// The light that a surface sends to the camera: a diffuse term and a GGX highlight for each light of the table, and the
// ambient colour. Forward and deferred shaders both shade through ShadeSurface.
@keywords LIGHT_RENDERING_16 LIGHT_RENDERING_32 LIGHT_RENDERING_64 LIGHT_RENDERING_128 LIGHT_RENDERING_256
#include "vantor/include/camera.glsl"
#include "vantor/include/surface.glsl"
#include "vantor/include/shadows.glsl"

#if defined(LIGHT_RENDERING_256)
layout(std140) uniform LightTable {
  vec4 _LightPositionArray256[256], _LightColorArray256[256], _LightAttenuationArray256[256], _LightDirectionArray256[256];
};
#define LIGHT_AT(i) Light(_LightPositionArray256[i], _LightColorArray256[i], _LightAttenuationArray256[i], _LightDirectionArray256[i])
#elif defined(LIGHT_RENDERING_128)
layout(std140) uniform LightTable {
  vec4 _LightPositionArray128[128], _LightColorArray128[128], _LightAttenuationArray128[128], _LightDirectionArray128[128];
};
#define LIGHT_AT(i) Light(_LightPositionArray128[i], _LightColorArray128[i], _LightAttenuationArray128[i], _LightDirectionArray128[i])
#elif defined(LIGHT_RENDERING_64)
layout(std140) uniform LightTable {
  vec4 _LightPositionArray64[64], _LightColorArray64[64], _LightAttenuationArray64[64], _LightDirectionArray64[64];
};
#define LIGHT_AT(i) Light(_LightPositionArray64[i], _LightColorArray64[i], _LightAttenuationArray64[i], _LightDirectionArray64[i])
#elif defined(LIGHT_RENDERING_32)
layout(std140) uniform LightTable {
  vec4 _LightPositionArray32[32], _LightColorArray32[32], _LightAttenuationArray32[32], _LightDirectionArray32[32];
};
#define LIGHT_AT(i) Light(_LightPositionArray32[i], _LightColorArray32[i], _LightAttenuationArray32[i], _LightDirectionArray32[i])
#else
layout(std140) uniform LightTable {
  vec4 _LightPositionArray16[16], _LightColorArray16[16], _LightAttenuationArray16[16], _LightDirectionArray16[16];
};
#define LIGHT_AT(i) Light(_LightPositionArray16[i], _LightColorArray16[i], _LightAttenuationArray16[i], _LightDirectionArray16[i])
#endif

uniform int _ValidRenderingLightCount;
uniform vec4 _GlossyEnvironmentColor;

struct Light {
  vec4 position;  // of a directional light, the way towards it
  vec4 color;
  vec4 attenuation;
  vec4 direction;  // against its forward axis; w is the type
};

const float kDirectionalLight = 1.0;

vec3 DiffuseColor(Surface surface) { return surface.albedo * (1.0 - surface.metalness) * 0.96; }
vec3 SpecularColor(Surface surface) { return mix(vec3(0.04), surface.albedo, surface.metalness); }

// Scaled so that a white light of intensity 1 makes a white matte surface that faces it white.
vec3 Reflectance(Surface surface, vec3 to_light, vec3 to_camera) {
  vec3 halfway = to_light + to_camera;
  halfway *= inversesqrt(max(dot(halfway, halfway), 1e-8));
  float n_l = saturate(dot(surface.normal, to_light));
  float n_v = saturate(dot(surface.normal, to_camera));
  float n_h = saturate(dot(surface.normal, halfway));
  float roughness = max((1.0 - surface.smoothness) * (1.0 - surface.smoothness), 0.02);

  float peak = roughness / (1.0 + n_h * n_h * (roughness * roughness - 1.0));
  float visibility = 0.5 / max(mix(2.0 * n_l * n_v, n_l + n_v, roughness), 1e-4);
  vec3 fresnel = mix(SpecularColor(surface), vec3(1.0), pow(1.0 - saturate(dot(halfway, to_light)), 5.0));
  return (DiffuseColor(surface) + peak * peak * visibility * fresnel) * n_l;
}

vec3 ShadeLight(Surface surface, Light light, vec3 to_camera) {
  if (light.direction.w == kDirectionalLight) return light.color.rgb * Reflectance(surface, light.position.xyz, to_camera);
  vec3 offset = light.position.xyz - surface.position;
  float distance_squared = max(dot(offset, offset), 1e-4);
  vec3 to_light = offset * inversesqrt(distance_squared);
  float range_fade = saturate(light.attenuation.y * (1.0 - distance_squared * light.attenuation.x));
  float cone = saturate(dot(light.direction.xyz, to_light) * light.attenuation.z + light.attenuation.w);
  return light.color.rgb * (range_fade * cone * cone / distance_squared) * Reflectance(surface, to_light, to_camera);
}

vec3 ShadeSurface(Surface surface) {
  vec3 to_camera = DirectionToCamera(surface.position);
  vec3 color = _GlossyEnvironmentColor.rgb * (DiffuseColor(surface) + SpecularColor(surface));
  vec3 camera_position = _InvViewSpaceMatrix[3].xyz;
  for (int i = 0; i < _ValidRenderingLightCount; ++i) {
    Light light = LIGHT_AT(i);
    color += ShadeLight(surface, light, to_camera) * LightShadow(i, light.position, surface.position, camera_position);
  }
  return color;
}
