#pragma once

#include <vector>

#include "platform/graphics/components/renderer.h"
#include "platform/graphics/pipeline/culling.h"

// Private to the graphics folder.
namespace tarvex {

// Its pointers hold until the frame's end, because objects are freed only then.
struct CulledDraw {
  bool IsAlive() const {
    return renderer->IsActiveAndEnabled() && !item.mesh->IsDestroyed() && !item.material->IsDestroyed();
  }

  DrawItem item;
  Renderer* renderer;
  const Matrix4x4* matrix;
  Bounds bounds;
  int layerBit;
};

struct CullingResults::Data {
  // From a pool.
  static std::shared_ptr<Data> Cull(const CullingParameters& parameters);

  // Null for a bad index or a destroyed light.
  const VisibleLight* LightAt(int index) const;
  // The draws that can throw the light's shadow into `sphere`, or anywhere when its radius is 0. Valid until the next
  // call.
  std::span<const CulledDraw* const> CastersOf(const VisibleLight& light, const Vector4& sphere);

  CullingParameters parameters;
  std::vector<VisibleLight> lights;
  std::vector<CulledDraw> draws;
  int rendererCount = 0;

 private:
  struct Pool;

  void CullLights(const Frustum& frustum);
  void CullRenderers(const Frustum& frustum);
  void GatherCasters();
  void Collect(Renderer& renderer, const Bounds& bounds, int layer_bit, std::vector<CulledDraw>& into);
  void Expire();

  std::vector<DrawItem> m_Items;
  // On screen or not; gathered when a shadow first asks.
  std::vector<CulledDraw> m_Casters;
  bool m_CastersPending = false;
  std::vector<const CulledDraw*> m_Selected;
};

}  // namespace tarvex
