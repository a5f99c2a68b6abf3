/*
 * Gets the event lists and audio files through the resource system and reports back to the audio
 * module's single instance. A list goes from LoadList, which brings the file to the device,
 * through ReadListFile and AudioListLines to one of the module's deserialize methods. An event's
 * missing files share one loader, whose end leads to AssetsLoadedCallBack, where the banks go into
 * the sound engine. In editor mode an event's files are taken as present and lists are read
 * straight from their path.
 */
#include "presentation/audio/asset_loader.h"

#include <fmt/core.h>

#include "framework/resource/resource_manager.h"
#include "framework/utility/utility.h"
#include "platform/core/engine_log.h"
#include "platform/io/file.h"
#include "platform/reflection/type_registry.h"
#include "presentation/audio/audio_module.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/components/resource_helper.h"
#include "resource_runtime/loading/res_loader.h"
#include "resource_runtime/ost_resource.h"

namespace tarvex::presentation {
namespace {

using framework::Utility::Path;
using runtime::OstResource;
using runtime::ResLoader;
using ListReader = Callback<void(const std::vector<std::string>&)>;

AudioModule& Module() { return Require(AudioModule::Instance(), "the audio module"); }

framework::IResourceManager& Resources() {
  return Require(OstResource::Resource()->BaseManager(), "the resource manager");
}

void RegisterAudioFolder() {
  const std::string folder = Path::Combine(Resources().ReadWritePath(), "assets/rawassets/audio/");
  RunLogged([&] { CreateDirectories(folder); });
  const sound::Result result = AudioModule::AddBasePath(folder);
  if (result == sound::Result::Success) return;
  EngineLog::Error(fmt::format("SoundEngine.AddBasePath failed:{} {}", folder, EnumName(result)));
}

// `step` is held as a bare pointer until the bytes arrive, so it must outlive the request; the
// callers pass string literals. In editor mode `read` runs before this returns.
void ReadListFile(const std::string& path, const char* step, const ListReader& read) {
  if (OstResource::IsEditorMode()) return read(AudioListLines(ReadAllText(path)));
  OstResource::Resource()->ResourceHelper()->LoadBytes(
      Path::GetRemotePath(path),
      [step, read](const std::string& uri, framework::LoadResourceStatus status, const std::optional<Bytes>& bytes) {
        // On a failure `read` is not called, so the module's tables stay as they were.
        if (status == framework::LoadResourceStatus::Success && bytes) return read(AudioListLines(AsText(*bytes)));
        EngineLog::Error(fmt::format("{} 加载失败2!!!({}) status:{}", uri, step, EnumName(status)));
      });
}

// Loading a raw asset only brings its file to the device.
void LoadList(const std::string& list, const char* step, ListReader read) {
  const auto on_loaded = [list, step, read](bool success, const std::string& name, const Ref<Object>&) {
    const std::optional<std::string> path = success ? Resources().GetResourcePath(name) : std::nullopt;
    if (!path) return EngineLog::Error(list + " 加载失败");
    ReadListFile(*path, step, read);
  };
  ResLoader::Alloc()->Add2Load(list, on_loaded)->Load();
}

// Leaves Memory alone: a loaded bank set back to Local would be requested again by
// AssetsLoadedCallBack and get one load too many in its counter.
void MarkLocal(AudioAssetInfo& file) {
  // Another event may have fetched and loaded the same bank meanwhile.
  if (file.m_loadStatus == AudioAssetStatus::Remote) file.m_loadStatus = AudioAssetStatus::Local;
}

}  // namespace

std::vector<std::string> AudioListLines(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Left in place, the mark would become part of the first event's name in a language list, where
  // no header line is skipped.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string> lines = Split(ReplaceAll(text, "\r\n", "\n"), '\n');
  // A line break at the end of the file can leave an empty last line, which AudioEventInfo would
  // reject for having fewer than three fields.
  std::erase(lines, "");
  return lines;
}

void AssetLoader_Ost::LoadBaseAssetsConfig() {
  if (!OstResource::IsEditorMode()) RegisterAudioFolder();
  LoadList("Assets/RawAssets/audio_infos.txt", "LoadAudioInfo",
           [](const std::vector<std::string>& lines) { Module().DeserializeAudioInfo(lines); });
}

void AssetLoader_Ost::LoadLanguageAssetsConfig() {
  const std::optional<std::string> language = Module().Language();
  if (!language) return;
  // Only the list's file name is in lower case. The captured language keeps its spelling, because
  // it becomes a folder in the asset paths, and it stays the one asked for even if the module's
  // language changes before the list arrives.
  LoadList(
      fmt::format("Assets/RawAssets/audio_infos_{}.txt", ToLower(*language)), "LoadAudioInfoLanguage",
      [language](const std::vector<std::string>& lines) { Module().DeserializeAudioInfoLanguage(lines, language); });
}

void AssetLoader_Ost::DownloadEventInfoAssets(const AudioEventPtr& event, const Ref<SceneObject>&,
                                              AudioTriggerSource trigger) {
  const Action finish = [event, trigger] { Module().AssetsLoadedCallBack(event, {}, trigger); };
  if (OstResource::IsEditorMode()) {
    for (const AudioAssetPtr& file : event->m_assetList) MarkLocal(*file);
    return finish();
  }
  const std::shared_ptr<ResLoader> loader = ResLoader::Alloc();
  for (const AudioAssetPtr& file : event->m_assetList) {
    if (file->m_loadStatus != AudioAssetStatus::Remote) continue;
    loader->Add2Load(file->m_assetName, [event, file](bool success, const std::string&, const Ref<Object>&) {
      if (success) return MarkLocal(*file);
      EngineLog::Error(file->m_assetName + " 下载失败");
      // This takes the waiting actions out, so a second failed file, or `finish` later on, finds
      // no entry and does not run them again.
      Module().InvokeEventCallBack(event);
    });
  }
  loader->Load(finish);
}

AudioAssetPtr AssetLoader_Ost::CreateNewAudioAssetInfo(std::string path, std::optional<std::string> sound_engine_name,
                                                       AudioAssetType type, std::string language) {
  const Ref<runtime::ResourceComponent> resource = runtime::ResourceV2Entry::Resource();
  if (language != kSfxLanguage && resource && resource->ResourceManager()) {
    resource->ResourceManager()->ChangeQuietDownloadSort(path);
  }
  return std::make_shared<AudioAssetInfo>(AudioAssetInfo{std::move(path), std::move(sound_engine_name),
                                                         AudioAssetStatus::Remote, type, std::move(language)});
}

}  // namespace tarvex::presentation
