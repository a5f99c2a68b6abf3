/*
 * Steps a PlayableDirector through frames and checks what it calls, in which order and how often.
 * Two recorders listen: a component whose methods the signals name, and a clip whose behaviours
 * write play, pause and destroy lines to a log. Both fixtures empty their record as they read it,
 * so an expectation covers just what happened since the last read. The track fixture builds on the
 * signal fixture, so its director also has the duration of 2 s, the three signals and the shared
 * count of stops.
 */
#include "platform/animation/playable_director.h"

#include <fmt/core.h>

#include "platform/core/error.h"
#include "platform/core/json.h"
#include "platform/reflection/describe.h"
#include "platform/reflection/serializer.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Stands for a component that a timeline's signals call.
class Bell final : public Component {
 public:
  void Ring(bool loud) { heard.push_back(loud ? "loud" : "soft"); }
  void Tick() { heard.push_back("tick"); }
  // Ends the play from inside a signal's call, while the director is still working through the
  // frame. It finds the director on its own object, so both components must sit on the same one.
  void Halt() {
    heard.push_back("halt");
    GetSceneObject().GetComponent<PlayableDirector>()->Stop();
  }

  std::vector<std::string> heard;
};

class TimelineTest : public ::testing::Test {
 protected:
  // The signals name their methods as text, so the methods are registered under those names before
  // any play can look them up.
  TimelineTest() {
    TypeRegistry::Instance()
        .Class<Bell, Component>("Test.Bell")
        .Method("Ring", &Bell::Ring)
        .Method("Tick", &Bell::Tick)
        .Method("Halt", &Bell::Halt);
    // As scene data writes it, out of order.
    LoadFields(Json::Parse(R"({"duration": 2, "signals": [
                 {"time": 1.5, "method": "Ring", "argument": true},
                 {"time": 0, "method": "Tick"},
                 {"time": 0.5, "method": "Ring", "argument": false}]})"),
               Any(director));
    // The object outlives the fixture until the frame loop shuts down, and stops once more then.
    director->stopped.Add([stops = stops] { ++*stops; });
  }

  // Hands over the calls so far and leaves the list empty for the next check.
  std::vector<std::string> Heard() { return std::exchange(bell->heard, {}); }

  // The order of these members matters: the bell and the director are added to the object as they
  // are initialized, so it must come first.
  Ref<SceneObject> object = SceneObject::Create("Timeline");
  Ref<Bell> bell = object->AddComponent<Bell>();
  Ref<PlayableDirector> director = object->AddComponent<PlayableDirector>();
  // The handler on the director holds its own share of this count, so a stop raised after the
  // fixture is gone still writes to live memory.
  std::shared_ptr<int> stops = std::make_shared<int>(0);
};

// The data lists the signals at 1.5, 0 and 0.5 s. The first frame reaches 0 and calls Tick, one
// more second passes 0.5 and rings softly, and another 1.1 s passes both 1.5 and the end at 2.
TEST_F(TimelineTest, SignalsCallTheirMethodsInTimeOrderOnceAndThePlayEndsAtItsDuration) {
  StepFrames();
  EXPECT_THAT(Heard(), IsEmpty());
  director->Play();
  StepFrames();
  EXPECT_THAT(Heard(), ElementsAre("tick"));
  StepSeconds(1);
  EXPECT_THAT(Heard(), ElementsAre("soft"));
  EXPECT_TRUE(director->IsPlaying());
  StepSeconds(1.1);
  EXPECT_THAT(Heard(), ElementsAre("loud"));
  EXPECT_FALSE(director->IsPlaying());
  EXPECT_EQ(*stops, 1);
  // Time beyond the end must neither repeat a signal nor start the play over.
  StepSeconds(1);
  EXPECT_THAT(Heard(), IsEmpty());
}

