#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::presentation {

// The language of files that are the same in every voice language.
inline constexpr std::string_view kSfxLanguage = "SFX";

// Not on the device; on the device; loaded into the sound engine, which only a bank can be.
enum class AudioAssetStatus { Remote, Local, Memory };
enum class AudioAssetType { Bank, Pck, Wem };

// One bank, package or media file. All events that list the file share its record.
struct AudioAssetInfo {
  bool IsBank(AudioAssetStatus status) const { return m_assetType == AudioAssetType::Bank && m_loadStatus == status; }

  // The resource path.
  std::string m_assetName;
  // None for a media file.
  std::optional<std::string> m_soundEngineName;
  AudioAssetStatus m_loadStatus = AudioAssetStatus::Remote;
  AudioAssetType m_assetType = AudioAssetType::Bank;
  std::string m_language;
};
using AudioAssetPtr = std::shared_ptr<AudioAssetInfo>;

// One line of an event list. A record that a later line replaces lives on for those who wait for it or play it.
struct AudioEventInfo {
  // From "event,bank|bank,media|media", with the file records of the audio module. Throws FormatError for fewer than
  // three fields.
  AudioEventInfo(std::string_view line, const std::string& language);

  // Every bank is in the sound engine and every media file on the device.
  bool IsNeededAssetsLoaded() const;
  bool IsNeededAssetsDownloaded() const;

  std::string m_soundEngineName;
  // The banks, then the media.
  std::vector<AudioAssetPtr> m_assetList;
};
using AudioEventPtr = std::shared_ptr<AudioEventInfo>;

}  // namespace tarvex::presentation
