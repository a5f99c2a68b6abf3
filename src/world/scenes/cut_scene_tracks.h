#pragma once

#include <string>
#include <string_view>

#include "platform/animation/playable.h"
#include "platform/scene/scene_object.h"

namespace tarvex {
class TypeRegistry;
}  // namespace tarvex

// Timeline tracks through which cut scenes tell the scripts what to show. Each clip raises its script event once per
// play of the timeline, when the time first enters it; pausing, resuming or leaving it raises nothing more. Main
// thread only, inside the timeline's frame.
namespace tarvex::world {

// Raises `event` with the clip's `Id` and its length in seconds (a single-precision number).
class SubtitleBehaviour : public PlayableBehaviour {
 public:
  void OnBehaviourPlay(Playable& playable, const FrameData& info) override;
  void OnPlayableDestroy(Playable& /*playable*/) override { Id.clear(); }

  std::string Id;
  bool isFirstFrame = true;

 protected:
  explicit SubtitleBehaviour(std::string_view event) : m_Event(event) {}

 private:
  std::string_view m_Event;
};

// "TIMELINE_EVENT_SUBTITLE_NARRATOR": a narrator line for the length of the clip.
class SubtitleNarratorBehaviour final : public SubtitleBehaviour {
 public:
  SubtitleNarratorBehaviour() : SubtitleBehaviour("TIMELINE_EVENT_SUBTITLE_NARRATOR") {}
};

// "TIMELINE_EVENT_SUBTITLE_TRANSITION": a transition text for the length of the clip.
class SubtitleTransitionBehaviour final : public SubtitleBehaviour {
 public:
  SubtitleTransitionBehaviour() : SubtitleBehaviour("TIMELINE_EVENT_SUBTITLE_TRANSITION") {}
};

// "TIMELINE_EVENT_TRIGGER" with the clip's `args`, empty ones included.
class TimeLineEventBehaviour final : public PlayableBehaviour {
 public:
  void OnBehaviourPlay(Playable& playable, const FrameData& info) override;

  std::string args;
  bool isFirstFrame = true;
};

// A subtitle clip as authored: its behaviour gets the clip's `Id`.
template <class Behaviour>
class SubtitleClip : public PlayableAsset {
 public:
  Playable& CreatePlayable(PlayableGraph& graph, SceneObject& /*owner*/) override {
    Behaviour behaviour;
    behaviour.Id = Id;
    return graph.Create(std::move(behaviour));
  }

  std::string Id;
};

class SubtitleNarratorClip final : public SubtitleClip<SubtitleNarratorBehaviour> {};
class SubtitleTransitionClip final : public SubtitleClip<SubtitleTransitionBehaviour> {};

// Takes narrator and transition clips only.
class SubtitleTrack final : public TrackAsset {
 public:
  bool Accepts(const PlayableAsset& clip) const override;
};

class TimeLineEventClip final : public PlayableAsset {
 public:
  Playable& CreatePlayable(PlayableGraph& graph, SceneObject& owner) override;

  std::string args;
};

// Takes event clips only.
class TimeLineEventTrack final : public TrackAsset {
 public:
  bool Accepts(const PlayableAsset& clip) const override;
};

// Marks the end of a cut-scene shot in the log; scene data calls ShotFinish from a signal at the shot's end.
class ShotChangeEvent final : public Component {
 public:
  void ShotFinish();
};

void RegisterCutSceneTypes(TypeRegistry& types);

}  // namespace tarvex::world
