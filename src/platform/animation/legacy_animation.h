#pragma once

#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_pose.h"
#include "platform/scene/scene_object.h"

namespace tarvex {

// Plays one clip on the objects below it, without states: the older form of animation that effects and props still
// use. It poses in the frame's update, on game time; a clip that does not loop stops on its last pose. While disabled
// it stands still. Main thread only.
class LegacyAnimation final : public Component {
 public:
  // Plays the default clip from its start, posing at once; false, and nothing changes, without one.
  bool Play();
  void Stop() { m_Playing = false; }
  bool IsPlaying() const { return m_Playing; }
  // Seconds into the clip.
  double Time() const { return m_Time; }

  // The default clip.
  Ref<AnimationClip> clip;
  bool playAutomatically = true;

 private:
  void OnStart() override;
  void OnUpdate() override;
  void Pose();

  ClipPose m_Pose;
  Ref<AnimationClip> m_Current;
  double m_Time = 0;
  bool m_Playing = false;
};

void RegisterLegacyAnimationTypes(TypeRegistry& types);

}  // namespace tarvex
