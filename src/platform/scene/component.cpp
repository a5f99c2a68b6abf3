/*
 * Connects a component to its scene object, which supplies its name and transform, and leaves the
 * calling of its callbacks to Lifecycle. SetEnabled records the wish and asks Lifecycle::Refresh
 * to act on it. Routine handles gather in m_Routines so that they can be stopped together.
 */
#include "platform/scene/component.h"

#include <fmt/core.h>

#include "platform/core/engine_log.h"
#include "platform/scene/lifecycle.h"

namespace tarvex {
namespace {

Routine Delayed(double seconds, Action action) {
  co_await Seconds(seconds);
  action();
}

}  // namespace

Component::Component() { m_Slots.fill(Lifecycle::kUnlisted); }

Component::~Component() = default;

SceneObject& Component::GetSceneObject() const { return *m_SceneObject; }

Transform& Component::GetTransform() const { return m_SceneObject->GetTransform(); }

const std::string& Component::Name() const { return m_SceneObject ? m_SceneObject->Name() : Object::Name(); }

void Component::SetName(std::string name) { m_SceneObject->SetName(std::move(name)); }

void Component::SetEnabled(bool enabled) {
  m_Enabled = enabled;
  // Before OnCreate only the flag changes; the Refresh that follows activation reads it.
  if (m_Created && !IsDestroyed()) Lifecycle::Refresh(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (IsDestroyed() || !m_SceneObject || !m_SceneObject->ActiveInHierarchy()) {
    EngineLog::Error(fmt::format("A routine cannot start on the inactive object '{}'.", Name()));
    return {};
  }
  std::erase_if(m_Routines, [](const RoutineHandle& handle) { return !handle.IsRunning(); });
  return RoutineHandle::Start(std::move(routine),
                              [this](const RoutineHandle& handle) { m_Routines.push_back(handle); });
}

void Component::StopAllRoutines() {
  // The list is emptied first, so a routine started while these stop goes into a fresh list and is
  // not touched by the loop.
  for (const RoutineHandle& routine : std::exchange(m_Routines, {})) routine.Stop();
}

RoutineHandle Component::CallAfter(double seconds, Action action) {
  return StartRoutine(Delayed(seconds, std::move(action)));
}

void Component::OnFixedUpdate() { Lifecycle::Decline(*this, Lifecycle::kFixedUpdate); }
void Component::OnUpdate() { Lifecycle::Decline(*this, Lifecycle::kUpdate); }
void Component::OnLateUpdate() { Lifecycle::Decline(*this, Lifecycle::kLateUpdate); }
void Component::OnGui() { Lifecycle::Decline(*this, Lifecycle::kGui); }

void Component::Dismantle() {
  // Retire comes first because OnDestroy may still read the object and its siblings.
  Lifecycle::Retire(*this);
  if (m_SceneObject) std::erase(m_SceneObject->m_Components, Ref<Component>(this));
}

}  // namespace tarvex
