#pragma once

#include "platform/animation/playable.h"

namespace tarvex {

class AnimationClip;
class TypeRegistry;
class VirtualCamera;

// The kinds of track that act on what a director binds them to. Each new track takes its kind's name, which content
// may change. A binding of another kind is left alone.

// Bound to a scene object: shows it while the time is in one of its clips and hides it when the time leaves them. When
// the play ends the object stays as it is.
class ActivationPlayableAsset final : public PlayableAsset {
 public:
  Playable& CreatePlayable(PlayableGraph& graph, SceneObject& owner) override;
};

class ActivationTrack final : public TrackAsset {
 public:
  ActivationTrack() { SetName("Activation Track"); }
  bool Accepts(const PlayableAsset& clip) const override;
};

// Bound to an animator: poses the objects below it from the clip that the time is in.
class AnimationPlayableAsset final : public PlayableAsset {
 public:
  Playable& CreatePlayable(PlayableGraph& graph, SceneObject& owner) override;

  Ref<AnimationClip> clip;
};

class AnimationTrack final : public TrackAsset {
 public:
  AnimationTrack() { SetName("Animation Track"); }
  bool Accepts(const PlayableAsset& clip) const override;
};

// A stretch of a timeline during which a brain follows `virtualCamera`.
class VirtualCameraShot final : public PlayableAsset {
 public:
  Playable& CreatePlayable(PlayableGraph& graph, SceneObject& owner) override;

  Ref<VirtualCamera> virtualCamera;
};

// Bound to a camera brain, which follows the camera of the shot that the time is in, and the live one between shots.
class VirtualCameraTrack final : public TrackAsset {
 public:
  VirtualCameraTrack() { SetName("VirtualCamera Track"); }
  bool Accepts(const PlayableAsset& clip) const override;
};

void RegisterTimelineTrackTypes(TypeRegistry& types);

}  // namespace tarvex
