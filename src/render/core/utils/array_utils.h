/*
 * Makes, checks, prints and reorders vectors for debugging. The helpers are static and hold no
 * state of their own, so they can be called in any order. The random ones draw from Random::Range,
 * whose upper bound is excluded; Shuffle depends on that for valid indices, which it hands to
 * Swap.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/core/random.h"

namespace tarvex::render {

// Debugging aids for arrays.
struct HArrayUitls {
  // Integers from 0 to 99.
  static std::vector<int> GenerateRandomArray(int length) {
    // Must come before the cast, which would turn -1 into an enormous unsigned size.
    if (length < 0) throw Error("An array cannot have a negative length.");
    std::vector<int> arr(static_cast<std::size_t>(length));
    std::ranges::generate(arr, [] { return Random::Range(0, 100); });
    return arr;
  }

  // Equal neighbours count as sorted in both directions, and so does an empty array.
  static bool CheckSorted(std::span<const int> arr, bool up_sorted = true) {
    return up_sorted ? std::ranges::is_sorted(arr) : std::ranges::is_sorted(arr, std::greater());
  }

  template <class T>
  static std::string ArrayToString(const std::vector<T>& arr) {
    std::string text;
    for (std::size_t i = 0; i < arr.size(); ++i) text += (i > 0 ? ", " : "") + ToText(arr[i]);
    return text;
  }

  template <class T>
  static void PrintArray(const std::vector<T>& arr, bool show_index = false, std::string_view prefix = {}) {
    std::string line(prefix.empty() ? "[INFO] PrintArray : " : prefix);
    for (std::size_t i = 0; i < arr.size(); ++i) {
      if (show_index) line += Format("[{0}]=", i);
      line += ToText(arr[i]);
      // Groups the values in pairs: four values print as a | b || c | d.
      if (i + 1 < arr.size()) line += i % 2 == 0 ? " | " : " || ";
    }
    EngineLog::Info(line);
  }

  template <class T>
  static void Swap(std::vector<T>& arr, int idx1, int idx2) {
    // A negative index becomes a huge one in the cast, so at() throws for it too.
    std::swap(arr.at(static_cast<std::size_t>(idx1)), arr.at(static_cast<std::size_t>(idx2)));
  }

  template <class T>
  static std::vector<T>& Shuffle(std::vector<T>& arr) {
    const int length = static_cast<int>(arr.size());
    for (int i = 0; i < length; ++i) Swap(arr, i, Random::Range(0, length));
    return arr;
  }
};

}  // namespace tarvex::render
