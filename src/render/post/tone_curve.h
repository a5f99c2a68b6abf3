#pragma once

#include <array>

#include "platform/core/math.h"

namespace tarvex::render {

// A filmic tone curve in three pieces over white-normalised light: a power-law toe, a straight middle and a mirrored
// power-law shoulder, which meet with equal slopes. The shaders evaluate it from the seven vectors that Uniforms gives.
class HPiecewiseToneCurve {
 public:
  // `toe_strength` darkens the toe, `toe_length` widens it (both 0..1); `shoulder_strength` (0..1) compresses the
  // highlights; `shoulder_length` (0 and up) places the white point 2 ^ (5 * length) above 1; `shoulder_angle`
  // (0..1) lets the shoulder overshoot before it flattens; `gamma` (above 0) brightens the middle above 1.
  void Init(float toe_strength, float toe_length, float shoulder_strength, float shoulder_length, float shoulder_angle,
            float gamma);

  float Evaluate(float x) const;

  // "_CustomToneCurve", then A and B of the toe, middle and shoulder segments.
  std::array<Vector4, 7> Uniforms() const;

 private:
  struct Segment {
    Vector4 a{0, 0, 1, 1};  // offset x, offset y, scale x, scale y
    Vector4 b{0, 1, 0, 0};  // ln A, B: y = A * x ^ B
    float Evaluate(float x) const;
  };

  Vector4 m_Curve{1, 0, 0, 1};  // 1 / white point, end of the toe, start of the shoulder, 1 / gamma
  Segment m_Toe, m_Mid, m_Shoulder;
};

}  // namespace tarvex::render
