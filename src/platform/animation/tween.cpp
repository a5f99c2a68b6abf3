/*
 * Runs tweens: timed changes of a value, alone or chained in a sequence. A player owns the free
 * tweens and, once a frame in the animation phase, adds the frame time to each one's elapsed time
 * and passes the total to AdvanceTo. That turns time into eased progress, hands it to the virtual
 * Apply and runs the callbacks. A sequence is itself a tween whose Apply passes time on to its
 * steps, which the player then leaves alone. Callbacks may kill tweens or make new ones at nearly
 * any point, so the state is checked again after they run.
 */
#include "platform/animation/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/scene/transform.h"

namespace tarvex {
namespace {

// Frame times and durations are 32-bit, so six frames of 0.1 s fall a hair short of 0.6 s.
constexpr double kTimeSlack = 1e-6;

// NaN fails the comparison too and becomes 0.
float NonNegative(float seconds) { return seconds > 0 ? seconds : 0; }

float Blend(float from, float to, float progress) { return from + (to - from) * progress; }
Vector3 Blend(const Vector3& from, const Vector3& to, float progress) { return from + (to - from) * progress; }
Quaternion Blend(const Quaternion& from, const Quaternion& to, float progress) {
  return glm::slerp(from, to, progress);
}

// The start value is read in Begin, not on construction. A move that waits for a delay or for
// earlier steps therefore sets out from where the target is by then.
template <class T>
class ValueTween final : public Tween {
 public:
  ValueTween(Callback<T()> getter, Callback<void(T)> setter, T end, float seconds)
      : Tween(seconds, Ease::OutQuad), m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_End(end) {
    if (!m_Getter || !m_Setter) ThrowMissingReference("a tween's getter or setter");
  }

 private:
  void Begin() override { m_Start = m_Getter(); }
  void Apply(double progress, bool last) override {
    // The last call sets the end value itself, so rounding in the blend leaves no remainder.
    m_Setter(last ? m_End : Blend(m_Start, m_End, static_cast<float>(progress)));
  }
  void Release() override {
    m_Getter = nullptr;
    m_Setter = nullptr;
  }

  Callback<T()> m_Getter;
  Callback<void(T)> m_Setter;
  T m_Start{};
  T m_End;
};

// Changes nothing and only takes up time, which gives sequences their pauses and a carrier for
// callbacks.
class Interval final : public Tween {
 public:
  explicit Interval(float seconds) : Tween(seconds, Ease::Linear) {}

 private:
  void Begin() override {}
  void Apply(double, bool) override {}
  void Release() override {}
};

}  // namespace

// Owns the tweens that no sequence has taken, and advances them once a frame.
class TweenPlayer {
 public:
  static TweenPlayer& Get() {
    static TweenPlayer player;
    player.Hook();
    return player;
  }

  template <class T, class... Args>
  static std::shared_ptr<T> Start(Args&&... args) {
    auto tween = std::make_shared<T>(std::forward<Args>(args)...);
    Get().m_Tweens.push_back(tween);
    return tween;
  }

  // Killed and nested tweens stay in the list until the next Update, so they have to be filtered
  // out here.
  std::size_t Count() const { return static_cast<std::size_t>(std::ranges::count_if(m_Tweens, IsOurs)); }

 private:
  // Shut-down drops the hook, so the first use after it hooks again.
  void Hook() {
    detail::OncePerStart(m_Hooked, [this] {
      FrameLoop::Hook(FramePhase::Animation, [this] { Update(); });
      FrameLoop::AtShutdown(FrameLoop::Stage::Services, [this] {
        for (const TweenHandle& tween : std::exchange(m_Tweens, {})) tween->Kill();
      });
    });
  }

  static bool IsOurs(const TweenHandle& tween) { return tween->m_Active && !tween->m_Nested; }

  void Update() {
    // Tweens that callbacks make lie beyond `count` and wait for the next frame.
    for (std::size_t i = 0, count = m_Tweens.size(); i < count; ++i) {
      if (!IsOurs(m_Tweens[i])) continue;
      // Refers to the tween, not to its slot in the list: a callback that makes a tween may
      // reallocate the list. Slots are erased only after the loop, so the handle keeps the tween
      // alive meanwhile.
      Tween& tween = *m_Tweens[i];
      if (tween.HasLostTarget()) {
        tween.Kill();
      } else if (!tween.m_Paused) {
        tween.m_Elapsed += tween.m_Unscaled ? Clock::UnscaledDeltaTime() : Clock::DeltaTime();
        // A tween whose step fails is killed, so it does not fail again in each later frame.
        if (!RunLogged([&] { tween.AdvanceTo(tween.m_Elapsed); })) tween.Kill();
      }
    }
    std::erase_if(m_Tweens, [](const TweenHandle& tween) { return !IsOurs(tween); });
  }

