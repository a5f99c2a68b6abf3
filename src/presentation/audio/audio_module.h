#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/sound_components.h"
#include "platform/audio/sound_engine.h"
#include "platform/core/text.h"
#include "presentation/audio/asset_loader.h"
#include "presentation/audio/audio_info.h"
#include "presentation/audio/audio_profiler.h"

namespace tarvex::presentation {

// Sits on the audio template, and creates the audio module.
class AudioInitializer : public Component {
 public:
  bool m_autoLoadAssetConfig = false;
  // Empty for the player's stored voice language.
  std::string m_language;

 protected:
  void OnCreate() override;
};

// The one object through which the game drives the sound engine. It knows which files each event needs, fetches and
// loads them on demand, and counts who uses each bank. Most callers want AudioPort. Main thread only.
class AudioModule {
 public:
  using EventAction = Callback<void(const AudioEventPtr&)>;
  using InfoAction = Callback<void(sound::CallbackType, const sound::CallbackInfo&)>;
  using CallbackTypes = std::vector<sound::CallbackType>;
  using Source = const Ref<SceneObject>&;

  // Creates the module, unless it exists.
  static void Init(AudioInitializer& initializer);
  // Null before Init.
  static const std::shared_ptr<AudioModule>& Instance();
  static sound::Result AddBasePath(const std::string& path);

  const Ref<SceneObject>& Audio2D() const { return m_audio2D; }
  // None when the sound engine refused the language at creation.
  const std::optional<std::string>& Language() const { return m_language; }
  // Unloads the old language's banks and reads the new one's list. Fail for the current language.
  sound::Result SetCurrentLanguage(const std::string& language);

  // Event lists

  // Starts reading the lists; call it once the resource system is initialised. `callback` runs when the files of the
  // start event "SoundEngine_Init" are present.
  void InitAssetConfig(Action callback);
  // The first line is a header. A malformed line is logged and skipped.
  void DeserializeAudioInfo(const std::vector<std::string>& lines);
  // The list is that of the current language unless `language` names the one that it was asked for.
  void DeserializeAudioInfoLanguage(const std::vector<std::string>& lines, std::optional<std::string> language = {});
  AudioAssetPtr GetOrCreateAudioAssetInfo(const std::string& name, AudioAssetType type, const std::string& language);
  // Null for an event that no list holds, which is logged unless the name is a "group/value" text.
  AudioEventPtr GetEventInfo(const std::string& event_name) const;

  // Preparation

  // Plays nothing: runs `action` once the event's files are present, or cannot be had. That may be inside the call.
  void PostEvent(const AudioEventPtr& event, Source source, AudioTriggerSource trigger, EventAction action);
  // For the loader: the event's files are on the device; its preparation is over.
  void AssetsLoadedCallBack(const AudioEventPtr& event, Source source, AudioTriggerSource trigger);
  void InvokeEventCallBack(const AudioEventPtr& event);

  // Banks

  // Loads in the background when given a `finish`, which runs once when the load has succeeded or failed.
  sound::Result LoadBank(const std::string& bank, Action finish, Source source, AudioTriggerSource trigger);
  // With `use_counter`, only the unload that matches the first load is a real one. `finish` runs once in every case.
  void UnloadBank(const std::string& bank, bool use_counter, Action finish, Source source, AudioTriggerSource trigger);
  // Loads of the bank that have not been unloaded. A reload makes it 1.
  int LoadCount(std::string_view bank) const;
  void ReloadBank(const std::string& bank);
  void RefreshAllBanks();
  void RefreshVoiceBanks();
  void OnHotUpdateFinished(const std::vector<std::string>& updated_files);

  // Counts a play of the event in, or out of, each of its loaded banks.
  void RefreshAudioAssetDependenceCnt(const AudioEventPtr& event, bool is_add);
  // The two sweeps: banks whose plays have all ended, and banks with "Skill_" in their name.
  void UnLoadZeroDependenceAudioAsset();
  void UnLoadSkillAudioAsset();
  // Keeps a bank from both sweeps.
  void AddAlwaysInMemoryBank(std::string bank) { s_alwaysInMemoryBankHashSet.insert(std::move(bank)); }

  // Playback. Each form answers the playing id, or 0 when nothing was posted and so no callback will come. The forms
  // that take an event object do not pass its cookie on.

  // The current music is not posted again, even when it has ended.
  sound::PlayingId PlayMusic(const std::string& name, Source source, AudioTriggerSource trigger);
  sound::PlayingId PlayMusic(const std::string& name, sound::CallbackFlags flags, Action action);
  sound::PlayingId PlayMusic(const Ref<sound::SoundEvent>& event, Source object, sound::CallbackFlags flags,
                             sound::EventCallback callback, const sound::Cookie& cookie = {});
  sound::PlayingId PlayMusic(const std::string& name, const CallbackTypes& types, InfoAction action);
  void StopMusic(Source source, AudioTriggerSource trigger);

