/*
 * Runs a timeline through one graph for each play. Play builds a playable for every clip; each
 * update then moves the time, sends the signals that fell due and lets Evaluate enter, process and
 * leave clips; Stop closes the graph and raises `stopped`. Behaviours and signal handlers may
 * pause, stop or replay the timeline from inside a call. So Pause and Evaluate hold their own
 * reference to the graph they walk, and give up once m_Graph is no longer that one.
 */
#include "platform/animation/playable_director.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/assets/importer.h"
#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/reflection/describe.h"

namespace tarvex {

Playable& PlayableGraph::Create(std::unique_ptr<PlayableBehaviour> behaviour) {
  if (!behaviour) ThrowMissingReference("a playable's behaviour");
  // Each playable has its own allocation, so references handed out earlier survive when the list
  // grows.
  m_Playables.push_back(std::make_unique<Playable>(std::move(behaviour)));
  return *m_Playables.back();
}

Playable& PlayableAsset::CreatePlayable(PlayableGraph& graph, SceneObject& /*owner*/) {
  return graph.Create(PlayableBehaviour());
}

// Held by shared pointer, so that a Stop from inside a behaviour does not free the clips under the
// loop that called it.
struct PlayableDirector::ClipGraph {
  struct Clip {
    Playable* playable;
    Ref<TrackAsset> track;
    double start;
    // Not before `start`, since BuildGraph counts a negative duration as 0.
    double end;
    // True from the play call until the pause call that answers it.
    bool playing = false;
  };

  // Pauses what plays, then destroys every behaviour, once. A behaviour may stop or replay the timeline meanwhile,
  // so the list is walked by index and each clip is finished before its call.
  void Close() {
    for (std::size_t i = 0; i < clips.size(); ++i) {
      // Cleared before the call, so that the clip is not paused a second time from inside it.
      if (std::exchange(clips[i].playing, false))
        clips[i].playable->GetBehaviour().OnBehaviourPause(*clips[i].playable, {.ending = true});
    }
    for (; destroyed < clips.size(); ++destroyed) {
      Playable& playable = *clips[destroyed].playable;
      playable.GetBehaviour().OnPlayableDestroy(playable);
    }
  }

