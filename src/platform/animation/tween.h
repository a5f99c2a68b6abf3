#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/callback.h"
#include "platform/core/math.h"

namespace tarvex {

class Transform;
class Tween;
class TweenSequence;
class TypeRegistry;

// A tween plays whether or not a handle is kept, and a handle stays safe to use after its tween has ended.
using TweenHandle = std::shared_ptr<Tween>;
using SequenceHandle = std::shared_ptr<TweenSequence>;

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  OutBack,
};

// Maps progress 0..1 onto the curve.
float Eased(Ease ease, float progress);

// A change of a value over time. It plays unasked from the next tween update, so no callback runs inside the creating
// call. It reads its start value when it begins and ends exactly on its end value. What leaves a callback is logged;
// a getter or setter that throws also kills the tween. Main thread only.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  // All of these ease out quadratically unless told otherwise. A destroyed transform kills the tween silently.
  static TweenHandle Move(const Ref<Transform>& target, const Vector3& world_position, float seconds);
  static TweenHandle LocalMove(const Ref<Transform>& target, const Vector3& local_position, float seconds);
  // Turns the short way.
  static TweenHandle Rotate(const Ref<Transform>& target, const Vector3& world_euler, float seconds);
  static TweenHandle Scale(const Ref<Transform>& target, const Vector3& local_scale, float seconds);
  static TweenHandle To(Callback<float()> getter, Callback<void(float)> setter, float end, float seconds);
  static TweenHandle Value(float start, float end, float seconds, Callback<void(float)> setter);
  // Starts empty and linear.
  static SequenceHandle Sequence();

  // Tweens and sequences that are playing or paused; a sequence's steps are not counted.
  static std::size_t ActiveCount();

  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween() = default;

  TweenHandle SetEase(Ease ease);
  TweenHandle SetDelay(float seconds);
  // The tween dies silently with `target`, as with any target given before.
  TweenHandle SetTarget(Ref<Object> target);
  // Lets the tween ignore the time scale.
  TweenHandle SetUnscaled(bool unscaled);

  // Each call adds a callback. The start comes after the delay; step completions come just before the completions.
  TweenHandle OnStart(Action callback);
  TweenHandle OnStepComplete(Action callback);
  TweenHandle OnComplete(Action callback);

  void Pause() { m_Paused = true; }
  void Play() { m_Paused = false; }
  // Ends the tween where it stands, without completing it. Allowed inside its own callbacks, and after its end.
  void Kill();
  // Neither completed nor killed.
  bool IsActive() const { return m_Active; }

 protected:
  Tween(float seconds, Ease ease);

  virtual double Duration() const { return m_Seconds; }
  virtual bool HasLostTarget() const;
  virtual void Begin() = 0;
  // `progress` is eased, and exactly 1 when `last`.
  virtual void Apply(double progress, bool last) = 0;
  // Drops what the tween captured, since that may hold the tween's own handle.
  virtual void Release() = 0;

 private:
  friend class TweenPlayer;
  friend class TweenSequence;

  double Length() const { return m_Delay + Duration(); }
  TweenHandle Add(std::vector<Action>& callbacks, Action callback);
  void AdvanceTo(double time);
  void Run(const std::vector<Action>& callbacks);

  std::vector<Ref<Object>> m_Targets;
  std::vector<Action> m_OnStart, m_OnStepComplete, m_OnComplete;
  double m_Elapsed = 0;
  float m_Seconds;
  float m_Delay = 0;
  Ease m_Ease;
  bool m_Active = true;
  bool m_Begun = false;
  bool m_Paused = false;
  bool m_Unscaled = false;
  bool m_Nested = false;
};

// Tweens and callbacks one after another. Time left over from one step goes to the next, so a long frame runs every
// step that it passes, in order. The sequence dies with the target of any step that is still to come.
class TweenSequence final : public Tween {
 public:
  TweenSequence() : Tween(0, Ease::Linear) {}

  // The sequence takes over playing `step`. Throws once either has begun or belongs to another sequence.
  SequenceHandle Append(const TweenHandle& step);
  SequenceHandle AppendCallback(Action callback);
  SequenceHandle AppendInterval(float seconds);

 private:
  double Duration() const override;
  bool HasLostTarget() const override;
  void Begin() override {}
  void Apply(double progress, bool last) override;
  void Release() override;

  std::vector<TweenHandle> m_Steps;
  std::size_t m_Current = 0;
  double m_CurrentStart = 0;
};

void RegisterTweenTypes(TypeRegistry& types);

}  // namespace tarvex
