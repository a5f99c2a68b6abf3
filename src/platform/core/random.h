#pragma once

#include <cstdint>

namespace tarvex {

// Random numbers for play, not for secrets. Any thread may call.
class Random {
 public:
  static void Seed(std::uint64_t seed);
  // From `min` up to but without `max`; `min` when they are equal.
  static int Range(int min, int max);
  // From `min` up to and with `max`.
  static float Range(float min, float max);
};

}  // namespace tarvex
