#pragma once

#include <filesystem>
#include <string_view>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/device/device.h"
#include "platform/reflection/type_registry.h"
#include "platform/register_types.h"

namespace tarvex::testing {

// What each test, and each fuzz target, starts with: the platform's types described, a clock driven by `frame_seconds`
// at the time scale 1 and unpaced, this machine's device profile, and the application's default settings with package,
// data, cache and project folders made below `root`.
inline void SetUpSurroundings(const std::filesystem::path& root, double frame_seconds) {
  const auto folder = [&root](std::string_view name) {
    std::filesystem::create_directories(root / name);
    return root / name;
  };
  ApplicationSettings& settings = Application::Settings();
  // What an earlier test in this process set goes: the application's settings and the device that tests pretend to be.
  settings = {};
  static const DeviceProfile machine = Device::Profile();
  Device::Profile() = machine;
  settings.packagePath = folder("package");
  settings.persistentDataPath = folder("data");
  settings.cachePath = folder("cache");
  settings.dataPath = folder("project/Assets");
  Clock::Drive(frame_seconds);
  Clock::SetTimeScale(1);
  Clock::SetTargetFrameRate(0);
  TypeRegistry::Instance().Include(&RegisterPlatformTypes);
}

}  // namespace tarvex::testing
