/*
 * Chooses the game's language and keeps the data it is chosen from. The data is loaded on first
 * use, from the saved file or, failing that, from the built-in resource. The choice goes by the
 * saved preference, then the device language, then the first entry. SetLanguageInfo replaces the
 * data, saves it for the next start and has the language chosen again, which listeners hear of.
 */
#include "resource_runtime/config/language_config.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/assets/built_in_resources.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/io/file.h"
#include "platform/io/preferences.h"
#include "platform/reflection/serializer.h"
#include "resource_runtime/config/app_config.h"

namespace tarvex::runtime {
namespace {

constexpr std::string_view kPreferenceKey = "GameLanguage";

struct LanguageState {
  std::shared_ptr<const LanguageData> langData;
  std::shared_ptr<const LanguageConfig> instance;
  std::unique_ptr<ILanguageSource> source;
  Event<> refreshed;
};

LanguageState& State() {
  static LanguageState state;
  return state;
}

std::shared_ptr<const LanguageData> Parse(std::string_view text) {
  std::optional<LanguageData> data = FromJson<LanguageData>(text);
  // Keeps `langs` from being empty, so that GetConfigByLName finds an entry for an empty name.
  if (!data || data->langs.empty()) throw FormatError("The language file holds no language.");
  return std::make_shared<LanguageData>(std::move(*data));
}

std::shared_ptr<const LanguageData> Load() {
  if (const std::string path = S_LanguageConfig::LanguageInfoFilePath(); FileExists(path)) {
    try {
      return Parse(ReadAllText(path));
    } catch (const Error& error) {
      EngineLog::Warning(fmt::format("The saved language file '{}' is not usable: {}", path, error.what()));
      // Without the file, the next update fetches it again.
      RunLogged([&] { DeleteFile(path); });
    }
  }
  const std::optional<std::string> built_in = BuiltInResources::LoadText("language");
  return Parse(Require(built_in, "the built-in resource \"language\""));
}

const std::shared_ptr<const LanguageData>& Data() {
  // A load that throws leaves the cache null, and the next call tries again.
  if (!State().langData) State().langData = Load();
  return State().langData;
}

std::shared_ptr<const LanguageConfig> Choose() {
  if (PlayerPrefs::HasKey(kPreferenceKey)) {
    // A saved name that the current data does not list falls through to the device language.
    if (auto preferred = S_LanguageConfig::GetConfigByLName(PlayerPrefs::GetString(kPreferenceKey))) return preferred;
  }
  ILanguageSource* const source = State().source.get();
  if (const std::optional<std::string> device = source ? source->DeviceLanguage() : std::nullopt) {
    // A device name without a match takes the source's default. If that is not listed either, the
    // first entry is used below.
    const std::string name = S_LanguageConfig::GetLNameByDName(*device);
    if (auto found = S_LanguageConfig::GetConfigByLName(name.empty() ? source->DefaultLanguage() : name)) return found;
  }
  return S_LanguageConfig::GetConfigByLName({});
}

const LanguageMap* Find(const std::vector<LanguageMap>& entries, std::string_view d_name) {
  const auto found = std::ranges::find(entries, d_name, &LanguageMap::DName);
  return found == entries.end() ? nullptr : &*found;
}

}  // namespace

std::shared_ptr<const LanguageConfig> S_LanguageConfig::Instance() {
  if (!State().instance) State().instance = Choose();
  return State().instance;
}

std::string S_LanguageConfig::LanguageInfoFilePath() {
  return Application::Settings().persistentDataPath.string() + "/language_" + S_AppConfig::Instance()->branchName +
         ".json";
}

void S_LanguageConfig::LanguageRefresh() {
  // Stored before the event is raised, so listeners that call Instance() get the new choice. The
  // event comes even when the choice is the same as before.
  State().instance = Choose();
  State().refreshed();
}

Event<>& S_LanguageConfig::Refreshed() { return State().refreshed; }

// Does not choose again: a language that is already cached stays until LanguageRefresh. With a
// null source, the device step is skipped.
void S_LanguageConfig::SetLanguageSource(std::unique_ptr<ILanguageSource> source) {
  State().source = std::move(source);
}

std::shared_ptr<const LanguageConfig> S_LanguageConfig::GetConfigByLName(std::string_view l_name) {
  for (const LanguageConfig& config : Data()->langs) {
    // Points at the entry but shares ownership of the whole data, so a configuration handed out
    // earlier stays valid after SetLanguageInfo has replaced the data.
    if (l_name.empty() || config.LName == l_name) return {Data(), &config};
  }
  return nullptr;
}

std::string S_LanguageConfig::GetLNameByDName(std::string_view d_name, bool /*force_load*/) {
  const MapData& map = Data()->map;
  if (const LanguageMap* exact = Find(map.android, d_name)) return exact->LName;
  // The parts are tried from left to right and the first hit wins: "zh-Hans-CN" gives "zh",
  // "hans", "cn", and "en_US" gives "en", "us". When both signs occur, only the hyphen splits.
  // Entries of `baseMap` must be in lower case to match.
  for (const std::string& part : Split(ToLower(d_name), Contains(d_name, "-") ? '-' : '_')) {
    if (const LanguageMap* base = Find(map.baseMap, Trim(part))) return base->LName;
  }
  return {};
}

void S_LanguageConfig::SetLanguageInfo(std::string_view content) {
  // Parsing comes first, so an unusable text throws before the cache or the saved file is touched.
  State().langData = Parse(content);
  // The texts serve this run even when the disk cannot keep them; the next start then reads the copy it had.
  const std::string path = LanguageInfoFilePath();
  try {
    WriteAtomically(path, AsBytes(content));
  } catch (const std::exception& error) {
    EngineLog::Error(fmt::format("The language file could not be saved as '{}': {}", path, error.what()));
  }
  LanguageRefresh();
}

}  // namespace tarvex::runtime
