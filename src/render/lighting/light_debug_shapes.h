#pragma once

#include "platform/graphics/debug_lines.h"
#include "platform/scene/component.h"

// Inspection aids for light culling. They draw with the debug lines, which only development tools show, when a tool
// asks them to: the first with the scene's overlays, the second while its object is selected.
namespace tarvex::render {

class HDrawSphereShape final : public Component {
 public:
  // A green sphere at the object, its radius half the object's world scale in x; nothing unless isDrawGizmos.
  void OnDrawGizmos() const;

  bool isDrawGizmos = false;
};

class HDrawSpotLightBoundingSphere final : public Component {
 public:
  // In red: a line from spotPos along spotDir, twice spotRange long, and the bounding sphere.
  void OnDrawGizmosSelected() const;

  float spotRange = 0;
  Vector3 spotPos{0};
  Vector3 spotDir{0};
  Vector4 boundingSphere{0};  // centre and radius
};

// A sphere as three great circles of line segments.
void DrawWireSphere(const Vector3& center, float radius, const Color& color);

}  // namespace tarvex::render
