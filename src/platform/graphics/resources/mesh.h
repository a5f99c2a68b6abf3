#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace tarvex {

namespace gl {
class Geometry;
}

// Cube, Sphere and Quad are one unit across; the quad faces -z. Plane is 10 x 10 and faces +y.
enum class PrimitiveType { Cube, Sphere, Plane, Quad };

// Triangles, clockwise from the front, with 32-bit indices. Setters copy into storage that is reused, so a mesh can be
// refilled in every frame. A channel that is not as long as the vertex list is left out of drawing: colours are then
// white, others zero. Imported from ".mesh".
class Mesh : public Object {
 public:
  Mesh();
  ~Mesh() override;

  // Shared; do not change them. Content names them "mesh:Cube" and so on.
  static Ref<Mesh> Primitive(PrimitiveType type);

  // Empties every channel and leaves one empty sub-mesh.
  void Clear();
  int VertexCount() const { return static_cast<int>(m_Vertices.size()); }

  const std::vector<Vector3>& Vertices() const { return m_Vertices; }
  void SetVertices(std::span<const Vector3> vertices);
  const std::vector<Vector3>& Normals() const { return m_Normals; }
  void SetNormals(std::span<const Vector3> normals);
  const std::vector<Vector4>& Tangents() const { return m_Tangents; }
  void SetTangents(std::span<const Vector4> tangents);
  // Shaders get them as they are, without sRGB conversion.
  const std::vector<Color>& Colors() const { return m_Colors; }
  void SetColors(std::span<const Color> colors);
  const std::vector<Vector2>& UV() const { return m_UV; }
  void SetUV(std::span<const Vector2> uv);
  // Free for a shader's own use.
  const std::vector<Vector4>& UV1() const { return m_UV1; }
  void SetUV1(std::span<const Vector4> uv);

  int SubMeshCount() const { return m_SubMeshCount; }
  void SetSubMeshCount(int count);
  const std::vector<int>& Triangles(int sub_mesh = 0) const;
  // Set the vertices first: throws for an index outside them or a count that is no multiple of 3.
  void SetTriangles(std::span<const int> indices, int sub_mesh = 0);

  // Follows the vertices; SetBounds holds until they are set again.
  const Bounds& LocalBounds() const { return m_Bounds; }
  void SetBounds(const Bounds& bounds) { m_Bounds = bounds; }
  void RecalculateBounds();
  void RecalculateNormals();

  // For the device: the up-to-date copy there.
  gl::Geometry& DeviceGeometry();

 protected:
  void Dismantle() override;

 private:
  template <class T>
  void Assign(std::vector<T>& channel, std::span<const T> values);
  void CheckSubMesh(int sub_mesh) const;

  std::vector<Vector3> m_Vertices;
  std::vector<Vector3> m_Normals;
  std::vector<Vector4> m_Tangents;
  std::vector<Color> m_Colors;
  std::vector<Vector2> m_UV;
  std::vector<Vector4> m_UV1;
  std::vector<std::vector<int>> m_SubMeshes{1};  // May be longer than the count, to keep the storage.
  int m_SubMeshCount = 1;
  Bounds m_Bounds;
  bool m_Stale = true;
  std::unique_ptr<gl::Geometry> m_Geometry;
};

}  // namespace tarvex