// About 0.7 s are played before the pause, and the 3 s spent paused do not count. One more second
// therefore ends near 1.7, past the signal at 1.5 but short of the end at 2.
TEST_F(TimelineTest, PauseResumesWhereItWasAndStopStartsOver) {
  director->Play();
  StepSeconds(0.7);
  director->Pause();
  StepSeconds(3);
  EXPECT_THAT(Heard(), ElementsAre("tick", "soft"));
  // Time moves by whole frames, so the check leaves room for about one of them.
  EXPECT_NEAR(director->Time(), 0.7, 0.02);
  director->Play();
  StepSeconds(1);
  EXPECT_THAT(Heard(), ElementsAre("loud"));
  director->Stop();
  // A count of one here also shows that the pause before it was not reported as a stop.
  EXPECT_EQ(*stops, 1);
  EXPECT_EQ(director->Time(), 0);
  director->Play();
  StepFrames();
  EXPECT_THAT(Heard(), ElementsAre("tick"));
}

TEST_F(TimelineTest, PlaysOnAwakeWhenAskedAndAStopFromASignalDropsTheRestOfTheFrame) {
  const Ref<PlayableDirector> eager = SceneObject::Create("Eager")->AddComponent<PlayableDirector>();
  // Set after the component was added and still obeyed, because the play begins with the frame
  // that follows.
  eager->playOnAwake = true;
  eager->duration = 1;
  StepFrames();
  EXPECT_TRUE(eager->IsPlaying());

  // Appended behind the loaded signals, yet due between those at 0 and 0.5 s. The second that
  // follows would also reach the soft ring at 0.5, which the halt at 0.25 must prevent.
  director->signals.push_back({.time = 0.25f, .method = "Halt"});
  director->Play();
  StepSeconds(1);
  EXPECT_THAT(Heard(), ElementsAre("tick", "halt"));
  EXPECT_FALSE(director->IsPlaying());
  EXPECT_EQ(*stops, 1);
}

// A clip that writes what the timeline does with its behaviour to a shared log.
class ProbeClip final : public PlayableAsset {
 public:
  Playable& CreatePlayable(PlayableGraph& graph, SceneObject& owner) override {
    EXPECT_EQ(owner.Name(), "Timeline");
    ++made;
    // The probe keeps a plain pointer to this clip, so the clip must live as long as the playables
    // made from it. The track's list holds it meanwhile.
    return graph.Create(Probe{this});
  }

  struct Probe final : PlayableBehaviour {
    explicit Probe(ProbeClip* clip) : clip(clip) {}
    void OnBehaviourPlay(Playable& playable, const FrameData& /*info*/) override {
      clip->Note("play", playable);
      // Comes after the note, so that the log shows the play before the pause and destroy lines
      // that the stop itself causes.
      if (clip->stopsOnPlay) clip->director->Stop();
    }
    void OnBehaviourPause(Playable& playable, const FrameData& /*info*/) override { clip->Note("pause", playable); }
    void OnPlayableDestroy(Playable& playable) override { clip->Note("destroy", playable); }
    ProbeClip* clip;
  };

  // Writes the clip's name, the event and the playable's duration, as in "a play 1" for clip a of
  // one second.
  void Note(std::string_view what, const Playable& playable) {
    log->push_back(fmt::format("{} {} {}", Name(), what, playable.GetDuration()));
  }

  // Has to be set before the clip plays, since notes are written through it unchecked.
  std::vector<std::string>* log = nullptr;
  Ref<PlayableDirector> director;
  bool stopsOnPlay = false;
  int made = 0;
};

class OnlyProbes final : public TrackAsset {
 public:
  // The cast yields null for any other kind of asset, which turns into a refusal.
  bool Accepts(const PlayableAsset& clip) const override { return dynamic_cast<const ProbeClip*>(&clip); }
};

class TimelineTrackTest : public TimelineTest {
 protected:
  // Appends a clip to the track and wires it to this fixture's log and director. Tracks are shared
  // by reference, so clips may be added after the track was given to the director, as long as the
  // play has not begun.
  Ref<ProbeClip> Clip(const Ref<TrackAsset>& track, std::string name, double start, double length) {
    const Ref<ProbeClip> clip = New<ProbeClip>();
    clip->SetName(std::move(name));
    clip->log = &log;
    clip->director = director;
    track->clips.push_back({.start = start, .duration = length, .asset = clip});
    return clip;
  }
  std::vector<std::string> Log() { return std::exchange(log, {}); }

