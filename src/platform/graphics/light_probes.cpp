/*
 * Blends the baked probes into one lighting value for a point, in a single pass over two parallel
 * lists held by one shared instance.
 */
#include "platform/graphics/light_probes.h"

#include "platform/core/error.h"

namespace tarvex {

LightProbes& LightProbes::Get() {
  static LightProbes probes;
  return probes;
}

void LightProbes::GetInterpolatedProbe(const Vector3& position, SphericalHarmonicsL2& probe) {
  const LightProbes& probes = Get();
  if (probes.positions.size() != probes.bakedProbes.size()) {
    throw CastError("LightProbes: the probes have " + std::to_string(probes.positions.size()) + " positions and " +
                    std::to_string(probes.bakedProbes.size()) + " baked values.");
  }
  if (probes.positions.empty()) {
    probe = RenderSettings::Get().ambientProbe;
    return;
  }
  SphericalHarmonicsL2 sum;
  double total = 0;
  for (std::size_t p = 0; p < probes.positions.size(); ++p) {
    const Vector3 offset = probes.positions[p] - position;
    const float distance_squared = glm::dot(offset, offset);
    // Closer than a millimetre the probe is taken as it is.
    if (distance_squared < 1e-6f) {
      // Returning here also keeps the weight below finite, since at distance zero it would be
      // infinite.
      probe = probes.bakedProbes[p];
      return;
    }
    // Probes at distances 1 and 2 weigh 1 and 0.25; divided by the total of 1.25 they count 0.8
    // and 0.2.
    const float weight = 1 / distance_squared;
    for (int c = 0; c < 3; ++c) {
      for (int i = 0; i < 9; ++i) sum.coefficients[c][i] += weight * probes.bakedProbes[p].coefficients[c][i];
    }
    total += weight;
  }
  for (auto& channel : sum.coefficients) {
    for (float& coefficient : channel) coefficient = static_cast<float>(coefficient / total);
  }
  probe = sum;
}

}  // namespace tarvex
