#pragma once

#include <string>

#include "platform/audio/sound_components.h"
#include "platform/audio/sound_engine.h"
#include "presentation/audio/audio_profiler.h"

namespace tarvex::presentation {

// How the game plays sound. An event's files are fetched and loaded first, so a request may take effect frames later.
// Names that begin with "Music_" are music, with "Vo_" voice; all others are sounds. While the audio module does not
// exist, nothing happens, except that volumes are stored. Main thread only.
class AudioPort {
 public:
  using Source = const Ref<SceneObject>&;

  // `callback` runs when the event ends; never when the event is refused or is the current music.
  static void PostEvent(const std::string& name, Action callback = {}, Source source = {});
  // The caller counts the play out at its end, with AudioModule::RefreshAudioAssetDependenceCnt.
  static void PostEvent(const Ref<sound::SoundEvent>& event, sound::CallbackFlags flags, sound::EventCallback callback,
                        Source source = {}, const sound::Cookie& cookie = {});
  // Comes after a play that still waits for its files. Any music name stops the current music.
  static void StopEvent(const std::string& name, Source source = {},
                        AudioTriggerSource trigger = AudioTriggerSource::Code);
  // Mutes all three kinds, and stores nothing.
  static void StopAudio();

  // Sets a switch from "group/value".
  static void SwitchMusic(const std::string& text, Source source = {});
  static void SetState(const std::string& group, const std::string& state, Source source, AudioTriggerSource trigger);
  static void SetSwitch(const std::string& group, const std::string& value, Source emitter, AudioTriggerSource trigger);
  static void SetRTPCValue(const std::string& name, float value, Source emitter, AudioTriggerSource trigger);

  static void LoadBank(const std::string& bank, Action finish, Source source, AudioTriggerSource trigger);
  static void UnloadBank(const std::string& bank, bool use_counter, Action finish, Source source,
                         AudioTriggerSource trigger);
  static void UnLoadZeroDependenceAudioAsset();
  static void UnLoadSkillAudioAsset();
  static void AddAlwaysInMemoryBank(const std::string& bank);

  // The player's settings. They are stored across runs, but not applied at start; and writing the stored value of a
  // switch or of the language does nothing. Volumes run from 0 to 100.
  static bool SoundEnabled();
  static void SetSoundEnabled(bool enabled);
  static bool VoiceEnabled();
  static void SetVoiceEnabled(bool enabled);
  static bool MusicEnabled();
  static void SetMusicEnabled(bool enabled);
  static float SoundVolume();
  static void SetSoundVolume(float volume);
  static float VoiceVolume();
  static void SetVoiceVolume(float volume);
  static float MusicVolume();
  static void SetMusicVolume(float volume);
  static std::string VoiceLanguage();
  static void SetVoiceLanguage(const std::string& language);
};

}  // namespace tarvex::presentation
