/*
 * Holds a mesh's vertex channels and triangle lists in memory and uploads them to the device when
 * they are next needed. Each setter goes through Assign, which marks the mesh stale, and
 * DeviceGeometry checks the indices, uploads and clears the mark. Vertices have to be set before
 * the triangles that use them, because SetTriangles checks indices against the current vertex
 * count. The built-in shapes are made from grids of quads through the same setters and are then
 * shared.
 */
#include "platform/graphics/resources/mesh.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/core/engine_log.h"
#include "platform/core/shared_state.h"
#include "platform/graphics/gl/objects.h"

namespace tarvex {
namespace {

// Gathers grids of quads. A surface maps 0..1 x 0..1 to a point and its normal, with u to the right and v up as seen
// from the front.
class GridBuilder {
 public:
  // Adds (columns + 1) x (rows + 1) vertices, row by row from the bottom, and two triangles for
  // each cell. A 2 x 1 grid has vertices 0 to 5, and its first cell gives 0, 3, 1 and 1, 3, 4.
  template <class Surface>
  void Add(int columns, int rows, Surface surface) {
    // Indices start after the vertices of earlier grids, so several faces can share one mesh.
    const int first = static_cast<int>(m_Vertices.size());
    for (int row = 0; row <= rows; ++row) {
      for (int column = 0; column <= columns; ++column) {
        const Vector2 uv = Vector2(column, row) / Vector2(columns, rows);
        const auto [point, normal, tangent] = surface(uv);
        m_Vertices.push_back(point);
        m_Normals.push_back(normal);
        // The fourth component is the sign of the bitangent: cross(normal, tangent) times -1
        // points the way v grows.
        m_Tangents.emplace_back(tangent, -1);
        m_UV.push_back(uv);
        // The last row and column only close the cells before them; no cell starts there.
        if (row == rows || column == columns) continue;
        const int corner = first + row * (columns + 1) + column;
        const int above = corner + columns + 1;
        m_Indices.insert(m_Indices.end(), {corner, above, corner + 1, corner + 1, above, above + 1});
      }
    }
  }

  // `right` and `up` are the full edges of the face, not half of them. The normal is cross(up,
  // right), in that order, which agrees with the winding of the triangles in Add.
  void AddFace(const Vector3& center, const Vector3& right, const Vector3& up, int cells = 1) {
    Add(cells, cells, [&](const Vector2& uv) {
      return std::array{center + right * (uv.x - 0.5f) + up * (uv.y - 0.5f), Normalized(glm::cross(up, right)),
                        Normalized(right)};
    });
  }

  Ref<Mesh> Build(const char* name) const {
    const Ref<Mesh> mesh = New<Mesh>();
    mesh->SetName(name);
    mesh->SetVertices(m_Vertices);
    mesh->SetNormals(m_Normals);
    mesh->SetTangents(m_Tangents);
    mesh->SetUV(m_UV);
    mesh->SetTriangles(m_Indices);
    return mesh;
  }

