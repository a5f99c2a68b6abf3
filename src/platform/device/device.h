#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/event.h"

namespace tarvex {

enum class DeviceKind { Android, Desktop };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };

// What the device says of itself. The hardware facts start as this machine's; the program and tests may change any.
struct DeviceProfile {
  DeviceKind kind = DeviceKind::Android;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  // When set, stands in for the free space of the writable area.
  std::optional<int> freeMegabytes;
  // In pixels.
  int notchHeight = 0;
  float dpi = 160;

  std::string operatingSystem;
  std::string operatingSystemFamily = "Linux";
  std::string processorType;
  int processorCount = 1;
  // In MHz and MB; 0 when unknown.
  int processorFrequency = 0;
  int systemMemorySize = 0;
  std::string deviceName;
  std::string deviceModel;
  // 32 hexadecimal digits that stay the same on this machine.
  std::string deviceUniqueIdentifier;
  // From 0 to 1; -1 without a battery.
  float batteryLevel = -1;
  BatteryStatus batteryStatus = BatteryStatus::Unknown;

  std::set<std::string, std::less<>> grantedPermissions;
  // What the player answers when asked for a permission.
  bool grantsPermissions = true;
  bool notificationsEnabled = true;
};

// The phone or computer that the game runs on. Main thread only.
class Device {
 public:
  static DeviceProfile& Profile();

  static bool IsAndroid() { return Profile().kind == DeviceKind::Android; }
  static bool IsDesktop() { return Profile().kind == DeviceKind::Desktop; }
  // "Handheld" or "Desktop".
  static std::string_view TypeName();
  static NetworkReachability InternetReachability() { return Profile().reachability; }
  static bool IsReachable() { return InternetReachability() != NetworkReachability::NotReachable; }
  static bool IsOnCarrierData() {
    return InternetReachability() == NetworkReachability::ReachableViaCarrierDataNetwork;
  }
  // Of the writable area.
  static int FreeMegabytes();

  static bool HasPermission(std::string_view name);
  // The answer comes in the next frame.
  static void RequestPermission(std::string_view name);
  static Event<const std::string&>& PermissionRequested();

  // The window connects the system's clipboard; until then the text stays in this process.
  static std::string Clipboard();
  static void SetClipboard(const std::string& text);
  static void ConnectClipboard(Callback<std::string()> read, Callback<void(const std::string&)> write);

  // Raises UrlOpened and, unless the run is headless, hands the address to the system's opener, never to a shell.
  // A text without a scheme is refused with a warning.
  static void OpenUrl(const std::string& url);
  static Event<const std::string&>& UrlOpened();

  // Tells the gallery of a new picture. There is none on this system, so only the event is raised.
  static void ScanMedia(const std::string& path) { MediaScanned()(path); }
  static Event<const std::string&>& MediaScanned();
};

}  // namespace tarvex
