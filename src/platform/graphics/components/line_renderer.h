#pragma once

#include <vector>

#include "platform/graphics/components/renderer.h"
#include "platform/graphics/curves.h"

namespace tarvex {

// A ribbon through points that turns its face to the camera. Width, gradient and u run from the first point to the
// last by length. The width is in the units of the object's own space. Without a material it uses the sprites' default.
class LineRenderer : public Renderer {
 public:
  LineRenderer();

  int PositionCount() const { return static_cast<int>(positions.size()); }
  // New points are at the origin.
  void SetPositionCount(int count);
  // Both throw for an index outside the points.
  Vector3 GetPosition(int index) const { return positions.at(static_cast<std::size_t>(index)); }
  void SetPosition(int index, const Vector3& position) { positions.at(static_cast<std::size_t>(index)) = position; }

  Bounds LocalBounds() override;
  void CollectDraws(const Camera& camera, std::vector<DrawItem>& draws) override;

  std::vector<Vector3> positions{Vector3(), Vector3(0, 0, 1)};
  bool useWorldSpace = true;
  float startWidth = 1;
  float endWidth = 1;
  Gradient colorGradient;  // sRGB
  // 0 mitres the corners; more rounds them.
  int numCornerVertices = 0;

 private:
  Matrix4x4 PointsToLocal() const;

  Ref<Mesh> m_Mesh;
};

}  // namespace tarvex
