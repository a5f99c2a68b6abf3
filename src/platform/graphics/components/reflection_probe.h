#pragma once

#include <vector>

#include "platform/graphics/resources/texture.h"
#include "platform/scene/scene_object.h"

namespace tarvex {

class Renderer;
class ReflectionProbe;

struct ReflectionProbeBlendInfo {
  Ref<ReflectionProbe> probe;
  float weight = 0;
};

// A box of the scene whose surroundings were captured into a picture. Renderers inside the box take their reflections
// from it; the box is the object's position plus `center`, `size` wide, unrotated.
class ReflectionProbe : public Component {
 public:
  // The enabled ones, in order of enabling.
  static const std::vector<Ref<ReflectionProbe>>& All();

  // The world box.
  Bounds WorldBounds() const;

  // The probes that reflect into a renderer, in order of enabling: of the enabled probes whose box holds the centre of
  // its world bounds, those of the greatest importance, at most two. Each weighs 1, less within `blendDistance` of its
  // box's faces; weights above a sum of 1 are scaled down to it. Clears `result` first.
  static void GetClosestReflectionProbes(Renderer& renderer, std::vector<ReflectionProbeBlendInfo>& result);

  Vector3 center;
  Vector3 size{10, 10, 10};
  int importance = 1;
  float blendDistance = 1;
  bool boxProjection = false;
  Ref<Texture> texture;

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tarvex
