#pragma once

#include <vector>

#include "platform/animation/animation_clip.h"

namespace tarvex {

class Transform;

// Writes a clip's curves into the objects below a root. The bindings are made when the clip or what its tracks name
// changes and kept, so that posing the same clip again allocates nothing; a target that has gone is skipped. Main
// thread only.
class ClipPose {
 public:
  ClipPose();
  ClipPose(ClipPose&&) noexcept;
  ClipPose& operator=(ClipPose&&) noexcept;
  ~ClipPose();

  // Poses at `seconds` into the clip, as they stand; the caller wraps or clamps them.
  void Apply(Transform& root, const Ref<AnimationClip>& clip, double seconds);

 private:
  struct Binding;
  struct Source;

  // Whether the bindings were made from the clip's tracks as they stand.
  bool IsBoundTo(const AnimationClip& clip) const;
  void Bind(Transform& root, const AnimationClip& clip);

  Ref<AnimationClip> m_Clip;
  std::vector<Source> m_Sources;  // by track
  std::vector<Binding> m_Bindings;
};

}  // namespace tarvex
