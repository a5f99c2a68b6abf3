/*
 * Turns a shape's style into triangles with soft edges, and tests points against the same outline.
 * AddShape samples an Outline and appends shadow, fill and border in that order, so later layers
 * cover earlier ones. Each layer is built by Rings, which asks the outline for its points at
 * several growths and joins neighbouring rings with triangles. Softness comes from vertex colours
 * alone: alpha falls to 0 on the outermost ring. Geometry piles up until Clear, and Measure must
 * follow the last vertex added, or the box is out of date.
 */
#include "platform/ui/draw/geometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace tarvex::ui {
namespace {

constexpr int kFadeRings = 6;

// With y pointing down, positive when `b` is clockwise from `a` on the screen: (1, 0) and (0, 1)
// give 1.
float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
float Smooth(float t) { return t * t * (3 - 2 * t); }
Color Faded(const Color& color, float share) { return {color.r, color.g, color.b, color.a * share}; }
// As the shader blends between vertices, in the square root of linear light; otherwise the triangles would show.
Color Blend(const Color& from, const Color& to, float t) {
  // The lower bound keeps a slightly negative channel from turning into NaN under the root.
  const auto root = [](const Color& color) { return glm::sqrt(glm::max(color.Linear().ToVector(), 0.0f)); };
  const Vector4 mixed = Lerp(root(from), root(to), t);
  return Color{mixed.r * mixed.r, mixed.g * mixed.g, mixed.b * mixed.b, Lerp(from.a, to.a, t)}.Gamma();
}

// Covers the polygon of the vertices from `first` on, by cutting off one corner after another.
void Triangulate(Geometry& geometry, std::uint32_t first) {
  std::vector<std::uint32_t> left(geometry.vertices.size() - first);
  std::iota(left.begin(), left.end(), first);
  const auto at = [&](std::size_t i) { return geometry.vertices[left[i % left.size()]].position; };
  float area = 0;
  // Twice the signed area. Only its sign matters: it lets turns_in work for corners listed in
  // either direction.
  for (std::size_t i = 0; i < left.size(); ++i) area += Cross(at(i), at(i + 1));
  const auto turns_in = [&](const Vector2& a, const Vector2& b, const Vector2& c) {
    return Cross(b - a, c - a) * area > 0;
  };
  const auto is_ear = [&](std::size_t i) {
    const Vector2 a = at(i), b = at(i + 1), c = at(i + 2);
    for (std::size_t other = i + 3; other < i + left.size(); ++other) {
      // The triangle is free of another corner only if that corner lies strictly outside one of
      // its sides, so a corner that merely touches it blocks the ear as well.
      if (!turns_in(b, a, at(other)) && !turns_in(c, b, at(other)) && !turns_in(a, c, at(other))) return false;
    }
    return turns_in(a, b, c);
  };
  while (left.size() >= 3) {
    // An outline that crosses itself may have no ear; it then loses any corner.
    std::size_t i = 0;
    while (i < left.size() && !is_ear(i)) ++i;
    // When no ear was found, `i` equals the size and the remainder wraps it to corner 0. Each pass
    // removes one corner, so the loop ends for any input, and 5 corners give 3 triangles.
    for (const std::size_t corner : {i, i + 1, i + 2}) geometry.indices.push_back(left[corner % left.size()]);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>((i + 1) % left.size()));
  }
}

