#pragma once

#include <string>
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

}  // namespace tarvex
