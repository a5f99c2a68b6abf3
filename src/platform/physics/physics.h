#pragma once

#include <limits>
#include <optional>

#include "platform/physics/collider.h"

namespace tarvex {

// As constructed it stands for no hit.
struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Ref<Collider> collider;
  Ref<Transform> transform;
};

// Queries of the enabled colliders, as they are at the moment of the call. Bit n of a mask admits layer n. Main thread
// only.
class Physics {
 public:
  static constexpr int kAllLayers = -1;
  static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

  // The nearest hit. The direction may have any length; a zero one hits nothing. A ray that starts inside a sphere, box
  // or capsule misses it.
  static std::optional<RaycastHit> Raycast(const Ray& ray, float max_distance = kUnlimited,
                                           int layer_mask = kAllLayers);
  // Of the flat colliders that cover the point, the one whose object has the lowest z; empty when there is none.
  static Ref<Collider2D> OverlapPoint(const Vector2& point, int layer_mask = kAllLayers);
};

void RegisterPhysicsTypes(TypeRegistry& types);

}  // namespace tarvex
