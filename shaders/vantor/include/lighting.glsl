// The light that a surface sends to the camera: a diffuse term and a GGX highlight for each light of the table, and the
// ambient colour. Forward and deferred shaders both shade through ShadeSurface.
@keywords LIGHT_RENDERING_16 LIGHT_RENDERING_32 LIGHT_RENDERING_64 LIGHT_RENDERING_128 LIGHT_RENDERING_256
@keywords PACK_LIGHT_DATA
// On while every light of the table is directional: then no light needs a fall-off.
@keywords DIRECTIONAL_LIGHTS_ONLY
#include "vantor/include/camera.glsl"
#include "vantor/include/surface.glsl"
#include "vantor/include/shadows.glsl"
#include "vantor/include/screen_effects.glsl"

struct Light {
  vec4 position;  // of a directional light, the way towards it; w is the atlas slot + 1 of a spot light, or 0
  vec4 color;
  vec4 attenuation;
  vec4 direction;  // against its forward axis; w is the type
};

#if defined(PACK_LIGHT_DATA)
// Two uvec4 a light: each lane holds a half of position (low) and colour (high), then attenuation and direction.
layout(std430, binding = 4) readonly buffer _LightDataBuffer { uvec4 _PackedLights[]; };
vec4 LowHalves(uvec4 lanes) {
  return vec4(unpackHalf2x16(lanes.x).x, unpackHalf2x16(lanes.y).x, unpackHalf2x16(lanes.z).x, unpackHalf2x16(lanes.w).x);
}
vec4 HighHalves(uvec4 lanes) { return LowHalves(lanes >> 16u); }
Light LightAt(int i) {
  uvec4 position_color = _PackedLights[2 * i], attenuation_direction = _PackedLights[2 * i + 1];
  return Light(LowHalves(position_color), HighHalves(position_color), LowHalves(attenuation_direction),
               HighHalves(attenuation_direction));
}
#else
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
Light LightAt(int i) { return LIGHT_AT(i); }
#endif

uniform int _ValidRenderingLightCount;
uniform int _MainLightIndex;  // -1 for none
#if !defined(SOFT_SHADOWS) && !defined(HARD_SHADOWS)
uniform int _CascadedShadowLightIndex;  // -1 for none; shadows.glsl declares it while shadows are drawn
#endif
uniform vec4 _GlossyEnvironmentColor;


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

// One evaluation of the highlight for either kind of light: a software rasteriser runs both sides of a branch.
vec3 ShadeLight(Surface surface, Light light, vec3 to_camera) {
#ifdef DIRECTIONAL_LIGHTS_ONLY
  return light.color.rgb * Reflectance(surface, light.position.xyz, to_camera);
#else
  vec3 offset = light.position.xyz - surface.position;
  float distance_squared = max(dot(offset, offset), 1e-4);
  vec3 to_point = offset * inversesqrt(distance_squared);
  float range_fade = saturate(light.attenuation.y * (1.0 - distance_squared * light.attenuation.x));
  float cone = saturate(dot(light.direction.xyz, to_point) * light.attenuation.z + light.attenuation.w);
  bool directional = light.direction.w == kDirectionalLight;
  vec3 color = directional ? light.color.rgb : light.color.rgb * (range_fade * cone * cone / distance_squared);
  return color * Reflectance(surface, directional ? light.position.xyz : to_point, to_camera);
#endif
}

vec3 ShadeLightAt(int i, Surface surface, vec3 to_camera) {
  Light light = LightAt(i);
  return ShadeLight(surface, light, to_camera) * LightShadow(i, light.position, surface.position, _InvViewSpaceMatrix[3].xyz);
}

#include "vantor/include/probe_rig.glsl"

#ifdef TILED_LIGHT_LISTS
// The list of the surface's tile and depth cluster (see light_culling.glsl), and the tile grid of the light pass.
uniform highp isampler2D _TileLightRenderTexture;
uniform sampler2D _TileDepthRenderTexture;
uniform int _TileCountX;
uniform int _TileCountY;
uniform mat4 _ViewSpaceMatrix;
uniform mat4 _InvProjectionMatrix;

float ViewZOfDepth(float depth) {
  vec4 h = _InvProjectionMatrix * vec4(0.0, 0.0, depth * 2.0 - 1.0, 1.0);
  return h.z / h.w;
}