// A shape's outline, grown or shrunk by any distance with the same number of points, so that two can be joined.
class Outline {
 public:
  Outline(const Vector2& size, const ShapeStyle& style, float least_radius, float pixel)
      : m_Size(size), m_Center(size / 2.0f), m_Shape(style.shape) {
    if (m_Shape == Shape::Polygon) {
      SetPolygon(style.points);
      return;
    }
    // Half of the shorter side is the limit: a 100 by 20 box with a radius of 30 gets 10.
    const float radius = std::min({std::max(style.cornerRadius, least_radius), m_Center.x, m_Center.y});
    m_Radii = m_Shape == Shape::Ellipse ? m_Center : Vector2(std::max(radius, 0.0f));
    // Enough for the chords to stay within about a tenth of a pixel of the arc.
    const float pixels = std::max(m_Radii.x, m_Radii.y) / pixel;
    // A radius of 25 pixels takes 10 steps, hence 11 points per corner and 44 in all. A sharp
    // corner takes 0 steps and a single point.
    const int steps = pixels > 0 ? static_cast<int>(std::min(std::ceil(2 * std::sqrt(pixels)), 48.0f)) : 0;
    for (int corner = 0; corner < 4; ++corner) {
      // The corners run from bottom right through bottom left and top left to top right, matching
      // the quarter of the circle that each angle covers.
      const Vector2 side(corner == 0 || corner == 3 ? 1 : -1, corner < 2 ? 1 : -1);
      for (int step = 0; step <= steps; ++step) {
        const float angle = (static_cast<float>(corner) + static_cast<float>(step) / std::max(steps, 1)) * kPi / 2;
        m_Points.push_back({side, steps == 0 ? Vector2() : Vector2(std::cos(angle), std::sin(angle))});
      }
    }
  }

  std::size_t Count() const { return m_Points.size(); }
  bool IsConvex() const { return m_Shape != Shape::Polygon; }
  const Vector2& Center() const { return m_Center; }

  Vector2 At(std::size_t i, float growth) const {
    const Point& point = m_Points[i];
    if (m_Shape == Shape::Polygon) return point.base + point.direction * growth;
    const Vector2 half = glm::max(m_Center + growth, 0.0f);
    // Radii grow along with the outline, so the arcs keep their centres: a 100 by 40 box with a
    // radius of 10, grown by 5, has half sizes 55 and 25 and a radius of 15, and both ways the
    // centres lie 40 and 10 from the middle. Sharp corners stay sharp. Shrinking past the middle
    // stops at the centre.
    const Vector2 radii = m_Radii == Vector2() ? m_Radii : glm::clamp(m_Radii + growth, Vector2(), half);
    return m_Center + point.base * (half - radii) + point.direction * radii;
  }

 private:
  // A polygon's corner and its mitre; or the side that a rounded corner is on, and the direction along its arc.
  struct Point {
    Vector2 base;
    Vector2 direction;
  };

  void SetPolygon(const std::vector<Vector2>& shares) {
    const std::size_t count = shares.size();
    // With fewer than three points the outline stays empty; no triangles come of it, and no point
    // is inside.
    if (count < 3) return;
    float area = 0;
    m_Center = {};
    for (std::size_t i = 0; i < count; ++i) {
      area += Cross(shares[i], shares[(i + 1) % count]);
      m_Center += shares[i] * m_Size / static_cast<float>(count);
    }
    const auto outward = [&](std::size_t from) {
      const Vector2 edge = Normalized((shares[(from + 1) % count] - shares[from]) * m_Size);
      // The edge turned by a quarter points outwards for clockwise corners; the sign of the area
      // flips it for the others.
      return Vector2(edge.y, -edge.x) * (area < 0 ? -1.0f : 1.0f);
    };
    for (std::size_t i = 0; i < count; ++i) {
      const Vector2 before = outward((i + count - 1) % count);
      const Vector2 after = outward(i);
      // Moving a corner by this vector moves both its sides by 1: at a right angle it is 1.41
      // long. The floor of 0.2 keeps a needle-sharp corner from shooting off, as the vector gets
      // no longer than about 3.2.
      m_Points.push_back({shares[i] * m_Size, (before + after) / std::max(1 + glm::dot(before, after), 0.2f)});
    }
  }

  Vector2 m_Size, m_Center, m_Radii;
  Shape m_Shape;
  std::vector<Point> m_Points;
};

// Builds a surface from the inside out, as rings along an outline. An edge is smooth because its last ring, a pixel
// further out, is transparent.
class Rings {
 public:
  Rings(Geometry& geometry, const Outline& outline, const Vector2& offset = {})
      : m_Geometry(geometry), m_Outline(outline), m_Offset(offset) {}

  // A first ring that is filled.
  template <class ColorAt>
  void AddFilled(float growth, ColorAt color_at) {
    // A fan from the centre covers a convex outline. A polygon's centre may lie outside it, so its
    // ring is cut into triangles instead, right after being added, because Triangulate takes all
    // vertices from the ring's first to the end.
    if (m_Outline.IsConvex()) Center(color_at(m_Outline.Center()));
    Add(growth, color_at);
    if (!m_Outline.IsConvex()) Triangulate(m_Geometry, *m_Inner);
  }

