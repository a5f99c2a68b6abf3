/*
 * Converts between floats and half-precision bit patterns, and packs two halves into each 32-bit
 * lane for the light buffer. The scalar conversions do the numeric work; the vector forms apply
 * them lane by lane or only move bits. The getters of the packed record undo the packing, which
 * makes them the counterpart of the light manager's writes.
 */
#include "render/lighting/light_data.h"

#include <bit>
#include <cmath>

namespace tarvex::render {

std::uint16_t HDataUtils::FloatToHalf(float value) {
  constexpr float kLargestHalf = 65504;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t sign = (bits >> 16) & 0x8000;
  if (std::isnan(value)) return static_cast<std::uint16_t>(sign | 0x7E00);
  if (std::isinf(value)) return static_cast<std::uint16_t>(sign | 0x7C00);
  // Beyond the range the exponent would run into the sign and make other numbers, even NaNs.
  if (std::fabs(value) > kLargestHalf) return static_cast<std::uint16_t>(sign | 0x7BFF);
  // The 19 high bits of the magnitude, rebiased from 127 to 15 by the multiplication, which also makes the subnormal
  // halves; adding half of the last kept bit rounds ties away from zero.
  const std::uint32_t kept = (bits & 0x7FFFFFFF) & ~0xFFFu;
  // 112 is 127 - 15, the difference of the two exponent biases. For 1.0 the bits become
  // 0x07800000, and shifted right by 13 they are 0x3C00. The smallest half, 2^-24, passes through
  // a subnormal float, so a thread that flushes those to zero would lose it.
  const float rebiased = std::bit_cast<float>(kept) * 0x1p-112f;
  const std::uint32_t rounded = std::bit_cast<std::uint32_t>(rebiased) + 0x1000;
  return static_cast<std::uint16_t>(sign | (rounded >> 13));
}

float HDataUtils::HalfToFloat(std::uint16_t half) {
  const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000) << 16;
  const std::uint32_t magnitude = static_cast<std::uint32_t>(half & 0x7FFF) << 13;
  // An exponent of all ones must skip the scaling, which would turn infinity into 65536. A NaN
  // keeps its payload bits.
  if ((half & 0x7C00) == 0x7C00) return std::bit_cast<float>(sign | 0x7F800000 | (magnitude & 0x7FFFFF));
  // The inverse of the scaling above: 0x3C00 becomes 0x07800000, and times 2^112 that is 1.0
  // again.
  return std::bit_cast<float>(sign | std::bit_cast<std::uint32_t>(std::bit_cast<float>(magnitude) * 0x1p112f));
}

Half4 HDataUtils::VectorToHalf(const Vector4& value) { return FloatToHalf(value.x, value.y, value.z, value.w); }

Half4 HDataUtils::FloatToHalf(float x, float y, float z, float w) {
  return {FloatToHalf(x), FloatToHalf(y), FloatToHalf(z), FloatToHalf(w)};
}

glm::uvec4 HDataUtils::FloatToUInt32(float x, float y, float z, float w) {
  return {std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(y), std::bit_cast<std::uint32_t>(z),
          std::bit_cast<std::uint32_t>(w)};
}

glm::uvec4 HDataUtils::VectorToUInt16(const Vector4& value) { return HalfToUInt16(VectorToHalf(value)); }

Vector4 HDataUtils::UInt16ToVector(const glm::uvec4& value) {
  const Half4 halves = UInt16ToHalf(value);
  return {HalfToFloat(halves[0]), HalfToFloat(halves[1]), HalfToFloat(halves[2]), HalfToFloat(halves[3])};
}

glm::uvec4 HDataUtils::HalfToUInt16(const Half4& value) { return {value[0], value[1], value[2], value[3]}; }

Half4 HDataUtils::UInt16ToHalf(const glm::uvec4& value) {
  Half4 halves;
  for (int k = 0; k < 4; ++k) halves[k] = static_cast<std::uint16_t>(value[k] & 0xFFFF);
  return halves;
}

Vector4 HDataUtils::UInt32ToFloat(const glm::uvec4& value) {
  return {std::bit_cast<float>(value.x), std::bit_cast<float>(value.y), std::bit_cast<float>(value.z),
          std::bit_cast<float>(value.w)};
}

glm::uvec4 HDataUtils::Pack2UInt16ToUInt32(const glm::uvec4& low16, const glm::uvec4& high16) {
  // A low 0x3C00 (1.0) and a high 0x4000 (2.0) give 0x40003C00.
  return (low16 & 0xFFFFu) | (high16 << 16u);
}

Vector4 HDataUtils::Pack2UInt16ToFloat(const glm::uvec4& low16, const glm::uvec4& high16) {
  // The float only carries the bits; its numeric value means nothing and may even be a NaN.
  return UInt32ToFloat(Pack2UInt16ToUInt32(low16, high16));
}

// The lanes go in whole, since UInt16ToHalf masks off the colour in the high bits; the colour
// getter shifts it down first.
Vector4 HPackedLightData::GetLightPosition() const { return HDataUtils::UInt16ToVector(lightPositionColor); }
Vector4 HPackedLightData::GetLightColor() const { return HDataUtils::UInt16ToVector(lightPositionColor >> 16u); }
Vector4 HPackedLightData::GetLightAttenuation() const { return HDataUtils::UInt16ToVector(lightAttenuationDirection); }
Vector4 HPackedLightData::GetLightDirection() const {
  return HDataUtils::UInt16ToVector(lightAttenuationDirection >> 16u);
}

}  // namespace tarvex::render
