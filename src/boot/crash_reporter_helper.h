#pragma once

#include <string>

#include "platform/scene/scene_object.h"

namespace tarvex::boot {

// Configures and starts the crash reporter, and keeps its scene object across scene loads. The service's application id
// is the built-in text resource "SDK/CrashReporterAppID".
class CrashReporterHelper final : public Component {
 public:
  std::string CrashReporterAppID;

 private:
  void OnCreate() override;
};

}  // namespace tarvex::boot
