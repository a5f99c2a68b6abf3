#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace tarvex::ui {

// What texture coordinates mean. Glyph coordinates are atlas pixels; picture coordinates are 0..1.
enum class Paint { Solid, Picture, Glyph, DistanceGlyph };

// The triangles of one UI object, in its own units. Colours are sRGB.
struct Geometry {
  struct Vertex {
    Vector2 position;
    Vector2 uv;
    Color color;
  };

  void Clear();
  // `uv` runs from the rectangle's top left corner; `lean` shifts its top edge to the right.
  void AddQuad(const Rect& rect, const Rect& uv, const Color& color, float lean = 0);
  // Sets `min` and `max` to the box around the vertices.
  void Measure();

  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  Paint paint = Paint::Solid;
  Vector2 min, max;
};

enum class Shape { Rectangle, Ellipse, Polygon };
enum class Gradient { None, Linear, Radial };

struct ShapeStyle {
  bool operator==(const ShapeStyle&) const = default;

  Shape shape = Shape::Rectangle;
  float cornerRadius = 0;
  // Of a polygon, as shares of the size.
  std::vector<Vector2> points;

  // From the object's colour to `gradientColor`: along the angle (0 is rightwards, 90 downwards), or outwards.
  Gradient gradient = Gradient::None;
  Color gradientColor = Color::Black();
  float gradientAngle = 90;

  // Inside the outline.
  float borderWidth = 0;
  Color borderColor = Color::Black();

  Color shadowColor = Color::Clear();
  float shadowBlur = 0;
  Vector2 shadowOffset;
};

// Adds a shape with smooth edges. `pixel` is the size of a screen pixel in the shape's units.
void AddShape(Geometry& geometry, const Vector2& size, const Color& fill, const ShapeStyle& style, float pixel);
bool ShapeContains(const Vector2& size, const ShapeStyle& style, const Vector2& point);

}  // namespace tarvex::ui
