#pragma once

namespace tarvex::host {

// The screen's notch. Only a phone can tell; elsewhere the failure is logged and there is no notch.
struct DeviceInfo {
  // In pixels.
  static int GetNotchHeight();
  static bool IsNotchScreen() { return GetNotchHeight() > 0; }
};

}  // namespace tarvex::host
