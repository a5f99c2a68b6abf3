/*
 * Draws light volumes as debug lines, sending each segment separately to the debug line receiver.
 */
#include "render/lighting/light_debug_shapes.h"

#include <cmath>

#include "platform/scene/transform.h"

namespace tarvex::render {

// Each of the three circles lies in one coordinate plane and takes 24 steps of 15 degrees, so a
// sphere costs 72 lines. The last segment ends at k = 24, a full turn, which closes the circle.
void DrawWireSphere(const Vector3& center, float radius, const Color& color) {
  constexpr int kSegments = 24;
  const auto point = [&](int axis, int k) {
    const float angle = 2 * kPi * static_cast<float>(k) / kSegments;
    const Vector2 circle(std::cos(angle) * radius, std::sin(angle) * radius);
    switch (axis) {
      case 0: return center + Vector3(circle.x, circle.y, 0);
      case 1: return center + Vector3(circle.x, 0, circle.y);
      default: return center + Vector3(0, circle.x, circle.y);
    }
  };
  for (int axis = 0; axis < 3; ++axis) {
    for (int k = 0; k < kSegments; ++k) DebugLine::Drawn()({point(axis, k), point(axis, k + 1), color});
  }
}

void HDrawSphereShape::OnDrawGizmos() const {
  if (!isDrawGizmos) return;
  const Transform& transform = GetTransform();
  DrawWireSphere(transform.Position(), transform.WorldScale().x * 0.5f, Color{0, 1, 0, 1});
}

void HDrawSpotLightBoundingSphere::OnDrawGizmosSelected() const {
  const Color red{1, 0, 0, 1};
  // Twice the range makes the axis stick out past the reach of the light.
  DebugLine::Drawn()({spotPos, spotPos + spotDir * spotRange * 2.0f, red});
  DrawWireSphere(Vector3(boundingSphere), boundingSphere.w, red);
}

}  // namespace tarvex::render
