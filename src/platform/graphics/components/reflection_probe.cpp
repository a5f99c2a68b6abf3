/*
 * Lists the enabled reflection probes and picks up to two for a renderer, with blend weights, by
 * where the centre of its bounds lies in their boxes.
 */
#include "platform/graphics/components/reflection_probe.h"

#include <algorithm>

#include "platform/core/shared_state.h"
#include "platform/graphics/components/renderer.h"

namespace tarvex {
namespace {

std::vector<Ref<ReflectionProbe>>& EnabledProbes() { return detail::Shared<std::vector<Ref<ReflectionProbe>>>(); }

constexpr std::size_t kMaxBlendedProbes = 2;

}  // namespace

const std::vector<Ref<ReflectionProbe>>& ReflectionProbe::All() { return EnabledProbes(); }
void ReflectionProbe::OnEnable() { EnabledProbes().emplace_back(this); }
void ReflectionProbe::OnDisable() { std::erase(EnabledProbes(), this); }

// The object's rotation and scale have no part in the box, and a negative size counts as positive.
Bounds ReflectionProbe::WorldBounds() const { return {GetTransform().Position() + center, glm::abs(size) * 0.5f}; }

void ReflectionProbe::GetClosestReflectionProbes(Renderer& renderer, std::vector<ReflectionProbeBlendInfo>& result) {
  result.clear();
  const Vector3 point = renderer.WorldBounds().center;
  int best_importance = 0;
  for (const Ref<ReflectionProbe>& probe : All()) {
    const Bounds box = probe->WorldBounds();
    const Vector3 inside = glm::min(point - box.Min(), box.Max() - point);
    // The distance to the nearest face, negative outside the box.
    const float depth = std::min({inside.x, inside.y, inside.z});
    if (depth < 0) continue;
    // A more important probe throws out those found so far; of equals, the first two in order of
    // enabling stay, whatever their depth.
    if (result.empty() || probe->importance > best_importance) {
      result.clear();
      best_importance = probe->importance;
    } else if (probe->importance < best_importance || result.size() == kMaxBlendedProbes) {
      continue;
    }
    const float weight = probe->blendDistance > 0 ? std::min(depth / probe->blendDistance, 1.0f) : 1.0f;
    result.push_back({probe, weight});
  }
  float sum = 0;
  for (const ReflectionProbeBlendInfo& entry : result) sum += entry.weight;
  // Weights 1 and 0.5 become 2/3 and 1/3; a sum below 1 is left as it is.
  if (sum > 1) {
    for (ReflectionProbeBlendInfo& entry : result) entry.weight /= sum;
  }
}

}  // namespace tarvex