ivec4 TileLightList(Surface surface) {
  ivec2 tile = ivec2(gl_FragCoord.xy) / 16;
  int clusters = max(1, textureSize(_TileLightRenderTexture, 0).y / max(_TileCountY, 1));
  int cluster = 0;
  if (clusters > 1) {
    vec2 depth = texelFetch(_TileDepthRenderTexture, tile, 0).xy;
    float near_z = ViewZOfDepth(depth.x), far_z = ViewZOfDepth(depth.y);
    float z = (_ViewSpaceMatrix * vec4(surface.position, 1.0)).z;
    float range = near_z - far_z;
    cluster = range > 0.0 ? clamp(int((near_z - z) / range * float(clusters)), 0, clusters - 1) : 0;
  }
  return texelFetch(_TileLightRenderTexture, ivec2(tile.x, tile.y + cluster * _TileCountY), 0);
}
#endif

// Forward shaders go through the whole table and then the renderer's probe-rig light, which comes out apart in `rig`;
// deferred lighting, which defines TILED_LIGHT_LISTS, through its tile's list, with the main and the cascaded light,
// which no list holds, shaded by index.
vec3 ShadeLights(Surface surface, out vec3 rig) {
  rig = vec3(0.0);
  vec3 to_camera = DirectionToCamera(surface.position);
  vec3 color = _GlossyEnvironmentColor.rgb * (DiffuseColor(surface) + SpecularColor(surface));
#ifdef TILED_LIGHT_LISTS
  // A graph whose light pass makes no tile lists publishes no tile grid; then the whole table is walked.
  if (_TileCountX <= 0) {
    for (int i = 0; i < _ValidRenderingLightCount; ++i) color += ShadeLightAt(i, surface, to_camera);
    return color;
  }
  int count = _ValidRenderingLightCount;
  int main_light = _MainLightIndex, cascaded_light = _CascadedShadowLightIndex;
  if (main_light >= 0 && main_light < count) color += ShadeLightAt(main_light, surface, to_camera);
  if (cascaded_light >= 0 && cascaded_light < count && cascaded_light != main_light) {
    color += ShadeLightAt(cascaded_light, surface, to_camera);
  }
  ivec4 list = TileLightList(surface);
  for (int k = 0; k < 16; ++k) {
    int i = int((uint(list[k >> 2]) >> uint(8 * (k & 3))) & 255u) - 1;
    if (i < 0) break;
    if (i < count && i != main_light && i != cascaded_light) color += ShadeLightAt(i, surface, to_camera);
  }
#else
  // One loop for the table and the rig, tested at its end: a software rasteriser runs every branch and a loop's body
  // once more than it is needed when the loop tests first, so this pays for exactly the lights there are.
  int count = _ValidRenderingLightCount;
  int i = 0;
#ifndef PROBE_RIG
  // A renderer without a rig: the table alone, the same sums.
  if (count > 0) {
    do {
      color += ShadeLightAt(i, surface, to_camera);
    } while (++i < count);
  }
#else
  // The rig's pass keeps the last table entry's fall-off and changes only what a directional light reads; its index
  // and slot match no shadow.
  int lights = count + ProbeRigLightCount();
  Light rig_light = ProbeRigLight();
  if (lights > 0) {
    do {
      bool from_table = i < count;
      Light light = LightAt(clamp(i, 0, max(count - 1, 0)));
      light.position = from_table ? light.position : rig_light.position;
      light.color = from_table ? light.color : rig_light.color;
      light.direction.w = from_table ? light.direction.w : kDirectionalLight;
      vec3 shaded = ShadeLight(surface, light, to_camera) *
                    LightShadow(i, light.position, surface.position, _InvViewSpaceMatrix[3].xyz);
#if defined(ENABLE_SSAO) || defined(ENABLE_SSR)
      color += from_table ? shaded : vec3(0.0);
      rig += from_table ? vec3(0.0) : shaded;
#else
      // Nothing is done to the table's sum before the rig's light is added to it, so it is added here, last.
      color += shaded;
#endif
    } while (++i < lights);
  }
#endif
#endif
  return color;
}

// The lights with ambient occlusion and reflections; the fog comes after everything else that the surface sends.
#ifdef FRAGMENT_STAGE
vec3 ShadeSurface(Surface surface) {
  vec3 rig;
  vec3 lights = ShadeLights(surface, rig);
  return ApplyScreenSpaceLighting(lights, SpecularColor(surface), surface.smoothness) + rig;
}
#endif
