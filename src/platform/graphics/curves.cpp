/*
 * Evaluates animation curves and colour gradients from keys sorted by time. Both find their two
 * surrounding keys through Sample, which takes the blend as a parameter: Hermite for curves,
 * linear for gradients. The callers deal with empty key lists first, because Sample needs at least
 * one key.
 */
#include "platform/graphics/curves.h"

#include <algorithm>
#include <cmath>

namespace tarvex {
namespace {

// Blends the two keys around `time`; outside the keys, the nearest one counts alone.
template <class Key, class Value, class Blend>
Value Sample(const std::vector<Key>& keys, float time, Value Key::*value, Blend blend) {
  // The strict comparison puts a key at exactly `time` before the gap, so the divisor below stays
  // above zero even when keys share a time; the last of those then counts.
  const auto next = std::ranges::find_if(keys, [time](const Key& key) { return key.time > time; });
  if (next == keys.begin()) return keys.front().*value;
  if (next == keys.end()) return keys.back().*value;
  const Key& previous = *(next - 1);
  return blend(previous, *next, (time - previous.time) / (next->time - previous.time));
}

template <class Key, class Value>
Value SampleLinearly(const std::vector<Key>& keys, float time, Value Key::*value) {
  if (keys.empty()) return Key().*value;
  return Sample(keys, time, value,
                [value](const Key& a, const Key& b, float t) { return Lerp(a.*value, b.*value, t); });
}

float Hermite(const Keyframe& a, const Keyframe& b, float t) {
  // The step holds a's value until b's time, when b becomes the previous key.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float span = b.time - a.time;
  const float rest = 1 - t;
  // Tangents are slopes per unit of time, hence the factor `span`. With flat tangents from 0 to
  // 10, t 0.25 gives 0.0625 * 2.5 * 10 = 1.5625.
  return rest * rest * ((1 + 2 * t) * a.value + t * span * a.outTangent) +
         t * t * ((3 - 2 * t) * b.value - rest * span * b.inTangent);
}

}  // namespace

AnimationCurve AnimationCurve::Linear(float start_time, float start_value, float end_time, float end_value) {
  const float slope = end_time == start_time ? 0 : (end_value - start_value) / (end_time - start_time);
  return {{{start_time, start_value, slope, slope}, {end_time, end_value, slope, slope}}};
}

AnimationCurve AnimationCurve::EaseInOut(float start_time, float start_value, float end_time, float end_value) {
  return {{{start_time, start_value}, {end_time, end_value}}};
}

float AnimationCurve::Evaluate(float time) const {
  return keys.empty() ? 0 : Sample(keys, time, &Keyframe::value, &Hermite);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // One search finds both a duplicate and the place that keeps the order: adding 1.5 to keys at 0,
  // 1, 2 returns 2.
  auto place = std::ranges::find_if(keys, [&key](const Keyframe& other) { return other.time >= key.time; });
  if (place != keys.end() && place->time == key.time) return -1;
  place = keys.insert(place, key);
  return static_cast<int>(place - keys.begin());
}

Gradient Gradient::Between(const Color& start, const Color& end) {
  return {{{start, 0}, {end, 1}}, {{start.a, 0}, {end.a, 1}}};
}

Color Gradient::Evaluate(float time) const {
  Color color = SampleLinearly(colorKeys, time, &GradientColorKey::color);
  // Replaces the alpha blended from the colour keys, which therefore has no effect.
  color.a = SampleLinearly(alphaKeys, time, &GradientAlphaKey::alpha);
  return color;
}

}  // namespace tarvex
