/*
 * Passes the game's audio requests to the audio module and keeps the player's audio settings in
 * PlayerPrefs. Plays and stops go through Prepare, which hands the module an action to run once
 * the event's files are there; the prefix of the name then decides between music, voice and sound.
 * Plays also count as users of the event's banks from just before the post until they end or are
 * refused. The settings of the three kinds share one implementation in Channel, which tells the
 * engine and stores the value.
 */
#include "presentation/audio/audio_port.h"

#include "platform/io/preferences.h"
#include "platform/scene/scene_object.h"
#include "presentation/audio/audio_module.h"

namespace tarvex::presentation {
namespace {

constexpr AudioTriggerSource kCode = AudioTriggerSource::Code;
constexpr auto kEndOfEvent = static_cast<sound::CallbackFlags>(sound::CallbackType::EndOfEvent);
constexpr float kStopFade = 0.2f;
constexpr float kDefaultVolume = 100;
constexpr std::string_view kLanguageKey = "VOICE_LANGUAGE";

// One of the three kinds of audio that the player controls.
struct Channel {
  // A missing key reads as 1, so a kind is on until the player turns it off. A stored value other
  // than 1 means off.
  bool Enabled() const { return PlayerPrefs::GetInt(enabledKey, 1) == 1; }
  float Volume() const { return PlayerPrefs::GetFloat(volumeKey, kDefaultVolume); }

  void SetEnabled(bool enabled) const {
    const auto& module = AudioModule::Instance();
    // Without a module nothing is stored either, so the stored switch does not change without its
    // event being posted. The comparison has to come before SetInt, or the two would always be
    // equal.
    if (!module || enabled == Enabled()) return;
    const char* event = enabled ? onEvent : offEvent;
    sound::SoundEngine::PostEvent(event, module->Audio2D());
    PlayerPrefs::SetInt(enabledKey, enabled ? 1 : 0);
    AudioProfiler::Log(Severity::Notification, type, kCode, enabled ? AudioAction::Activate : AudioAction::Deactivate,
                       event);
  }
  void SetVolume(float volume) const {
    // The value is passed on and stored as given, so callers keep it between 0 and 100.
    AudioPort::SetRTPCValue(parameter, volume, {}, kCode);
    PlayerPrefs::SetFloat(volumeKey, volume);
  }