  std::vector<TweenHandle> m_Tweens;
  bool m_Hooked = false;
};

// Each curve runs from 0 at 0 to 1 at 1, and the InOut halves meet at 0.5. OutBack passes its end
// on the way: at progress 0.5 it gives 1 + 0.25 * (1.7 - 1.35) = 1.0875, so a blend must accept
// progress above 1.
float Eased(Ease ease, float progress) {
  const float t = progress;
  const float rest = 1 - progress;
  switch (ease) {
    case Ease::Linear: break;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(t * kPi)) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - rest * rest;
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * rest * rest;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - rest * rest * rest;
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * rest * rest * rest;
    case Ease::OutBack: return 1 + rest * rest * (1.7f - 2.7f * rest);
  }
  return t;
}

namespace {

// A tween of one value of a transform, which dies with it.
template <class T, class Get, class Set>
TweenHandle TransformTween(const Ref<Transform>& target, Get get, Set set, const T& end, float seconds) {
  // The callbacks hold a plain reference to the transform. SetTarget is what makes this work: the
  // player checks for lost targets before it advances a tween, and kills it instead of calling
  // them.
  Transform& transform = *target;
  return TweenPlayer::Start<ValueTween<T>>([&transform, get] { return T((transform.*get)()); },
                                           [&transform, set](T value) { (transform.*set)(value); }, end, seconds)
      ->SetTarget(target);
}

}  // namespace

TweenHandle Tween::Move(const Ref<Transform>& target, const Vector3& world_position, float seconds) {
  return TransformTween(target, &Transform::Position, &Transform::SetPosition, world_position, seconds);
}

TweenHandle Tween::LocalMove(const Ref<Transform>& target, const Vector3& local_position, float seconds) {
  return TransformTween(target, &Transform::LocalPosition, &Transform::SetLocalPosition, local_position, seconds);
}

TweenHandle Tween::Scale(const Ref<Transform>& target, const Vector3& local_scale, float seconds) {
  return TransformTween(target, &Transform::LocalScale, &Transform::SetLocalScale, local_scale, seconds);
}

// The angles become one quaternion and the turn is a slerp, so it goes the short way round. A goal
// a full turn away gives no visible turn.
TweenHandle Tween::Rotate(const Ref<Transform>& target, const Vector3& world_euler, float seconds) {
  return TransformTween(target, &Transform::Rotation, &Transform::SetRotation, Euler(world_euler), seconds);
}

TweenHandle Tween::To(Callback<float()> getter, Callback<void(float)> setter, float end, float seconds) {
  return TweenPlayer::Start<ValueTween<float>>(std::move(getter), std::move(setter), end, seconds);
}

TweenHandle Tween::Value(float start, float end, float seconds, Callback<void(float)> setter) {
  return To([start] { return start; }, std::move(setter), end, seconds);
}

SequenceHandle Tween::Sequence() { return TweenPlayer::Start<TweenSequence>(); }

std::size_t Tween::ActiveCount() { return TweenPlayer::Get().Count(); }

Tween::Tween(float seconds, Ease ease) : m_Seconds(NonNegative(seconds)), m_Ease(ease) {}

TweenHandle Tween::SetEase(Ease ease) {
  m_Ease = ease;
  return shared_from_this();
}

TweenHandle Tween::SetDelay(float seconds) {
  m_Delay = NonNegative(seconds);
  return shared_from_this();
}

// An unset reference is not stored, because HasLostTarget would take it for a destroyed object and
// the tween would be killed.
TweenHandle Tween::SetTarget(Ref<Object> target) {
  if (m_Active && target.IsSet()) m_Targets.push_back(std::move(target));
  return shared_from_this();
}

TweenHandle Tween::SetUnscaled(bool unscaled) {
  m_Unscaled = unscaled;
  return shared_from_this();
}

TweenHandle Tween::OnStart(Action callback) { return Add(m_OnStart, std::move(callback)); }
TweenHandle Tween::OnStepComplete(Action callback) { return Add(m_OnStepComplete, std::move(callback)); }
TweenHandle Tween::OnComplete(Action callback) { return Add(m_OnComplete, std::move(callback)); }

TweenHandle Tween::Add(std::vector<Action>& callbacks, Action callback) {
  if (m_Active && callback) callbacks.push_back(std::move(callback));
  return shared_from_this();
}

// Ends the tween without running its completion callbacks. The flag drops first, so a nested or
// repeated call returns at once. Clearing the lists also lets go of whatever the callbacks
// captured.
void Tween::Kill() {
  if (!std::exchange(m_Active, false)) return;
  m_OnStart.clear();
  m_OnStepComplete.clear();
  m_OnComplete.clear();
  m_Targets.clear();
  Release();
}

