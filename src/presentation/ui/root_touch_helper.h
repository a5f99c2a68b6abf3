#pragma once

#include <string_view>

namespace tarvex::presentation {

// Named locks that keep touches from the UI root. So that a forgotten lock cannot block the UI for ever, the first
// click after the latest unlock time clears them all. Main thread only.
class RootTouchHelper {
 public:
  // `touchable` lifts the lock; otherwise it is set or lengthened to `lock_time` milliseconds of real time from now.
  static void SetRootTouchable(std::string_view name, bool touchable, float lock_time);
  static void ClearRootTouchLock();
  // True makes the root touchable in spite of the locks; false lets them hold again.
  static void IgnoreLock(bool is_ignore);
  // Whether the current touch belongs to the UI: the root is locked, the UI holds the touch, or an element lies under
  // it. Scene components ask this before they act on a click.
  static bool IsTouchOnUI();
};

}  // namespace tarvex::presentation
