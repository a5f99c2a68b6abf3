#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/graphics/curves.h"

namespace tarvex {

// Curves and timed calls for the objects below an animator; see docs/animation.md.
class AnimationClip final : public Object {
 public:
  struct Track {
    // From the animator's object; empty for that object itself.
    std::string path;
    // A class name; empty for the scene object, whose only field is "active".
    std::string component;
    // A number or a switch, or one of a vector or a colour, as in "localPosition.x" and "color.a".
    std::string field;
    AnimationCurve curve;
  };
  // Calls that method of the components on the animator's object.
  struct Call {
    float time = 0;
    std::string method;
  };

  float length = 1;  // seconds
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<Call> calls;
};

// The states of an animator, and when it changes between them. It starts in the first.
class AnimatorController final : public Object {
 public:
  struct Condition {
    enum class Mode { Greater, Less };

    std::string parameter;
    Mode mode = Mode::Greater;
    // A switch counts as 0 or 1.
    float threshold = 0.5f;
  };
  // Taken when all conditions hold and the state's normalised time has reached `exitTime`.
  struct Transition {
    std::string to;
    float exitTime = 0;
    std::vector<Condition> conditions;
  };
  struct State {
    std::string name;
    // A state without one lasts a second and moves nothing.
    Ref<AnimationClip> clip;
    std::vector<Transition> transitions;
  };

  std::vector<State> states;
};

// A controller with some of its clips swapped for others, as scripts do for a character's moves at run time. The states
// and transitions stay those of the controller it wraps.
class AnimatorOverrideController final : public Object {
 public:
  // The clip of the controller, and what plays in its place (none: the clip itself).
  using Override = std::pair<Ref<AnimationClip>, Ref<AnimationClip>>;

  // One pair for each distinct clip of the controller's states, in the order of the states, overriding nothing.
  explicit AnimatorOverrideController(Ref<AnimatorController> controller = {});

  const Ref<AnimatorController>& RuntimeController() const { return m_Controller; }
  const std::vector<Override>& GetOverrides() const { return m_Overrides; }
  // Takes the overrides of the given pairs whose clip is one of the controller's; others are ignored.
  void ApplyOverrides(const std::vector<Override>& overrides);
  // What plays for `clip`.
  Ref<AnimationClip> ClipFor(const Ref<AnimationClip>& clip) const;

 private:
  Ref<AnimatorController> m_Controller;
  std::vector<Override> m_Overrides;
};

}  // namespace tarvex