bool Tween::HasLostTarget() const {
  return std::ranges::any_of(m_Targets, [](const Ref<Object>& target) { return !target; });
}

void Tween::AdvanceTo(double time) {
  time += kTimeSlack;
  if (!m_Active || time < m_Delay) return;
  // OnStart runs before Begin reads the start value, so a start callback can still move the
  // target. It may also kill the tween or destroy the target, hence the check before Begin.
  if (!std::exchange(m_Begun, true)) {
    Run(m_OnStart);
    if (!m_Active || HasLostTarget()) return;
    Begin();
    if (!m_Active) return;
  }
  const bool last = time >= Length();
  // The slack serves only the comparisons and is taken off again here. With a delay of 1 and a
  // Duration() of 2, time 2 gives (2 - 1) / 2 = 0.5. The maximum catches a time that reached the
  // delay only through the slack. The last step skips both division and easing, so its progress is
  // exactly 1.
  const double linear = last ? 1 : std::max(0.0, time - kTimeSlack - m_Delay) / Duration();
  Apply(last || m_Ease == Ease::Linear ? linear : Eased(m_Ease, static_cast<float>(linear)), last);
  if (!last) return;

  Run(m_OnStepComplete);
  // Kill clears the list, so the callbacks are moved out first. They run when the tween is already
  // inactive and has released what it held.
  const std::vector<Action> completions = std::move(m_OnComplete);
  Kill();
  for (const Action& completion : completions) RunLogged(completion);
}

// A callback that kills the tween empties the list, which ends the walk.
void Tween::Run(const std::vector<Action>& callbacks) {
  // Runs a copy, because the callback may add to the list or clear it, which would destroy the
  // function while it runs. The size is read anew on each pass for the same reason.
  for (std::size_t i = 0; i < callbacks.size(); ++i) RunLogged(Action(callbacks[i]));
}

SequenceHandle TweenSequence::Append(const TweenHandle& step) {
  Require(step, "a sequence's step");
  if (m_Begun || m_Nested || !m_Active || step->m_Begun || step->m_Nested || step.get() == this) {
    throw Error("A step can be appended only before it and the sequence begin, and only to one sequence.");
  }
  // From now on the player skips the step and drops it at its next update; the sequence keeps it
  // alive.
  step->m_Nested = true;
  m_Steps.push_back(step);
  return std::static_pointer_cast<TweenSequence>(shared_from_this());
}

// An interval of length 0 completes as soon as the sequence reaches it, so the callback runs
// between its neighbours without costing a frame.
SequenceHandle TweenSequence::AppendCallback(Action callback) {
  return Append(std::make_shared<Interval>(0.0f)->OnComplete(std::move(callback)));
}

SequenceHandle TweenSequence::AppendInterval(float seconds) { return Append(std::make_shared<Interval>(seconds)); }

double TweenSequence::Duration() const {
  double seconds = 0;
  for (const TweenHandle& step : m_Steps) seconds += step->Length();
  return seconds;
}

// A lost target in any remaining step, even one not yet begun, ends the whole sequence.
bool TweenSequence::HasLostTarget() const {
  return Tween::HasLostTarget() ||
         std::ranges::any_of(m_Steps, [](const TweenHandle& step) { return step->HasLostTarget(); });
}

// Turns progress into a position on the joined steps and walks on from the current one, so one
// long frame can finish several. With steps of 1 s and 2 s and position 1.5, the first gets time
// 1.5 and completes, then the second gets 0.5. Finished steps are not revisited.
void TweenSequence::Apply(double progress, bool last) {
  const double position = progress * Duration();
  while (m_Current < m_Steps.size()) {
    // Holds its own handle, since a callback that kills the sequence empties `m_Steps` while this
    // step is still running.
    const TweenHandle step = m_Steps[m_Current];
    const double length = step->Length();
    const double time = last ? length : position - m_CurrentStart;
    step->AdvanceTo(time);
    // The step's callbacks may have destroyed what the next one moves.
    if (HasLostTarget()) Kill();
    // Uses the same slack as AdvanceTo, so the walk moves on exactly when the step has counted
    // itself complete.
    if (!IsActive() || time + kTimeSlack < length) return;
    m_CurrentStart += length;
    ++m_Current;
  }
}

// The list is emptied before the steps are killed, so nothing that a kill sets off can disturb the
// loop.
void TweenSequence::Release() {
  for (const TweenHandle& step : std::exchange(m_Steps, {})) step->Kill();
}

}  // namespace tarvex
