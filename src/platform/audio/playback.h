#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_bank.h"
#include "platform/audio/sound_engine.h"

namespace tarvex::sound {

// What the game has set, and what therefore is heard how loudly.
class Controls {
 public:
  void SetState(std::string_view group, std::string_view state) { m_States[std::string(group)] = state; }
  void SetSwitch(std::string_view group, std::string_view value, const Ref<Object>& object);
  void SetParameter(std::string_view name, float value, const Ref<Object>& object);
  void SetMuted(const std::string& bus, bool muted);
  void ForgetDestroyedObjects();

  // Whether the action's switch and state, where it names any, are the current ones.
  bool Selects(const EventAction& action, const Ref<Object>& object) const;
  // 0 to 1.
  float Gain(const std::string& bus, const std::string& volume_parameter, const Ref<Object>& object) const;

 private:
  struct ObjectControls {
    TextMap<std::string> switches;
    TextMap<float> parameters;
  };

  TextMap<std::string> m_States;
  TextMap<float> m_Parameters;
  TextSet m_MutedBuses;
  std::map<Ref<Object>, ObjectControls> m_Objects;
};

// The voice of one Play action, with its fade.
class PlayingSound {
 public:
  PlayingSound(EventAction action, WaveStream stream);

  const EventAction& Action() const { return m_Action; }
  // A sound that is being stopped stays so; a second stop can only hasten it.
  void Execute(ActionOnEvent action, int fade_ms);
  // Sets the voice up for the next `seconds`; false once the sound is over.
  bool Advance(float seconds, const Controls& controls, const Ref<Object>& object);

 private:
  EventAction m_Action;
  std::string m_VolumeParameter;
  Voice m_Voice;
  ActionOnEvent m_Goal = ActionOnEvent::Resume;
  float m_Level = 1;
  float m_FadeLeft = 0;
};

}  // namespace tarvex::sound
