/*
 * Plays cut scene timelines against a hosted script and checks which script events their clips
 * raise, and when. A director loads or is given tracks, Play turns the clips into behaviours, and
 * stepping time makes each behaviour raise its event as the timeline enters its clip. The script
 * host collects the events as strings joined by bars, and TakeEvents empties that list, so each
 * check covers only what happened since the one before.
 */
#include "world/scenes/cut_scene_tracks.h"

#include "platform/animation/playable_director.h"
#include "platform/core/error.h"
#include "platform/core/json.h"
#include "platform/reflection/serializer.h"
#include "support/hosted_script.h"
#include "support/support.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CutSceneTrackTest : public ::testing::Test {
 protected:
  // Declared first, so the types are registered before the object and its director are created,
  // and the host is destroyed after both references are released.
  testing::HostedScript script{&RegisterTypes};
  Ref<SceneObject> object = SceneObject::Create("CutScene");
  Ref<PlayableDirector> director = object->AddComponent<PlayableDirector>();
};

TEST_F(CutSceneTrackTest, EachClipRaisesItsScriptEventOnceWhenTheTimelineEntersIt) {
  // As a timeline asset writes it.
  LoadFields(Json::Parse(R"({"duration": 5, "tracks": [
               {"$type": "SubtitleTrack", "clips": [
                 {"start": 0.5, "duration": 2.5, "asset": {"$type": "SubtitleNarratorClip", "Id": "line_01"}},
                 {"start": 3.5, "duration": 1, "asset": {"$type": "SubtitleTransitionClip", "Id": "chapter_2"}}]},
               {"$type": "TimeLineEventTrack", "clips": [
                 {"start": 1, "duration": 0.5, "asset": {"$type": "TimeLineEventClip", "args": "shake"}},
                 {"start": 4, "duration": 0, "asset": {"$type": "TimeLineEventClip"}}]}]})"),
             Any(director));
  // Time 0 lies before the first clip, so starting to play raises nothing by itself.
  director->Play();
  testing::StepFrames();
  EXPECT_THAT(script.TakeEvents(), IsEmpty());
  testing::StepSeconds(0.5);
  // The last part is the clip's duration, 2.5, not the time left in it.
  EXPECT_THAT(script.TakeEvents(), ElementsAre("TIMELINE_EVENT_SUBTITLE_NARRATOR|line_01|2.5"));
  testing::StepSeconds(0.5);
  EXPECT_THAT(script.TakeEvents(), ElementsAre("TIMELINE_EVENT_TRIGGER|shake"));

  // The pause comes at 1.0, inside the subtitle (0.5 to 3) and the trigger (1 to 1.5). Its second
  // must not count: the timeline resumes at 1.0 and stands at 1.2 after the next step.
  director->Pause();
  testing::StepSeconds(1);
  director->Play();
  testing::StepSeconds(0.2);
  EXPECT_THAT(script.TakeEvents(), IsEmpty()) << "resumed inside both clips";

  // This reaches 3.7, past the start of the transition at 3.5 but short of the trigger at 4. Had
  // the pause counted, both would have been raised here.
  testing::StepSeconds(2.5);
  EXPECT_THAT(script.TakeEvents(), ElementsAre("TIMELINE_EVENT_SUBTITLE_TRANSITION|chapter_2|1.0"));
  // At 4.2 the clip at 4 has been passed. It has no length, so no frame needs to fall inside it
  // for the event to be raised.
  testing::StepSeconds(0.5);
  EXPECT_THAT(script.TakeEvents(), ElementsAre("TIMELINE_EVENT_TRIGGER|")) << "empty args";
  testing::StepSeconds(1);
  EXPECT_FALSE(director->IsPlaying());
  EXPECT_THAT(script.TakeEvents(), IsEmpty());

  // A new play builds new behaviours, which raise again.
  director->Play();
  testing::StepSeconds(0.6);
  EXPECT_THAT(script.TakeEvents(), ElementsAre("TIMELINE_EVENT_SUBTITLE_NARRATOR|line_01|2.5"));
}

TEST_F(CutSceneTrackTest, ClipsGiveTheirTextToFreshBehavioursAndTracksTakeOnlyTheirOwnClips) {
  const Ref<SubtitleNarratorClip> narrator = New<SubtitleNarratorClip>();
  narrator->Id = "line_07";
  PlayableGraph graph;
  Playable& playable = narrator->CreatePlayable(graph, *object);
  auto* behaviour = dynamic_cast<SubtitleNarratorBehaviour*>(&playable.GetBehaviour());
  ASSERT_NE(behaviour, nullptr);
  EXPECT_EQ(behaviour->Id, "line_07");
  EXPECT_TRUE(behaviour->isFirstFrame);
  // Destroying clears only the behaviour's copy of the text. The clip keeps its own, so it can be
  // played again.
  behaviour->OnPlayableDestroy(playable);
  EXPECT_EQ(behaviour->Id, "");
  EXPECT_EQ(narrator->Id, "line_07");

  const Ref<TimeLineEventClip> trigger = New<TimeLineEventClip>();
  const Ref<SubtitleTrack> subtitles = New<SubtitleTrack>();
  const Ref<TimeLineEventTrack> events = New<TimeLineEventTrack>();
  EXPECT_TRUE(subtitles->Accepts(*narrator));
  EXPECT_TRUE(subtitles->Accepts(*New<SubtitleTransitionClip>()));
  EXPECT_FALSE(subtitles->Accepts(*trigger));
  EXPECT_TRUE(events->Accepts(*trigger));
  EXPECT_FALSE(events->Accepts(*narrator));

  director->duration = 1;
  // The clip goes straight into the list, past any call to Accepts, so Play itself has to refuse a
  // clip of the wrong kind. The frame after the throw shows that nothing was left half started.
  subtitles->clips.push_back({.start = 0, .duration = 1, .asset = trigger});
  director->tracks = {subtitles};
  EXPECT_THROW(director->Play(), Error);
  testing::StepFrames();
  EXPECT_THAT(script.TakeEvents(), IsEmpty());
}

TEST_F(CutSceneTrackTest, TheEndOfAShotIsMarkedInTheLog) {
  object->AddComponent<ShotChangeEvent>();
  const testing::LogCapture log;
  // The method is found by its name, so renaming ShotFinish would break its callers without a
  // compile error. The result is true when a component took the message.
  EXPECT_TRUE(object->SendMessage("ShotFinish")) << "as a signal calls it";
  EXPECT_THAT(log.Infos(), ElementsAre("tkv>>>>>>>>>>>>>>>>>>>>>cutScene"));
}

}  // namespace
}  // namespace tarvex::world
