#include "platform/animation/playable_director.h"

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
  void Halt() {
    heard.push_back("halt");
    GetSceneObject().GetComponent<PlayableDirector>()->Stop();
  }

  std::vector<std::string> heard;
};

class TimelineTest : public ::testing::Test {
 protected:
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
    director->stopped.Add([this] { ++stops; });
  }

  std::vector<std::string> Heard() { return std::exchange(bell->heard, {}); }

  Ref<SceneObject> object = SceneObject::Create("Timeline");
  Ref<Bell> bell = object->AddComponent<Bell>();
  Ref<PlayableDirector> director = object->AddComponent<PlayableDirector>();
  int stops = 0;
};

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
  EXPECT_EQ(stops, 1);
  StepSeconds(1);
  EXPECT_THAT(Heard(), IsEmpty());
}

TEST_F(TimelineTest, PauseResumesWhereItWasAndStopStartsOver) {
  director->Play();
  StepSeconds(0.7);
  director->Pause();
  StepSeconds(3);
  EXPECT_THAT(Heard(), ElementsAre("tick", "soft"));
  EXPECT_NEAR(director->Time(), 0.7, 0.02);
  director->Play();
  StepSeconds(1);
  EXPECT_THAT(Heard(), ElementsAre("loud"));
  director->Stop();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(director->Time(), 0);
  director->Play();
  StepFrames();
  EXPECT_THAT(Heard(), ElementsAre("tick"));
}

TEST_F(TimelineTest, PlaysOnAwakeWhenAskedAndAStopFromASignalDropsTheRestOfTheFrame) {
  const Ref<PlayableDirector> eager = SceneObject::Create("Eager")->AddComponent<PlayableDirector>();
  eager->playOnAwake = true;
  eager->duration = 1;
  StepFrames();
  EXPECT_TRUE(eager->IsPlaying());

  director->signals.push_back({.time = 0.25f, .method = "Halt"});
  director->Play();
  StepSeconds(1);
  EXPECT_THAT(Heard(), ElementsAre("tick", "halt"));
  EXPECT_FALSE(director->IsPlaying());
  EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace tarvex::testing