 private:
  std::vector<Vector3> m_Vertices, m_Normals;
  std::vector<Vector4> m_Tangents;
  std::vector<Vector2> m_UV;
  std::vector<int> m_Indices;
};

Ref<Mesh> BuildPrimitive(PrimitiveType type) {
  GridBuilder builder;
  switch (type) {
    case PrimitiveType::Cube:
      for (const Vector3& normal : {kRight, -kRight, kUp, -kUp, kForward, -kForward}) {
        // The up vector must not be parallel to the normal, or the cross product below would be
        // zero; top and bottom therefore use the forward axis. Given cross(normal, up) as its
        // right edge, AddFace arrives at `normal` again.
        const Vector3 up = normal.y == 0 ? kUp : kForward * normal.y;
        builder.AddFace(normal * 0.5f, glm::cross(normal, up), up);
      }
      return builder.Build("Cube");
    case PrimitiveType::Sphere:
      // The columns at u = 0 and u = 1 lie on the same points but stay separate, so that the
      // texture can wrap. At the poles `ring` is about zero, and the 25 vertices of the row meet
      // in one point, each with its own u and tangent.
      builder.Add(24, 16, [](const Vector2& uv) {
        const float around = uv.x * 2 * kPi;
        const float ring = std::sin(uv.y * kPi);
        const Vector3 normal(ring * std::cos(around), -std::cos(uv.y * kPi), ring * std::sin(around));
        return std::array{normal * 0.5f, normal, Vector3(-std::sin(around), 0, std::cos(around))};
      });
      return builder.Build("Sphere");
    // Ten by ten cells over 10 x 10 units: 121 vertices and 200 triangles, facing up.
    case PrimitiveType::Plane: builder.AddFace({}, kRight * 10.0f, kForward * 10.0f, 10); return builder.Build("Plane");
    default: builder.AddFace({}, kRight, kUp); return builder.Build("Quad");
  }
}

struct Primitives {
  // Indexed by the value of PrimitiveType.
  std::array<Ref<Mesh>, 4> meshes;
};

template <class T>
gl::Geometry::Channel ChannelOf(const std::vector<T>& values, std::size_t vertex_count) {
  constexpr std::size_t kComponents = sizeof(T) / sizeof(float);
  // A channel that is unset, or whose length differs from the vertex count, is left out of the
  // upload instead of being read past its end. The result only points into the vector, which must
  // not change until the upload is done.
  if (values.size() != vertex_count) return {};
  return {{reinterpret_cast<const float*>(values.data()), vertex_count * kComponents}, kComponents};
}

bool Reaches(std::span<const int> indices, int vertex_count) {
  // True for an empty list, which is why an empty set of triangles is valid on a mesh without
  // vertices.
  return std::ranges::all_of(indices, [vertex_count](int index) { return index >= 0 && index < vertex_count; });
}

}  // namespace

// Defined here, where gl::Geometry is a complete type, as its owning pointer needs.
Mesh::Mesh() = default;
Mesh::~Mesh() = default;
void Mesh::Dismantle() { m_Geometry.reset(); }

Ref<Mesh> Mesh::Primitive(PrimitiveType type) {
  // Each caller gets the same mesh, so a change to it shows wherever that shape is used. A type
  // outside the four makes `at` throw.
  Ref<Mesh>& mesh = detail::Shared<Primitives>().meshes.at(static_cast<std::size_t>(type));
  if (!mesh) mesh = BuildPrimitive(type);
  return mesh;
}

template <class T>
void Mesh::Assign(std::vector<T>& channel, std::span<const T> values) {
  // The caller passed this channel's own storage, perhaps only the front of it. A vector may not
  // be assigned from its own elements, so it is cut to length instead.
  if (values.data() == channel.data()) {
    channel.resize(values.size());
  } else {
    // A mesh rebuilt in every frame, as the immediate-mode drawing's, grows to half again its new peak, even after a
    // jump, so that a frame that draws a few more vertices than any before it seldom allocates. A channel set for the
    // first time is exact: a large mesh loaded once holds no more than it needs.
    if (values.size() > channel.capacity()) {
      // With a capacity of 1000, 1200 values reserve 1800; in an empty channel they reserve 1200.
      channel.reserve(channel.capacity() == 0 ? values.size() : values.size() + values.size() / 2);
    }
    channel.assign(values.begin(), values.end());
  }
  m_Stale = true;
}

void Mesh::Clear() {
  SetVertices({});
  SetNormals({});
  SetTangents({});
  SetColors({});
  SetUV({});
  SetUV1({});
  // Sub-mesh 0 must exist before SetTriangles, which throws on a mesh whose count was set to 0.
  SetSubMeshCount(1);
  SetTriangles({});
}

void Mesh::SetVertices(std::span<const Vector3> vertices) {
  // The triangles are not checked here, so they may point past a shorter list for a while;
  // DeviceGeometry checks them before the upload.
  Assign(m_Vertices, vertices);
  RecalculateBounds();
}

void Mesh::SetNormals(std::span<const Vector3> normals) { Assign(m_Normals, normals); }
void Mesh::SetTangents(std::span<const Vector4> tangents) { Assign(m_Tangents, tangents); }
void Mesh::SetColors(std::span<const Color> colors) { Assign(m_Colors, colors); }
void Mesh::SetUV(std::span<const Vector2> uv) { Assign(m_UV, uv); }
void Mesh::SetUV1(std::span<const Vector4> uv) { Assign(m_UV1, uv); }

void Mesh::SetSubMeshCount(int count) {
  if (count < 0) throw Error("A mesh cannot have a negative number of sub-meshes.");
  // The vector never shrinks, and m_SubMeshCount says how many lists are in use. Going from 3 to 1
  // empties lists 1 and 2 but keeps their memory. They have to be empty, because
  // RecalculateNormals and DeviceGeometry walk all the lists.
  if (count > std::ssize(m_SubMeshes)) m_SubMeshes.resize(static_cast<std::size_t>(count));
  for (int i = count; i < m_SubMeshCount; ++i) m_SubMeshes[static_cast<std::size_t>(i)].clear();
  m_SubMeshCount = count;
  m_Stale = true;
}

void Mesh::CheckSubMesh(int sub_mesh) const {
  if (sub_mesh < 0 || sub_mesh >= m_SubMeshCount) {
    throw Error(fmt::format("The mesh '{}' has no sub-mesh {}.", Name(), sub_mesh));
  }
}

const std::vector<int>& Mesh::Triangles(int sub_mesh) const {
  CheckSubMesh(sub_mesh);
  return m_SubMeshes[static_cast<std::size_t>(sub_mesh)];
}

void Mesh::SetTriangles(std::span<const int> indices, int sub_mesh) {
  CheckSubMesh(sub_mesh);
  // Checked before anything is stored, so a refused call leaves the old triangles in place. With
  // four vertices, 0, 1, 4 is refused.
  if (indices.size() % 3 != 0 || !Reaches(indices, VertexCount())) {
    throw Error(
        fmt::format("The indices of the mesh '{}' are not triangles of its {} vertices.", Name(), VertexCount()));
  }
  Assign(m_SubMeshes[static_cast<std::size_t>(sub_mesh)], indices);
}

void Mesh::RecalculateBounds() {
  // Starts from a real vertex, because starting from zero would pull the origin into the bounds. A
  // mesh without vertices gets empty bounds at the origin.
  Vector3 min = m_Vertices.empty() ? Vector3() : m_Vertices.front();
  Vector3 max = min;
  for (const Vector3& vertex : m_Vertices) {
    min = glm::min(min, vertex);
    max = glm::max(max, vertex);
  }
  m_Bounds = Bounds::FromMinMax(min, max);
}

void Mesh::RecalculateNormals() {
  m_Normals.assign(m_Vertices.size(), {});
  for (const std::vector<int>& indices : m_SubMeshes) {
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      const glm::u64vec3 corner(indices[i], indices[i + 1], indices[i + 2]);
      const Vector3& first = m_Vertices.at(corner.x);
      // Left unnormalised on purpose of weight: its length is twice the triangle's area, so larger
      // triangles count for more in the sum. `at` throws if the vertices have become fewer, before
      // the normals are indexed with the same corner.
      const Vector3 normal = glm::cross(m_Vertices.at(corner.y) - first, m_Vertices.at(corner.z) - first);
      for (int k = 0; k < 3; ++k) m_Normals[corner[k]] += normal;
    }
  }
  // A vertex in no triangle has a zero sum, which normalize would turn into NaN.
  for (Vector3& normal : m_Normals) normal = normal == Vector3() ? normal : glm::normalize(normal);
  m_Stale = true;
}

gl::Geometry& Mesh::DeviceGeometry() {
  if (!m_Stale) return *m_Geometry;
  // The device must never read past the vertices, which may have become fewer since the triangles were set.
  for (std::vector<int>& indices : m_SubMeshes) {
    if (Reaches(indices, VertexCount())) continue;
    // The whole list goes, not just the bad triangles. Being empty, it passes the next check, so
    // the error is not logged again for it.
    indices.clear();
    EngineLog::Error(fmt::format("Triangles of the mesh '{}' use vertices that it no longer has.", Name()));
  }
  if (!m_Geometry) m_Geometry = std::make_unique<gl::Geometry>();
  const std::size_t count = m_Vertices.size();
  m_Geometry->Upload({ChannelOf(m_Vertices, count), ChannelOf(m_Normals, count), ChannelOf(m_Tangents, count),
                      ChannelOf(m_Colors, count), ChannelOf(m_UV, count), ChannelOf(m_UV1, count)},
                     std::span(m_SubMeshes).first(static_cast<std::size_t>(m_SubMeshCount)));
  // Cleared only after the upload, so that one that throws is tried again on the next call.
  m_Stale = false;
  return *m_Geometry;
}

}  // namespace tarvex