  Ref<TrackAsset> track = New<OnlyProbes>();
  std::vector<std::string> log;
};

// Clip a covers 0 to 1 s, b is a point at 0.5 and c would run from 1.5 to 2.5, but the play ends
// at 2. The steps stop near 0.7, 1.2 and 1.6 s, and then pass the end.
TEST_F(TimelineTrackTest, ClipsPlayWhileTheTimeIsInThemAndTheirBehavioursEndWithThePlay) {
  director->tracks = {track};
  const Ref<ProbeClip> a = Clip(track, "a", 0, 1);
  Clip(track, "b", 0.5, 0);  // an instant
  Clip(track, "c", 1.5, 1);  // runs past the end
  director->Play();
  StepFrames();
  EXPECT_THAT(Log(), ElementsAre("a play 1"));
  StepSeconds(0.7);
  EXPECT_THAT(Log(), ElementsAre("b play 0", "b pause 0")) << "passed over within one frame";
  director->Pause();
  StepSeconds(1);
  director->Play();
  StepFrames();
  // The pause line was written when the director paused, and the play line when it went on.
  // Nothing was destroyed or made anew in between.
  EXPECT_THAT(Log(), ElementsAre("a pause 1", "a play 1")) << "resumed inside the clip";
  StepSeconds(0.5);
  EXPECT_THAT(Log(), ElementsAre("a pause 1"));
  StepSeconds(0.4);
  EXPECT_THAT(Log(), ElementsAre("c play 1"));
  StepSeconds(1);
  // The clip still running is paused first, then the behaviours are destroyed in the order of
  // their clips.
  EXPECT_THAT(Log(), ElementsAre("c pause 1", "a destroy 1", "b destroy 0", "c destroy 1"));
  EXPECT_EQ(*stops, 1);
  EXPECT_EQ(a->made, 1);

  director->Play();
  StepFrames();
  EXPECT_EQ(a->made, 2) << "each play from the start builds fresh behaviours";
  EXPECT_THAT(Log(), ElementsAre("a play 1"));
  director->Stop();
  // Clips b and c were not reached in this second play but are destroyed too, so behaviours are
  // built for the whole timeline at its start.
  EXPECT_THAT(Log(), ElementsAre("a pause 1", "a destroy 1", "b destroy 0", "c destroy 1"));
}

// Both clips begin at 0. The first stops the timeline as it starts, so the second is destroyed
// without having played, and the next frame finds nothing left to do.
TEST_F(TimelineTrackTest, ABehaviourMayStopItsTimeline) {
  director->tracks = {track};
  Clip(track, "a", 0, 1)->stopsOnPlay = true;
  Clip(track, "b", 0, 1);
  director->Play();
  StepFrames();
  EXPECT_THAT(Log(), ElementsAre("a play 1", "a pause 1", "a destroy 1", "b destroy 1"));
  EXPECT_FALSE(director->IsPlaying());
  EXPECT_EQ(*stops, 1);
  StepFrames();
  EXPECT_THAT(Log(), IsEmpty());
}

// The plain asset loaded here is no probe, so the track refuses it and the play throws before it
// starts.
TEST_F(TimelineTrackTest, ATimelineWithAClipItsTrackRefusesDoesNotPlay) {
  TypeRegistry::Instance().Class<OnlyProbes, TrackAsset>("Test.OnlyProbes");
  LoadFields(Json::Parse(R"({"tracks": [{"$type": "Test.OnlyProbes",
               "clips": [{"start": 0, "duration": 1, "asset": {"$type": "Engine.Timeline.PlayableAsset"}}]}]})"),
             Any(director));
  ASSERT_EQ(director->tracks.size(), 1u);
  EXPECT_THROW(director->Play(), Error);
  EXPECT_FALSE(director->IsPlaying());

  director->tracks = {track};
  track->clips.push_back({.start = 0, .duration = 1});
  EXPECT_THROW(director->Play(), Error) << "a clip without an asset";
  StepFrames();
  // A play that was refused never began, so it must not report a stop either.
  EXPECT_EQ(*stops, 0);
}

}  // namespace
}  // namespace tarvex::testing
