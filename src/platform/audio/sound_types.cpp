/*
 * Describes the sound enumerations, the callback data and the sound classes to the type registry,
 * under names that start with "Engine.". SoundEngine itself is described with just PostEvent and
 * Terminate. PostEvent goes through a lambda that takes the name and the object, so a call made
 * through the registry has no flags, callback or cookie.
 */
#include "platform/audio/sound_components.h"
#include "platform/audio/sound_engine.h"
#include "platform/reflection/describe.h"

namespace tarvex::sound {

void RegisterSoundTypes(TypeRegistry& types) {
  // The pairs are written out by hand, so a new Result needs a line here too.
  types.Enum<Result>("Engine.SoundResult", {{"Success", Result::Success},
                                            {"Fail", Result::Fail},
                                            {"BankAlreadyLoaded", Result::BankAlreadyLoaded},
                                            {"UnknownBank", Result::UnknownBank},
                                            {"FileNotFound", Result::FileNotFound},
                                            {"InvalidFile", Result::InvalidFile},
                                            {"InvalidParameter", Result::InvalidParameter},
                                            {"IDNotFound", Result::IDNotFound},
                                            {"Cancelled", Result::Cancelled},
                                            {"NotInitialized", Result::NotInitialized}});
  // Flags are plain numbers: a sum such as 9, for both types, has no name of its own here.
  types.Enum<CallbackType>("Engine.SoundCallbackType",
                           {{"EndOfEvent", CallbackType::EndOfEvent}, {"Duration", CallbackType::Duration}});
  types.Enum<ActionOnEvent>(
      "Engine.SoundActionOnEvent",
      {{"Stop", ActionOnEvent::Stop}, {"Pause", ActionOnEvent::Pause}, {"Resume", ActionOnEvent::Resume}});
  types.Class<CallbackInfo>("Engine.SoundCallbackInfo")
      .Property("playingId", &CallbackInfo::playingId)
      .Property("eventName", &CallbackInfo::eventName)
      .Property("durationMs", &CallbackInfo::durationMs);
  types.Class<SoundEmitter, Component>("Engine.SoundEmitter");
  // The string becomes the asset's name, and so names the event.
  types.Class<SoundEvent, Object>("Engine.SoundEvent").Constructor<std::string>();
  // For the control events of a bank, which AudioPort posts only when a setting changes.
  types.Class<SoundEngine>("Engine.SoundEngine")
      .StaticMethod("PostEvent", [](std::string_view name,
                                    const Ref<Object>& object) { return SoundEngine::PostEvent(name, object); })
      .StaticMethod("Terminate", &SoundEngine::Terminate);
}

}  // namespace tarvex::sound
