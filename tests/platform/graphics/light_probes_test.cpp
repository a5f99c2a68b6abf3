/*
 * Checks how the light at a point is mixed from baked probes, with the ambient probe as the result
 * while there are none, and that the probe and position lists must match in length.
 */
#include "platform/graphics/light_probes.h"

#include "platform/core/error.h"
#include "support/support.h"

namespace tarvex {
namespace {

SphericalHarmonicsL2 Flat(float red) {
  SphericalHarmonicsL2 probe;
  probe.coefficients[0][0] = red;
  return probe;
}

TEST(LightProbes, BlendByInverseSquareDistanceAndFallBackToTheAmbientProbe) {
  SphericalHarmonicsL2 probe;
  RenderSettings::Get().SetAmbientLight(Color(1, 1, 1, 1));
  LightProbes::GetInterpolatedProbe({3, 4, 5}, probe);
  EXPECT_EQ(probe, RenderSettings::Get().ambientProbe);

  LightProbes& probes = LightProbes::Get();
  probes.positions = {{0, 0, 0}, {4, 0, 0}};
  probes.bakedProbes = {Flat(1), Flat(3)};
  // On a probe the distance is zero, where an inverse square has no finite value, so that probe
  // must come back unmixed.
  LightProbes::GetInterpolatedProbe({4, 0, 0}, probe);
  EXPECT_EQ(probe, Flat(3));
  LightProbes::GetInterpolatedProbe({2, 0, 0}, probe);
  EXPECT_FLOAT_EQ(probe.coefficients[0][0], 2);
  // At 1 and 3 units away the weights are 1 and 1/9.
  LightProbes::GetInterpolatedProbe({1, 0, 0}, probe);
  EXPECT_FLOAT_EQ(probe.coefficients[0][0], (1 + 3.0f / 9) / (1 + 1.0f / 9));
  EXPECT_EQ(probe.coefficients[1][0], 0);

  probes.bakedProbes.pop_back();
  EXPECT_THROW(LightProbes::GetInterpolatedProbe({1, 0, 0}, probe), CastError);
}

}  // namespace
}  // namespace tarvex
