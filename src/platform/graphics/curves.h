#pragma once

#include <vector>

#include "platform/core/math.h"

namespace tarvex {

struct Keyframe {
  bool operator==(const Keyframe&) const = default;

  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

// A cubic curve through keys that are in order of time. An infinite tangent makes a step.
struct AnimationCurve {
  static AnimationCurve Linear(float start_time, float start_value, float end_time, float end_value);
  static AnimationCurve EaseInOut(float start_time, float start_value, float end_time, float end_value);

  // Holds the end values outside the keys; 0 without keys.
  float Evaluate(float time) const;
  // The new key's index, or -1 when there is a key at that time already.
  int AddKey(const Keyframe& key);
  bool operator==(const AnimationCurve&) const = default;

  std::vector<Keyframe> keys;
};

struct GradientColorKey {
  bool operator==(const GradientColorKey&) const = default;

  Color color = Color::White();
  float time = 0;
};

struct GradientAlphaKey {
  bool operator==(const GradientAlphaKey&) const = default;

  float alpha = 1;
  float time = 0;
};

// Colours over 0..1, from keys in order of time. Without keys it is opaque white.
struct Gradient {
  static Gradient Between(const Color& start, const Color& end);

  Color Evaluate(float time) const;
  bool operator==(const Gradient&) const = default;

  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;
};

}  // namespace tarvex
