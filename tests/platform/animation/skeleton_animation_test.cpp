/*
 * Advances a SkeletonAnimation by chosen frame lengths and checks the track times and the
 * completions it reports. The fixture gives it two short animations and collects the track number
 * of each completion, so the order and the number of reports can be compared at once. The last
 * test leaves time aside and covers the replacement of materials.
 */
#include "platform/animation/skeleton_animation.h"

#include "platform/core/clock.h"
#include "platform/graphics/shading/material.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::ElementsAre;

class SkeletonAnimationTest : public ::testing::Test {
 protected:
  SkeletonAnimationTest() {
    skeleton->animations = {{"idle", 0.5f}, {"attack", 0.55f}};
    skeleton->complete.Add([this](int track) { completions.push_back(track); });
  }

  Ref<SceneObject> object = SceneObject::Create("hero");
  Ref<SkeletonAnimation> skeleton = object->AddComponent<SkeletonAnimation>();
  std::vector<int> completions;
};

// Idle loops every 0.5 s and attack ends at 0.55. At 0.3 s neither is through, at 0.6 both report
// in track order, and at 1.1 idle completes its second pass while the finished attack stays
// silent.
TEST_F(SkeletonAnimationTest, ALoopingTrackReportsEachPassAndAnOnceTrackItsEnd) {
  skeleton->SetAnimation(0, "idle", true);
  skeleton->SetAnimation(2, "attack", false);
  // Tracks may be set with gaps: number 1 lies between two used ones and stays empty.
  EXPECT_FALSE(skeleton->GetCurrent(1));
  StepFrames(1, 0.3);
  EXPECT_TRUE(completions.empty());
  StepFrames(1, 0.3);  // idle at 0.6 and attack done
  EXPECT_THAT(completions, ElementsAre(0, 2));
  StepFrames(1, 0.5);
  EXPECT_THAT(completions, ElementsAre(0, 2, 0));
  EXPECT_EQ(skeleton->GetCurrent(0)->animation, "idle");
}

// At half speed 0.5 s moves the track to 0.25. The second spent disabled adds nothing, and 0.75 s
// more adds 0.375, which makes 0.625 and passes the end at 0.55.
TEST_F(SkeletonAnimationTest, TimeScaleAndDisablingGovernTheTime) {
  skeleton->SetAnimation(0, "attack", false);
  skeleton->timeScale = 0.5f;
  StepFrames(1, 0.5);
  EXPECT_DOUBLE_EQ(skeleton->GetCurrent(0)->time, 0.25);
  skeleton->SetEnabled(false);
  StepFrames(1, 1);
  EXPECT_TRUE(completions.empty());
  skeleton->SetEnabled(true);
  StepFrames(1, 0.75);
  EXPECT_THAT(completions, ElementsAre(0));
}

TEST_F(SkeletonAnimationTest, AHugeTimeScaleReportsALoopOnceAFrameHoweverManyPassesItSpans) {
  skeleton->animations = {{"blink", 0.1f}};
  skeleton->SetAnimation(0, "blink", true);
  skeleton->timeScale = 1e9f;
  int raised = 0;
  skeleton->complete.Add([&raised](int) { ++raised; });
  StepFrames(2);
  EXPECT_EQ(raised, 2) << "about 170 million passes a frame";
  // The time keeps growing over the passes instead of being wrapped into the animation's 0.1 s.
  EXPECT_GT(skeleton->GetCurrent(0)->time, 1e7);
}

// Names are matched by case. A refused call leaves the track as empty as it was.
TEST_F(SkeletonAnimationTest, UnknownAnimationsAndNegativeTracksThrow) {
  EXPECT_EQ(skeleton->FindAnimation("Idle"), nullptr);
  EXPECT_THROW(skeleton->SetAnimation(0, "run", true), std::invalid_argument);
  EXPECT_THROW(skeleton->SetAnimation(-1, "idle", true), std::out_of_range);
  EXPECT_FALSE(skeleton->GetCurrent(0));
}

// A material without an override stands for itself, before the first one is set and again after
// they are cleared.
TEST_F(SkeletonAnimationTest, AMaterialOverrideReplacesAnEarlierOneForItsKey) {
  const Ref<Material> own = Material::DefaultSprite(), first = own->Clone(), second = own->Clone();
  EXPECT_EQ(skeleton->MaterialFor(own), own);
  skeleton->SetMaterialOverride(own, first);
  skeleton->SetMaterialOverride(own, second);
  EXPECT_EQ(skeleton->MaterialOverrideCount(), 1);
  EXPECT_EQ(skeleton->MaterialFor(own), second);
  skeleton->ClearMaterialOverrides();
  EXPECT_EQ(skeleton->MaterialFor(own), own);
}

}  // namespace
}  // namespace tarvex::testing
