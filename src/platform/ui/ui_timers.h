#pragma once

#include "platform/core/callback.h"

namespace tarvex::ui {

// Callbacks after a time that ignores the time scale. A callback is its timer's key.
class UITimers {
 public:
  // Replaces the timer of an equal callback. `times` of 0 or less repeats until removed.
  static void Add(float seconds, int times, Action callback);
  static void Remove(const Action& callback);
  static bool Exists(const Action& callback);
};

}  // namespace tarvex::ui
