/*
 * Decides when a component's callbacks run. A change of activity or enabling ends in Refresh,
 * which compares what the component should be with its m_Running flag and calls OnCreate, OnEnable
 * or OnDisable. A newly enabled component waits in `starting` until RunStarts puts it on the
 * per-frame lists and calls OnStart; Run then walks the list of one tick. Because callbacks may
 * change this state, flags are set before the calls, and entries that leave become nulls until the
 * next run.
 */
#include "platform/scene/lifecycle.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/scene/scene_manager.h"

namespace tarvex {
namespace {

// A frame that is longer than this many steps drops the rest, rather than growing longer still.
constexpr int kMostFixedSteps = 50;

struct TickList {
  // A component that leaves stays as a null until the list's next run.
  std::vector<Component*> components;
  std::size_t gaps = 0;
};

struct LifecycleState {
  std::array<TickList, Lifecycle::kTickCount> lists;
  std::vector<Ref<Component>> starting;
  double unsteppedTime = 0;
  // Shut-down drops the frame's hooks: the next start hooks them again. The application's events outlive it.
  bool installed = false;
  bool listening = false;
};

LifecycleState& State() {
  static LifecycleState state;
  return state;
}

}  // namespace

template <class Call>
void Lifecycle::Broadcast(const Call& call) {
  for (const Ref<Component>& component : SceneObject::FindComponents<Component>()) {
    if (component && component->m_Created) RunLogged([&] { call(*component); });
  }
}

void Lifecycle::Install() {
  detail::OncePerStart(State().installed, [] {
    FrameLoop::Hook(FramePhase::Start, &RunStarts);
    FrameLoop::Hook(FramePhase::Physics, &RunFixedSteps);
    FrameLoop::Hook(FramePhase::Update, [] { Run(kUpdate); });
    FrameLoop::Hook(FramePhase::LateUpdate, [] { Run(kLateUpdate); });
    FrameLoop::AtShutdown(FrameLoop::Stage::Devices, [] { State().unsteppedTime = 0; });
  });
  if (std::exchange(State().listening, true)) return;
  Application::PauseChanged().Add([](bool paused) { Broadcast([paused](Component& c) { c.OnPause(paused); }); });
  Application::FocusChanged().Add([](bool focused) { Broadcast([focused](Component& c) { c.OnFocus(focused); }); });
  Application::LowMemory().Add([] { Broadcast([](Component& c) { c.OnLowMemory(); }); });
}

void Lifecycle::Quit() {
  Broadcast([](Component& component) { component.OnQuit(); });
  State().starting.clear();
}

void Lifecycle::MarkActivity(SceneObject& object, bool parent_active, std::vector<Ref<Component>>& changed) {
  const bool active = parent_active && object.m_ActiveSelf;
  // An object whose flag does not change ends the descent, since its children's activity depends
  // on that flag. Under a parent being deactivated, a child that was already inactive is skipped
  // with its whole subtree.
  if (std::exchange(object.m_ActiveInHierarchy, active) == active) return;
  changed.insert(changed.end(), object.m_Components.begin() + 1, object.m_Components.end());  // Not the transform.
  for (const Ref<Transform>& child : object.GetTransform().Children()) {
    MarkActivity(child->GetSceneObject(), active, changed);
  }
}

void Lifecycle::Refresh(std::span<const Ref<SceneObject>> roots) {
  // All flags change before any callback runs, and callbacks may change anything, so each component is judged anew.
  std::vector<Ref<Component>> changed;
  for (const Ref<SceneObject>& root : roots) {
    const Ref<Transform> parent = root->GetTransform().Parent();
    MarkActivity(*root, parent ? parent->GetSceneObject().m_ActiveInHierarchy : root->m_Scene.IsSet(), changed);
  }
  for (const Ref<Component>& component : changed) {
    if (component) Refresh(*component);
  }
}

void Lifecycle::Refresh(SceneObject& root) {
  const Ref<SceneObject> roots[] = {&root};
  Refresh(roots);
}

void Lifecycle::Refresh(Component& component) {
  const auto is_active = [&component] {
    return component.m_SceneObject && component.m_SceneObject->m_ActiveInHierarchy;
  };
  // An inactive object stops the routines here; a component that is merely disabled on an active
  // object keeps them.
  if (!is_active()) {
    component.StopAllRoutines();
  } else if (!std::exchange(component.m_Created, true)) {
    RunLogged([&] { component.OnCreate(); });
  }

  // Activity is asked again because OnCreate may have changed it. If OnCreate calls
  // SetEnabled(false), the nested Refresh finds nothing to do, `running` is false here too, and
  // OnEnable is not called.
  const bool running = is_active() && component.m_Enabled;
  if (std::exchange(component.m_Running, running) == running) return;
  if (!running) {
    for (int tick = 0; tick < kTickCount; ++tick) Unlist(component, static_cast<Tick>(tick));
    RunLogged([&] { component.OnDisable(); });
    return;
  }
  // Disabling and enabling again before the start queues the component twice; m_Started makes
  // RunStarts pass over the second entry.
  component.m_Started ? List(component) : void(State().starting.emplace_back(&component));
  RunLogged([&] { component.OnEnable(); });
}

void Lifecycle::Retire(Component& component) {
  const auto disable = [&component] {
    component.m_Enabled = false;
    if (component.m_Running) Refresh(component);
  };
  disable();
  if (component.m_Created) RunLogged([&] { component.OnDestroy(); });
  // Repeated in case OnDestroy has enabled the component again, so that OnEnable is still matched
  // by OnDisable.
  disable();
  component.StopAllRoutines();
}

void Lifecycle::List(Component& component) {
  for (int tick = 0; tick < kTickCount; ++tick) {
    // Skips ticks where it is already listed, and those marked kUnwanted by Decline, which
    // therefore stay off the list through later disabling and enabling.
    if (component.m_Slots[tick] != kUnlisted) continue;
    std::vector<Component*>& components = State().lists[tick].components;
    component.m_Slots[tick] = static_cast<int>(components.size());
    components.push_back(&component);
  }
}

void Lifecycle::Unlist(Component& component, Tick tick) {
  int& slot = component.m_Slots[tick];
  if (slot < 0) return;
  TickList& list = State().lists[tick];
  list.components[static_cast<std::size_t>(std::exchange(slot, kUnlisted))] = nullptr;
  ++list.gaps;
}

void Lifecycle::Decline(Component& component, Tick tick) {
  Unlist(component, tick);
  component.m_Slots[tick] = kUnwanted;
}

bool Lifecycle::IsSilenced(const Component& component) {
  return component.IsDoomed() || component.m_SceneObject->m_Silenced;
}

void Lifecycle::RunStarts() {
  std::vector<Ref<Component>>& starting = State().starting;
  // The size is read anew each time, so a component enabled by an OnStart here starts in the same
  // pass. Indexing survives the growth of the vector.
  for (std::size_t i = 0; i < starting.size(); ++i) {
    Component* const component = starting[i].Get();
    if (!component || !component->m_Running || IsSilenced(*component) || component->m_Started) continue;
    component->m_Started = true;
    List(*component);
    RunLogged([component] { component->OnStart(); });
  }
  starting.clear();
}

bool Lifecycle::HasListeners(Tick tick) { return State().lists[tick].components.size() > State().lists[tick].gaps; }

void Lifecycle::Run(Tick tick) {
  // Indexed by Tick, so the order must match that enum.
  static constexpr void (Component::*kCallbacks[])() = {&Component::OnFixedUpdate, &Component::OnUpdate,
                                                        &Component::OnLateUpdate, &Component::OnGui};
  TickList& list = State().lists[tick];
  // Gaps close here, before the walk, and the slots are renumbered to match: [A, null, C] becomes
  // [A, C], and C's slot goes from 2 to 1.
  if (std::exchange(list.gaps, 0) > 0) {
    std::erase(list.components, nullptr);
    for (int slot = 0; Component * component : list.components) component->m_Slots[tick] = slot++;
  }
  // The count is fixed beforehand, so components listed during the run wait for the next one.
  // Those that leave meanwhile read as null.
  for (std::size_t i = 0, count = list.components.size(); i < count; ++i) {
    Component* const component = list.components[i];
    if (component && !IsSilenced(*component)) RunLogged([&] { (component->*kCallbacks[tick])(); });
  }
}

void Lifecycle::RunFixedSteps() {
  constexpr double kStep = SceneManager::kFixedDeltaTime;
  double& time = State().unsteppedTime;
  // `time` refers to the stored remainder. With 2.5 steps' worth saved up, two steps run and half
  // a step carries over; 80 steps' worth is cut to 50 before the loop.
  for (time = std::min(time + Clock::DeltaTime(), kMostFixedSteps * kStep); time >= kStep; time -= kStep) {
    Run(kFixedUpdate);
    RunLogged(SceneManager::FixedStepped());
  }
}

}  // namespace tarvex
