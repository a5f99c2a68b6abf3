/*
 * Walks figures along a street and checks where they stop, which way they face and which animation
 * plays. SetMoveTarget works out a destination short of the target and starts the run, frames
 * carry the figure there, and arrival returns it to idle and raises onReachTarget. The last test
 * joins three components: MoveStopCallback notices that the camera has come to rest, TownManager
 * hears of it, and the player walks to the camera's x. Everything stands directly under the
 * street, so positions are compared as local ones.
 */
#include "world/scenes/town_movers.h"

#include "platform/animation/skeleton_animation.h"
#include "platform/graphics/components/camera.h"
#include "support/hosted_script.h"
#include "support/support.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;

// A town street: the figures stand in "Street", each a skeleton with "ready" and "run" whose drawing is the child
// "Sprite"; the camera is watched by a MoveStopCallback.
class TownTest : public ::testing::Test {
 protected:
  // The skeleton and the sprite are handed over before any frame passes, because the actor already
  // plays "ready" in its first one.
  Ref<ActorMove> Figure(std::string name, const Vector3& at) const {
    const Ref<SceneObject> figure = SceneObject::Create(std::move(name), Ref<Transform>(&street->GetTransform()));
    figure->GetTransform().SetLocalPosition(at);
    const Ref<SkeletonAnimation> skeleton = figure->AddComponent<SkeletonAnimation>();
    skeleton->animations = {{"ready", 1}, {"run", 0.5f}};
    const Ref<ActorMove> actor = figure->AddComponent<ActorMove>();
    actor->m_Animation = skeleton;
    actor->m_SpriteContainer =
        Ref<Transform>(&SceneObject::Create("Sprite", Ref<Transform>(&figure->GetTransform()))->GetTransform());
    return actor;
  }

  // Reads track 1, where the actor's animations play, and gives an empty name when that track has
  // none.
  static std::string Playing(const Ref<ActorMove>& actor) {
    const auto entry = actor->m_Animation->GetCurrent(1);
    return entry ? entry->animation : "";
  }

  testing::HostedScript script{&RegisterTypes};
  Ref<SceneObject> street = SceneObject::Create("Street");
};

TEST_F(TownTest, AFigureWalksToItsTargetFacingItsWayAlsoWhenItsDepthFollowsItsHeight) {
  const Ref<ActorMove> hero = Figure("Hero", {4, 0, 0});
  testing::StepFrames();
  EXPECT_EQ(Playing(hero), "ready");
  script.Set("hero", hero);
  script.Run(R"lua(
    reached = 0
    hero.zCoordAdjust = function(y) return y * 0.5 end
    hero.onReachTarget:Add(function(actor) reached = reached + 1; who = actor end)
    assert(hero:SetMoveTarget(Native.Engine.Vector3(0, 2, 0), 1))
  )lua");
  EXPECT_EQ(hero->state, "moving");
  EXPECT_EQ(Playing(hero), "run");
  // The hero comes from x = 4, so it stops at 0 + 1 = 1. Its height is the target's 2, and
  // zCoordAdjust makes the depth 2 * 0.5 = 1 in place of the target's 0.
  EXPECT_EQ(hero->mVec2RunDest, Vector3(1, 2, 1)) << "1 short, on its side, as deep as its height";
  testing::StepFrames();
  EXPECT_EQ(hero->GetFaceTo(), "left");
  // Facing left is drawn by mirroring: the sprite child gets a negative x scale.
  EXPECT_LT(hero->m_SpriteContainer->LocalScale().x, 0);
  const Vector3 on_way = hero->GetTransform().LocalPosition();
  EXPECT_FLOAT_EQ(on_way.z, on_way.y * 0.5f);

  testing::StepSeconds(1);
  EXPECT_EQ(hero->state, "idle");
  EXPECT_EQ(Playing(hero), "ready");
  EXPECT_EQ(script.Eval<int>("reached"), 1);
  EXPECT_TRUE(script.Eval<bool>("who == hero"));
  EXPECT_LT(glm::length(hero->GetTransform().LocalPosition() - Vector3(1, 2, 1)), 0.01f);

  // Back to the right, and a walk that ends at once.
  EXPECT_TRUE(hero->SetMoveTarget(Vector3(6, 2, 0), 0));
  testing::StepFrames();
  EXPECT_EQ(hero->GetFaceTo(), "right");
  // A target 0.005 away counts as already reached, so the call returns false and the walk to (6,
  // 2) goes on.
  EXPECT_FALSE(hero->SetMoveTarget(hero->GetTransform().LocalPosition() + Vector3(0.005f, 0, 0), 0));
  EXPECT_EQ(hero->state, "moving") << "a refused target changes nothing";
  hero->Reset();
  testing::StepSeconds(1);
  EXPECT_EQ(hero->state, "idle");
  EXPECT_EQ(script.Eval<int>("reached"), 1) << "a reset drops the subscribers and raises nothing";
}

