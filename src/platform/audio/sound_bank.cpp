/*
 * Reads a bank file, which is JSON, into the actions of each event. SoundBank::Read walks the
 * events and ReadAction checks one action at a time, so that a malformed action fails the whole
 * bank while it loads, not when its event is posted. Streamed media is only named here; it is
 * opened when played.
 */
#include "platform/audio/sound_bank.h"

#include <fmt/core.h>

#include "platform/audio/sound_engine.h"
#include "platform/audio/wave_stream.h"
#include "platform/core/json.h"
#include "platform/io/crypto.h"
#include "platform/io/file.h"

namespace tarvex::sound {
namespace {

EventAction::Kind ReadKind(const std::string& name) {
  using enum EventAction::Kind;
  if (name == "Play") return Play;
  if (name == "Stop") return Stop;
  if (name == "Mute") return Mute;
  if (name == "Unmute") return Unmute;
  throw FormatError(fmt::format("There is no action \"{}\".", name));
}

std::optional<GroupValue> ReadGroupValue(const Json* text) {
  if (!text) return std::nullopt;
  const std::vector<std::string> pieces = Split(text->AsText(), '/');
  if (pieces.size() != 2) throw FormatError(fmt::format("\"{}\" is not \"group/value\".", text->AsText()));
  return GroupValue{pieces[0], pieces[1]};
}

std::shared_ptr<const Bytes> ReadWave(const std::string& base64) {
  std::optional<Bytes> bytes = FromBase64(base64);
  if (!bytes) throw FormatError("The wave is not Base64.");
  const auto wave = std::make_shared<const Bytes>(std::move(*bytes));
  // Built only to have its header checked: it throws for a sound that could not be played.
  const WaveStream checked(wave);
  return wave;
}

EventAction ReadAction(const Json& json) {
  EventAction action;
  action.kind = ReadKind(json["action"].AsText());
  action.bus = json["bus"].AsText();
  if (const Json* fade = json.Find("fadeMs")) action.fadeMs = fade->AsInt();
  // Checked here because Stop actions pass this value on to the sounds without another check.
  if (action.fadeMs < 0 || action.fadeMs > kMaxFadeMs) throw FormatError("The fade is outside 0 to 10000 ms.");
  // The other kinds end here, so a wave, loop, switch or state given with them is ignored.
  if (action.kind != EventAction::Kind::Play) return action;

  if (const Json* wave = json.Find("wave")) {
    action.wave = ReadWave(wave->AsText());
  } else {
    action.media = json["media"].AsText();
  }
  if (const Json* loop = json.Find("loop")) action.loop = loop->AsBool();
  action.whenSwitch = ReadGroupValue(json.Find("switch"));
  action.whenState = ReadGroupValue(json.Find("state"));
  return action;
}

}  // namespace

SoundBank SoundBank::Read(const std::filesystem::path& file) {
  // Stays empty until the first event, so an error before that names just the file.
  std::string place;
  try {
    SoundBank bank;
    const Json json = Json::Parse(ReadAllText(file));
    for (const auto& [name, actions] : json["events"].Members()) {
      place = fmt::format(", event \"{}\"", name);
      std::vector<EventAction>& event = bank.events[name];
      for (const Json& action : actions.Items()) event.push_back(ReadAction(action));
    }
    return bank;
  } catch (const FormatError& error) {
    throw FormatError(fmt::format("{}{}: {}", file.string(), place, error.what()));
  }
}

}  // namespace tarvex::sound