  sound::PlayingId PlayVoice(const std::string& name, Source source, AudioTriggerSource trigger);
  sound::PlayingId PlayVoice(const std::string& name, sound::CallbackFlags flags, Action action);
  sound::PlayingId PlayVoice(const Ref<sound::SoundEvent>& event, Source object, sound::CallbackFlags flags,
                             sound::EventCallback callback, const sound::Cookie& cookie = {});
  sound::PlayingId PlayVoice(const std::string& name, const CallbackTypes& types, InfoAction action);
  // An empty name is the voice that was started last. Fades are in seconds, ten at most.
  void PauseVoice(const std::string& name, float fade);
  void ResumeVoice(const std::string& name, float fade);
  void StopVoice(const std::string& name, float fade, Source source, AudioTriggerSource trigger);
  void ExecuteActionOnVoice(const std::string& name, sound::ActionOnEvent action, AudioAction audio_action, float fade,
                            Source source, AudioTriggerSource trigger);

  sound::PlayingId PlaySound(const std::string& name, Source source, AudioTriggerSource trigger);
  sound::PlayingId PlaySound(const std::string& name, sound::CallbackFlags flags, Action action, Source source);
  sound::PlayingId PlaySound(const Ref<sound::SoundEvent>& event, Source source, sound::CallbackFlags flags,
                             sound::EventCallback callback, const sound::Cookie& cookie = {});
  sound::PlayingId PlaySound(const std::string& name, const CallbackTypes& types, InfoAction action, Source source);
  void StopSound(const std::string& name, Source source, float fade, AudioTriggerSource trigger);
  // The source when it carries an emitter, else the 2D audio object.
  Ref<SceneObject> ValidateSoundSource(Source source) const;

  void SetState(const std::string& group, const std::string& state, Source source, AudioTriggerSource trigger);
  void SetSwitch(const std::string& group, const std::string& value, Source emitter, AudioTriggerSource trigger);
  // From "group/value".
  void SetSwitch(const std::string& text, Source emitter);
  // Global without an emitter.
  void SetRTPCValue(const std::string& name, float value, Source emitter, AudioTriggerSource trigger);

 private:
  // Is told whether the bank is loaded.
  using BankAction = Callback<void(bool)>;
  struct WaitingLoad {
    // Tells this load's completion from that of an earlier, cancelled one, which has the same bank id.
    std::uint64_t ticket = 0;
    std::string bank;
    std::vector<BankAction> actions;
  };
  // What a play asks to be told.
  struct Listener {
    sound::CallbackFlags flags = 0;
    sound::EventCallback callback;
    sound::Cookie cookie;
  };

  void ChooseLanguage(const std::string& language);
  void ReadList(std::span<const std::string> lines, const std::string& language, TextMap<AudioEventPtr>& table);
  void ResumeStalledEvents();

  sound::Result RequestBank(const std::string& bank, BankAction finish, AudioTriggerSource trigger);
  void OnBankLoaded(sound::BankId id, const void* memory, sound::Result result, const sound::Cookie& cookie);
  WaitingLoad* FindWaitingLoad(std::string_view bank);
  void ValidateBank(const std::string& bank, sound::Result result, AudioAction action, AudioTriggerSource trigger);
  std::vector<std::string> CountedBanks(std::string_view prefix = {}) const;
  void UnloadRecords(const Callback<bool(const AudioAssetPtr&)>& chosen);

  static Listener Simple(sound::CallbackFlags flags, Action action);
  static Listener WithInfo(const CallbackTypes& types, InfoAction action);
  Ref<SceneObject> OrAudio2D(Source object) const { return object ? object : m_audio2D; }
  sound::PlayingId StartMusic(const std::string& name, Source object, AudioTriggerSource trigger, Listener listener);
  sound::PlayingId StartVoice(const std::string& name, Source object, AudioTriggerSource trigger, Listener listener);
  sound::PlayingId StartSound(const std::string& name, Source source, AudioTriggerSource trigger, Listener listener);
  static sound::PlayingId Post(AudioObjectType type, const std::string& name, Source object, AudioTriggerSource trigger,
                               Listener listener, std::string_view refusal);

  Ref<SceneObject> m_audio2D;
  std::optional<std::string> m_language;
  std::shared_ptr<IAssetLoad> m_assetLoader;
  std::map<std::string, AudioAssetPtr> s_DicAudioAsset;
  std::map<AudioAssetPtr, int> s_DicAudioAssetDependenceCnt;
  TextSet s_alwaysInMemoryBankHashSet;
  std::map<std::string, int, std::less<>> LoadedBankList;
  std::map<sound::BankId, WaitingLoad> loadingBankActions;
  TextMap<sound::BankId> bankNameIdDic;
  TextMap<AudioEventPtr> s_DicSFXInfo;
  TextMap<AudioEventPtr> s_CurLanguageInfo;
  // The events that wait for their files.
  std::map<AudioEventPtr, Event<const AudioEventPtr&>> s_DicPlayingEvent;
  Action _assetInitializedCallback;
  std::string _currentPlayingMusic;
  std::string _currentPlayingVoice;
  std::uint64_t m_LastTicket = 0;
};

}  // namespace tarvex::presentation
