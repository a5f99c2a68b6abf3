/*
 * Creates the audio module, fills its event tables from the lists and prepares an event's files on
 * demand. PostEvent queues the caller's action in s_DicPlayingEvent, has missing files downloaded,
 * and AssetsLoadedCallBack then requests the banks. InvokeEventCallBack ends the wait, after
 * success or failure alike, so an action cannot take its call as proof that the files are there.
 * File records are shared between events by path, so progress made for one event counts for the
 * others. Init must come first, since the loader and the list parser reach the module through
 * Instance.
 */
#include "presentation/audio/audio_module.h"

#include <algorithm>

#include "platform/assets/built_in_resources.h"
#include "platform/core/frame_loop.h"
#include "platform/core/verbose_log.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/scene_object.h"
#include "presentation/audio/audio_port.h"
#include "presentation/audio/audio_utilities.h"
#include "resource_runtime/components/resource_v2_entry.h"

namespace tarvex::presentation {
namespace {

using sound::Result;
using sound::SoundEngine;

std::shared_ptr<AudioModule>& InstanceSlot() {
  static std::shared_ptr<AudioModule> _instance;
  return _instance;
}

// The result is also the key in s_DicAudioAsset, so a bank name used in two languages has two
// records. Bank "Hit" gives "Assets/RawAssets/Audio/Hit.bnk" for "SFX" and
// "Assets/RawAssets/Audio/English/Hit.bnk" for "English"; a package ignores the language.
std::string ResourcePath(std::string_view name, AudioAssetType type, const std::string& language) {
  constexpr std::string_view kFolder = "Assets/RawAssets/Audio/";
  const std::string sub_folder = language == kSfxLanguage ? "" : language + "/";
  switch (type) {
    case AudioAssetType::Bank: return fmt::format("{}{}{}.bnk", kFolder, sub_folder, name);
    case AudioAssetType::Wem: return fmt::format("{}{}{}.wem", kFolder, sub_folder, name);
    case AudioAssetType::Pck: return fmt::format("{}{}.pck", kFolder, name);
  }
  throw Error("An audio file is a bank, a package or a media file.");
}

}  // namespace

void AudioInitializer::OnCreate() { AudioModule::Init(*this); }

void AudioModule::Init(AudioInitializer& initializer) {
  if (Instance()) return Verbose("AudioModule 已经存在一个实例，不需要再新建一个了");

  const auto emitter = BuiltInResources::Load<SceneObject>(AudioUtilities::Audio2DTemplatePath);
  if (!emitter)
    throw Error(fmt::format("The built-in resource \"{}\" is missing.", AudioUtilities::Audio2DTemplatePath));

  // The slot is filled after the template check, so a missing template leaves no half-made module,
  // and before the lists are read, because their parser looks the module up here.
  const auto module = InstanceSlot() = std::make_shared<AudioModule>();
  FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] { InstanceSlot() = nullptr; });
  // The module is never made again, so its emitter must outlast the boot scene.
  initializer.GetSceneObject().KeepAcrossScenes();
  module->m_audio2D = Instantiate(emitter, &initializer.GetTransform());
  module->m_audio2D->SetName(std::string(AudioUtilities::Audio2DSceneObjectName));
  // Must precede InitAssetConfig: without a language the loader requests no language list.
  module->ChooseLanguage(initializer.m_language.empty() ? AudioPort::VoiceLanguage() : initializer.m_language);
  if (initializer.m_autoLoadAssetConfig) module->InitAssetConfig({});
}

const std::shared_ptr<AudioModule>& AudioModule::Instance() { return InstanceSlot(); }

Result AudioModule::AddBasePath(const std::string& path) { return SoundEngine::AddBasePath(path); }

void AudioModule::ChooseLanguage(const std::string& language) {
  const Result result = SoundEngine::SetCurrentLanguage(language);
  const bool success = result == Result::Success;
  if (success) m_language = language;
  AudioProfiler::Log(success ? Severity::Notification : Severity::Error, AudioObjectType::Language,
                     AudioTriggerSource::Initialization, AudioAction::SetValue, language, {},
                     success ? "" : EnumName(result));
}

Result AudioModule::SetCurrentLanguage(const std::string& language) {
  if (language == m_language) return Result::Fail;
  UnloadRecords([](const AudioAssetPtr& file) { return file->m_language != kSfxLanguage; });
  // Set before the loader is called, because LoadLanguageAssetsConfig builds the list's name from
  // it.
  m_language = language;
  if (m_assetLoader) m_assetLoader->LoadLanguageAssetsConfig();
  return SoundEngine::SetCurrentLanguage(language);
}

void AudioModule::InitAssetConfig(Action callback) {
  // Stored before any loading starts, since in editor mode a list is parsed as soon as its path is
  // known.
  _assetInitializedCallback = std::move(callback);
  if (runtime::ResourceV2Entry::Base()) m_assetLoader = std::make_shared<AssetLoader_Ost>();
  if (!m_assetLoader) return EngineLog::Error("没有成功创建 Audio Module AssetLoader");
  const std::shared_ptr<IAssetLoad> loader = m_assetLoader;
  loader->LoadBaseAssetsConfig();
  loader->LoadLanguageAssetsConfig();
}

void AudioModule::ReadList(std::span<const std::string> lines, const std::string& language,
                           TextMap<AudioEventPtr>& table) {
  for (const std::string& line : lines) {
    try {
      const auto event = std::make_shared<AudioEventInfo>(line, language);
      // A later line with the same name wins, also over one from an earlier read of the table.
      table[event->m_soundEngineName] = event;
    } catch (const FormatError& error) {
      EngineLog::Error(error.what());
    }
  }
}

