#pragma once

#include "platform/scene/component.h"

namespace tarvex::sound {

// Marks a scene object as one that sounds may play on.
class SoundEmitter : public Component {};

// An event as an asset, for scene data to refer to. Its name is the event's.
class SoundEvent : public Object {
 public:
  SoundEvent() = default;
  explicit SoundEvent(std::string name) { SetName(std::move(name)); }
};

void RegisterSoundTypes(TypeRegistry& types);

}  // namespace tarvex::sound
