#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/text.h"

namespace tarvex::sound {

// A value of a switch group or a state group.
struct GroupValue {
  std::string group, value;
};

// One step of an event.
struct EventAction {
  enum class Kind { Play, Stop, Mute, Unmute };

  Kind kind = Kind::Play;
  std::string bus;
  int fadeMs = 0;

  // What is played: a WAV sound inside the bank, or else the name of a streamed one.
  std::shared_ptr<const Bytes> wave;
  std::string media;
  bool loop = false;
  std::optional<GroupValue> whenSwitch, whenState;
};

struct SoundBank {
  // Any thread may read a bank. Throws an Error that names the file and the place.
  static SoundBank Read(const std::filesystem::path& file);

  TextMap<std::vector<EventAction>> events;
};

}  // namespace tarvex::sound
