/*
 * Plays a small controller on a scene object and checks states, transitions, driven fields and
 * timed calls. The fixture imports the controller from JSON and gives it to an animator whose
 * object also has a Road component and a child called "cloud", the targets of the clip's tracks.
 * Tests start states with Play or through the parameter "Run", step frames, and read the effect
 * from the component, the child and the animator.
 */
#include "platform/animation/animator.h"

#include "platform/assets/importer.h"
#include "platform/reflection/describe.h"
#include "platform/scene/transform.h"
#include "support/count_allocations.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::ElementsAre;

// Stands for a game component that a clip drives and calls.
class Road final : public Component {
 public:
  // Notes the state's name before it may switch to another, so the list shows which state made the
  // call.
  void Ring() {
    rings.push_back(GetSceneObject().GetComponent<Animator>()->GetCurrentStateInfo().name);
    if (play_on_ring) GetSceneObject().GetComponent<Animator>()->Play("idle");
  }

  float m_curLength = 0;
  bool play_on_ring = false;
  std::vector<std::string> rings;
};

// Tracks and calls find their targets by name, so these must match what the fixture registers and
// the child's name. In "unlock" the length grows from 0 to 12 over two seconds, 6 for each second.
constexpr std::string_view kController = R"({
  "states": [
    {"name": "idle", "clip": {"$type": "Engine.AnimationClip", "length": 1, "loop": true},
     "transitions": [{"to": "run", "conditions": [{"parameter": "Run", "mode": "Greater", "threshold": 0.5}]}]},
    {"name": "run", "transitions": [{"to": "idle", "conditions": [{"parameter": "Run", "mode": "Less"}]}]},
    {"name": "unlock", "clip": {"$type": "Engine.AnimationClip", "length": 2, "loop": false,
      "tracks": [
        {"component": "Test.Road", "field": "m_curLength",
         "curve": {"keys": [{"time": 0, "value": 0}, {"time": 2, "value": 12}]}},
        {"path": "cloud", "component": "Engine.Transform", "field": "LocalPosition.y",
         "curve": {"keys": [{"time": 0, "value": 5}]}},
        {"path": "cloud", "field": "active", "curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}}],
      "calls": [{"time": 0, "method": "Ring"}, {"time": 1.5, "method": "Ring"}]}}
  ]
})";

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    // Makes the field and the method reachable under the names that the clip uses.
    TypeRegistry::Instance()
        .Class<Road, Component>("Test.Road")
        .Field("m_curLength", &Road::m_curLength)
        .Method("Ring", &Road::Ring);
    WriteTestFile(dir / "zone.controller", kController);
    controller = Assets::ImportFile(dir / "zone.controller").at(0).As<AnimatorController>();
    // The path "cloud" in the tracks is looked up below the animator's object, so the child has to
    // hang there.
    cloud->GetTransform().SetParent(&object->GetTransform());
    animator->SetController(controller);
  }

  TempDir dir;
  Ref<AnimatorController> controller;
  Ref<SceneObject> object = SceneObject::Create("zoneClouds");
  Ref<SceneObject> cloud = SceneObject::Create("cloud");
  // Road and the animator are added to the object while members are initialised, so they must be
  // declared after it.
  Ref<Road> road = object->AddComponent<Road>();
  Ref<Animator> animator = object->AddComponent<Animator>();
};

TEST_F(AnimatorTest, ParametersDriveTransitionsBetweenStates) {
  EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("idle"));
  EXPECT_TRUE(animator->GetCurrentStateInfo().loop);
  // The controller declares no parameters; one that was never set reads as 0.
  EXPECT_EQ(animator->GetFloat("Run"), 0);
  // A parameter set to true passes the condition "Greater" than 0.5, so a bool can drive a numeric
  // transition.
  animator->SetBool("Run", true);
  StepFrames();
  EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("run"));
  EXPECT_FALSE(animator->CurrentClip());
  animator->SetFloat("Run", 0);
  StepFrames();
  EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("idle"));
  EXPECT_EQ(animator->CurrentClip()->Name(), "");
}

