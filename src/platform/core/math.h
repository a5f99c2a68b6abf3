#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The world is left-handed: +x right, +y up, +z forward. Angles are degrees. Vectors are columns, so a matrix is
// indexed m[column][row]. Vectors start as zero; quaternions and matrices start as the identity.
namespace tarvex {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180;
inline constexpr float kRadToDeg = 180 / kPi;
inline const Vector3 kRight(1, 0, 0);
inline const Vector3 kUp(0, 1, 0);
inline const Vector3 kForward(0, 0, 1);

// Unlike std::clamp, defined for min > max.
template <class T>
constexpr T Clamp(T value, T min, T max) {
  return value < min ? min : value > max ? max : value;
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
// `t` is clamped to 0..1.
template <class T>
T Lerp(const T& a, const T& b, float t) {
  return a + (b - a) * Clamp01(t);
}
bool Approximately(float a, float b);
// Halves go to the even neighbour. All three throw CastError for NaN and values beyond int.
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);

// The zero vector for a vector too short to have a direction.
Vector2 Normalized(const Vector2& vector);
Vector3 Normalized(const Vector3& vector);
Vector3 MoveTowards(const Vector3& from, const Vector3& to, float max_distance);
float Angle(const Vector3& a, const Vector3& b);

// Euler angles are applied about z, then x, then y. ToEuler answers each in 0..360.
Quaternion Euler(const Vector3& degrees);
Vector3 ToEuler(const Quaternion& rotation);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Turns +z to `forward`; the identity for a zero `forward`.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);

Matrix4x4 Trs(const Vector3& translation, const Quaternion& rotation, const Vector3& scale);
// Projections for a view that looks down its -z, with clip z in -1..1.
Matrix4x4 Perspective(float vertical_degrees, float aspect, float near_plane, float far_plane);
Matrix4x4 Orthographic(float left, float right, float bottom, float top, float near_plane, float far_plane);
// With the perspective division.
Vector3 MultiplyPoint(const Matrix4x4& matrix, const Vector3& point);
inline Vector3 MultiplyVector(const Matrix4x4& matrix, const Vector3& vector) { return matrix * Vector4(vector, 0); }

float SrgbToLinear(float value);
float LinearToSrgb(float value);

struct Color {
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  // Alpha is left as it is.
  Color Linear() const { return {SrgbToLinear(r), SrgbToLinear(g), SrgbToLinear(b), a}; }
  Color Gamma() const { return {LinearToSrgb(r), LinearToSrgb(g), LinearToSrgb(b), a}; }
  Vector4 ToVector() const { return {r, g, b, a}; }

  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
  bool operator==(const Color&) const = default;

  float r = 0, g = 0, b = 0, a = 1;
};

struct Color32 {
  static Color32 From(const Color& color);
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  bool operator==(const Color32&) const = default;

  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Rect {
  Vector2 Position() const { return {x, y}; }
  Vector2 Size() const { return {width, height}; }
  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  bool Contains(const Vector2& p) const { return p.x >= x && p.x < XMax() && p.y >= y && p.y < YMax(); }
  bool operator==(const Rect&) const = default;

  float x = 0, y = 0, width = 0, height = 0;
};

// An axis-aligned box; `extents` is half its size.
struct Bounds {
  static Bounds FromMinMax(const Vector3& min, const Vector3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
  void Encapsulate(const Vector3& point) { *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point)); }
  void Encapsulate(const Bounds& o) { *this = FromMinMax(glm::min(Min(), o.Min()), glm::max(Max(), o.Max())); }
  // The smallest box around this one after an affine transformation.
  Bounds Transformed(const Matrix4x4& matrix) const;

  Vector3 center, extents;
};

struct Ray {
  Vector3 PointAt(float distance) const { return origin + direction * distance; }

  Vector3 origin, direction;
};

}  // namespace tarvex
