/*
 * Turns timeline clips into script events. A clip's CreatePlayable copies its authored text into a
 * new behaviour and gives that to the graph; when the behaviour first plays, it calls the scripts
 * and then stays silent. The tracks only decide which clip types they take.
 */
#include "world/scenes/cut_scene_tracks.h"

#include "platform/core/engine_log.h"
#include "platform/reflection/describe.h"
#include "script_host/util.h"

namespace tarvex::world {

void SubtitleBehaviour::OnBehaviourPlay(Playable& playable, const FrameData& /*info*/) {
  // Reads and clears the flag in one step, so a second call on the same behaviour, as after a
  // pause, returns here.
  if (!std::exchange(isFirstFrame, false)) return;
  host::Util::CallLuaEvent(m_Event, Id, static_cast<float>(playable.GetDuration()));
}

void TimeLineEventBehaviour::OnBehaviourPlay(Playable& /*playable*/, const FrameData& /*info*/) {
  if (!std::exchange(isFirstFrame, false)) return;
  host::Util::CallLuaEvent("TIMELINE_EVENT_TRIGGER", args);
}

bool SubtitleTrack::Accepts(const PlayableAsset& clip) const {
  // Tests the concrete clip types, so a further subtitle clip type is refused until it is added
  // here.
  return dynamic_cast<const SubtitleNarratorClip*>(&clip) || dynamic_cast<const SubtitleTransitionClip*>(&clip);
}

Playable& TimeLineEventClip::CreatePlayable(PlayableGraph& graph, SceneObject& /*owner*/) {
  TimeLineEventBehaviour behaviour;
  behaviour.args = args;
  return graph.Create(std::move(behaviour));
}

bool TimeLineEventTrack::Accepts(const PlayableAsset& clip) const {
  return dynamic_cast<const TimeLineEventClip*>(&clip) != nullptr;
}

void ShotChangeEvent::ShotFinish() { EngineLog::Info("tkv>>>>>>>>>>>>>>>>>>>>>cutScene"); }

void RegisterCutSceneTypes(TypeRegistry& types) {
  types.Class<SubtitleNarratorClip, PlayableAsset>("SubtitleNarratorClip").Field("Id", &SubtitleNarratorClip::Id);
  types.Class<SubtitleTransitionClip, PlayableAsset>("SubtitleTransitionClip").Field("Id", &SubtitleTransitionClip::Id);
  types.Class<SubtitleTrack, TrackAsset>("SubtitleTrack");
  types.Class<TimeLineEventClip, PlayableAsset>("TimeLineEventClip").Field("args", &TimeLineEventClip::args);
  types.Class<TimeLineEventTrack, TrackAsset>("TimeLineEventTrack");
  types.Class<ShotChangeEvent, Component>("ShotChangeEvent").Method("ShotFinish", &ShotChangeEvent::ShotFinish);
}

}  // namespace tarvex::world