TEST_F(TownTest, FiguresKeepTheirDistanceAndFaceTargetsToTheirSide) {
  const Ref<ActorMove> hero = Figure("Hero", {0, 0, 0});
  const Ref<ActorMove> guard = Figure("Guard", {10, 0, 0});
  EXPECT_TRUE(hero->SetMoveTarget(Ref<SceneObject>(&guard->GetSceneObject())));
  EXPECT_EQ(hero->mVec2RunDest, Vector3(8, 0, 0)) << "2 short, on the near side";
  const Ref<SceneObject> post = SceneObject::Create("Post", Ref<Transform>(&street->GetTransform()));
  post->GetTransform().SetLocalPosition({-6, 0, 0});
  EXPECT_TRUE(hero->SetMoveTarget(post));
  // The post is at -6 and the hero comes from its right, so it stops at -6 + 1 = -5. Before
  // another figure the gap is 2, as above.
  EXPECT_EQ(hero->mVec2RunDest, Vector3(-5, 0, 0)) << "half its own size from a thing that is no figure";

  hero->FaceTo(std::string("left"));
  // The point is 0.0005 to the right, too little to count as a side, so the hero keeps facing
  // left.
  hero->SetFaceTargetInstant({0.0005f, 5, 0});
  EXPECT_EQ(hero->GetFaceTo(), "left") << "straight above is neither side";
  hero->FlashToTargetBack(Ref<SceneObject>(&guard->GetSceneObject()));
  // Two units past the guard at 10, reached at once without a walk, and turned left to look back
  // at it.
  EXPECT_EQ(hero->GetTransform().LocalPosition(), Vector3(12, 0, 0));
  EXPECT_EQ(hero->GetFaceTo(), "left");
  hero->FlashTo({3, 1, 0}, "right");
  EXPECT_EQ(hero->GetTransform().LocalPosition(), Vector3(3, 1, 0));
  EXPECT_EQ(hero->toSetDirection, "right");
  // In front means +x for a figure facing right: 1 + 0.5 = 1.5, with y and z unchanged.
  EXPECT_EQ(hero->GetFrontPosition({1, 1, 1}, 0.5f), Vector3(1.5f, 1, 1));
}

TEST_F(TownTest, ThePlayerWalksToWhereTheCameraStopsOnceForEachStop) {
  const Ref<ActorMove> hero = Figure("Hero", {0, -1, 0});
  const Ref<SceneObject> eye = SceneObject::Create("Camera", Ref<Transform>(&street->GetTransform()));
  const Ref<MoveStopCallback> watcher = eye->AddComponent<MoveStopCallback>();
  watcher->mRigidbody = eye->AddComponent<Camera>();
  const Ref<TownManager> town = street->AddComponent<TownManager>();
  town->mCameraStopCallback = watcher;
  town->mPlayer = hero;
  testing::StepFrames(3);
  EXPECT_EQ(hero->state, "idle") << "a camera that never moved never stops";

  // Moves the camera in ten equal steps, one a frame, then lets one frame pass without a move;
  // that still frame is what counts as the stop. Only movement from frame to frame matters, so a
  // glide need not begin where the last one ended.
  const auto glide = [&](float to_x) {
    for (int i = 1; i <= 10; ++i) {
      eye->GetTransform().SetLocalPosition({to_x * static_cast<float>(i) / 10, 0, -10});
      testing::StepFrames();
      ASSERT_EQ(hero->state, "idle") << "moving, the camera has not stopped";
    }
    testing::StepFrames();
  };
  glide(5);
  EXPECT_EQ(hero->state, "moving");
  // Only x comes from the camera; the hero keeps its own height of -1 and depth of 0.
  EXPECT_EQ(hero->mVec2RunDest, Vector3(5, -1, 0));
  testing::StepSeconds(1);
  EXPECT_EQ(hero->state, "idle");
  testing::StepFrames(5);
  EXPECT_EQ(hero->state, "idle") << "one call for one stop";

  glide(-3);
  EXPECT_EQ(hero->mVec2RunDest, Vector3(-3, -1, 0));
}

}  // namespace
}  // namespace tarvex::world
