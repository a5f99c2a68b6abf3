#pragma once

#include "platform/graphics/components/light.h"
#include "platform/graphics/resources/texture.h"

namespace tarvex::render {

// Lets the spot light on the same object take part in the shared shadow atlas, and holds its baked shadow map.
class HCommonShadowComponent final : public Component {
 public:
  // The light exists, is a spot light and casts shadows, hard or soft.
  static bool CheckLightValid(const Ref<Light>& light);

  int UID() const { return uid; }
  void SetUID(int value) { uid = value; }
  // The light of this object, from the moment the component was created; none without one.
  const Ref<Light>& Lit() const { return m_Light; }

  // The static mask while a shadow is baked, else the dynamic one. Nothing without a light.
  void SetLightCullingMask(int static_layer_mask, int dynamic_layer_mask, bool is_shadow_precompute);
  // Both do nothing.
  void CreateRenderTexture() {}
  void CreateShadowMapTexture() {}

  int uid = 0;
  Vector2Int shadowMapSize{512, 512};
  Ref<RenderTexture> shadowMapRT;
  // What the atlas copies for this light; none until baked.
  Ref<Texture2D> shadowMapPNG;

 private:
  void OnCreate() override;

  Ref<Light> m_Light;
};

}  // namespace tarvex::render