TEST_F(AnimatorTest, ASteadyFrameOfPlayingAnimatorsAllocatesNothing) {
  const Ref<Animator> second = cloud->AddComponent<Animator>();
  second->SetController(controller);
  // Lets both animators make their first allocations before the counting starts.
  StepFrames(2);
  EXPECT_EQ(CountAllocations([] { StepFrames(3); }), 0);
  EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("idle"));
}

TEST_F(AnimatorTest, PlayIsReadAtOnceAndTimeGrowsPastTheEnd) {
  animator->Play("unlock");
  EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("unlock"));
  EXPECT_FALSE(animator->GetCurrentStateInfo().loop);
  StepSeconds(1, 0.25);
  // One second into the clip is half of its two, so the curve gives 12 * 1 / 2 = 6.
  EXPECT_NEAR(road->m_curLength, 6, 1e-4f);
  EXPECT_EQ(cloud->GetTransform().LocalPosition().y, 5);
  EXPECT_TRUE(cloud->ActiveSelf());
  StepSeconds(2, 0.25);
  // Three seconds in all over a length of two give 1.5. The time keeps growing, while the curve
  // stays at its last value, 12.
  EXPECT_NEAR(animator->NormalizedTime(), 1.5f, 1e-4f);
  EXPECT_EQ(road->m_curLength, 12);
  // The calls at 0 and 1.5 seconds come once each, although the time runs on past the end.
  EXPECT_THAT(road->rings, ElementsAre("unlock", "unlock"));

  // Halfway in, and standing still; unknown states and layers change nothing.
  animator->speed = 0;
  // Half of two seconds is one second, hence 6 again. The field stood at 12, so the pose is
  // applied even at speed 0.
  animator->Play("unlock", 0, 0.5f);
  animator->Play("missing");
  // An unknown state is ignored without an error, but an unknown layer throws.
  EXPECT_THROW(animator->Play("unlock", 1), Error);
  StepFrames(3);
  EXPECT_NEAR(road->m_curLength, 6, 1e-4f);
  EXPECT_EQ(animator->GetCurrentStateInfo().normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, ACallMayChangeTheStateAndADisabledAnimatorStandsStill) {
  road->play_on_ring = true;
  animator->Play("unlock");
  StepFrames();
  // The call at time 0 comes in the first frame. The name is noted before the switch, hence
  // "unlock".
  EXPECT_THAT(road->rings, ElementsAre("unlock"));
  EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("idle"));
  EXPECT_EQ(road->m_curLength, 0);  // The call came before the pose, which the new state skips.

  animator->SetEnabled(false);
  const float time = animator->NormalizedTime();
  StepSeconds(1);
  EXPECT_EQ(animator->NormalizedTime(), time);
}

TEST_F(AnimatorTest, AnOverrideControllerPlaysItsClipsInTheStatesOfTheOneItWraps) {
  const Ref<AnimatorOverrideController> swapped = New<AnimatorOverrideController>(controller);
  ASSERT_EQ(swapped->GetOverrides().size(), 2u) << "idle and unlock; run has no clip";
  const Ref<AnimationClip> unlock = controller->states[2].clip;
  const Ref<AnimationClip> quick = New<AnimationClip>();
  quick->length = 0.5f;
  // The second pair replaces a clip that the controller does not use, which must do no harm.
  swapped->ApplyOverrides({{unlock, quick}, {New<AnimationClip>(), quick}});
  EXPECT_EQ(swapped->ClipFor(unlock), quick);
  EXPECT_EQ(swapped->ClipFor(controller->states[0].clip), controller->states[0].clip);
  animator->SetOverrideController(swapped);
  // The wrapped controller is still the one reported, not the override.
  EXPECT_EQ(animator->Controller(), controller);
  animator->Play("unlock");
  EXPECT_EQ(animator->CurrentClip(), quick);
  EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().length, 0.5f);
  // Setting a plain controller drops the override, so "unlock" plays its own clip again.
  animator->SetController(controller);
  EXPECT_FALSE(animator->OverrideController());
  animator->Play("unlock");
  EXPECT_EQ(animator->CurrentClip(), unlock);
}

}  // namespace
}  // namespace tarvex::testing
