/*
 * Drives sprite characters through FrameAniManager and checks the slots they fill, the states they
 * report and the walks they make. The fixture's helpers create a character and read its player's
 * slots and mirroring back. Sprites arrive some time after a create or a state switch, so a test
 * calls content.Settle() before it reads slots, and it moves time on itself with StepFrames or
 * StepSeconds. The facing test needs no content and calls WalkingStateFor directly.
 */
#include "world/worldmap/frame_animation.h"

#include <limits>

#include "platform/graphics/components/sprite_renderer.h"
#include "world/worldmap/frame_ani_way_point.h"
#include "world/worldmap/frame_animator.h"
#include "world_fixture.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAreArray;
using enum FrameAniState;

class FrameAnimationTest : public WorldContentTest {
 protected:
  // The path is fixed to "hero" and only the name varies, so a second call with the same name gets
  // null as long as the first entry is registered.
  FrameAniHandle Create(FrameAniState state, int images, int slots, std::string name = "hero") {
    return FrameAniManager::Instance()->CreatAnFrameAni("hero", std::move(name), state, images, slots, {0, 0, 0}, 1);
  }
  // An empty slot is listed as "", so one comparison covers the order, the repeats and the gaps.
  static std::vector<std::string> Shown(const FrameAniHandle& control) {
    std::vector<std::string> names;
    for (const Ref<Sprite>& sprite : control->MFrameAnimator()->Frames()) names.push_back(sprite ? sprite->Name() : "");
    return names;
  }
  // Mirroring is a flag of the renderer and not part of the slots: a left and a right state show
  // the same sprite names.
  static bool Mirrored(const FrameAniHandle& control) {
    return control->MFrameAnimator()->GetSceneObject().GetComponent<SpriteRenderer>()->flipX;
  }
};

TEST_F(FrameAnimationTest, SlotsRepeatTheImagesInTurn) {
  const FrameAniHandle three = Create(LeftIdle, 3, 15);
  content.Settle();
  EXPECT_THAT(Shown(three),
              ElementsAreArray({"1", "2", "3", "1", "2", "3", "1", "2", "3", "1", "2", "3", "1", "2", "3"}));
  // The player starts on the first slot and steps once per fifteenth of a second.
  const Ref<SpriteRenderer> renderer = three->MFrameAnimator()->GetSceneObject().GetComponent<SpriteRenderer>();
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    // A frame of 1/14 s is a little longer than a slot of 1/15 s, so each one passes one slot
    // border. Three frames make 3/14 * 15 = 3.2 slots, which ends on slot 3, again image "1".
    testing::StepFrames(1, 1.0 / 14);
    seen.push_back(renderer->sprite->Name());
  }
  EXPECT_THAT(seen, ElementsAreArray({"2", "3", "1"}));
  // A frame index that scripts or scene data put outside the slots is brought back inside them.
  for (const int index : {-7, std::numeric_limits<int>::max()}) {
    // Adding one to the largest int would overflow, so this value cannot simply be stepped and
    // then wrapped.
    three->MFrameAnimator()->currentFrameIndex = index;
    testing::StepFrames(1, 1.0 / 14);
    const int now = three->MFrameAnimator()->currentFrameIndex;
    EXPECT_TRUE(now >= 0 && now < 15) << index << " became " << now;
    EXPECT_EQ(renderer->sprite, three->MFrameAnimator()->Frames()[static_cast<std::size_t>(now)]) << index;
  }

  const FrameAniHandle two =
      FrameAniManager::Instance()->CreatAnFrameAni("hero", "second", LeftRun, 2, 15, {0, 0, 0}, 1);
  content.Settle();
  for (int slot = 0; slot < 15; ++slot) EXPECT_EQ(Shown(two)[slot], slot % 2 == 0 ? "1" : "2") << slot;

  // A state without sprites has only empty slots, which do not start a stopped player.
  const FrameAniHandle none = Create(FrontIdle, 3, 3, "unseen");
  content.Settle();
  EXPECT_THAT(Shown(none), ElementsAreArray({"", "", ""}));
  FrameAnimator& player = *none->MFrameAnimator();
  player.Stop();
  player.SetFrames(player.Frames());
  EXPECT_FALSE(player.Enabled());
  // The same call with filled slots enables the player again; no separate start is needed after
  // Stop.
  player.SetFrames(two->MFrameAnimator()->Frames());
  EXPECT_TRUE(player.Enabled());
}

TEST_F(FrameAnimationTest, RightStatesMirrorTheLeftSpritesAndOnlyTheNewestLoadShows) {
  const FrameAniHandle hero = Create(BackIdle, 3, 3);
  content.Settle();
  ASSERT_TRUE(hero->FrameAniSwitchState(RightIdle));
  content.Settle();
  EXPECT_THAT(Shown(hero), ElementsAreArray({"1", "2", "3"}));
  EXPECT_TRUE(Mirrored(hero));
  // The switch records the state it left, here the one given to Create.
  EXPECT_EQ(hero->MFrameAniSm()->MFrameData().lastState, BackIdle);

  // A switch straight after another: the later state wins, however the loads finish.
  hero->FrameAniSwitchState(LeftWalk);
  // There is no Settle between the two switches, so the sprites of LeftWalk may still be on their
  // way when FrontWalk is asked for.
  hero->FrameAniSwitchState(FrontWalk);
  content.Settle();
  // RightIdle had set the flag, so this also shows that a later switch clears it.
  EXPECT_FALSE(Mirrored(hero));
  EXPECT_EQ(hero->MFrameAniSm()->MFrameData().curSpritState, FrontWalk);
  EXPECT_TRUE(hero->FrameAniSwitchState(FrontWalk));  // the current state only warns
}

