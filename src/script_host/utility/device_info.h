#pragma once

namespace tarvex::host {

// The screen's notch. A failure is logged and answers 0 or false.
struct DeviceInfo {
  // In pixels.
  static int GetNotchHeight();
  static bool IsNotchScreen();
};

}  // namespace tarvex::host
