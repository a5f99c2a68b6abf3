/*
 * Starts and stops music, voice and sounds by event name, and sets the engine's states, switches
 * and parameters. The Play forms differ in the callback they take and the object they play on;
 * each packs its callback into a Listener and goes through StartMusic, StartVoice or StartSound to
 * Post, which starts the event and logs the outcome. Two names are kept between calls: the latest
 * music, which blocks a repeat, and the latest voice, which is the target when a voice action
 * comes without a name.
 */
#include <cmath>

#include "platform/core/format.h"
#include "platform/core/math.h"
#include "platform/core/verbose_log.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/scene_object.h"
#include "presentation/audio/audio_module.h"

namespace tarvex::presentation {
namespace {

using sound::ActionOnEvent;
using sound::CallbackFlags;
using sound::PlayingId;
using sound::Result;
using sound::SoundEngine;
using sound::SoundEvent;

constexpr AudioTriggerSource kCode = AudioTriggerSource::Code;

// In single precision, where 0.7 s is 700 ms.
int FadeMilliseconds(float seconds) {
  // Converting NaN to int is undefined, and a clamp need not catch it, so it is sorted out first
  // and means no fade.
  if (std::isnan(seconds)) return 0;
  // Clamped while still a float, so that a huge or infinite time cannot overflow the int. A
  // negative time gives 0, and 0.2 s gives 200 unless kMaxFadeMs is lower.
  return static_cast<int>(Clamp(seconds * 1000.0f, 0.0f, static_cast<float>(sound::kMaxFadeMs)));
}

// A null event gives an empty name, which Post turns into id 0 without a log entry.
std::string NameOf(const Ref<SoundEvent>& event) { return event ? event->Name() : std::string(); }

// The caller words the success; a failure is explained by the name of the engine's result instead.
void LogResult(Result result, AudioObjectType type, AudioTriggerSource trigger, AudioAction action,
               std::string_view name, std::string_view on_success = {}) {
  const bool success = result == Result::Success;
  AudioProfiler::Log(success ? Severity::Notification : Severity::Error, type, trigger, action, name, {},
                     success ? std::string(on_success) : EnumName(result));
}

// Reads the cookie as the type that Simple put there, so the two must change together. An empty
// action is skipped.
void CallbackSimple(const sound::Cookie& cookie, sound::CallbackType, const sound::CallbackInfo&) {
  if (const auto action = cookie.As<Action>()) action();
}

void CallbackWithInfo(const sound::Cookie& cookie, sound::CallbackType type, const sound::CallbackInfo& info) {
  if (const auto action = cookie.As<AudioModule::InfoAction>()) action(type, info);
}

}  // namespace

AudioModule::Listener AudioModule::Simple(CallbackFlags flags, Action action) {
  return {flags, &CallbackSimple, std::move(action)};
}

AudioModule::Listener AudioModule::WithInfo(const CallbackTypes& types, InfoAction action) {
  CallbackFlags flags = 0;
  // Adding equals combining the bits as long as each type is a bit of its own and occurs once: 1
  // and 4 make 5. An empty list leaves the flags at 0.
  for (const sound::CallbackType type : types) flags += static_cast<CallbackFlags>(type);
  return {flags, &CallbackWithInfo, std::move(action)};
}

// Falls back to the shared 2D object when the source is null or carries no SoundEmitter; the null
// test comes first, so a null source is not dereferenced.
Ref<SceneObject> AudioModule::ValidateSoundSource(Source source) const {
  return source && source->GetComponent<sound::SoundEmitter>() ? source : m_audio2D;
}

// Returns the playing id, or 0 when nothing started. An empty name counts as nothing to play and
// leaves no log entry, while a name that the engine refuses is logged as an error with the text in
// `refusal`.
PlayingId AudioModule::Post(AudioObjectType type, const std::string& name, Source object, AudioTriggerSource trigger,
                            Listener listener, std::string_view refusal) {
  if (name.empty()) return 0;
  const PlayingId id =
      SoundEngine::PostEvent(name, object, listener.flags, std::move(listener.callback), std::move(listener.cookie));
  AudioProfiler::Log(id != 0 ? Severity::Notification : Severity::Error, type, trigger, AudioAction::PostEvent, name,
                     object, id != 0 ? "" : refusal);
  return id;
}

PlayingId AudioModule::StartMusic(const std::string& name, Source object, AudioTriggerSource trigger,
                                  Listener listener) {
  // The recorded name is empty while no music is known, so without the first test an empty name
  // would be reported as a repeat. It goes on to Post instead, which returns 0.
  if (!name.empty() && name == _currentPlayingMusic) {
    AudioProfiler::Log(Severity::Warning, AudioObjectType::Music, trigger, AudioAction::PostEvent, name, object,
                       "音乐正在播放中");
    return 0;
  }
  const PlayingId id =
      Post(AudioObjectType::Music, name, object, trigger, std::move(listener), "Music Event not found");
  // Recorded only once the engine has accepted the event. After a refusal the former name stays,
  // and the refused one can be tried again.
  if (id != 0) _currentPlayingMusic = name;
  return id;
}

PlayingId AudioModule::PlayMusic(const std::string& name, Source, AudioTriggerSource trigger) {
  return StartMusic(name, m_audio2D, trigger, {});
}

PlayingId AudioModule::PlayMusic(const std::string& name, CallbackFlags flags, Action action) {
  return StartMusic(name, m_audio2D, kCode, Simple(flags, std::move(action)));
}

// Takes the caller's object by way of OrAudio2D, whereas the forms that take a name play music on
// m_audio2D.
PlayingId AudioModule::PlayMusic(const Ref<SoundEvent>& event, Source object, CallbackFlags flags,
                                 sound::EventCallback callback, const sound::Cookie&) {
  return StartMusic(NameOf(event), OrAudio2D(object), kCode, {flags, std::move(callback)});
}

PlayingId AudioModule::PlayMusic(const std::string& name, const CallbackTypes& types, InfoAction action) {
  // Answers a repeat of the current music before StartMusic can log its warning.
  if (name == _currentPlayingMusic) return 0;
  return StartMusic(name, m_audio2D, kCode, WithInfo(types, std::move(action)));
}

void AudioModule::StopMusic(Source source, AudioTriggerSource trigger) {
  SoundEngine::PostEvent("Music_Stop", m_audio2D);
  // Forgetting the name lets the same music start again; otherwise StartMusic would refuse it as a
  // repeat.
  _currentPlayingMusic.clear();
  AudioProfiler::Log(Severity::Notification, AudioObjectType::Music, trigger, AudioAction::StopEvent,
                     "Global Music Stop", source);
}

// Has no check for repeats, unlike StartMusic: the same voice may be posted again while it plays.
// The name is kept for ExecuteActionOnVoice, and a refused event leaves the former one in place.
PlayingId AudioModule::StartVoice(const std::string& name, Source object, AudioTriggerSource trigger,
                                  Listener listener) {
  const PlayingId id =
      Post(AudioObjectType::Voice, name, object, trigger, std::move(listener), "Voice Event not found");
  if (id != 0) _currentPlayingVoice = name;
  return id;
}

PlayingId AudioModule::PlayVoice(const std::string& name, Source source, AudioTriggerSource trigger) {
  return StartVoice(name, ValidateSoundSource(source), trigger, {});
}

PlayingId AudioModule::PlayVoice(const std::string& name, CallbackFlags flags, Action action) {
  return StartVoice(name, m_audio2D, kCode, Simple(flags, std::move(action)));
}

PlayingId AudioModule::PlayVoice(const Ref<SoundEvent>& event, Source object, CallbackFlags flags,
                                 sound::EventCallback callback, const sound::Cookie&) {
  return StartVoice(NameOf(event), OrAudio2D(object), kCode, {flags, std::move(callback)});
}

PlayingId AudioModule::PlayVoice(const std::string& name, const CallbackTypes& types, InfoAction action) {
  return StartVoice(name, m_audio2D, kCode, WithInfo(types, std::move(action)));
}

void AudioModule::PauseVoice(const std::string& name, float fade) {
  ExecuteActionOnVoice(name, ActionOnEvent::Pause, AudioAction::Pause, fade, {}, kCode);
}

void AudioModule::ResumeVoice(const std::string& name, float fade) {
  ExecuteActionOnVoice(name, ActionOnEvent::Resume, AudioAction::Resume, fade, {}, kCode);
}

void AudioModule::StopVoice(const std::string& name, float fade, Source source, AudioTriggerSource trigger) {
  ExecuteActionOnVoice(name, ActionOnEvent::Stop, AudioAction::StopEvent, fade, source, trigger);
}

void AudioModule::ExecuteActionOnVoice(const std::string& name, ActionOnEvent action, AudioAction audio_action,
                                       float fade, Source source, AudioTriggerSource trigger) {
  // An empty name means the voice started last. Pausing does not clear that record, so a
  // ResumeVoice with an empty name finds the voice that was paused.
  const std::string& voice = name.empty() ? _currentPlayingVoice : name;
  if (voice.empty()) {
    AudioProfiler::Log(Severity::Warning, AudioObjectType::Voice, trigger, audio_action, name, source,
                       "No Voice is playing");
    return;
  }
  const Result result = SoundEngine::ExecuteActionOnEvent(voice, action, m_audio2D, FadeMilliseconds(fade));
  LogResult(result, AudioObjectType::Voice, trigger, audio_action, voice);
}

PlayingId AudioModule::StartSound(const std::string& name, Source source, AudioTriggerSource trigger,
                                  Listener listener) {
  return Post(AudioObjectType::SFX, name, ValidateSoundSource(source), trigger, std::move(listener),
              "Sound Event not found");
}

PlayingId AudioModule::PlaySound(const std::string& name, Source source, AudioTriggerSource trigger) {
  return StartSound(name, source, trigger, {});
}

PlayingId AudioModule::PlaySound(const std::string& name, CallbackFlags flags, Action action, Source source) {
  return StartSound(name, source, kCode, Simple(flags, std::move(action)));
}

PlayingId AudioModule::PlaySound(const Ref<SoundEvent>& event, Source source, CallbackFlags flags,
                                 sound::EventCallback callback, const sound::Cookie&) {
  return StartSound(NameOf(event), source, kCode, {flags, std::move(callback)});
}

PlayingId AudioModule::PlaySound(const std::string& name, const CallbackTypes& types, InfoAction action,
                                 Source source) {
  return StartSound(name, source, kCode, WithInfo(types, std::move(action)));
}

// The source is resolved as in StartSound, so passing the source that the sound was played with
// reaches the same object. Sounds have no record of the latest name, so an empty name has nothing
// to fall back on.
void AudioModule::StopSound(const std::string& name, Source source, float fade, AudioTriggerSource trigger) {
  if (name.empty()) return;
  const Result result =
      SoundEngine::ExecuteActionOnEvent(name, ActionOnEvent::Stop, ValidateSoundSource(source), FadeMilliseconds(fade));
  LogResult(result, AudioObjectType::SFX, trigger, AudioAction::StopEvent, name);
}

// The engine call takes no object, so `source` serves the log alone. If either name is empty,
// nothing is set or logged.
void AudioModule::SetState(const std::string& group, const std::string& state, Source source,
                           AudioTriggerSource trigger) {
  if (group.empty() || state.empty()) return;
  const bool success = SoundEngine::SetState(group, state) == Result::Success;
  AudioProfiler::Log(success ? Severity::Notification : Severity::Error, AudioObjectType::State, trigger,
                     AudioAction::SetValue, group + " / " + state, source);
}

void AudioModule::SetSwitch(const std::string& group, const std::string& value, Source emitter,
                            AudioTriggerSource trigger) {
  if (group.empty() || value.empty()) return;
  const Result result = SoundEngine::SetSwitch(group, value, OrAudio2D(emitter));
  LogResult(result, AudioObjectType::Switch, trigger, AudioAction::SetValue, group + " / " + value);
}

// Splits "group/value" and trims both halves, so "Surface / Grass" sets Surface to Grass. Text
// such as "a/b/c" gives three pieces and is logged as an error. A half that holds only spaces
// becomes empty, and the other form then returns without a log entry.
void AudioModule::SetSwitch(const std::string& text, Source emitter) {
  if (text.empty()) return;
  const std::vector<std::string> pieces = Split(text, '/');
  if (pieces.size() != 2) {
    AudioProfiler::Log(Severity::Error, AudioObjectType::Switch, kCode, AudioAction::SetValue, text, emitter,
                       "Invalid Switch format");
    return;
  }
  SetSwitch(std::string(Trim(pieces[0])), std::string(Trim(pieces[1])), emitter, kCode);
}

void AudioModule::SetRTPCValue(const std::string& name, float value, Source emitter, AudioTriggerSource trigger) {
  if (name.empty()) return;
  const Result result = SoundEngine::SetRTPCValue(name, value, emitter.Get());
  // The text is formatted before LogResult is entered, so leaving here saves that work when the
  // log is closed. With it open, 12.5 reads "Set to 12.500".
  if (!kIsOpenLog) return;
  LogResult(result, AudioObjectType::RTPC, trigger, AudioAction::SetValue, name, Format("Set to {0:0.000}", value));
}

}  // namespace tarvex::presentation
