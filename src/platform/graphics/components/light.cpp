/*
 * Lists the enabled lights by instance id and works out a light's linear colour.
 */
#include "platform/graphics/components/light.h"

#include <algorithm>

#include "platform/core/shared_state.h"
#include "platform/graphics/pipeline/render_pipeline.h"

namespace tarvex {
namespace {

std::vector<Ref<Light>>& EnabledLights() { return detail::Shared<std::vector<Ref<Light>>>(); }

}  // namespace

const std::vector<Ref<Light>>& Light::All() { return EnabledLights(); }
void Light::OnDisable() { std::erase(EnabledLights(), this); }

void Light::OnEnable() {
  std::vector<Ref<Light>>& lights = EnabledLights();
  // upper_bound needs a sorted list, which inserting here keeps; a light enabled again returns to
  // its place by id.
  lights.emplace(
      std::ranges::upper_bound(lights, InstanceId(), {}, [](const Ref<Light>& l) { return l->InstanceId(); }), this);
}

Color Light::FinalColor() const {
  // Linear() is not proportional, so the intensity gives different results before and after it.
  return GraphicsSettings::Get().lightsUseLinearIntensity ? color.Linear() * intensity : (color * intensity).Linear();
}

}  // namespace tarvex
