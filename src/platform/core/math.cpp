/*
 * Works out the directions, rotations, projections, colours and boxes that math.h declares, in
 * functions that keep no state. Vectors too short to have a direction normalize to zero, which
 * AngleAxis and LookRotation test for before they build a rotation. ToEuler undoes the order of
 * turns that Euler composes.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>

#include "platform/core/error.h"

namespace tarvex {
namespace {

template <class Vector>
Vector DirectionOf(const Vector& vector) {
  const float length = glm::length(vector);
  return length > 1e-5f ? vector / length : Vector(0);
}

// Brings an angle from atan2 into 0..360, so -90 becomes 270. Rounding noise just below zero, such
// as -0.00001, becomes 0 instead of nearly 360.
float WrapDegrees(float radians) {
  const float degrees = radians * kRadToDeg;
  return degrees < -1e-4f ? degrees + 360 : std::max(degrees, 0.0f);
}

}  // namespace

// The tolerance scales with the larger operand, so it all but vanishes near zero: 1000 and
// 1000.0005 match, 0 and 1e-9 do not.
bool Approximately(float a, float b) { return std::abs(a - b) <= 1e-6f * std::max(std::abs(a), std::abs(b)); }

int RoundToInt(float value) { return ToInteger(std::nearbyint(value)); }
int FloorToInt(float value) { return ToInteger(std::floor(value)); }
int CeilToInt(float value) { return ToInteger(std::ceil(value)); }

Vector2 Normalized(const Vector2& vector) { return DirectionOf(vector); }
Vector3 Normalized(const Vector3& vector) { return DirectionOf(vector); }

Vector3 MoveTowards(const Vector3& from, const Vector3& to, float max_distance) {
  const float distance = glm::distance(from, to);
  // The test for zero also keeps a negative `max_distance` from dividing by a zero distance.
  return distance == 0 || distance <= max_distance ? to : from + (to - from) / distance * max_distance;
}

float Angle(const Vector3& a, const Vector3& b) {
  const float lengths = glm::length(a) * glm::length(b);
  // Rounding can push the quotient slightly past 1, where acos gives NaN; the clamp prevents that.
  return lengths < 1e-15f ? 0 : std::acos(Clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)) * kRadToDeg;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 direction = Normalized(axis);
  return direction == Vector3(0) ? Quaternion() : glm::angleAxis(degrees * kDegToRad, direction);
}

Quaternion Euler(const Vector3& degrees) {
  return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

Vector3 ToEuler(const Quaternion& rotation) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // The cosine of x, never negative, so x comes out within 90 degrees of level: a pitch of 100
  // returns as 80, with y and z both 180.
  const float level = std::hypot(m[2][0], m[2][2]);
  const float x = WrapDegrees(std::atan2(-m[2][1], level));
  // Looking straight up or down, y and z turn about one axis; y takes it all.
  if (level < 1e-4f) return {x, WrapDegrees(std::atan2(-m[0][2], m[0][0])), 0};
  return {x, WrapDegrees(std::atan2(m[2][0], m[2][2])), WrapDegrees(std::atan2(m[0][1], m[1][1]))};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 z = Normalized(forward);
  if (z == Vector3(0)) return {};
  Vector3 x = Normalized(glm::cross(up, z));
  // Here `up` is zero or parallel to z. Near the vertical kUp would fail in the same way, so
  // kRight less its part along z serves instead.
  if (x == Vector3(0)) x = std::abs(z.y) > 0.99f ? Normalized(kRight - z * z.x) : Normalized(glm::cross(kUp, z));
  return glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
}

Matrix4x4 Trs(const Vector3& translation, const Quaternion& rotation, const Vector3& scale) {
  const glm::mat3 axes = glm::mat3_cast(rotation);
  return {Vector4(axes[0] * scale.x, 0), Vector4(axes[1] * scale.y, 0), Vector4(axes[2] * scale.z, 0),
          Vector4(translation, 1)};
}

Matrix4x4 Perspective(float vertical_degrees, float aspect, float near_plane, float far_plane) {
  // The library asserts on an aspect of 0, which an empty viewport has.
  Matrix4x4 projection = glm::perspectiveRH_NO(vertical_degrees * kDegToRad, 1.0f, near_plane, far_plane);
  projection[0][0] /= aspect;
  return projection;
}

Matrix4x4 Orthographic(float left, float right, float bottom, float top, float near_plane, float far_plane) {
  return glm::orthoRH_NO(left, right, bottom, top, near_plane, far_plane);
}

Vector3 MultiplyPoint(const Matrix4x4& matrix, const Vector3& point) {
  const Vector4 result = matrix * Vector4(point, 1);
  return Vector3(result) / result.w;
}

float SrgbToLinear(float value) {
  return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float value) {
  return value <= 0.0031308f ? value * 12.92f : 1.055f * std::pow(value, 1 / 2.4f) - 0.055f;
}

Color32 Color32::From(const Color& color) {
  // NaN fails the test and gives 0, since its cast would be undefined. The added half rounds: 0.5
  // becomes 128.
  const auto byte = [](float value) { return static_cast<std::uint8_t>(value > 0 ? Clamp01(value) * 255 + 0.5f : 0); };
  return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

Bounds Bounds::Transformed(const Matrix4x4& matrix) const {
  // Absolute columns add up the farthest reach on each axis: extents of 1, 1, 1 turned 45 degrees
  // about z reach about 1.414 along x and y.
  return {matrix * Vector4(center, 1),
          glm::abs(matrix[0]) * extents.x + glm::abs(matrix[1]) * extents.y + glm::abs(matrix[2]) * extents.z};
}

}  // namespace tarvex
