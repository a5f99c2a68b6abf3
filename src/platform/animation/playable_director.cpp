#include "platform/animation/playable_director.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/reflection/describe.h"

namespace tarvex {

void PlayableDirector::Play() {
  if (!m_Started) {
    m_Time = 0;
    m_Fresh = true;
  }
  m_Started = true;
  m_Playing = true;
}

void PlayableDirector::Stop() {
  const bool was_running = m_Started;
  m_Playing = false;
  m_Started = false;
  m_Time = 0;
  if (was_running) stopped();
}

void PlayableDirector::OnStart() {
  if (playOnAwake && !m_Started) Play();
}

void PlayableDirector::OnUpdate() {
  if (!m_Playing) return;
  const double from = m_Fresh ? -1 : m_Time;
  m_Fresh = false;
  const double end = std::max(0.0f, duration);
  m_Time = std::min(end, m_Time + Clock::DeltaTime());
  RaiseDue(from, m_Time);
  // A signal may have paused or stopped the timeline, or destroyed it.
  if (m_Playing && m_Time >= end) Stop();
}

void PlayableDirector::RaiseDue(double from, double to) {
  std::vector<const Signal*> due;
  for (const Signal& signal : signals) {
    if (signal.time > from && signal.time <= to) due.push_back(&signal);
  }
  std::stable_sort(due.begin(), due.end(), [](const Signal* a, const Signal* b) { return a->time < b->time; });
  // Copies, for a handler may edit the list.
  std::vector<Signal> calls;
  for (const Signal* signal : due) calls.push_back(*signal);
  const Ref<SceneObject> object(&GetSceneObject());
  for (const Signal& signal : calls) {
    if (!object || !m_Started) return;
    if (!signal.argument.IsNone()) {
      object->SendMessage(signal.method, signal.argument);
    } else {
      object->SendMessage(signal.method);
    }
  }
}

void RegisterTimelineTypes(TypeRegistry& types) {
  types.Class<PlayableDirector::Signal>("Engine.PlayableDirector.Signal")
      .Field("time", &PlayableDirector::Signal::time)
      .Field("method", &PlayableDirector::Signal::method)
      .Field("argument", &PlayableDirector::Signal::argument);
  types.Class<PlayableDirector, Component>("Engine.PlayableDirector")
      .Field("duration", &PlayableDirector::duration)
      .Field("playOnAwake", &PlayableDirector::playOnAwake)
      .Field("signals", &PlayableDirector::signals)
      .Property("IsPlaying", &PlayableDirector::IsPlaying)
      .Property("Time", &PlayableDirector::Time)
      .Method("Play", &PlayableDirector::Play)
      .Method("Pause", &PlayableDirector::Pause)
      .Method("Stop", &PlayableDirector::Stop)
      .Event("stopped", &PlayableDirector::stopped);
}

}  // namespace tarvex