  PlayableGraph graph;
  std::vector<Clip> clips;
  // Clips from the front whose destroy call was made; closing a closed graph makes none again.
  std::size_t destroyed = 0;
};

std::vector<PlayableBinding> TimelineAsset::Outputs() const {
  std::vector<PlayableBinding> outputs;
  for (const Ref<TrackAsset>& track : tracks) {
    // Empty places are left out, so an index here may differ from the one in `tracks`: A, none, B
    // gives two outputs, with B at 1.
    if (track) outputs.push_back({track, track->Name()});
  }
  return outputs;
}

// Visits the director's own tracks before those of the asset. BuildGraph adds clips in this order,
// and Evaluate calls them in it.
template <class Visit>
void PlayableDirector::ForEachTrack(Visit visit) const {
  for (const Ref<TrackAsset>& track : tracks) {
    if (track) visit(track);
  }
  if (!playableAsset) return;
  for (const Ref<TrackAsset>& track : playableAsset->tracks) {
    if (track) visit(track);
  }
}

// Keeps at most one pair for a track: a new value replaces the old, and none removes the pair.
void PlayableDirector::SetGenericBinding(const Ref<Object>& track, const Ref<Object>& value) {
  if (!track.IsSet()) ThrowMissingReference("the track to bind");
  const auto found = std::ranges::find(m_Bindings, track, &std::pair<Ref<Object>, Ref<Object>>::first);
  if (found == m_Bindings.end()) {
    if (value.IsSet()) m_Bindings.emplace_back(track, value);
  } else if (value.IsSet()) {
    found->second = value;
  } else {
    m_Bindings.erase(found);
  }
}

// Evaluate asks this before each ProcessFrame, so a binding changed during play counts from the
// next one.
Ref<Object> PlayableDirector::GetGenericBinding(const Ref<Object>& track) const {
  for (const auto& [key, value] : m_Bindings) {
    if (key == track) return value;
  }
  return nullptr;
}

std::shared_ptr<PlayableDirector::ClipGraph> PlayableDirector::BuildGraph() {
  // Checked before any behaviour is made, so that a bad timeline builds nothing.
  ForEachTrack([&](const Ref<TrackAsset>& track) {
    for (const TimelineClip& clip : track->clips) {
      if (!clip.asset) throw Error(fmt::format("The timeline \"{}\" has a clip without an asset.", Name()));
      const TrackAsset& taker = *track;
      const auto& taken = *clip.asset;
      if (!taker.Accepts(taken)) {
        throw Error(fmt::format("The timeline \"{}\": a {} does not take clips of {}.", Name(),
                                FullTypeName(typeid(taker)), FullTypeName(typeid(taken))));
      }
    }
  });
  auto built = std::make_shared<ClipGraph>();
  ForEachTrack([&](const Ref<TrackAsset>& track) {
    for (const TimelineClip& clip : track->clips) {
      Playable& playable = clip.asset->CreatePlayable(built->graph, GetSceneObject());
      playable.SetDuration(std::max(0.0, clip.duration));
      // A clip at 2 lasting 3 runs from 2 to 5; with a duration of -1 it runs from 2 to 2 and is
      // an instant.
      built->clips.push_back({&playable, track, clip.start, clip.start + std::max(0.0, clip.duration)});
    }
  });
  return built;
}

void PlayableDirector::Play() {
  // After a pause this is still set, so the graph and the time are kept and the play resumes.
  // BuildGraph may throw, so the flags are set only after it and a failed build does not count as
  // started.
  if (!m_Started) {
    m_Graph = BuildGraph();
    m_Time = 0;
    m_Fresh = true;
  }
  m_Started = true;
  m_Playing = true;
}

void PlayableDirector::Pause() {
  // Cleared before the calls, so that a behaviour which plays the timeline again is noticed below
  // and ends the walk. The time is kept for the resume.
  m_Playing = false;
  const std::shared_ptr<ClipGraph> graph = m_Graph;
  if (!graph) return;
  for (ClipGraph::Clip& clip : graph->clips) {
    if (m_Graph != graph || m_Playing) return;
    if (std::exchange(clip.playing, false)) clip.playable->GetBehaviour().OnBehaviourPause(*clip.playable, {});
  }
}

void PlayableDirector::Stop() {
  // Remembered before the reset, so that a Stop on a timeline that was not started raises no
  // event.
  const bool was_running = m_Started;
  m_Playing = false;
  m_Started = false;
  m_Time = 0;
  // Taken out of m_Graph first, so a Stop from inside a behaviour finds no graph and does not
  // close this one again.
  if (const std::shared_ptr<ClipGraph> graph = std::exchange(m_Graph, nullptr)) graph->Close();
  if (was_running) stopped();
}

void PlayableDirector::Evaluate(double from, double to, double delta_time, bool last) {
  const std::shared_ptr<ClipGraph> graph = m_Graph;
  if (!graph) return;
  const FrameData info{delta_time};
  for (ClipGraph::Clip& clip : graph->clips) {
    // A behaviour may pause, stop or replay the timeline.
    if (m_Graph != graph || !m_Playing) return;
    const bool instant = clip.end <= clip.start;
    // A step covers what lies after `from`, up to and including `to`. A clip from 2 to 5 is
    // reached by a step from 1.9 to 2.1. One shorter than a frame, lying wholly within the step,
    // is still played, processed once and paused.
    const bool reached = instant ? clip.start > from && clip.start <= to : clip.start <= to && clip.end > from;
    const bool inside = !instant && clip.start <= to && to < clip.end;
    PlayableBehaviour& behaviour = clip.playable->GetBehaviour();
    if (!clip.playing && reached) {
      clip.playing = true;
      behaviour.OnBehaviourPlay(*clip.playable, info);
      if (m_Graph != graph || !m_Playing) return;
    }
    if (!clip.playing) continue;
    // Held to the clip's length, so the last frame of a clip shows its very end: a clip from 2 to
    // 5 gets 3 when the time is 5.1.
    clip.playable->SetTime(std::clamp(to - clip.start, 0.0, clip.end - clip.start));
    behaviour.ProcessFrame(*clip.playable, info, GetGenericBinding(clip.track));
    if (m_Graph != graph || !m_Playing) return;
    if (!inside) {
      clip.playing = false;
      // In the last frame of a timeline of 5 s, a clip ending at 5 is told that the play ends, and
      // one that ended at 4.99 is not. A clip running past 5 is still inside; Close pauses it.
      behaviour.OnBehaviourPause(*clip.playable, {delta_time, last && clip.end >= to});
    }
  }
}

void PlayableDirector::OnStart() {
  // A play that a script has started, or has since paused, is left as it is.
  if (playOnAwake && !m_Started) Play();
}

void PlayableDirector::OnUpdate() {
  if (!m_Playing) return;
  // Steps leave out their lower end, so the first one begins below 0 to take in signals and clips
  // at 0.
  const double from = m_Fresh ? -1 : m_Time;
  m_Fresh = false;
  // This field alone sets the end, however long the clips are. With 0 or less the first update
  // runs the timeline at 0 and stops it.
  const double end = std::max(0.0f, duration);
  const double before = m_Time;
  // The last step is cut to land on the end: at 4.99 of 5 a frame of 0.02 moves 0.01, and the
  // behaviours are given that 0.01.
  m_Time = std::min(end, m_Time + Clock::DeltaTime());
  RaiseDue(from, m_Time);
  if (m_Playing) Evaluate(from, m_Time, m_Time - before, m_Time >= end);
  // A signal may have paused or stopped the timeline, or destroyed it.
  if (m_Playing && m_Time >= end) Stop();
}

void PlayableDirector::RaiseDue(double from, double to) {
  std::vector<const Signal*> due;
  for (const Signal& signal : signals) {
    if (signal.time > from && signal.time <= to) due.push_back(&signal);
  }
  // Stable, so signals at the same time go out in the order of the list.
  std::stable_sort(due.begin(), due.end(), [](const Signal* a, const Signal* b) { return a->time < b->time; });
  // Copies, for a handler may edit the list.
  std::vector<Signal> calls;
  for (const Signal* signal : due) calls.push_back(*signal);
  const Ref<SceneObject> object(&GetSceneObject());
  for (const Signal& signal : calls) {
    // Tests for a stop, not for a pause: the time has already moved past these signals, so the
    // ones held back by a pause would not be sent on resuming.
    if (!object || !m_Started) return;
    if (!signal.argument.IsNone()) {
      object->SendMessage(signal.method, signal.argument);
    } else {
      object->SendMessage(signal.method);
    }
  }
}

void RegisterTimelineTypes(TypeRegistry& types) {
  types.Class<PlayableDirector::Signal>("Engine.PlayableDirector.Signal")
      .Field("time", &PlayableDirector::Signal::time)
      .Field("method", &PlayableDirector::Signal::method)
      .Field("argument", &PlayableDirector::Signal::argument);
  types.Class<PlayableAsset, Object>("Engine.Timeline.PlayableAsset");
  types.Class<TimelineClip>("Engine.Timeline.TimelineClip")
      .Field("start", &TimelineClip::start)
      .Field("duration", &TimelineClip::duration)
      .Field("asset", &TimelineClip::asset);
  // Scripts find tracks by name, so content may name them.
  types.Class<TrackAsset, Object>("Engine.Timeline.TrackAsset")
      .Field(
          "name", [](TrackAsset& track) { return track.Name(); },
          [](TrackAsset& track, const std::string& name) { track.SetName(name); })
      .Field("clips", &TrackAsset::clips);
  types.Class<PlayableBinding>("Engine.Timeline.PlayableBinding")
      .Field("sourceObject", &PlayableBinding::sourceObject)
      .Field("streamName", &PlayableBinding::streamName);
  // The outputs are made anew on each read, so a change to the returned list does not reach the
  // tracks.
  types.Class<TimelineAsset, PlayableAsset>("Engine.Timeline.TimelineAsset")
      .Field("tracks", &TimelineAsset::tracks)
      .Property("outputs", &TimelineAsset::Outputs);
  types.Class<PlayableDirector, Component>("Engine.PlayableDirector")
      .Field("duration", &PlayableDirector::duration)
      .Field("playOnAwake", &PlayableDirector::playOnAwake)
      .Field("signals", &PlayableDirector::signals)
      .Field("tracks", &PlayableDirector::tracks)
      .Field("playableAsset", &PlayableDirector::playableAsset)
      .Property("IsPlaying", &PlayableDirector::IsPlaying)
      .Property("Time", &PlayableDirector::Time)
      .Method("Play", &PlayableDirector::Play)
      .Method("Pause", &PlayableDirector::Pause)
      .Method("Stop", &PlayableDirector::Stop)
      .Method("SetGenericBinding", &PlayableDirector::SetGenericBinding)
      .Method("GetGenericBinding", &PlayableDirector::GetGenericBinding)
      .Event("stopped", &PlayableDirector::stopped);
  Assets::AddJsonImporter(".playable", typeid(TimelineAsset));
}

}  // namespace tarvex
