/*
 * Passes the scripts' sound requests to presentation::AudioPort and keeps no state of its own. The
 * methods fill in what scripts do not supply: an empty source object and the Code trigger for
 * states, switches, parameters and banks. SetGlobalAudioVolume is the one that decides something,
 * choosing a group of port calls by channel number. Describe registers the calls and sets which
 * trailing arguments a script may leave out.
 */
#include "platform/reflection/describe.h"
#include "platform/scene/scene_object.h"
#include "presentation/audio/audio_port.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::services {
namespace {

using presentation::AudioPort;
using presentation::AudioTriggerSource;

// Marks a request as coming from code; also the default trigger that Describe gives
// StopSoundEffect.
constexpr AudioTriggerSource kCode = AudioTriggerSource::Code;
// These numbers are part of the script interface, as scripts pass them to SetGlobalAudioVolume.
constexpr int kMusicChannel = 1;
constexpr int kVoiceChannel = 2;

}  // namespace

void AudioServices::PlaySoundEffect(const std::string& event, Action on_end, const Ref<SceneObject>& source) {
  AudioPort::PostEvent(event, std::move(on_end), source);
}

void AudioServices::StopSoundEffect(const std::string& event, const Ref<SceneObject>& source,
                                    AudioTriggerSource trigger) {
  // The trigger is the caller's here, unlike in the methods below, which set kCode themselves.
  AudioPort::StopEvent(event, source, trigger);
}

void AudioServices::SwitchMusic(const std::string& text, const Ref<SceneObject>& source) {
  AudioPort::SwitchMusic(text, source);
}

void AudioServices::SetAudioState(const std::string& group, const std::string& state) {
  // The empty braces stand for the source object: the request names none.
  AudioPort::SetState(group, state, {}, kCode);
}

void AudioServices::SetAudioSwitch(const std::string& group, const std::string& value) {
  AudioPort::SetSwitch(group, value, {}, kCode);
}

void AudioServices::SetAudioRTPCValue(const std::string& name, float value) {
  AudioPort::SetRTPCValue(name, value, {}, kCode);
}

void AudioServices::AudioLoadBank(const std::string& bank, Action finish) {
  AudioPort::LoadBank(bank, std::move(finish), {}, kCode);
}

void AudioServices::AudioUnloadBank(const std::string& bank, bool use_counter, Action finish) {
  AudioPort::UnloadBank(bank, use_counter, std::move(finish), {}, kCode);
}

void AudioServices::UnLoadZeroDependenceAudioAsset() { AudioPort::UnLoadZeroDependenceAudioAsset(); }
void AudioServices::UnLoadSkillAudioAsset() { AudioPort::UnLoadSkillAudioAsset(); }
void AudioServices::AddAlwaysInMemoryBank(const std::string& bank) { AudioPort::AddAlwaysInMemoryBank(bank); }
void AudioServices::SetAudioVoiceLanguage(const std::string& language) { AudioPort::SetVoiceLanguage(language); }

// Sets both the volume and the switch of one channel, so a caller that changes one must pass the
// current value of the other. Channel 2 goes to voice, 1 to music, and 0 or 7 alike to sound.
void AudioServices::SetGlobalAudioVolume(int channel, float volume, bool enabled) {
  if (channel == kVoiceChannel) {
    AudioPort::SetVoiceVolume(volume);
    AudioPort::SetVoiceEnabled(enabled);
  } else if (channel == kMusicChannel) {
    AudioPort::SetMusicVolume(volume);
    AudioPort::SetMusicEnabled(enabled);
  } else {
    AudioPort::SetSoundVolume(volume);
    AudioPort::SetSoundEnabled(enabled);
  }
}

void AudioServices::Describe(TypeRegistry&, FacadeBuilder& facade) {
  // One empty value serves for every omitted callback and source object.
  const Default none{Any()};
  // Defaults belong to the last parameters. PlaySoundEffect has two, so the event name alone is
  // enough; AudioUnloadBank has one, for `finish`, so `use_counter` must be given.
  facade.StaticMethod("PlaySoundEffect", &PlaySoundEffect, none, none)
      .StaticMethod("StopSoundEffect", &StopSoundEffect, none, Default(kCode))
      .StaticMethod("SwitchMusic", &SwitchMusic, none)
      .StaticMethod("AudioLoadBank", &AudioLoadBank, none)
      .StaticMethod("AudioUnloadBank", &AudioUnloadBank, none)
      .StaticMethod("SetMusicState", &SetMusicState)
      .StaticMethod("SetAudioState", &SetAudioState)
      .StaticMethod("SetAudioSwitch", &SetAudioSwitch)
      .StaticMethod("SetAudioRTPCValue", &SetAudioRTPCValue)
      .StaticMethod("UnLoadZeroDependenceAudioAsset", &UnLoadZeroDependenceAudioAsset)
      .StaticMethod("UnLoadSkillAudioAsset", &UnLoadSkillAudioAsset)
      .StaticMethod("AddAlwaysInMemoryBank", &AddAlwaysInMemoryBank)
      .StaticMethod("SetAudioVoiceLanguage", &SetAudioVoiceLanguage)
      .StaticMethod("SetGlobalAudioVolume", &SetGlobalAudioVolume);
}

}  // namespace tarvex::services
