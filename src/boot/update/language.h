#pragma once

#include "resource_runtime/config/language_config.h"

namespace tarvex::boot {

// Fetches the language file in the background, trying each of the configuration's addresses three times. It runs at
// most once in a process, and a failure changes nothing.
void FetchLanguageFile();

// The player's language as the platform SDK knows it.
class SDKLanguageSource final : public runtime::ILanguageSource {
 public:
  std::optional<std::string> DeviceLanguage() override;
  std::string DefaultLanguage() override;
};

}  // namespace tarvex::boot
