/*
 * Builds a camera-facing ribbon mesh from a list of points. CollectDraws moves the points into the
 * object's space, drops repeats, finds the sideways direction of the segments on both sides of a
 * point and lets Ribbon turn these into rungs, then adds the mesh to the draws. Ribbon is shared
 * scratch space, cleared at the start of a call, while the mesh belongs to the line.
 */
#include "platform/graphics/components/line_renderer.h"

#include <algorithm>

#include "platform/core/shared_state.h"
#include "platform/graphics/components/camera.h"

namespace tarvex {
namespace {

constexpr float kMaxMitre = 3;  // in half widths
constexpr int kMaxCornerVertices = 90;

// A strip of rungs, each with a vertex at either side.
struct Ribbon {
  void Clear() {
    points.clear();
    vertices.clear();
    colors.clear();
    uv.clear();
    indices.clear();
  }

  void AddRung(const Vector3& point, const Vector3& side, float along, const Color& color) {
    // The index is taken before the new vertices go in. The rung at 2 and 3 adds the triangles 0 1
    // 2 and 2 1 3; the first rung has nothing to join.
    if (const int next = static_cast<int>(vertices.size()); next > 0) {
      indices.insert(indices.end(), {next - 2, next - 1, next, next, next - 1, next + 1});
    }
    vertices.insert(vertices.end(), {point - side, point + side});
    colors.insert(colors.end(), 2, color);
    uv.insert(uv.end(), {{along, 0}, {along, 1}});
  }

  void AddJoint(const Vector3& point, const Vector3& before, const Vector3& after, int corner_vertices,
                float half_width, float along, const Color& color) {
    const Vector3 middle = Normalized(before + after);
    if (corner_vertices == 0 || before == after) {
      // A mitre is 1 / cos of half the turn long: 1.41 half widths for a right angle, held to
      // kMaxMitre for sharp ones. Where the line doubles back the two sides cancel out, and the
      // first is used.
      const Vector3 side = middle == Vector3() ? before : middle / std::max(glm::dot(middle, after), 1 / kMaxMitre);
      return AddRung(point, side * half_width, along, color);
    }
    for (int i = 0; i <= corner_vertices + 1; ++i) {
      const float turn = static_cast<float>(i) / static_cast<float>(corner_vertices + 1);
      AddRung(point, Normalized(Lerp(before, after, turn)) * half_width, along, color);
    }
  }

  std::vector<Vector3> points, vertices;
  std::vector<Color> colors;
  std::vector<Vector2> uv;
  std::vector<int> indices;
};

}  // namespace

LineRenderer::LineRenderer() { shadowCastingMode = ShadowCastingMode::Off; }

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) throw Error("A line cannot have a negative number of points.");
  positions.resize(static_cast<std::size_t>(count));
}

Matrix4x4 LineRenderer::PointsToLocal() const { return useWorldSpace ? GetTransform().WorldToLocal() : Matrix4x4(); }

Bounds LineRenderer::LocalBounds() {
  if (positions.empty()) return {};
  Bounds bounds{positions.front(), {}};
  for (const Vector3& position : positions) bounds.Encapsulate(position);
  bounds = bounds.Transformed(PointsToLocal());
  // Room for the longest mitre: a width of 1 adds 1 * 3 / 2 = 1.5 to the extents.
  bounds.extents += std::max(std::abs(startWidth), std::abs(endWidth)) * kMaxMitre / 2;
  return bounds;
}

void LineRenderer::CollectDraws(const Camera& camera, std::vector<DrawItem>& draws) {
  Ribbon& ribbon = detail::Shared<Ribbon>();
  ribbon.Clear();
  std::vector<Vector3>& points = ribbon.points;
  float length = 0;
  for (const Matrix4x4 to_local = PointsToLocal(); const Vector3& position : positions) {
    const Vector3 point = to_local * Vector4(position, 1);
    // A repeated point would make a segment without length, whose direction normalises to NaN.
    if (!points.empty() && point == points.back()) continue;
    if (!points.empty()) length += glm::distance(point, points.back());
    points.push_back(point);
  }
  // This also catches NaN. Past it there are at least two points, so size() - 2 cannot wrap.
  if (!(length > 0)) return;

  const Matrix4x4 eye = GetTransform().WorldToLocal() * camera.CameraToWorldMatrix();
  const auto side_of = [&](std::size_t segment, const Vector3& at) {
    // An orthographic camera has one view direction, the reverse of its z axis; otherwise it runs
    // from the eye to the point.
    const Vector3 view = camera.orthographic ? -Vector3(eye[2]) : at - Vector3(eye[3]);
    return Normalized(glm::cross(Normalized(view), glm::normalize(points[segment + 1] - points[segment])));
  };
  float travelled = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) travelled += glm::distance(points[i], points[i - 1]);
    const float along = travelled / length;
    ribbon.AddJoint(points[i], side_of(i > 0 ? i - 1 : 0, points[i]),
                    side_of(std::min(i, points.size() - 2), points[i]), Clamp(numCornerVertices, 0, kMaxCornerVertices),
                    Lerp(startWidth, endWidth, along) / 2, along, colorGradient.Evaluate(along).Linear());
  }

  if (!m_Mesh) m_Mesh = New<Mesh>();
  // u follows from the rungs' midpoints and the triangles from the vertex count, so neither needs
  // comparing.
  const bool changed = m_Mesh->Vertices() != ribbon.vertices || m_Mesh->Colors() != ribbon.colors;
  if (changed) {
    m_Mesh->SetVertices(ribbon.vertices);
    m_Mesh->SetColors(ribbon.colors);
    m_Mesh->SetUV(ribbon.uv);
    m_Mesh->SetTriangles(ribbon.indices);
  }
  draws.push_back({m_Mesh.Get(), 0, (SharedMaterial() ? SharedMaterial() : Material::DefaultSprite()).Get()});
}

}  // namespace tarvex
