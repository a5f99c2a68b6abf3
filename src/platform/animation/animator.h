#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_pose.h"
#include "platform/core/text.h"
#include "platform/scene/scene_object.h"

namespace tarvex {

struct AnimatorStateInfo {
  bool IsName(std::string_view other) const { return !name.empty() && name == other; }

  // Empty when there is no state.
  std::string name;
  // Passes of the clip so far. It keeps growing past 1, looping or not.
  float normalizedTime = 0;
  float length = 0;
  bool loop = false;
};

// Plays a controller's states, one at a time and without blending, on game time between the routines and the late
// callbacks of each frame. While disabled it stands still. There is one layer, 0.
class Animator final : public Component {
 public:
  Animator();
  ~Animator() override;

  const Ref<AnimatorController>& Controller() const { return m_Controller; }
  // Starts again in its first state, without overrides.
  void SetController(const Ref<AnimatorController>& controller);
  // Plays the wrapped controller with the overrides' clips, and starts again in its first state.
  void SetOverrideController(const Ref<AnimatorOverrideController>& controller);
  // None unless one was set after the last SetController.
  const Ref<AnimatorOverrideController>& OverrideController() const { return m_Override; }

  // The state is current at once, from that time, also when it was current before; the pose follows with the next
  // step. An unknown state is logged and changes nothing. Throws for a layer other than 0.
  void Play(std::string_view state, int layer = 0, float normalized_time = 0);
  AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
  // The state's normalizedTime, without copying its name.
  float NormalizedTime() const { return static_cast<float>(m_Time); }
  // Empty when the state has none.
  Ref<AnimationClip> CurrentClip() const;

  // Parameters need no declaration, and start as 0.
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  void SetBool(std::string_view name, bool value) { SetFloat(name, value ? 1.0f : 0.0f); }

  // Poses the objects below from `clip` at `seconds` into it, as a timeline's animation track does; the states play on
  // as before. None poses nothing.
  void Sample(const Ref<AnimationClip>& clip, double seconds);

  // At 0 it still poses; below 0 counts as 0.
  float speed = 1;

 private:
  static void StepAll();
  void OnEnable() override;
  void OnDisable() override;
  const AnimatorController::State* CurrentState() const;
  Ref<AnimationClip> ClipOf(const AnimatorController::State& state) const;
  void Step();
  void TakeTransition();
  void Pose(const Ref<AnimationClip>& clip);
  void MakeCalls(const Ref<AnimationClip>& clip, double from, double to);

  Ref<AnimatorController> m_Controller;
  Ref<AnimatorOverrideController> m_Override;
  TextMap<float> m_Parameters;
  std::size_t m_State = 0;
  double m_Time = 0;
  int m_Plays = 0;      // Tells a step that one of its calls changed the state.
  bool m_Fresh = true;  // Calls at the state's very start are still due.
  ClipPose m_Pose;
  // Apart from the states' own, so that a timeline and a state posing in turn keep their bindings.
  ClipPose m_Sampled;
};

void RegisterAnimatorTypes(TypeRegistry& types);

}  // namespace tarvex
