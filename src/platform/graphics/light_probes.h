#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/graphics/pipeline/render_pipeline.h"

namespace tarvex {

// The scene's baked light probes: positions in the world, each with its lighting in the engine-scaled L2 form of
// RenderSettings::ambientProbe. Main thread only.
struct LightProbes {
  static LightProbes& Get();

  // The lighting at `position`: the probes blended by the inverse square of their distance, a probe alone at its own
  // place, and the ambient probe where the scene has none. Throws CastError when the two lists differ in length.
  static void GetInterpolatedProbe(const Vector3& position, SphericalHarmonicsL2& probe);

  std::vector<Vector3> positions;
  std::vector<SphericalHarmonicsL2> bakedProbes;
};

}  // namespace tarvex
