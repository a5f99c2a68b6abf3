/*
 * Checks the conversion between floats and halves, and the packing of light vectors two to a
 * register, against exact bit patterns and by reading the values back.
 */
#include "render/lighting/light_data.h"

#include <gmock/gmock.h>

#include <cmath>

namespace tarvex::render {
namespace {

TEST(HDataUtils, HalvesRoundTiesAwayFromZeroAndSaturateBeyondTheirRange) {
  // 1 + 2^-11 lies midway between 0x3C00 and 0x3C01 and goes up, where rounding to even would go
  // down. 70000 stops at the largest finite half, 0x7BFF; only a true infinity gives 0x7C00.
  const std::pair<float, std::uint16_t> cases[] = {
      {1.0f, 0x3C00},     {1.0f + 0x1p-11f, 0x3C01}, {-2.0f, 0xC000},    {0.5f, 0x3800},      {65504.0f, 0x7BFF},
      {70000.0f, 0x7BFF}, {-140000.0f, 0xFBFF},      {INFINITY, 0x7C00}, {-INFINITY, 0xFC00}, {NAN, 0x7E00},
      {0x1p-24f, 0x0001}, {0x1p-14f, 0x0400},        {-0.0f, 0x8000},    {0.0f, 0x0000},      {0.49999997f, 0x3800},
  };
  for (const auto& [value, half] : cases) EXPECT_EQ(HDataUtils::FloatToHalf(value), half) << value;
  // A half holds each of these exactly, so the round trip must lose nothing.
  for (const float value : {1.0f, -0.25f, 1234.0f, 0x1p-20f}) {
    EXPECT_EQ(HDataUtils::HalfToFloat(HDataUtils::FloatToHalf(value)), value);
  }
  EXPECT_TRUE(std::isinf(HDataUtils::HalfToFloat(0x7C00)));
  EXPECT_TRUE(std::isnan(HDataUtils::HalfToFloat(0x7E00)));
}

TEST(HDataUtils, APackedRecordHoldsFourVectorsInHalves) {
  const Vector4 position(1, 2, 3, 0), color(1, 0.5f, 0.25f, 1), attenuation(0.01f, 2.7778f, 0, 1),
      direction(0, 0, -1, 2);
  HPackedLightData packed;
  packed.lightPositionColor =
      HDataUtils::Pack2UInt16ToUInt32(HDataUtils::VectorToUInt16(position), HDataUtils::VectorToUInt16(color));
  packed.lightAttenuationDirection =
      HDataUtils::Pack2UInt16ToUInt32(HDataUtils::VectorToUInt16(attenuation), HDataUtils::VectorToUInt16(direction));
  // The first vector fills the low 16 bits and the second the high ones: in y, position 2 is
  // 0x4000 and color 0.5 is 0x3800, giving 0x38004000.
  EXPECT_EQ(packed.lightPositionColor, glm::uvec4(0x3C003C00, 0x38004000, 0x34004200, 0x3C000000));
  EXPECT_EQ(packed.lightAttenuationDirection.w, 0x40003C00u);
  EXPECT_EQ(packed.GetLightPosition(), position);
  EXPECT_EQ(packed.GetLightColor(), color);
  EXPECT_EQ(packed.GetLightDirection(), direction);
  // Halves between 2 and 4 are 2^-9, about 0.00195, apart, so 2.7778 comes back only roughly.
  EXPECT_NEAR(packed.GetLightAttenuation().y, 2.7778f, 2e-3f);

  // The high bits of the upper halves fall away.
  EXPECT_EQ(HDataUtils::Pack2UInt16ToUInt32(glm::uvec4(0x12345), glm::uvec4(0x1ABCD)), glm::uvec4(0xABCD2345));
  EXPECT_EQ(HDataUtils::UInt32ToFloat(HDataUtils::FloatToUInt32(1, -2, 0.5f, 8)), Vector4(1, -2, 0.5f, 8));
}

}  // namespace
}  // namespace tarvex::render
