/*
 * Reads the SDK's settings from a built-in JSON resource into one record.
 */
#include "sdk/sdk_settings.h"

#include "platform/assets/built_in_resources.h"
#include "platform/core/json.h"

namespace tarvex::sdk {

SDKSettings SDKSettings::Load() {
  try {
    // A missing resource counts as an empty object, so each setting becomes an empty string.
    const Json json = Json::Parse(BuiltInResources::LoadText("SDK/Settings").value_or("{}"));
    const auto text = [&json](std::string_view name) { return json.Find(name) ? json[name].AsText() : std::string(); };
    return {text("questionnaireAddress"), text("questionnaireKey"), text("desktopPort"), text("desktopLibrary")};
  } catch (const FormatError& error) {
    // Thrown again with the resource's name, so the error shows which text is malformed.
    throw FormatError(std::string("SDK/Settings: ") + error.what());
  }
}

}  // namespace tarvex::sdk
