#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace tarvex {

class Playable;
class SceneObject;

// What a timeline hands to behaviours each time it calls them.
struct FrameData {
  double deltaTime = 0;  // seconds of game time in this frame
  // On a pause: the play ends with it (at Stop, or in the last frame for a clip that lasts to the end).
  bool ending = false;
};

// The code behind a timeline clip. The timeline calls Play when its time enters the clip or resumes inside it,
// ProcessFrame in each frame that plays the clip, Pause when its time leaves the clip, when it pauses inside it and
// before it stops, and Destroy once, when the play that built it ends. Main thread only.
class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;

  virtual void OnBehaviourPlay(Playable& /*playable*/, const FrameData& /*info*/) {}
  // `playerData` is what the director binds the clip's track to; none when it binds nothing there.
  virtual void ProcessFrame(Playable& /*playable*/, const FrameData& /*info*/, const Ref<Object>& /*playerData*/) {}
  virtual void OnBehaviourPause(Playable& /*playable*/, const FrameData& /*info*/) {}
  virtual void OnPlayableDestroy(Playable& /*playable*/) {}
};

// One clip's behaviour in a graph, with the clip's length. Owned by its graph and valid while the graph lives.
class Playable {
 public:
  explicit Playable(std::unique_ptr<PlayableBehaviour> behaviour) : m_Behaviour(std::move(behaviour)) {}

  PlayableBehaviour& GetBehaviour() const { return *m_Behaviour; }
  double GetDuration() const { return m_Duration; }
  void SetDuration(double seconds) { m_Duration = seconds; }
  // Seconds into the clip, 0 to its duration.
  double GetTime() const { return m_Time; }
  void SetTime(double seconds) { m_Time = seconds; }

 private:
  std::unique_ptr<PlayableBehaviour> m_Behaviour;
  double m_Duration = 0;
  double m_Time = 0;
};

// The playables of one play of a timeline; it owns them and destroys them with itself.
class PlayableGraph {
 public:
  PlayableGraph() = default;
  PlayableGraph(const PlayableGraph&) = delete;
  PlayableGraph& operator=(const PlayableGraph&) = delete;

  // A playable without inputs whose behaviour is `behaviour`. The reference stays valid while the graph lives.
  Playable& Create(std::unique_ptr<PlayableBehaviour> behaviour);
  template <class Behaviour>
  Playable& Create(Behaviour behaviour) {
    return Create(std::unique_ptr<PlayableBehaviour>(new Behaviour(std::move(behaviour))));
  }

 private:
  std::vector<std::unique_ptr<Playable>> m_Playables;
};

// The authored part of a clip. The base makes a playable whose behaviour does nothing.
class PlayableAsset : public Object {
 public:
  // `owner` is the object of the timeline player that builds the graph.
  virtual Playable& CreatePlayable(PlayableGraph& graph, SceneObject& owner);
};

// A clip on a track: where it starts on the timeline, how long it lasts, and its asset.
struct TimelineClip {
  double start = 0;     // seconds from the timeline's start
  double duration = 0;  // seconds; a clip of 0 lasts an instant
  Ref<PlayableAsset> asset;
};

// A row of clips. A kind of track names the clip assets it takes; the base takes any. A director may bind a track to
// an object, which the track's clips then act on.
class TrackAsset : public Object {
 public:
  virtual bool Accepts(const PlayableAsset& /*clip*/) const { return true; }

  std::vector<TimelineClip> clips;
};

// What a timeline's track puts out, and what a director binds for it.
struct PlayableBinding {
  Ref<Object> sourceObject;  // the track
  std::string streamName;    // the track's name
};

// A timeline as an asset that directors share: its tracks, in order. Imported from ".playable".
class TimelineAsset final : public PlayableAsset {
 public:
  // One for each track, in order.
  std::vector<PlayableBinding> Outputs() const;

  std::vector<Ref<TrackAsset>> tracks;
};

}  // namespace tarvex
