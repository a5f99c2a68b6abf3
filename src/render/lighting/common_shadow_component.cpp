/*
 * Binds the component to the light found on its object at creation, and switches that light's
 * culling mask between the static layers for baking and the dynamic ones for live drawing.
 */
#include "render/lighting/common_shadow_component.h"

#include "platform/scene/scene_object.h"

namespace tarvex::render {

bool HCommonShadowComponent::CheckLightValid(const Ref<Light>& light) {
  return light && light->type == LightType::Spot && light->shadows != LightShadows::None;
}

void HCommonShadowComponent::SetLightCullingMask(int static_layer_mask, int dynamic_layer_mask,
                                                 bool is_shadow_precompute) {
  if (m_Light) m_Light->cullingMask = is_shadow_precompute ? static_layer_mask : dynamic_layer_mask;
}

void HCommonShadowComponent::OnCreate() { m_Light = GetSceneObject().GetComponent<Light>(); }

}  // namespace tarvex::render
