#include "render/post/tone_curve.h"

#include <cmath>

namespace tarvex::render {
namespace {

constexpr float kEpsilon = 1e-5f;

// The power law A * x ^ B through (x, y) with slope `slope` there.
Vector4 PowerThrough(float x, float y, float slope) {
  const float b = slope * x / y;
  return {std::log(y) - b * std::log(x), b, 0, 0};
}

}  // namespace

float HPiecewiseToneCurve::Segment::Evaluate(float x) const {
  const float scaled = (x - a.x) * a.z;
  const float y = scaled > 0 ? std::exp(b.x + b.y * std::log(scaled)) : 0;
  return y * a.w + a.y;
}

void HPiecewiseToneCurve::Init(float toe_strength, float toe_length, float shoulder_strength, float shoulder_length,
                               float shoulder_angle, float gamma) {
  toe_strength = std::clamp(toe_strength, 0.0f, 1.0f);
  toe_length = std::clamp(toe_length, 0.0f, 1.0f);
  shoulder_strength = std::clamp(shoulder_strength, 0.0f, 1.0f);
  shoulder_angle = std::clamp(shoulder_angle, 0.0f, 1.0f);
  const float white = std::exp2(5 * std::max(shoulder_length, 0.0f));
  gamma = std::max(gamma, 1e-3f);

  // Over x / white: the toe ends at (x0, y0), the straight middle heads for (1, 1) and gives way to the shoulder at x1.
  const float x0 = std::max(0.5f * std::pow(toe_length, 2.2f), kEpsilon);
  const float y0 = std::max(x0 * (1 - toe_strength), kEpsilon);
  const float slope = (1 - y0) / (1 - x0);
  const float x1 = std::min(x0 + (1 - x0) * (1 - shoulder_strength), 1 - kEpsilon);
  const float y1 = y0 + slope * (x1 - x0);
  const float overshoot_x = 2 * shoulder_angle * (1 - x1) + kEpsilon;
  const float overshoot_y = 0.5f * shoulder_angle * (1 - y1);

  m_Toe = {};
  m_Toe.b = PowerThrough(x0, y0, slope);
  m_Mid = {};
  m_Mid.a.x = x0 - y0 / slope;
  m_Mid.b = {std::log(slope), 1, 0, 0};
  // Mirrored about its end point, where it reaches 1 + overshoot_y and stays.
  m_Shoulder = {};
  m_Shoulder.a = {1 + overshoot_x, 1 + overshoot_y, -1, -1};
  m_Shoulder.b = PowerThrough(1 + overshoot_x - x1, 1 + overshoot_y - y1, slope);
  m_Curve = {1 / white, x0, x1, 1};

  // So that the white point gives exactly 1.
  const float at_white = m_Shoulder.Evaluate(1);
  for (Segment* segment : {&m_Toe, &m_Mid, &m_Shoulder}) {
    segment->a.y /= at_white;
    segment->a.w /= at_white;
  }
  m_Curve.w = 1 / gamma;
}

float HPiecewiseToneCurve::Evaluate(float x) const {
  const float normalised = x * m_Curve.x;
  const Segment& segment = normalised < m_Curve.y ? m_Toe : normalised < m_Curve.z ? m_Mid : m_Shoulder;
  return std::pow(std::max(segment.Evaluate(normalised), 0.0f), m_Curve.w);
}

std::array<Vector4, 7> HPiecewiseToneCurve::Uniforms() const {
  return {m_Curve, m_Toe.a, m_Toe.b, m_Mid.a, m_Mid.b, m_Shoulder.a, m_Shoulder.b};
}

}  // namespace tarvex::render