  AudioObjectType type;
  // The constants below fill these by position, and all five have the same type, so the compiler
  // would not notice two that are swapped.
  const char *enabledKey, *onEvent, *offEvent, *volumeKey, *parameter;
};

// The keys name values stored on players' devices; under a changed key the setting would read as
// its default again.
constexpr Channel kSound{AudioObjectType::SFX, "AUDIO_SOUND", "Sound_On", "Sound_Off", "SOUND_VOLUME", "Sound_Volume"};
constexpr Channel kVoice{AudioObjectType::Voice, "AUDIO_VOICE", "Voice_On", "Voice_Off",
                         "VOICE_VOLUME",         "Voice_Volume"};
constexpr Channel kMusic{AudioObjectType::Music, "AUDIO_MUSIC", "Music_On", "Music_Off",
                         "MUSIC_VOLUME",         "Music_Volume"};

// The match is case-sensitive and includes the underscore: "Music_Boss" is music, while
// "music_boss" and "MusicBoss" count as sounds.
bool IsMusic(std::string_view name) { return name.starts_with("Music_"); }
bool IsVoice(std::string_view name) { return name.starts_with("Vo_"); }

// Runs `step(module, event)` once the files of the named event are present.
template <class Step>
void Prepare(const std::string& name, AudioPort::Source source, AudioTriggerSource trigger, Step step) {
  // The step may run long after this call has returned, so it is taken by value and moved into the
  // action. Steps must likewise capture copies, not references to the caller's arguments.
  const auto& module = AudioModule::Instance();
  if (!module) return;
  // The module itself keeps and runs the action.
  module->PostEvent(module->GetEventInfo(name), source, trigger,
                    [&owner = *module, step = std::move(step)](const AudioEventPtr& event) { step(owner, event); });
}

// As Prepare, for a `play` that answers a playing id: a play that was posted counts as a user of the event's banks.
template <class Play>
void PrepareAndPlay(const std::string& name, AudioPort::Source source, Play play) {
  Prepare(name, source, kCode, [play = std::move(play)](AudioModule& module, const AudioEventPtr& event) {
    // Counted before the play, so that the banks are already in use when the event is posted and
    // an end callback cannot lower the count before it was raised.
    module.RefreshAudioAssetDependenceCnt(event, true);
    // An id of 0 means that nothing started and no end will be reported, as with a repeat of the
    // current music. The count is taken back at once: up by one, then down by one.
    if (play(module, event) == 0) module.RefreshAudioAssetDependenceCnt(event, false);
  });
}

}  // namespace

void AudioPort::PostEvent(const std::string& name, Action callback, Source source) {
  PrepareAndPlay(name, source, [name, callback, source](AudioModule& module, const AudioEventPtr& event) {
    const Action end = [event, callback] {
      // The module is looked up again because it may be gone by the time the event ends; the
      // callback runs even then. Counting out first means that a callback which frees unused
      // assets no longer finds this play counted.
      if (const auto& owner = AudioModule::Instance()) owner->RefreshAudioAssetDependenceCnt(event, false);
      if (callback) callback();
    };
    // Music and voice use forms without a source, so here `source` places a sound alone.
    if (IsMusic(name)) return module.PlayMusic(name, kEndOfEvent, end);
    if (IsVoice(name)) return module.PlayVoice(name, kEndOfEvent, end);
    return module.PlaySound(name, kEndOfEvent, end, source);
  });
}

void AudioPort::PostEvent(const Ref<sound::SoundEvent>& event, sound::CallbackFlags flags,
                          sound::EventCallback callback, Source source, const sound::Cookie&) {
  if (!event) return;
  // The copy captured here keeps hold of the event while its files are fetched. No end action is
  // added, which is why counting the play out falls to the caller.
  PrepareAndPlay(event->Name(), source, [=, name = event->Name()](AudioModule& module, const AudioEventPtr&) {
    if (IsMusic(name)) return module.PlayMusic(event, source, flags, callback);
    if (IsVoice(name)) return module.PlayVoice(event, source, flags, callback);
    return module.PlaySound(event, source, flags, callback);
  });
}

// The dependence count is left to the end of the stopped play.
void AudioPort::StopEvent(const std::string& name, Source source, AudioTriggerSource trigger) {
  // A voice or sound fades out over kStopFade, which becomes 200 ms in the module; StopMusic takes
  // no fade.
  Prepare(name, source, trigger, [name, source, trigger](AudioModule& module, const AudioEventPtr&) {
    if (IsMusic(name)) return module.StopMusic({}, trigger);
    if (IsVoice(name)) return module.StopVoice(name, kStopFade, {}, trigger);
    return module.StopSound(name, source, kStopFade, trigger);
  });
}

void AudioPort::StopAudio() {
  const auto& module = AudioModule::Instance();
  if (!module) return;
  // Posts the events directly, since SetEnabled would also store the switches. While 1 is still
  // stored, setting a kind to true posts nothing; setting it to false and then true posts its on
  // event.
  for (const Channel& channel : {kMusic, kVoice, kSound}) {
    sound::SoundEngine::PostEvent(channel.offEvent, module->Audio2D());
  }
}

void AudioPort::SwitchMusic(const std::string& text, Source source) {
  // The text serves twice: as the name that Prepare looks up, and as the switch to set afterwards.
  Prepare(text, source, kCode,
          [text, source](AudioModule& module, const AudioEventPtr&) { module.SetSwitch(text, source); });
}

void AudioPort::SetState(const std::string& group, const std::string& state, Source, AudioTriggerSource trigger) {
  if (const auto& module = AudioModule::Instance()) module->SetState(group, state, {}, trigger);
}

void AudioPort::SetSwitch(const std::string& group, const std::string& value, Source emitter,
                          AudioTriggerSource trigger) {
  if (const auto& module = AudioModule::Instance()) module->SetSwitch(group, value, emitter, trigger);
}

void AudioPort::SetRTPCValue(const std::string& name, float value, Source emitter, AudioTriggerSource trigger) {
  if (const auto& module = AudioModule::Instance()) module->SetRTPCValue(name, value, emitter, trigger);
}

void AudioPort::LoadBank(const std::string& bank, Action finish, Source source, AudioTriggerSource trigger) {
  // Without a module `finish` is dropped without being run, so a caller must not rely on it to
  // continue.
  if (const auto& module = AudioModule::Instance()) module->LoadBank(bank, std::move(finish), source, trigger);
}

void AudioPort::UnloadBank(const std::string& bank, bool use_counter, Action finish, Source source,
                           AudioTriggerSource trigger) {
  if (const auto& module = AudioModule::Instance()) {
    module->UnloadBank(bank, use_counter, std::move(finish), source, trigger);
  }
}

void AudioPort::UnLoadZeroDependenceAudioAsset() {
  if (const auto& module = AudioModule::Instance()) module->UnLoadZeroDependenceAudioAsset();
}

void AudioPort::UnLoadSkillAudioAsset() {
  if (const auto& module = AudioModule::Instance()) module->UnLoadSkillAudioAsset();
}

void AudioPort::AddAlwaysInMemoryBank(const std::string& bank) {
  if (const auto& module = AudioModule::Instance()) module->AddAlwaysInMemoryBank(bank);
}

bool AudioPort::SoundEnabled() { return kSound.Enabled(); }
void AudioPort::SetSoundEnabled(bool enabled) { kSound.SetEnabled(enabled); }
bool AudioPort::VoiceEnabled() { return kVoice.Enabled(); }
void AudioPort::SetVoiceEnabled(bool enabled) { kVoice.SetEnabled(enabled); }
bool AudioPort::MusicEnabled() { return kMusic.Enabled(); }
void AudioPort::SetMusicEnabled(bool enabled) { kMusic.SetEnabled(enabled); }

float AudioPort::SoundVolume() { return kSound.Volume(); }
void AudioPort::SetSoundVolume(float volume) { kSound.SetVolume(volume); }
float AudioPort::VoiceVolume() { return kVoice.Volume(); }
void AudioPort::SetVoiceVolume(float volume) { kVoice.SetVolume(volume); }
float AudioPort::MusicVolume() { return kMusic.Volume(); }
void AudioPort::SetMusicVolume(float volume) { kMusic.SetVolume(volume); }

std::string AudioPort::VoiceLanguage() { return PlayerPrefs::GetString(kLanguageKey, "Chinese"); }

void AudioPort::SetVoiceLanguage(const std::string& language) {
  const auto& module = AudioModule::Instance();
  if (!module || language == VoiceLanguage()) return;
  PlayerPrefs::SetString(kLanguageKey, language);
  // The voice banks are refreshed only after the module has accepted the language, so a failure
  // leaves them as they were and logs nothing here.
  if (module->SetCurrentLanguage(language) != sound::Result::Success) return;
  AudioProfiler::Log(Severity::Notification, AudioObjectType::Language, kCode, AudioAction::SetValue, language);
  module->RefreshVoiceBanks();
}

}  // namespace tarvex::presentation
