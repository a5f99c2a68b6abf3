#pragma once

#include <string>

namespace tarvex::sdk {

// The built-in resource "SDK/Settings": a JSON object with these names. What it leaves out is empty.
struct SDKSettings {
  // Throws FormatError for a malformed resource.
  static SDKSettings Load();

  std::string questionnaireAddress;
  std::string questionnaireKey;
  std::string desktopPort;
  // Relative to the program's folder.
  std::string desktopLibrary;
};

}  // namespace tarvex::sdk
