/*
 * Declares the sound calls offered to scripts, a stateless set of static functions that Describe
 * registers by name.
 */
#pragma once

#include <string>

#include "platform/core/callback.h"
#include "presentation/audio/audio_profiler.h"
#include "script_services/facade/topic.h"

namespace tarvex::services {

// Sound. All of it forwards to presentation::AudioPort.
struct AudioServices {
  // The optional arguments that scripts see are set in there; C++ callers get no defaults from
  // these declarations and must pass every argument.
  static void Describe(TypeRegistry& types, FacadeBuilder& facade);

  static void PlaySoundEffect(const std::string& event, Action on_end, const Ref<SceneObject>& source);
  // `trigger` tells the port what kind of source asked for the stop.
  static void StopSoundEffect(const std::string& event, const Ref<SceneObject>& source,
                              presentation::AudioTriggerSource trigger);
  static void SwitchMusic(const std::string& text, const Ref<SceneObject>& source);
  static void SetAudioState(const std::string& group, const std::string& state);
  // Another name for SetAudioState: music groups get no treatment of their own.
  static void SetMusicState(const std::string& group, const std::string& state) { SetAudioState(group, state); }
  static void SetAudioSwitch(const std::string& group, const std::string& value);
  static void SetAudioRTPCValue(const std::string& name, float value);
  // `finish` is handed on to the port, which decides when it runs.
  static void AudioLoadBank(const std::string& bank, Action finish);
  static void AudioUnloadBank(const std::string& bank, bool use_counter, Action finish);
  static void UnLoadZeroDependenceAudioAsset();
  static void UnLoadSkillAudioAsset();
  static void AddAlwaysInMemoryBank(const std::string& bank);
  static void SetAudioVoiceLanguage(const std::string& language);
  // Channel 1 is music and 2 is voice; any other is sound.
  static void SetGlobalAudioVolume(int channel, float volume, bool enabled);
};

}  // namespace tarvex::services