  // A first ring that is a single point.
  void Center(const Color& color) {
    m_Inner = Next();
    // A stride of 0 makes every segment of the next ring use this one vertex.
    m_InnerStride = 0;
    m_Geometry.vertices.push_back({m_Outline.Center() + m_Offset, {}, color});
  }

  // `reach` pulls the ring towards the centre.
  template <class ColorAt>
  void Add(float growth, ColorAt color_at, float reach = 1) {
    const std::uint32_t first = Next();
    const auto count = static_cast<std::uint32_t>(m_Outline.Count());
    for (std::uint32_t i = 0; i < count; ++i) {
      const Vector2 point = glm::mix(m_Outline.Center(), m_Outline.At(i, growth), reach);
      // The colour is asked for at the point before the offset, so gradients stay in the shape's
      // own coordinates.
      m_Geometry.vertices.push_back({point + m_Offset, {}, color_at(point)});
    }
    for (std::uint32_t i = 0; m_Inner && i < count; ++i) {
      const std::uint32_t next = (i + 1) % count;
      const std::uint32_t inner = *m_Inner + i * m_InnerStride;
      m_Geometry.indices.insert(m_Geometry.indices.end(), {inner, first + i, first + next});
      // Between two rings each segment is a quad of two triangles. Around a single point the
      // second would have no area, so it is left out.
      if (m_InnerStride) m_Geometry.indices.insert(m_Geometry.indices.end(), {inner, first + next, *m_Inner + next});
    }
    m_Inner = first;
    m_InnerStride = 1;
  }
  void AddPlain(float growth, const Color& color, float reach = 1) {
    Add(
        growth, [&](const Vector2&) { return color; }, reach);
  }

 private:
  std::uint32_t Next() const { return static_cast<std::uint32_t>(m_Geometry.vertices.size()); }

  Geometry& m_Geometry;
  const Outline& m_Outline;
  Vector2 m_Offset;
  std::optional<std::uint32_t> m_Inner;
  std::uint32_t m_InnerStride = 1;
};

void AddShadow(Geometry& geometry, const Vector2& size, const ShapeStyle& style, float pixel) {
  // At least half a pixel, so that a shadow without blur still gets a soft edge.
  const float blur = std::max(style.shadowBlur, pixel / 2);
  const Outline outline(size, style, style.shadowBlur, pixel * 4);
  Rings rings(geometry, outline, style.shadowOffset);
  rings.AddFilled(-blur, [&](const Vector2&) { return style.shadowColor; });
  for (int ring = 1; ring <= kFadeRings; ++ring) {
    const float t = static_cast<float>(ring) / kFadeRings;
    // The fade runs from `blur` inside the outline to `blur` outside. Halfway, at ring 3 of 6, the
    // growth is 0 and the alpha is halved, so the shadow is half as strong at the outline itself.
    rings.AddPlain(blur * (2 * t - 1), Faded(style.shadowColor, 1 - Smooth(t)));
  }
}

void AddFill(Geometry& geometry, const Outline& outline, const Vector2& size, const Color& fill,
             const ShapeStyle& style, float edge, float pixel) {
  const Color end = style.gradient == Gradient::None ? fill : style.gradientColor;
  if (fill.a <= 0 && end.a <= 0) return;
  const Vector2 direction(std::cos(style.gradientAngle * kDegToRad), std::sin(style.gradientAngle * kDegToRad));
  // The box's extent along the gradient, which makes it run exactly from corner to corner. At 90
  // degrees a 100 by 50 box has length 50, so the top gets 0.5 - 25 / 50 = 0 and the bottom gets
  // 1.
  const float length = glm::dot(glm::abs(direction), size);
  const auto color_at = [&](const Vector2& point) {
    if (style.gradient != Gradient::Linear) return end;
    return Blend(fill, end, 0.5f + glm::dot(point - size / 2.0f, direction) / length);
  };

  Rings rings(geometry, outline);
  if (style.gradient == Gradient::Radial) {
    rings.Center(fill);
    // Colours change evenly between vertices, so the eased radial blend needs rings in between;
    // `t` pulls each one towards the centre.
    for (int ring = 1; ring <= 2 * kFadeRings; ++ring) {
      const float t = static_cast<float>(ring) / (2 * kFadeRings);
      rings.AddPlain(edge - pixel / 2, Blend(fill, end, Smooth(t)), t);
    }
  } else {
    rings.AddFilled(edge - pixel / 2, color_at);
  }
  // The edge fades over one pixel, half inside and half outside. The colour is kept and only alpha
  // drops, so the rim does not darken.
  rings.Add(edge + pixel / 2, [&](const Vector2& point) { return Faded(color_at(point), 0); });
}

