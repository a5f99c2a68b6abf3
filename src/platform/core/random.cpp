/*
 * Draws from one shared engine under a lock, seeded from the system's random device until Seed
 * replaces that state.
 */
#include "platform/core/random.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

namespace tarvex {
namespace {

std::mutex generator_mutex;

std::mt19937_64& Generator() {
  static std::mt19937_64 generator{std::random_device()()};
  return generator;
}

int Draw(int min, int max) {
  const std::lock_guard lock(generator_mutex);
  return std::uniform_int_distribution(min, max)(Generator());
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  const std::lock_guard lock(generator_mutex);
  Generator().seed(seed);
}

// Falling bounds also include `min` and leave out `max`: Range(5, 2) gives 3, 4 or 5.
int Random::Range(int min, int max) { return min == max ? min : min < max ? Draw(min, max - 1) : Draw(max + 1, min); }

float Random::Range(float min, float max) {
  // A float holds every integer up to this one exactly, and both ends can be drawn.
  constexpr int kSteps = 1 << 24;
  return std::lerp(min, max, static_cast<float>(Draw(0, kSteps)) / kSteps);
}

}  // namespace tarvex
