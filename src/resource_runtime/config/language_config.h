#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"

// The texts of the update screen, in every language. The file is JSON whose keys are the field names.
namespace tarvex::runtime {

// One language's texts.
struct LanguageConfig {
  std::string LName;
  std::string LoadAssetStr;
  std::string CheckVersionStr;
  std::string NetWrongHint;
  std::string NetErrorHint;
  // {0} of {1} resources, {2} of {3} bytes, {4} a second.
  std::string UpdateProcess;
  std::string NewBagHint;
  // {0} is the remote resource version, {1} the size of the download.
  std::string UpdateCheck;
  std::string UpdateTitle;
  std::string HintTitle;
  std::string Confirm;
  std::string Cancel;
  std::string DiskSpaceNotEnough;
  std::string QuitGame;
};

// A device's name for a language, and ours.
struct LanguageMap {
  std::string DName;
  std::string LName;
};

struct MapData {
  std::vector<LanguageMap> android;
  std::vector<LanguageMap> ios;
  // Lower-case base codes, such as "pt".
  std::vector<LanguageMap> baseMap;
};

struct LanguageData {
  std::vector<LanguageConfig> langs;
  MapData map;
};

// What the platform SDK knows of the player's language; the boot layer provides it.
class ILanguageSource {
 public:
  virtual ~ILanguageSource() = default;
  // None while the SDK is not open.
  virtual std::optional<std::string> DeviceLanguage() = 0;
  virtual std::string DefaultLanguage() = 0;
};

// Holds the language file: the saved copy when that is usable, else the built-in resource "language". The first use
// throws when there is neither. Main thread only.
class S_LanguageConfig {
 public:
  // The chosen texts; never null.
  static std::shared_ptr<const LanguageConfig> Instance();
  static std::string LanguageInfoFilePath();
  // Whether a fetch of the file was started in this process.
  static inline bool HasGetHotUrl = false;

  // Chooses again, by the player's preference, the device's language, the SDK's default or the file's order, then
  // raises Refreshed.
  static void LanguageRefresh();
  static Event<>& Refreshed();
  static void SetLanguageSource(std::unique_ptr<ILanguageSource> source);

  // The empty name gives the first language; an unknown one gives null.
  static std::shared_ptr<const LanguageConfig> GetConfigByLName(std::string_view l_name);
  // Empty when the file has no entry for it.
  static std::string GetLNameByDName(std::string_view d_name, bool force_load = false);
  // Uses and saves a fetched file. Throws FormatError, changing nothing, for a text without a language.
  static void SetLanguageInfo(std::string_view content);
};

}  // namespace tarvex::runtime
