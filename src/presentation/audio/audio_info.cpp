/*
 * Turns one list line into an event with its shared file records and tells how far those files
 * have come. The module must exist before a line is parsed, because the records come from it.
 */
#include "presentation/audio/audio_info.h"

#include <algorithm>

#include "platform/core/text.h"
#include "presentation/audio/audio_module.h"

namespace tarvex::presentation {

AudioEventInfo::AudioEventInfo(std::string_view line, const std::string& language) {
  const std::vector<std::string> fields = Split(line, ',');
  if (fields.size() < 3) throw FormatError("An audio list line has fewer than three fields: " + std::string(line));
  m_soundEngineName = fields[0];

  AudioModule& module = Require(AudioModule::Instance(), "the audio module");
  const auto add_files = [&](const std::string& names, AudioAssetType type) {
    if (names.empty()) return;
    for (const std::string& name : Split(names, '|')) {
      m_assetList.push_back(module.GetOrCreateAudioAssetInfo(name, type, language));
    }
  };
  // For "Hit,b1|b2,101" the list becomes banks b1 and b2, then media file 101.
  add_files(fields[1], AudioAssetType::Bank);
  add_files(fields[2], AudioAssetType::Wem);
}

bool AudioEventInfo::IsNeededAssetsLoaded() const {
  return IsNeededAssetsDownloaded() &&
         std::ranges::none_of(m_assetList, [](const auto& file) { return file->IsBank(AudioAssetStatus::Local); });
}

bool AudioEventInfo::IsNeededAssetsDownloaded() const {
  // A package that is still Remote holds nobody up; only banks and media files are waited for.
  return std::ranges::none_of(m_assetList, [](const AudioAssetPtr& file) {
    return file->m_assetType != AudioAssetType::Pck && file->m_loadStatus == AudioAssetStatus::Remote;
  });
}

}  // namespace tarvex::presentation
