#pragma once

#include <vector>

#include "platform/graphics/components/renderer.h"

namespace tarvex::world {

// Draws a road as a flat ribbon along its points, up to `m_curLength` from the back of the first cap, fading out over
// its last `m_alphaBlendLength`. Sub-mesh 0 is the road's surface, sub-mesh 1 its edges and caps. It rebuilds in every
// frame into the mesh of the MeshRenderer on its object, which it reuses. The points are expected to be children of
// the ribbon's object: directions come from their world positions, vertices from their local ones.
class MapRoadLine final : public Component {
 public:
  static void Describe(TypeRegistry& types);

  // What the frame's update does; for callers that need the mesh at once.
  void Rebuild();
  const Ref<Mesh>& BuiltMesh() const { return _mesh; }

  float m_innerRoadHalfWidth = 1;
  float m_outerRoadHalfWidth = 1;
  float m_alphaBlendLength = 5;
  float m_roadLength = 0;
  float m_curLength = 0;
  std::vector<Ref<Transform>> m_roadPointList;

 private:
  struct Ring {
    int outerLeft, innerLeft, innerRight, outerRight;
  };

  void OnCreate() override;
  void OnUpdate() override { Rebuild(); }
  float Alpha(float remaining) const;
  int AddVertex(const Vector3& position, float alpha);
  void AddTriangle(std::vector<int>& list, int a, int b, int c) { list.insert(list.end(), {a, b, c}); }
  Ring AddRing(const Vector3& base, const Vector3& side, const Vector3& along, float inner_shift, float outer_shift,
               float alpha);
  void Join(const Ring& ring);
  void Start(float& remaining);
  void Middle(int k, float& remaining);
  void Last(float& remaining);
  Vector3 World(int i) const { return m_roadPointList[static_cast<std::size_t>(i)]->Position(); }
  Vector3 Local(int i) const { return m_roadPointList[static_cast<std::size_t>(i)]->LocalPosition(); }

  Ref<MeshRenderer> _meshFilter;
  Ref<Mesh> _mesh;
  float _lastLength = 0;
  Ring _last{};
  Vector3 _forward;
  std::vector<Vector3> _posList;
  std::vector<Color> _colorList;
  std::vector<Vector2> _uvList;
  std::vector<int> _innerTriangleList;
  std::vector<int> _outerTriangleList;
};

}  // namespace tarvex::world
