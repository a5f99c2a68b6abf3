/*
 * Decides which sounds are heard and how loudly. Controls holds the states, switches, parameters
 * and muted buses that have been set; PlayingSound owns one voice and its fade. On each Advance a
 * sound moves its fade along, asks Controls for selection and gain, and hands its voice the
 * product.
 */
#include "platform/audio/playback.h"

#include <algorithm>

#include "platform/core/math.h"

namespace tarvex::sound {
namespace {

constexpr float kFullVolume = 100;

bool Holds(const TextMap<std::string>& values, const GroupValue& wanted) {
  const auto found = values.find(wanted.group);
  return found != values.end() && found->second == wanted.value;
}

}  // namespace

void Controls::SetSwitch(std::string_view group, std::string_view value, const Ref<Object>& object) {
  m_Objects[object].switches[std::string(group)] = value;
}

void Controls::SetParameter(std::string_view name, float value, const Ref<Object>& object) {
  (object ? m_Objects[object].parameters : m_Parameters)[std::string(name)] = value;
}

void Controls::SetMuted(const std::string& bus, bool muted) {
  if (muted) {
    m_MutedBuses.insert(bus);
  } else {
    m_MutedBuses.erase(bus);
  }
}

void Controls::ForgetDestroyedObjects() {
  std::erase_if(m_Objects, [](const auto& entry) { return !entry.first; });
}

bool Controls::Selects(const EventAction& action, const Ref<Object>& object) const {
  if (action.whenState && !Holds(m_States, *action.whenState)) return false;
  if (!action.whenSwitch) return true;
  const auto own = m_Objects.find(object);
  return own != m_Objects.end() && Holds(own->second.switches, *action.whenSwitch);
}

// A muted bus wins over any volume. Otherwise the object's own value is taken, then the global
// one, then full gain. A value of 50 gives 0.5, and 150 is clamped to 1.
float Controls::Gain(const std::string& bus, const std::string& volume_parameter, const Ref<Object>& object) const {
  if (m_MutedBuses.contains(bus)) return 0;
  const auto own = m_Objects.find(object);
  const bool has_own = own != m_Objects.end() && own->second.parameters.contains(volume_parameter);
  const TextMap<float>& parameters = has_own ? own->second.parameters : m_Parameters;
  const auto volume = parameters.find(volume_parameter);
  return volume == parameters.end() ? 1 : Clamp01(volume->second / kFullVolume);
}

PlayingSound::PlayingSound(EventAction action, WaveStream stream)
    : m_Action(std::move(action)),
      m_VolumeParameter(m_Action.bus + "_Volume"),
      m_Voice(std::move(stream), m_Action.loop) {}

void PlayingSound::Execute(ActionOnEvent action, int fade_ms) {
  const float fade = static_cast<float>(fade_ms) / 1000;
  if (m_Goal != ActionOnEvent::Stop) {
    m_Goal = action;
    m_FadeLeft = fade;
  } else if (action == ActionOnEvent::Stop) {
    // With 0.3 s left, another stop of 1000 ms changes nothing, and one of 100 ms cuts the rest to
    // 0.1 s.
    m_FadeLeft = std::min(m_FadeLeft, fade);
  }
}

bool PlayingSound::Advance(float seconds, const Controls& controls, const Ref<Object>& object) {
  if (m_Action.loop && !object) return false;

  const float target = m_Goal == ActionOnEvent::Resume ? 1.0f : 0.0f;
  // Dividing by the time left, not by the whole fade, keeps it linear: from 1 to 0 in 1 s, steps
  // of 0.25 s give 0.75, then 0.5. With no fade left the target is taken at once, without a
  // division by zero.
  m_Level = seconds < m_FadeLeft ? Lerp(m_Level, target, seconds / m_FadeLeft) : target;
  m_FadeLeft = std::max(m_FadeLeft - seconds, 0.0f);
  if (m_Level == 0 && m_Goal == ActionOnEvent::Stop) return false;

  // A loop is selected anew on each call and stays unpaused at gain 0 while unselected; a one-shot
  // was selected when it was posted.
  const bool heard = !m_Action.loop || controls.Selects(m_Action, object);
  const float gain = heard ? m_Level * controls.Gain(m_Action.bus, m_VolumeParameter, object) : 0;
  return m_Voice.Update(gain, m_Level == 0 && m_Goal == ActionOnEvent::Pause);
}

}  // namespace tarvex::sound
