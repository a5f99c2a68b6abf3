#pragma once

#include <string_view>

#include "platform/core/object.h"

namespace tarvex {
class SceneObject;
}

namespace tarvex::presentation {

enum class Severity { Notification, Warning, Error, None };

enum class AudioObjectType {
  SFX,
  Music,
  Voice,
  Switch,
  State,
  RTPC,
  Trigger,
  SoundBank,
  AudioPackage,
  AuxBus,
  Emitter,
  Listener,
  AudioState,
  Language,
  Component
};

enum class AudioAction {
  PostEvent,
  StopEvent,
  Pause,
  Resume,
  Mute,
  Unmute,
  Load,
  Unload,
  Reload,
  SetValue,
  GetValue,
  Activate,
  Deactivate,
  Register,
  Unregister
};

// What asked for an action.
enum class AudioTriggerSource {
  Code,
  InspectorAudition,
  Initialization,
  AnimationSound,
  AudioListener3D,
  AudioRoom,
  AudioState,
  ButtonSound,
  ColliderSound,
  DropdownSound,
  EffectSound,
  EmitterSound,
  EventSound,
  LoadBank,
  MenuSound,
  MusicSwitch,
  ScrollSound,
  SpatialAudioListener,
  GlobalAuxSend,
  ReverbZone,
  SetState,
  SetSwitch,
  SliderSound,
  TimelineSound,
  ToggleSound,
  SoundEngineTimelineClip
};

// The verbose audio log. It writes only in a verbose build, always at info level, and leaves the source out.
struct AudioProfiler {
  static void Log(Severity severity, AudioObjectType type, AudioTriggerSource trigger, AudioAction action,
                  std::string_view name, const Ref<SceneObject>& source = {}, std::string_view message = {});
};

}  // namespace tarvex::presentation