void AddBorder(Geometry& geometry, const Outline& outline, const ShapeStyle& style, float pixel) {
  // A line thinner than a pixel is drawn a pixel wide and fainter.
  const float width = std::max(style.borderWidth, pixel);
  // With a pixel of 1, a border of 0.25 is drawn 1 wide at a quarter of its alpha.
  const Color color = Faded(style.borderColor, style.borderWidth / width);
  Rings rings(geometry, outline);
  // The first ring has nothing to join, so the middle stays open. For a width of 4 and a pixel of
  // 1 the rings lie at -4.5, -3.5, -0.5 and 0.5, with full colour between the middle two.
  rings.AddPlain(-width - pixel / 2, Faded(color, 0));
  rings.AddPlain(-width + pixel / 2, color);
  rings.AddPlain(-pixel / 2, color);
  rings.AddPlain(pixel / 2, Faded(color, 0));
}

}  // namespace

void Geometry::Clear() {
  vertices.clear();
  indices.clear();
}

void Geometry::AddQuad(const Rect& rect, const Rect& uv, const Color& color, float lean) {
  const auto first = static_cast<std::uint32_t>(vertices.size());
  vertices.push_back({{rect.x + lean, rect.y}, {uv.x, uv.y}, color});
  vertices.push_back({{rect.XMax() + lean, rect.y}, {uv.XMax(), uv.y}, color});
  vertices.push_back({{rect.XMax(), rect.YMax()}, {uv.XMax(), uv.YMax()}, color});
  vertices.push_back({{rect.x, rect.YMax()}, {uv.x, uv.YMax()}, color});
  indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void Geometry::Measure() {
  // Starts from a real vertex, as starting from 0 would stretch the box to the origin. Without
  // vertices the box is a point there.
  min = max = vertices.empty() ? Vector2() : vertices.front().position;
  for (const Vertex& vertex : vertices) {
    min = glm::min(min, vertex.position);
    max = glm::max(max, vertex.position);
  }
}

void AddShape(Geometry& geometry, const Vector2& size, const Color& fill, const ShapeStyle& style, float pixel) {
  // Also keeps the gradient's length, a divisor, above 0.
  if (size.x <= 0 || size.y <= 0) return;
  const Outline outline(size, style, 0, pixel);
  const bool bordered = style.borderWidth > 0 && style.borderColor.a > 0;
  if (style.shadowColor.a > 0) AddShadow(geometry, size, style, pixel);
  // Under an opaque border the fill stops short, or its edge would shine through the border's.
  AddFill(geometry, outline, size, fill, style, bordered && style.borderColor.a >= 1 ? -style.borderWidth / 2 : 0,
          pixel);
  if (bordered) AddBorder(geometry, outline, style, pixel);
}

bool ShapeContains(const Vector2& size, const ShapeStyle& style, const Vector2& point) {
  const Outline outline(size, style, 0, 4);
  bool inside = false;
  for (std::size_t i = 0; i < outline.Count(); ++i) {
    const Vector2 a = outline.At(i, 0);
    const Vector2 b = outline.At((i + 1) % outline.Count(), 0);
    // Counts the edges to the right of the point; an odd number means inside. In a 10 by 10
    // square, (5, 5) meets only the right side. The strict comparison on one end counts a corner
    // at the point's height once and skips level edges, which would divide by 0.
    if ((a.y > point.y) != (b.y > point.y) && point.x < a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x)) {
      inside = !inside;
    }
  }
  return inside;
}

}  // namespace tarvex::ui
