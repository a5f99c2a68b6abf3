#pragma once

#include <string>
#include <string_view>

namespace tarvex::presentation {

struct AudioUtilities {
  static constexpr std::string_view Audio2DSceneObjectName = "2D Audio";
  static constexpr std::string_view Audio2DTemplatePath = "SoundEngine/Prefabs/2D Audio";
  static constexpr std::string_view AudioModuleSceneObjectName = "AudioModule";
  static constexpr std::string_view AudioModuleTemplatePath = "SoundEngine/Prefabs/AudioModule";

  static std::string GetPlatformName() { return "Android"; }
  static std::string GetStandaloneBankLoadPath();
  static std::string GetBankLoadPath();
  // Trims the path, gives it this system's separators and ends it with one.
  static void FixPathSeparator(std::string& path);
  // `base_path` may be a "file://" address.
  static std::string GetFullPath(std::string_view base_path, std::string_view relative_path);
};

}  // namespace tarvex::presentation
