#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/playable.h"
#include "platform/core/event.h"
#include "platform/reflection/any.h"
#include "platform/scene/scene_object.h"

namespace tarvex {

// A timeline on a scene object: it runs for `duration` seconds of game time, and at each signal's time it calls the
// signal's method on the components of its own object (by message, with the signal's argument). It plays the tracks
// written in place, then those of its playable asset. The clips of its tracks get a fresh graph of behaviours at each
// play from the start, destroyed when the play ends; a clip that the time passes over within one frame is played and
// paused in that frame. Each track acts on the object that the director binds it to. Main thread only.
class PlayableDirector final : public Component {
 public:
  struct Signal {
    float time = 0;
    std::string method;
    Any argument;
  };

  // From the start when stopped; a paused timeline resumes where it was. Throws, and stays stopped, when a track
  // holds a clip without an asset or with an asset of a kind the track does not take.
  void Play();
  // Pauses the clips that the time is in.
  void Pause();
  // Back to the start, without signals; pauses and destroys the clips' behaviours, then raises `stopped` when it was
  // running or paused.
  void Stop();
  bool IsPlaying() const { return m_Playing; }
  double Time() const { return m_Time; }

  // What the track's clips act on, from the next frame on; none unbinds it. A binding of a kind that the track does
  // not act on is ignored by its clips.
  void SetGenericBinding(const Ref<Object>& track, const Ref<Object>& value);
  // None when the track is not bound.
  Ref<Object> GetGenericBinding(const Ref<Object>& track) const;

  float duration = 0;  // seconds
  bool playOnAwake = false;
  // In any order. A signal at time 0 is raised in the first frame of a play.
  std::vector<Signal> signals;
  std::vector<Ref<TrackAsset>> tracks;
  Ref<TimelineAsset> playableAsset;
  // After the last frame of a play that reached the end, and after Stop.
  Event<> stopped;

 private:
  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }
  void RaiseDue(double from, double to);
  struct ClipGraph;
  std::shared_ptr<ClipGraph> BuildGraph();
  void Evaluate(double from, double to, double delta_time, bool last);
  template <class Visit>
  void ForEachTrack(Visit visit) const;

  std::shared_ptr<ClipGraph> m_Graph;  // while playing or paused
  std::vector<std::pair<Ref<Object>, Ref<Object>>> m_Bindings;

  bool m_Playing = false;
  bool m_Started = false;  // playing or paused
  bool m_Fresh = false;    // no frame has run since Play
  double m_Time = 0;
};

void RegisterTimelineTypes(TypeRegistry& types);

}  // namespace tarvex
