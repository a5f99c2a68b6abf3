#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/audio/audio_info.h"
#include "presentation/audio/audio_profiler.h"

namespace tarvex::presentation {

// The lines of an event list ("audio_infos.txt" and those of the languages) as the module reads them: a byte-order mark
// dropped, CR LF taken as LF, and empty lines left out.
std::vector<std::string> AudioListLines(std::string_view text);

// How the audio module gets its lists and files. Results go back to the module's single instance.
class IAssetLoad {
 public:
  virtual ~IAssetLoad() = default;

  virtual void LoadBaseAssetsConfig() = 0;
  // The list of the module's current language, when it has one.
  virtual void LoadLanguageAssetsConfig() = 0;
  // Ends in AudioModule::AssetsLoadedCallBack. A file that cannot be had ends the event's wait at once.
  virtual void DownloadEventInfoAssets(const AudioEventPtr& event, const Ref<SceneObject>& source,
                                       AudioTriggerSource trigger) = 0;
  virtual AudioAssetPtr CreateNewAudioAssetInfo(std::string path, std::optional<std::string> sound_engine_name,
                                                AudioAssetType type, std::string language) = 0;
};

// Gets them through the resource system.
class AssetLoader_Ost final : public IAssetLoad {
 public:
  void LoadBaseAssetsConfig() override;
  void LoadLanguageAssetsConfig() override;
  void DownloadEventInfoAssets(const AudioEventPtr& event, const Ref<SceneObject>& source,
                               AudioTriggerSource trigger) override;
  AudioAssetPtr CreateNewAudioAssetInfo(std::string path, std::optional<std::string> sound_engine_name,
                                        AudioAssetType type, std::string language) override;
};

}  // namespace tarvex::presentation
