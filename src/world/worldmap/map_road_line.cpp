/*
 * Builds the mesh of a road along a list of points, drawn up to m_curLength with its end fading
 * out. Rebuild() walks the points with the length still to draw: Start() makes the cap before the
 * first point, Middle() a section up to each inner point, Last() the final section and its cap,
 * and each subtracts what it covers until nothing is left. Sections are linked through _last, the
 * ring of four vertices that the next one joins to, so Start() has to come first.
 */
#include "world/worldmap/map_road_line.h"

#include <algorithm>
#include <cmath>

namespace tarvex::world {
namespace {

// Below this, d1 + d2 counts as zero: the road turns straight back, and a mitre has no direction.
constexpr float kTurnBack = 1e-6f;

// A zero vector stays zero, where a plain division would give NaN for two points in the same
// place.
Vector3 Normalized(const Vector3& v) {
  const float length = glm::length(v);
  return length > 0 ? v / length : Vector3();
}

}  // namespace

void MapRoadLine::OnCreate() {
  // A MeshRenderer despite the member's name; Rebuild() allows for a null one.
  _meshFilter = GetSceneObject().GetComponent<MeshRenderer>();
  _mesh = New<Mesh>();
  _mesh->SetName("MapRoadLine");
}

float MapRoadLine::Alpha(float remaining) const {
  // Without a fade length the road is opaque to its end.
  const float h = m_alphaBlendLength;
  // The argument is the length drawn beyond the vertex: with a fade length of 2, 0.5 gives an
  // alpha of 0.25, and 2 or more gives 1.
  return h > 0 ? std::min(1.0f, remaining / h) : 1.0f;
}

// The three lists grow together, since one index serves position, colour and UV.
int MapRoadLine::AddVertex(const Vector3& position, float alpha) {
  _posList.push_back(position);
  _colorList.push_back({1, 1, 1, alpha});
  _uvList.emplace_back(0, 0);
  return static_cast<int>(_posList.size()) - 1;
}

// The right side takes the shifts with the opposite sign, so a shift slants the ring about its
// base, as a mitre needs.
MapRoadLine::Ring MapRoadLine::AddRing(const Vector3& base, const Vector3& side, const Vector3& along,
                                       float inner_shift, float outer_shift, float alpha) {
  const float wi = m_innerRoadHalfWidth;
  const float wo = m_outerRoadHalfWidth;
  Ring ring{};
  ring.outerLeft = AddVertex(base + side * (wi + wo) + along * outer_shift, alpha);
  ring.innerLeft = AddVertex(base + side * wi + along * inner_shift, alpha);
  ring.innerRight = AddVertex(base - side * wi - along * inner_shift, alpha);
  ring.outerRight = AddVertex(base - side * (wi + wo) - along * outer_shift, alpha);
  return ring;
}

// Relies on _last from this rebuild: Start() sets it unless R < wo, and R then turns negative,
// which ends the loop before any join.
void MapRoadLine::Join(const Ring& ring) {
  const Ring& p = _last;
  AddTriangle(_outerTriangleList, p.outerLeft, ring.outerLeft, ring.innerLeft);
  AddTriangle(_outerTriangleList, ring.innerLeft, p.innerLeft, p.outerLeft);
  AddTriangle(_outerTriangleList, p.innerRight, ring.innerRight, ring.outerRight);
  AddTriangle(_outerTriangleList, ring.outerRight, p.outerRight, p.innerRight);
  AddTriangle(_innerTriangleList, p.innerLeft, ring.innerLeft, ring.innerRight);
  AddTriangle(_innerTriangleList, ring.innerRight, p.innerRight, p.innerLeft);
  _last = ring;
}

void MapRoadLine::Rebuild() {
  const int n = static_cast<int>(m_roadPointList.size());
  if (m_innerRoadHalfWidth == 0 || n < 2) return;
  for (const Ref<Transform>& point : m_roadPointList) {
    if (!point) return;  // a point object has gone; the last mesh stays
  }
  const float wo = m_outerRoadHalfWidth;
  const float h = std::max(0.0f, m_alphaBlendLength);
  m_roadLength = 2 * wo;
  for (int i = 0; i + 1 < n; ++i) m_roadLength += glm::distance(World(i + 1), World(i));
  // The spare h lets the fade run off the end. Two points 10 apart with wo = 0.5 and h = 2 give a
  // length of 11 and a limit of 13: at 11 the far edge is still transparent, at 13 it has 2
  // remaining and is opaque.
  m_curLength = std::clamp(m_curLength, 0.0f, m_roadLength + h);
  _lastLength = m_curLength;
  _forward = GetTransform().Forward();

  _posList.clear();
  _colorList.clear();
  _uvList.clear();
  _innerTriangleList.clear();
  _outerTriangleList.clear();
  for (int k = 0; k < n && _lastLength > 0; ++k) {
    if (k == 0) {
      Start(_lastLength);
    } else if (k == n - 1) {
      Last(_lastLength);
    } else {
      Middle(k, _lastLength);
    }
  }

  _mesh->Clear();
  _mesh->SetVertices(_posList);
  _mesh->SetColors(_colorList);
  _mesh->SetUV(_uvList);
  // The strip between the inner edges goes into submesh 0, the borders and end caps into submesh
  // 1.
  _mesh->SetSubMeshCount(2);
  _mesh->SetTriangles(_innerTriangleList, 0);
  _mesh->SetTriangles(_outerTriangleList, 1);
  _mesh->RecalculateBounds();
  if (_meshFilter) _meshFilter->mesh = _mesh;
}

void MapRoadLine::Start(float& R) {
  const float wi = m_innerRoadHalfWidth;
  const float wo = m_outerRoadHalfWidth;
  const float h = m_alphaBlendLength;
  const Vector3 d = Normalized(World(1) - World(0));
  const Vector3 side = glm::cross(_forward, d);
  const Vector3 base = Local(0);
  const Vector3 back_left = base + side * (wi + wo) - d * wo;
  const Vector3 back_right = base - side * (wi + wo) - d * wo;
  int left = AddVertex(back_left, Alpha(R));
  int right = AddVertex(back_right, Alpha(R));
  // Alpha is interpolated between vertices, so an extra row goes where the fade begins, h before
  // the drawn end.
  if (h > 0 && 0 < R - h && R - h < wo) {
    const int fade_left = AddVertex(back_left + d * (R - h), 1);
    const int fade_right = AddVertex(back_right + d * (R - h), 1);
    AddTriangle(_outerTriangleList, left, fade_left, fade_right);
    AddTriangle(_outerTriangleList, fade_right, right, left);
    left = fade_left;
    right = fade_right;
  }
  if (R < wo) {
    const int end_left = AddVertex(back_left + d * R, 0);
    const int end_right = AddVertex(back_right + d * R, 0);
    AddTriangle(_outerTriangleList, left, end_left, end_right);
    AddTriangle(_outerTriangleList, end_right, right, left);
  } else {
    _last = AddRing(base, side, d, 0, 0, Alpha(R - wo));
    AddTriangle(_outerTriangleList, left, _last.outerLeft, _last.outerRight);
    AddTriangle(_outerTriangleList, left, _last.outerRight, right);
  }
  R -= wo;
}

void MapRoadLine::Middle(int k, float& R) {
  const float wi = m_innerRoadHalfWidth;
  const float wo = m_outerRoadHalfWidth;
  const float h = m_alphaBlendLength;
  const Vector3 d1 = Normalized(World(k) - World(k - 1));
  const Vector3 d2 = Normalized(World(k + 1) - World(k));
  const Vector3 side = glm::cross(_forward, d1);
  float si = 0;
  float so = 0;
  const Vector3 bisector = d1 + d2;
  if (glm::length(bisector) > kTurnBack) {
    const Vector3 mitre = glm::cross(_forward, Normalized(bisector));
    const float theta = std::acos(std::clamp(glm::dot(mitre, side), -1.0f, 1.0f));
    // The angle theta is half the bend, and s pulls the corners back on the inside of the bend and
    // pushes them forward on the outside. A bend of 90 degrees with wi = 1 and wo = 0.5 shifts the
    // inner corners by 1 and the outer ones by 1.5.
    const float s = glm::dot(_forward, glm::cross(d1, d2)) < 0 ? 1.0f : -1.0f;
    si = s * std::tan(theta) * wi;
    so = s * std::tan(theta) * (wi + wo);
  }
  const float len = glm::distance(World(k), World(k - 1));
  const Vector3 base = Local(k);
  // With len = 10, R = 6 and h = 2, an opaque ring goes 4 past the previous point and a
  // transparent one 6 past it.
  if (h > 0 && R - h > 0 && len > R - h) Join(AddRing(base - d1 * (len + h - R), side, d1, si, so, 1));
  if (R < len) {
    Join(AddRing(base - d1 * (len - R), side, d1, si, so, 0));
  } else {
    Join(AddRing(base, side, d1, si, so, Alpha(R - len)));
  }
  R -= len;
}

void MapRoadLine::Last(float& R) {
  const float wo = m_outerRoadHalfWidth;
  const float h = m_alphaBlendLength;
  const int n = static_cast<int>(m_roadPointList.size());
  const Vector3 d = Normalized(World(n - 1) - World(n - 2));
  const Vector3 side = glm::cross(_forward, d);
  const float len = glm::distance(World(n - 1), World(n - 2));
  const Vector3 base = Local(n - 1);
  if (h > 0 && R - h > 0 && len > R - h) Join(AddRing(base - d * (len + h - R), side, d, 0, 0, 1));
  if (R < len) {
    Join(AddRing(base - d * (len - R), side, d, 0, 0, 0));
    return;
  }
  const float a = Alpha(R - len);
  R -= len;
  Join(AddRing(base, side, d, 0, 0, a));
  // Copies, because AddVertex() may reallocate _posList and leave references dangling.
  const Vector3 outer_left = _posList[static_cast<std::size_t>(_last.outerLeft)];
  const Vector3 outer_right = _posList[static_cast<std::size_t>(_last.outerRight)];
  int left = _last.outerLeft;
  int right = _last.outerRight;
  if (h > 0 && 0 < R - h && R - h < wo) {
    const int fade_left = AddVertex(outer_left + d * (R - h), 1);
    const int fade_right = AddVertex(outer_right + d * (R - h), 1);
    AddTriangle(_outerTriangleList, left, fade_left, fade_right);
    AddTriangle(_outerTriangleList, fade_right, right, left);
    left = fade_left;
    right = fade_right;
  }
  // The cap reaches at most wo past the last point; a shorter remainder ends it early, at alpha 0.
  const float reach = R < wo ? R : wo;
  const int far_left = AddVertex(outer_left + d * reach, R < wo ? 0 : Alpha(R - wo));
  const int far_right = AddVertex(outer_right + d * reach, R < wo ? 0 : Alpha(R - wo));
  AddTriangle(_outerTriangleList, left, far_left, far_right);
  AddTriangle(_outerTriangleList, far_right, right, left);
}

}  // namespace tarvex::world
