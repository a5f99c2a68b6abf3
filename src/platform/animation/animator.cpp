/*
 * Steps the enabled animators once a frame through the states of their controllers. They stand in
 * one shared list, which a single frame hook walks. A step moves the state's time on, makes the
 * clip's calls that fell due, poses the objects and last of all looks for a transition. Time is
 * counted in passes of the current clip, not in seconds, so 1.5 is halfway through the second
 * pass. Scripts run in the middle of a step and may call back into the animator, so m_Plays tells
 * the step that its state was changed.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/importer.h"
#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/error.h"
#include "platform/core/format.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/reflection/describe.h"
#include "platform/scene/transform.h"

namespace tarvex {

namespace {

// Shared by all animators: OnEnable and OnDisable keep `enabled`, and StepAll alone uses
// `stepping`.
struct Animators {
  std::vector<Animator*> enabled;
  // What a frame steps through, kept for its room.
  std::vector<Animator*> stepping;
  bool hooked = false;
};

Animators& GetAnimators() {
  static Animators animators;
  return animators;
}

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::StepAll() {
  // A step may enable or disable animators, so the frame steps through a copy: in the room of the last frame's, so that
  // a steady frame allocates nothing.
  Animators& animators = GetAnimators();
  // Taken out rather than used in place, so that the shared list is empty while scripts run; its
  // room is handed back after the walk.
  std::vector<Animator*> stepping = std::exchange(animators.stepping, {});
  stepping.assign(animators.enabled.begin(), animators.enabled.end());
  for (Animator* animator : stepping) {
    const Ref<Animator> alive = animator;
    // The copy is fixed, so an animator that an earlier step of this frame disabled is still in it
    // and has to be skipped here. One enabled meanwhile waits for the next frame.
    if (alive && alive->IsActiveAndEnabled()) RunLogged([&] { alive->Step(); });
  }
  animators.stepping = std::move(stepping);
}

void Animator::OnEnable() {
  Animators& animators = GetAnimators();
  // One hook serves the whole list, so the flag is shared and not kept per animator.
  detail::OncePerStart(animators.hooked, [] { FrameLoop::Hook(FramePhase::Animation, &Animator::StepAll); });
  animators.enabled.push_back(this);
}

void Animator::OnDisable() { std::erase(GetAnimators().enabled, this); }

AnimatorOverrideController::AnimatorOverrideController(Ref<AnimatorController> controller)
    : m_Controller(std::move(controller)) {
  if (!m_Controller) return;
  for (const AnimatorController::State& state : m_Controller->states) {
    // States that share a clip share one pair: the clips walk, run, walk give (walk, none) and
    // (run, none). A state without a clip adds nothing.
    if (state.clip && std::ranges::find(m_Overrides, state.clip, &Override::first) == m_Overrides.end()) {
      m_Overrides.emplace_back(state.clip, nullptr);
    }
  }
}

void AnimatorOverrideController::ApplyOverrides(const std::vector<Override>& overrides) {
  // Clips not named here keep their replacement. When a clip is given twice the last pair counts,
  // and a pair without a replacement brings the controller's own clip back.
  for (const auto& [clip, replacement] : overrides) {
    const auto found = std::ranges::find(m_Overrides, clip, &Override::first);
    if (found != m_Overrides.end()) found->second = replacement;
  }
}

// Falls back to `clip` itself both when it is unknown and when its pair holds no replacement, so a
// state without a clip stays without one.
Ref<AnimationClip> AnimatorOverrideController::ClipFor(const Ref<AnimationClip>& clip) const {
  const auto found = std::ranges::find(m_Overrides, clip, &Override::first);
  return found != m_Overrides.end() && found->second ? found->second : clip;
}

void Animator::SetOverrideController(const Ref<AnimatorOverrideController>& controller) {
  // This clears the override, so the new one must be stored afterwards. Without an override
  // controller the animator is left with no controller either.
  SetController(controller ? controller->RuntimeController() : nullptr);
  m_Override = controller;
}

// Asked anew in each step, so overrides applied while a state plays show in the next step, at the
// same normalised time.
Ref<AnimationClip> Animator::ClipOf(const AnimatorController::State& state) const {
  return m_Override ? m_Override->ClipFor(state.clip) : state.clip;
}

// Parameters keep their values. Raising m_Plays makes a step that is in the middle of its calls
// give up the old state's remaining ones.
void Animator::SetController(const Ref<AnimatorController>& controller) {
  m_Controller = controller;
  m_Override = nullptr;
  m_State = 0;
  m_Time = 0;
  m_Fresh = true;
  ++m_Plays;
}

const AnimatorController::State* Animator::CurrentState() const {
  // The list of states is public and may have shrunk since m_State was set. The pointer leads into
  // that list, so use it before anything that may edit the states.
  if (!m_Controller || m_State >= m_Controller->states.size()) return nullptr;
  return &m_Controller->states[m_State];
}

void Animator::Play(std::string_view state, int layer, float normalized_time) {
  if (layer != 0) throw Error(Format("An animator has only layer 0, not {0}", layer));
  if (!m_Controller) {
    EngineLog::Error(Format("Animator on \"{0}\" has no controller to play \"{1}\"", Name(), state));
    return;
  }
  const auto& states = m_Controller->states;
  // Of several states with the same name the first is taken.
  const auto found = std::ranges::find(states, state, &AnimatorController::State::name);
  if (found == states.end()) {
    EngineLog::Error(Format("Animator on \"{0}\" has no state \"{1}\"", Name(), state));
    return;
  }
  m_State = static_cast<std::size_t>(found - states.begin());
  // NaN or infinity would stay in the time for good, since each step only adds to it.
  m_Time = std::isfinite(normalized_time) ? normalized_time : 0;
  m_Fresh = true;
  // Raised even when the state stays the same, since its time has changed under a step that may be
  // running.
  ++m_Plays;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  if (layer != 0) throw Error(Format("An animator has only layer 0, not {0}", layer));
  AnimatorStateInfo info;
  const AnimatorController::State* state = CurrentState();
  if (!state) return info;
  info.name = state->name;
  info.normalizedTime = static_cast<float>(m_Time);
  const Ref<AnimationClip> clip = ClipOf(*state);
  // A state without a clip reports what Step counts for it, one second a pass.
  info.length = clip ? clip->length : 1;
  info.loop = clip && clip->loop;
  return info;
}

Ref<AnimationClip> Animator::CurrentClip() const {
  const AnimatorController::State* state = CurrentState();
  return state ? ClipOf(*state) : nullptr;
}

float Animator::GetFloat(std::string_view name) const {
  const auto found = m_Parameters.find(name);
  return found == m_Parameters.end() ? 0 : found->second;
}

void Animator::SetFloat(std::string_view name, float value) {
  // Looked up by the view first, so that only a new parameter builds a string for its key.
  const auto found = m_Parameters.find(name);
  if (found != m_Parameters.end()) {
    found->second = value;
  } else {
    m_Parameters.emplace(std::string(name), value);
  }
}

void Animator::Step() {
  const AnimatorController::State* state = CurrentState();
  if (!state) return;
  const Ref<AnimationClip> clip = ClipOf(*state);
  // Keeps the division below from a zero: a clip of no or negative length counts as one second,
  // here as in MakeCalls and Pose.
  const double length = clip && clip->length > 0 ? clip->length : 1;
  const double from = m_Time;
  // From seconds to passes: 0.02 s at speed 2 in a clip of 4 s adds 0.01. A negative speed adds
  // nothing, so a step does not run backwards.
  const double to = from + std::max(Clock::DeltaTime() * std::max(speed, 0.0f), 0.0f) / length;
  // The flag and the time are settled before the calls, so that a Play from one of them is not
  // overwritten afterwards.
  const bool fresh = std::exchange(m_Fresh, false);
  m_Time = to;
  const int plays = m_Plays;
  if (clip) {
    // The window leaves out its lower end, which the step before has covered. A fresh state has no
    // step before it, so that end is moved down by the least amount and a call exactly at the
    // start is made, even at speed 0.
    MakeCalls(clip, fresh ? std::nextafter(from, -1.0) : from, to);
    if (m_Plays != plays || !IsActiveAndEnabled()) return;  // A call changed the state or stopped the animator.
    Pose(clip);
  }
  // Comes after the pose, so the old state is still shown in the step that leaves it, and the new
  // one first poses in the next. A state without a clip gets here too and can be left.
  TakeTransition();
}

void Animator::MakeCalls(const Ref<AnimationClip>& clip, double from, double to) {
  if (clip->calls.empty() || to <= from) return;
  const double length = clip->length > 0 ? clip->length : 1;
  // Times are in passes of the clip; a looping clip calls once in each pass that the step crosses.
  struct Due {
    double at;
    const AnimationClip::Call* call;
  };
  std::vector<Due> due;
  // A loop of 2 s with a call at 0.5 s, stepped from 0.9 to 2.3 passes, looks at passes 0 to 2 and
  // finds 0.25, 1.25 and 2.25; the last two are due. Without looping only pass 0 counts, so the
  // call is not repeated while the time grows past 1.
  const double first_pass = clip->loop ? std::floor(std::max(from, 0.0)) : 0;
  const double last_pass = clip->loop ? std::floor(to) : 0;
  for (double pass = first_pass; pass <= last_pass; ++pass) {
    for (const AnimationClip::Call& call : clip->calls) {
      // A call set past the end is made at the end: 3 s in a clip of 2 s gives 1, not 1.5.
      const double at = pass + std::clamp(call.time / length, 0.0, 1.0);
      if (at > from && at <= to) due.push_back({at, &call});
    }
  }
  // The clip's list need not be in order of time. The sort is stable, so calls at the same moment
  // keep the list's order, and one at the end of a pass comes before one at the start of the next.
  std::ranges::stable_sort(due, {}, &Due::at);
  const int plays = m_Plays;
  const Ref<Animator> self = this;
  for (const Due& entry : due) {
    const std::string method = entry.call->method;  // The clip may change under the call.
    bool received = false;
    // A copy, for a method may add or remove components. It is taken again for each call, so a
    // later call reaches the new ones.
    const std::vector<Ref<Component>> components = GetSceneObject().Components();
    for (const Ref<Component>& component : components) {
      if (!component) continue;
      const Any receiver(component);
      const ClassInfo* info = TypeRegistry::Instance().ClassOf(receiver);
      // Every component with the method gets the call. The others are passed over quietly, and
      // only a call that none of them takes is logged.
      if (!info || info->FindMethods(method).empty()) continue;
      // Set before the call, so that a method which fails is not also reported as missing.
      received = true;
      RunLogged([&] { info->Call(receiver, method); });
      if (!self) return;
    }
    if (!received) EngineLog::Error(Format("Animation call \"{0}\" on \"{1}\" has no receiver", method, Name()));
    if (m_Plays != plays || !IsActiveAndEnabled()) return;
  }
}

void Animator::Pose(const Ref<AnimationClip>& clip) {
  const double length = clip->length > 0 ? clip->length : 1;
  // At 2.25 a looping clip is a quarter in, while one that does not loop holds its end, 1. At
  // exactly 2 the loop gives 0 here, which is then turned into 1.
  const double passes = clip->loop ? m_Time - std::floor(m_Time) : std::clamp(m_Time, 0.0, 1.0);
  // A looping clip that has just ended a pass shows its end, not its start.
  m_Pose.Apply(GetTransform(), clip, (clip->loop && passes == 0 && m_Time > 0 ? 1 : passes) * length);
}

// `seconds` goes on as given, so the caller wraps or clamps it. A later step that poses the same
// fields writes over the result.
void Animator::Sample(const Ref<AnimationClip>& clip, double seconds) {
  if (clip) m_Sampled.Apply(GetTransform(), clip, seconds);
}

void Animator::TakeTransition() {
  const AnimatorController::State* state = CurrentState();
  if (!state) return;
  // Their order is their priority: the first that can be taken wins, and at most one is taken in a
  // step.
  for (const AnimatorController::Transition& transition : state->transitions) {
    // Compared with all the passes so far, so in a loop an exit time of 1.5 is reached in the
    // middle of the second pass and stays reached.
    if (m_Time < transition.exitTime) continue;
    // Without conditions this is true and the exit time alone decides. A value equal to the
    // threshold meets neither mode, and a parameter that was never set reads as 0.
    const bool holds = std::ranges::all_of(transition.conditions, [this](const AnimatorController::Condition& c) {
      const float value = GetFloat(c.parameter);
      return c.mode == AnimatorController::Condition::Mode::Greater ? value > c.threshold : value < c.threshold;
    });
    if (!holds) continue;
    const auto& states = m_Controller->states;
    const auto found = std::ranges::find(states, transition.to, &AnimatorController::State::name);
    // An unknown target is not logged; the next transition gets its chance.
    if (found == states.end()) continue;
    m_State = static_cast<std::size_t>(found - states.begin());
    // Time beyond the exit is not carried over. m_Plays stays as it is, since this step has no
    // calls left to drop.
    m_Time = 0;
    m_Fresh = true;
    return;
  }
}

void RegisterAnimatorTypes(TypeRegistry& types) {
  types.Class<AnimationClip::Track>("Engine.AnimationClip.Track")
      .Field("path", &AnimationClip::Track::path)
      .Field("component", &AnimationClip::Track::component)
      .Field("field", &AnimationClip::Track::field)
      .Field("curve", &AnimationClip::Track::curve);
  types.Class<AnimationClip::Call>("Engine.AnimationClip.Call")
      .Field("time", &AnimationClip::Call::time)
      .Field("method", &AnimationClip::Call::method);
  types.Class<AnimationClip, Object>("Engine.AnimationClip")
      .Field("length", &AnimationClip::length)
      .Field("loop", &AnimationClip::loop)
      .Field("tracks", &AnimationClip::tracks)
      .Field("calls", &AnimationClip::calls);

  using Controller = AnimatorController;
  types.Enum<Controller::Condition::Mode>(
      "Engine.AnimatorConditionMode",
      {{"Greater", Controller::Condition::Mode::Greater}, {"Less", Controller::Condition::Mode::Less}});
  types.Class<Controller::Condition>("Engine.AnimatorController.Condition")
      .Field("parameter", &Controller::Condition::parameter)
      .Field("mode", &Controller::Condition::mode)
      .Field("threshold", &Controller::Condition::threshold);
  types.Class<Controller::Transition>("Engine.AnimatorController.Transition")
      .Field("to", &Controller::Transition::to)
      .Field("exitTime", &Controller::Transition::exitTime)
      .Field("conditions", &Controller::Transition::conditions);
  types.Class<Controller::State>("Engine.AnimatorController.State")
      .Field("name", &Controller::State::name)
      .Field("clip", &Controller::State::clip)
      .Field("transitions", &Controller::State::transitions);
  types.Class<Controller, Object>("Engine.AnimatorController").Field("states", &Controller::states);

  types.Class<AnimatorStateInfo>("Engine.AnimatorStateInfo")
      .Field("name", &AnimatorStateInfo::name)
      .Field("normalizedTime", &AnimatorStateInfo::normalizedTime)
      .Field("length", &AnimatorStateInfo::length)
      .Field("loop", &AnimatorStateInfo::loop)
      .Method("IsName", &AnimatorStateInfo::IsName);
  // The wrapped controller can only be read, since the pairs are made from it once, in the
  // constructor.
  types.Class<AnimatorOverrideController, Object>("Engine.AnimatorOverrideController")
      .Property("RuntimeController", &AnimatorOverrideController::RuntimeController)
      .Method("ClipFor", &AnimatorOverrideController::ClipFor);
  // Both controllers are written through their setters, so setting one by name restarts the
  // animator as a direct call does. The defaults of Play and GetCurrentStateInfo repeat those in
  // the header and have to be kept equal to them.
  types.Class<Animator, Component>("Engine.Animator")
      .Field("controller", &Animator::Controller, &Animator::SetController)
      .Property("overrideController", &Animator::OverrideController, &Animator::SetOverrideController)
      .Field("speed", &Animator::speed)
      .Method("Play", &Animator::Play, Default(0), Default(0.0f))
      .Method("GetCurrentStateInfo", &Animator::GetCurrentStateInfo, Default(0))
      .Property("NormalizedTime", &Animator::NormalizedTime)
      .Property("CurrentClip", &Animator::CurrentClip)
      .Method("GetFloat", &Animator::GetFloat)
      .Method("SetFloat", &Animator::SetFloat)
      .Method("SetBool", &Animator::SetBool);

  Assets::AddJsonImporter(".anim", typeid(AnimationClip));
  Assets::AddJsonImporter(".controller", typeid(AnimatorController));
}

}  // namespace tarvex