TEST_F(FrameAnimationTest, TheRegistryKeepsNamesUniquePerPath) {
  const FrameAniHandle first = Create(BackIdle, 3, 20);
  ASSERT_TRUE(first);
  // Of the 20 slots asked for 15 remain, and the rate is held to the same number.
  EXPECT_EQ(first->MFrameAnimator()->framerate, 15);
  EXPECT_EQ(first->MFrameAniSm()->MFrameData().frameCnt, 15);
  EXPECT_EQ(Create(BackIdle, 3, 3), nullptr);
  // Path and name together form the key, so "hero" is still free under another path.
  EXPECT_TRUE(FrameAniManager::Instance()->CreatAnFrameAni("other", "hero", BackIdle, 3, 3, {}, 1));

  // The reference is taken before the deletion, because the handle has no player afterwards
  // through which to reach the object.
  const Ref<SceneObject> object(&first->MFrameAnimator()->GetSceneObject());
  FrameAniManager::Instance()->DeleteAnFrameAni("hero", "hero");
  EXPECT_FALSE(first->MFrameAnimator());
  EXPECT_TRUE(object);  // deleting leaves the object
  EXPECT_FALSE(FrameAniManager::Instance()->SwitchAnFrameAniState("hero", "hero", LeftIdle));
  // The deletion has freed the name, so the call that returned null above now succeeds.
  EXPECT_TRUE(Create(BackIdle, 3, 3));
}

// The result depends on the present facing as well as on the leg: towards +z, RightIdle gives
// RightWalk, LeftIdle gives LeftWalk and BackIdle gives BackWalk. A leg straight behind is not
// answered with a half turn: BackIdle towards -z gives RightWalk, not FrontWalk.
TEST(FrameAniFacingTest, LegsTurnInSteps) {
  struct Case {
    FrameAniState now;
    Vector3 leg;
    FrameAniState walking;
  };
  for (const Case& c :
       {Case{RightIdle, {1, 0, 0}, RightWalk}, Case{RightIdle, {0, 0, 1}, RightWalk},
        Case{LeftIdle, {0, 0, 1}, LeftWalk}, Case{BackIdle, {0, 0, 1}, BackWalk}, Case{BackIdle, {0, 0, -1}, RightWalk},
        Case{FrontIdle, {0, 0, -1}, FrontWalk}, Case{FrontIdle, {1, 0, 0}, RightWalk}}) {
    EXPECT_EQ(WalkingStateFor(static_cast<int>(c.now), {}, c.leg), static_cast<int>(c.walking))
        << FrameAniStateName(c.now) << " towards " << c.leg.x << ", " << c.leg.z;
  }
  // A leg one degree clockwise of the facing already turns a step.
  const float one = glm::radians(1.0f);
  // The leg is about (0.017, 0, 1.0). Exactly +z would keep BackWalk; the small +x part is enough
  // to change the result.
  EXPECT_EQ(WalkingStateFor(static_cast<int>(BackIdle), {}, {std::sin(one), 0, std::cos(one)}),
            static_cast<int>(RightWalk));
}

TEST_F(FrameAnimationTest, WalksCallBackOnceAndRefuseToBeInterrupted) {
  const FrameAniHandle hero = Create(BackIdle, 3, 3);
  int done = 0;
  int refused = 0;
  // A walk without points is refused, and its callback must not run either.
  EXPECT_FALSE(hero->FrameAniSwitchWayPoint({}, {[&] { ++refused; }}));
  ASSERT_TRUE(hero->FrameAniSwitchWayPoint({{0, 0, 2}}, {[&] { ++done; }}));
  EXPECT_EQ(hero->GetCurrentFrameAniState(), BackWalk);
  EXPECT_FALSE(hero->FrameAniSwitchWayPoint({{5, 0, 0}}, {[&] { ++refused; }}));
  // The leg of two units takes about one second, so the checks at 0.9 s and 1.1 s enclose the
  // arrival.
  testing::StepSeconds(0.9);
  EXPECT_EQ(done, 0);
  testing::StepSeconds(0.2);
  EXPECT_EQ(done, 1);
  const Transform& transform = hero->MFrameAnimator()->GetTransform();
  EXPECT_NEAR(glm::distance(transform.Position(), {0, 0, 2}), 0, 1e-3f);

  // The next walk calls only its own callbacks.
  ASSERT_TRUE(hero->FrameAniSwitchWayPoint({{2, 0, 2}}, {[&] { done += 10; }}));
  EXPECT_EQ(hero->GetCurrentFrameAniState(), RightWalk);
  testing::StepSeconds(1.2);
  // 1 from the first walk and 10 from the second; a repeated first callback would make it 12.
  EXPECT_EQ(done, 11);
  EXPECT_EQ(refused, 0);
}

}  // namespace
}  // namespace tarvex::world
