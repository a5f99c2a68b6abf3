/*
 * Supplies the behaviours behind three kinds of timeline clip: showing an object, posing an
 * animator and directing a camera brain. An asset's CreatePlayable puts a behaviour into the
 * graph, carrying a copy of the reference it needs, so changing the asset's field later does not
 * affect a behaviour already made. ProcessFrame then casts the bound object to the kind it acts on
 * and does nothing when the cast gives none. Behaviours that must undo their effect remember what
 * they last acted on until they are paused.
 */
#include "platform/animation/timeline_tracks.h"

#include "platform/animation/animator.h"
#include "platform/camera_rig/camera_rig.h"
#include "platform/reflection/describe.h"

namespace tarvex {
namespace {

class ActivationBehaviour final : public PlayableBehaviour {
 public:
  void ProcessFrame(Playable&, const FrameData&, const Ref<Object>& playerData) override {
    m_Shown = playerData.As<SceneObject>();
    if (m_Shown) m_Shown->SetActive(true);
  }
  void OnBehaviourPause(Playable&, const FrameData& info) override {
    // When `ending` is set the object is left shown; otherwise leaving the clip hides it.
    if (m_Shown && !info.ending) m_Shown->SetActive(false);
    m_Shown = nullptr;
  }

 private:
  Ref<SceneObject> m_Shown;
};

// Keeps no state between frames: the pose follows from the playable's time alone. Nothing is
// undone on pause.
class AnimationBehaviour final : public PlayableBehaviour {
 public:
  explicit AnimationBehaviour(Ref<AnimationClip> clip) : m_Clip(std::move(clip)) {}

  void ProcessFrame(Playable& playable, const FrameData&, const Ref<Object>& playerData) override {
    if (const Ref<Animator> animator = playerData.As<Animator>()) animator->Sample(m_Clip, playable.GetTime());
  }

 private:
  Ref<AnimationClip> m_Clip;
};

class ShotBehaviour final : public PlayableBehaviour {
 public:
  explicit ShotBehaviour(Ref<VirtualCamera> camera) : m_Camera(std::move(camera)) {}

  void ProcessFrame(Playable&, const FrameData&, const Ref<Object>& playerData) override {
    const Ref<CameraBrain> brain = playerData.As<CameraBrain>();
    // If the track is bound to another brain in mid-shot, the former one has to be released here,
    // since the pause will reach only the brain remembered last.
    if (m_Brain && m_Brain != brain) m_Brain->ClearShot(m_Camera);
    m_Brain = brain;
    if (m_Brain) m_Brain->SetShot(m_Camera);
  }
  // Unlike activation, this ignores `ending`: the brain gives up the shot at the end of a play
  // too.
  void OnBehaviourPause(Playable&, const FrameData&) override {
    if (m_Brain) m_Brain->ClearShot(m_Camera);
    m_Brain = nullptr;
  }

 private:
  Ref<VirtualCamera> m_Camera;
  Ref<CameraBrain> m_Brain;
};

}  // namespace

Playable& ActivationPlayableAsset::CreatePlayable(PlayableGraph& graph, SceneObject&) {
  return graph.Create(ActivationBehaviour());
}

// Tells the director whether a clip's asset suits this track. An asset of another kind makes Play
// throw, so CreatePlayable is not reached with a mismatched pair.
bool ActivationTrack::Accepts(const PlayableAsset& clip) const {
  return dynamic_cast<const ActivationPlayableAsset*>(&clip) != nullptr;
}

Playable& AnimationPlayableAsset::CreatePlayable(PlayableGraph& graph, SceneObject&) {
  return graph.Create(AnimationBehaviour(clip));
}

bool AnimationTrack::Accepts(const PlayableAsset& clip) const {
  return dynamic_cast<const AnimationPlayableAsset*>(&clip) != nullptr;
}

Playable& VirtualCameraShot::CreatePlayable(PlayableGraph& graph, SceneObject&) {
  return graph.Create(ShotBehaviour(virtualCamera));
}

bool VirtualCameraTrack::Accepts(const PlayableAsset& clip) const {
  return dynamic_cast<const VirtualCameraShot*>(&clip) != nullptr;
}

void RegisterTimelineTrackTypes(TypeRegistry& types) {
  types.Class<ActivationPlayableAsset, PlayableAsset>("Engine.Timeline.ActivationPlayableAsset");
  types.Class<ActivationTrack, TrackAsset>("Engine.Timeline.ActivationTrack");
  types.Class<AnimationPlayableAsset, PlayableAsset>("Engine.Timeline.AnimationPlayableAsset")
      .Field("clip", &AnimationPlayableAsset::clip);
  types.Class<AnimationTrack, TrackAsset>("Engine.Timeline.AnimationTrack");
  types.Class<VirtualCameraShot, PlayableAsset>("Engine.Timeline.VirtualCameraShot")
      .Field("virtualCamera", &VirtualCameraShot::virtualCamera);
  types.Class<VirtualCameraTrack, TrackAsset>("Engine.Timeline.VirtualCameraTrack");
}

}  // namespace tarvex
