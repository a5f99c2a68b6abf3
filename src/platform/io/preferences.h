#pragma once

#include <string>
#include <string_view>

namespace tarvex {

// Small values that survive restarts, in the file "preferences.json" of the writable area. A key holds one value of one
// type; asking for another type gives the fallback. Main thread only.
//
// Changes are written, atomically, by Save, at most a second later by the frame loop, when the application is paused,
// and at shut-down. Without a writable area they last for the run. A damaged file is logged and counts as empty.
class PlayerPrefs {
 public:
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0);
  static std::string GetString(std::string_view key, std::string_view fallback = {});
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Throws IoError.
  static void Save();
};

}  // namespace tarvex
