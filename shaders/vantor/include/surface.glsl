// A point of a lit surface, and its form in the G-buffer. All three targets are 8-bit RGBA and start as zero.
//
//   G-buffer 0   world normal x 0.5 + 0.5         smoothness
//   G-buffer 1   square root of the albedo        metalness
//   G-buffer 2   motion, 12 signed bits an axis   material id / 255; 0 where nothing was drawn
#include "include/common.glsl"

struct Surface {
  vec3 position;  // world space
  vec3 normal;
  vec3 albedo;
  float metalness;
  float smoothness;
};

vec4 EncodeGBuffer0(vec3 normal, float smoothness) { return vec4(normal * 0.5 + 0.5, smoothness); }
vec3 DecodeNormal(vec4 gbuffer0) { return normalize(gbuffer0.xyz * 2.0 - 1.0); }

vec4 EncodeGBuffer1(vec3 albedo, float metalness) { return vec4(sqrt(saturate(albedo)), metalness); }

Surface DecodeSurface(vec3 position, vec4 gbuffer0, vec4 gbuffer1) {
  return Surface(position, DecodeNormal(gbuffer0), gbuffer1.rgb * gbuffer1.rgb, gbuffer1.a, gbuffer0.a);
}

// Motion is this frame's place in the picture less the last frame's, in 0..1 units, and at most a quarter each way.
const float kMotionSteps = 8192.0;

vec4 EncodeGBuffer2(vec2 motion, int material_id) {
  ivec2 steps = ivec2(clamp(round(motion * kMotionSteps), -2047.0, 2047.0)) & 0xFFF;
  return vec4(steps >> 4, (steps.x & 15) << 4 | (steps.y & 15), clamp(material_id, 1, 255)) / 255.0;
}

vec2 DecodeMotion(vec4 gbuffer2) {
  ivec3 bytes = ivec3(round(gbuffer2.rgb * 255.0));
  ivec2 steps = bytes.xy << 4 | ivec2(bytes.z >> 4, bytes.z & 15);
  return vec2((steps ^ 0x800) - 0x800) / kMotionSteps;
}

int DecodeMaterialId(vec4 gbuffer2) { return int(round(gbuffer2.a * 255.0)); }
