#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics/pipeline/culling.h"

// The records of the light table and the half-precision helpers of its packed form.
namespace tarvex::render {

// One entry of the light table. The table keeps its entries from frame to frame and overwrites them.
struct HLight {
  int nativeIndex = 0;  // in the camera's visible lights
  float distance = 0;   // from the camera; 0 for directional lights and in the simple path
  VisibleLight visibleLight;
};

// IEEE 754 binary16 bit patterns.
using Half4 = std::array<std::uint16_t, 4>;

// The 32-byte element of "_LightDataBuffer". Lane k holds half(position[k]) in its low 16 bits and half(colour[k]) in
// its high 16 bits; the second vector likewise holds attenuation and direction.
struct HPackedLightData {
  glm::uvec4 lightPositionColor{0};
  glm::uvec4 lightAttenuationDirection{0};

  Vector4 GetLightPosition() const;
  Vector4 GetLightColor() const;
  Vector4 GetLightAttenuation() const;
  Vector4 GetLightDirection() const;
};
static_assert(sizeof(HPackedLightData) == 32);

// Halves round to nearest, ties away from zero. Finite values beyond ±65504 saturate there; infinity stays infinity
// and NaN becomes 0x7E00.
struct HDataUtils {
  static std::uint16_t FloatToHalf(float value);
  static float HalfToFloat(std::uint16_t half);

  static Half4 VectorToHalf(const Vector4& value);
  static Half4 FloatToHalf(float x, float y, float z, float w);
  static glm::uvec4 FloatToUInt32(float x, float y, float z, float w);
  // Each lane holds one half in its low 16 bits.
  static glm::uvec4 VectorToUInt16(const Vector4& value);
  static Vector4 UInt16ToVector(const glm::uvec4& value);
  static glm::uvec4 HalfToUInt16(const Half4& value);
  static Half4 UInt16ToHalf(const glm::uvec4& value);
  static Vector4 UInt32ToFloat(const glm::uvec4& value);
  // Lane k = (low16[k] & 0xFFFF) | (high16[k] << 16); the high bits of high16 fall away.
  static glm::uvec4 Pack2UInt16ToUInt32(const glm::uvec4& low16, const glm::uvec4& high16);
  static Vector4 Pack2UInt16ToFloat(const glm::uvec4& low16, const glm::uvec4& high16);
};

// One slice of a shadow map.
struct ShadowSliceData {
  Matrix4x4 viewMatrix{1};
  Matrix4x4 projectionMatrix{1};
  Matrix4x4 shadowTransform{1};
  int offsetX = 0;
  int offsetY = 0;
  int resolution = 1024;

  void Clear() { *this = ShadowSliceData(); }
};

// The outline of one chunk of the mixed light culling, for debugging.
struct HLightChunkData {
  int x = 0, y = 0;           // column and row
  int width = 0, height = 0;  // in pixels
  int offsetX = 0, offsetY = 0;
  int lightCount = 0;  // the chunk's light bucket
};

}  // namespace tarvex::render