void AudioModule::DeserializeAudioInfo(const std::vector<std::string>& lines) {
  // The check is needed because subspan(1) on an empty span is undefined.
  if (!lines.empty()) ReadList(std::span(lines).subspan(1), std::string(kSfxLanguage), s_DicSFXInfo);
  // If no list holds the start event, GetEventInfo gives null and PostEvent runs the action at
  // once, so the initialisation callback still comes.
  PostEvent(GetEventInfo("SoundEngine_Init"), {}, AudioTriggerSource::Initialization, [this](const AudioEventPtr&) {
    if (_assetInitializedCallback) _assetInitializedCallback();
  });
}

void AudioModule::DeserializeAudioInfoLanguage(const std::vector<std::string>& lines,
                                               std::optional<std::string> language) {
  if (!language) language = m_language;
  if (language) ReadList(lines, *language, s_CurLanguageInfo);
}

AudioAssetPtr AudioModule::GetOrCreateAudioAssetInfo(const std::string& name, AudioAssetType type,
                                                     const std::string& language) {
  const std::string path = ResourcePath(name, type, language);
  if (const auto known = s_DicAudioAsset.find(path); known != s_DicAudioAsset.end()) return known->second;

  std::optional<std::string> engine_name;
  if (type != AudioAssetType::Wem) engine_name = type == AudioAssetType::Pck ? name + ".pck" : name;
  IAssetLoad& loader = Require(m_assetLoader, "the audio module's asset loader");
  // The right side is evaluated first, so a loader that throws leaves no null record under the
  // path.
  return s_DicAudioAsset[path] = loader.CreateNewAudioAssetInfo(path, std::move(engine_name), type, language);
}

AudioEventPtr AudioModule::GetEventInfo(const std::string& event_name) const {
  // The SFX table is searched first and hides a language event of the same name.
  for (const auto* table : {&s_DicSFXInfo, &s_CurLanguageInfo}) {
    if (const auto found = table->find(event_name); found != table->end()) return found->second;
  }
  // The search starts at index 1: "Ground/Grass" is taken as switch text, while "/Grass" is logged
  // as an unknown event.
  const bool is_switch_text = event_name.find('/', 1) != std::string::npos;
  if (!is_switch_text) EngineLog::Error("AudioEventInfo 不包含音效事件eventName:" + event_name);
  return nullptr;
}

void AudioModule::PostEvent(const AudioEventPtr& event, Source source, AudioTriggerSource trigger, EventAction action) {
  if (!event) {
    if (action) action(nullptr);
    return;
  }
  const auto [waiting, is_first] = s_DicPlayingEvent.try_emplace(event);
  // Queued before the checks below, because InvokeEventCallBack runs only what is in the table.
  waiting->second.Add(std::move(action));

  if (event->IsNeededAssetsLoaded()) return InvokeEventCallBack(event);
  // A later caller just joins the queue; the first one has already started the download or the
  // bank loads.
  if (!is_first) return;
  if (event->IsNeededAssetsDownloaded()) return AssetsLoadedCallBack(event, source, trigger);
  Require(m_assetLoader, "the audio module's asset loader").DownloadEventInfoAssets(event, source, trigger);
}

void AudioModule::AssetsLoadedCallBack(const AudioEventPtr& event, Source, AudioTriggerSource trigger) {
  for (const AudioAssetPtr& file : Require(event, "an audio event").m_assetList) {
    if (!file->IsBank(AudioAssetStatus::Local)) continue;
    const BankAction finish = [this, event, file](bool loaded) {
      if (loaded) file->m_loadStatus = AudioAssetStatus::Memory;
      // With two banks, the first to finish still finds the other one Local and does nothing; the
      // second ends the wait. A failed bank ends it without waiting for the rest.
      if (!loaded || event->IsNeededAssetsLoaded()) InvokeEventCallBack(event);
    };
    const std::string& bank = file->m_soundEngineName.value();
    const Result result = RequestBank(bank, finish, trigger);
    // BankAlreadyLoaded is no failure: RequestBank has by then run `finish` with true.
    if (result == Result::Success || result == Result::BankAlreadyLoaded) continue;
    EngineLog::Error("LoadBank failed:" + bank);
    // An empty bank name is refused without a call to `finish`, so the wait has to be ended here.
    // For other refusals `finish` has already done it and this finds no entry.
    InvokeEventCallBack(event);
  }
  // Covers an event with nothing to load, such as one with media files alone, for which no
  // `finish` will run.
  if (event->IsNeededAssetsLoaded()) InvokeEventCallBack(event);
}

void AudioModule::InvokeEventCallBack(const AudioEventPtr& event) {
  // Taken out first, because an action may ask for the same event again.
  if (const auto waiting = s_DicPlayingEvent.extract(event)) waiting.mapped()(waiting.key());
}

// While an event waits for one bank, a sweep may unload another of its banks, which nobody would load again.
void AudioModule::ResumeStalledEvents() {
  const auto is_loading = [this](const AudioAssetPtr& file) {
    return file->IsBank(AudioAssetStatus::Local) && FindWaitingLoad(file->m_soundEngineName.value());
  };
  // Collected first, because AssetsLoadedCallBack can take entries out of the table and its
  // actions can add some.
  std::vector<AudioEventPtr> stalled;
  for (const auto& [event, actions] : s_DicPlayingEvent) {
    // Events still downloading are left out; their loader will call AssetsLoadedCallBack itself.
    if (event->IsNeededAssetsDownloaded() && std::ranges::none_of(event->m_assetList, is_loading)) {
      stalled.push_back(event);
    }
  }
  for (const AudioEventPtr& event : stalled) AssetsLoadedCallBack(event, {}, AudioTriggerSource::Code);
}

}  // namespace tarvex::presentation
