#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace tarvex {

// One corner of a character's quad.
struct UIVertex {
  bool operator==(const UIVertex&) const = default;

  Vector3 position;
  Color color;
  Vector2 uv0;
};

// The quads of a text as its mesh is rebuilt: one quad of four vertices for every character of the text, in order,
// blanks and line breaks included (theirs have no area). Changes land in the mesh.
class VertexHelper {
 public:
  explicit VertexHelper(std::vector<UIVertex> vertices = {}) : m_Vertices(std::move(vertices)) {}

  int currentVertCount() const { return static_cast<int>(m_Vertices.size()); }
  // Both throw for an index outside the vertices.
  void PopulateUIVertex(UIVertex& vertex, int index) const { vertex = m_Vertices.at(Index(index)); }
  void SetUIVertex(const UIVertex& vertex, int index) { m_Vertices.at(Index(index)) = vertex; }
  // The triangles as six vertices to a quad: its corners 0, 1, 2, 2, 3, 0.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;

  const std::vector<UIVertex>& Vertices() const { return m_Vertices; }

 private:
  static std::size_t Index(int index) { return index < 0 ? SIZE_MAX : static_cast<std::size_t>(index); }

  std::vector<UIVertex> m_Vertices;
};

// A component that changes the quads of the WorldText on its object whenever that text rebuilds its mesh. Effects run
// in the order of the object's components.
class BaseMeshEffect : public Component {
 public:
  virtual void ModifyMesh(VertexHelper& helper) = 0;

 protected:
  // Has the text on this object rebuild its mesh in this frame.
  void SetVerticesDirty();
  void OnEnable() override { SetVerticesDirty(); }
  void OnDisable() override { SetVerticesDirty(); }
};

}  // namespace tarvex
