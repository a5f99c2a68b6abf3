/*
 * Checks the chapter cameras, which shift and scale the projection so that a look-at point stays
 * in the middle of the picture while the camera itself stands still. DungeonCamera finds its scene
 * objects, builds the matrix from the look-at point and m_size, and hands it to the camera's
 * add-on data, from which the picture is drawn. Player paths, timeline signals, a stored position
 * and size changes from script all act through those two inputs. MiniMapCamera switches the same
 * kind of view on and off, and DungeonProjCamera instead moves its own object behind the player.
 */
#include "world/scenes/dungeon_camera.h"

#include "platform/animation/playable_director.h"
#include "render/fixture/render_fixture.h"
#include "script_host/session/global_data_mgr.h"
#include "support/hosted_script.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

using render::kBlue;
using render::kRed;
using ::testing::ElementsAre;

Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name) {
  return SceneObject::Create(std::move(name), Ref<Transform>(&parent->GetTransform()));
}

// The projection is passed in apart from the camera, so that an overriding matrix can be tested
// with the camera's own view. The result runs from -1 to 1 across the picture, with (0, 0) in its
// middle.
Vector2 Ndc(const Matrix4x4& projection, const Camera& camera, const Vector3& world) {
  const Vector4 clip = projection * camera.WorldToCameraMatrix() * Vector4(world, 1);
  return Vector2(clip) / clip.w;
}

::testing::AssertionResult MatrixNear(const Matrix4x4& actual, const Matrix4x4& expected) {
  // The first index is the column, as glm stores matrices. The first pair more than 1e-4 apart
  // ends the search and is the only one reported.
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (std::abs(actual[c][r] - expected[c][r]) > 1e-4f) {
        return ::testing::AssertionFailure()
               << "differs at column " << c << ", row " << r << ": " << actual[c][r] << " against " << expected[c][r];
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A chapter group as the scene data lays it out: the camera at the origin looking along +z with its "LookAtPoint",
// and beside it the "Background" and the player "DynamicsGroup/Player".
class ChapterCameraTest : public render::RenderTest {
 protected:
  ChapterCameraTest() {
    group = SceneObject::Create("Chapter");
    camera = AddCamera();
    camera->GetTransform().SetParent(Ref<Transform>(&group->GetTransform()));
    // The names and the nesting matter, as the component finds these objects by itself; the first
    // test checks that it gets exactly these.
    lookAt = Ref<Transform>(&Child(Ref<SceneObject>(&camera->GetSceneObject()), "LookAtPoint")->GetTransform());
    lookAt->SetPosition({0, 0, 20});
    background = Ref<Transform>(&Child(group, "Background")->GetTransform());
    player = Ref<Transform>(&Child(Child(group, "DynamicsGroup"), "Player")->GetTransform());
  }

  // Kept out of the constructor because adding the component already reads the stored player
  // position, and some tests have to arrange the scene before that.
  Ref<DungeonCamera> Add() { return camera->GetSceneObject().AddComponent<DungeonCamera>(); }

  // The script host is up before the constructor's body creates any object, since members are
  // initialised first.
  testing::HostedScript script{&RegisterTypes};
  Ref<SceneObject> group;
  Ref<Camera> camera;
  Ref<Transform> lookAt;
  Ref<Transform> background;
  Ref<Transform> player;
};

TEST_F(ChapterCameraTest, StartFindsTheSceneAndPlacesTheBackgroundToFillTheView) {
  const Ref<DungeonCamera> chapter = Add();
  testing::StepFrames();
  EXPECT_EQ(chapter->m_camera, camera);
  EXPECT_EQ(chapter->m_lookatPoint, lookAt);
  EXPECT_EQ(chapter->m_background, background);
  EXPECT_EQ(chapter->m_Player, player);
  EXPECT_TRUE(chapter->m_additionalCameraData);
  // 50 / tan(30 degrees)
  EXPECT_NEAR(background->Position().z, 86.60254f, 1e-3);
  EXPECT_TRUE(chapter->CheckLegal());
  // The static action must be bound to this very component, so that a path sent through it arrives
  // at OnPlayerMove.
  EXPECT_EQ(DungeonCamera::OnPlayerMoveAct.Id(), Bind(chapter.Get(), &DungeonCamera::OnPlayerMove).Id());
}

TEST_F(ChapterCameraTest, TheProjectionCentresTheLookAtPointAndZoomsBySize) {
  const Ref<DungeonCamera> chapter = Add();
  testing::StepFrames();
  // On the axis, at size 50, it is the camera's own perspective.
  EXPECT_TRUE(MatrixNear(chapter->GetMatrixP(), camera->ProjectionMatrix()));
  // The scale goes with 50 / m_size, so halving the size to 25 doubles both diagonal entries.
  chapter->m_size = 25;
  const Matrix4x4 doubled = chapter->GetMatrixP();
  EXPECT_NEAR(doubled[0][0], 2 * camera->ProjectionMatrix()[0][0], 1e-4);
  EXPECT_NEAR(doubled[1][1], 2 * camera->ProjectionMatrix()[1][1], 1e-4);

  for (const Vector3& point : {Vector3(3, 2, 20), Vector3(-5, 4, 40)}) {
    chapter->m_size = 50;
    lookAt->SetPosition(point);
    EXPECT_NEAR(glm::length(Ndc(chapter->GetMatrixP(), *camera, point)), 0, 1e-4) << point.x;
    chapter->m_size = 25;
    // The size must scale about the look-at point and not about the camera's axis, or a point off
    // the axis would leave the middle when zoomed.
    EXPECT_NEAR(glm::length(Ndc(chapter->GetMatrixP(), *camera, point)), 0, 1e-4) << point.x;
  }
  // The size is a divisor, so zero throws instead of giving an infinite matrix. Set directly from
  // C++ it is not refused until the matrix is built.
  chapter->m_size = 0;
  EXPECT_THROW(chapter->GetMatrixP(), Error);
  chapter->m_size = 50;
  // The line from the origin through (1, 1, 2) gains 2 in z per step and the plane stands at z =
  // 10, so it is met after 5 steps, at (5, 5, 10).
  EXPECT_EQ(DungeonCamera::GetIntersectWithLineAndPlane({0, 0, 0}, {1, 1, 2}, {0, 0, -1}, {0, 0, 10}),
            Vector3(5, 5, 10));
  // A line parallel to the plane has no single meeting point, and in the next case a zero
  // direction gives no line at all.
  EXPECT_THROW(DungeonCamera::GetIntersectWithLineAndPlane({}, {1, 0, 0}, {0, 0, -1}, {0, 0, 10}), Error);
  EXPECT_THROW(DungeonCamera::GetIntersectWithLineAndPlane({}, {}, {0, 0, -1}, {0, 0, 10}), Error);
  // Behind the camera, too far to the side, or at the camera itself, it falls back on the camera's own.
  for (const Vector3& point : {Vector3(0, 0, -20), Vector3(20, 0, 10), Vector3()}) {
    lookAt->SetPosition(point);
    EXPECT_FALSE(chapter->CheckLegal());
    EXPECT_TRUE(MatrixNear(chapter->GetMatrixP(), camera->ProjectionMatrix()));
  }
}

TEST_F(ChapterCameraTest, ThePictureMovesToPutTheLookAtPointInTheMiddle) {
  AddQuad(kRed, {2, 1.5f, 10}, 0.5f);
  EXPECT_TRUE(testing::ColorNear(Draw().Center(), kBlue));
  // The point is moved onto the quad before the component is added, and the camera is not touched,
  // so only the projection can bring the red to the middle.
  lookAt->SetPosition({2, 1.5f, 10});
  Add();
  testing::StepFrames();
  const testing::Picture picture = Draw();
  EXPECT_TRUE(testing::ColorNear(picture.Center(), kRed));
  // Without the add-on the camera keeps its own projection.
  camera->GetSceneObject().GetComponent<DungeonCamera>()->m_additionalCameraData = {};
  // With its reference to the add-on cleared, the component can no longer write its matrix there,
  // and the camera's own one set here stays for the next draw.
  AddOn(camera).OverrideProjectionMatrix(camera->ProjectionMatrix(), false);
  EXPECT_TRUE(testing::ColorNear(Draw().Center(), kBlue));
}

TEST_F(ChapterCameraTest, ThePlayersPathTweensTheLookAtPointWithinItsBox) {
  const Ref<DungeonCamera> chapter = Add();
  testing::StepFrames();
  lookAt->SetPosition({5, 5, 5});
  // Only the end of the path shows in the result. The shift of (-1, -8, -2) seen in the one-point
  // path below would take (20, 30, -5) to (19, 22, -7), which the box holds to (16, 14, 0).
  DungeonCamera::OnPlayerMoveAct({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {20, 30, -5}});
  // Still under way after 1.5 seconds, while the single point below is reached within 1.05, so the
  // length of the tween depends on the path.
  testing::StepSeconds(1.5);
  EXPECT_NE(lookAt->Position(), Vector3(16, 14, 0));
  testing::StepSeconds(1.6);
  EXPECT_EQ(lookAt->Position(), Vector3(16, 14, 0));
  chapter->OnPlayerMove({{4, 12, 5}});
  testing::StepSeconds(1.05);
  // Inside the box only the shift applies: (4, 12, 5) less (1, 8, 2) is (3, 4, 3).
  EXPECT_EQ(lookAt->Position(), Vector3(3, 4, 3));
  // An empty path has no last point to move to.
  EXPECT_THROW(chapter->OnPlayerMove({}), Error);
}

TEST_F(ChapterCameraTest, ASizeChangeStepsEachFrameAndLandsExactly) {
  const Ref<DungeonCamera> chapter = Add();
  testing::StepFrames();
  int done = 0;
  std::vector<float> sizes;
  chapter->PushOrPullCameraFieldSize(40, 1, [&done] { ++done; });
  // Read before any frame is stepped: the call itself already takes the first step.
  sizes.push_back(chapter->m_size);
  // The bound of 40 ends the loop if the callback never comes; the count of 30 sizes then fails
  // the test.
  for (int i = 0; i < 40 && done == 0; ++i) {
    testing::StepFrames();
    sizes.push_back(chapter->m_size);
  }
  ASSERT_EQ(sizes.size(), 30u);
  // A second is 30 steps, so going from 50 to 40 takes 10 / 30 = 1/3 each. After 29 steps 40 1/3
  // is left, and the last step sets 40 itself, with no rounding error carried over.
  EXPECT_NEAR(sizes[0], 50 - 1.0f / 3, 1e-4);
  EXPECT_NEAR(sizes[28], 40 + 1.0f / 3, 1e-3);
  EXPECT_EQ(sizes[29], 40);
  EXPECT_EQ(done, 1);
  // No positive duration lands at once, still calling back.
  chapter->PushOrPullCameraFieldSize(60, 0, [&done] { ++done; });
  EXPECT_EQ(chapter->m_size, 60);
  EXPECT_EQ(done, 2);
}

TEST_F(ChapterCameraTest, ASizeOfZeroIsRefusedWhereItIsSet) {
  const Ref<DungeonCamera> chapter = Add();
  const Ref<MiniMapCamera> mini = SceneObject::Create("Mini")->AddComponent<MiniMapCamera>();
  testing::StepFrames();
  script.Set("chapter", chapter);
  script.Set("mini", mini);
  for (const char* set :
       {"chapter.m_size = 0", "chapter.m_size = -2", "mini.m_size = 0", "chapter:PushOrPullCameraFieldSize(0, 1)"}) {
    // The script gets the error at the assignment, and the field keeps its old value, as the
    // checks for 50 show. Otherwise the fault would only surface later, when a frame builds the
    // matrix.
    EXPECT_THAT(script.ErrorOf(set), ::testing::HasSubstr("above 0")) << set;
  }
  EXPECT_EQ(chapter->m_size, 50);
  EXPECT_EQ(mini->m_size, 50);
  script.Run("chapter.m_size = 20");
  EXPECT_EQ(chapter->m_size, 20);
  testing::LogCapture log;
  testing::StepFrames(2);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

TEST_F(ChapterCameraTest, TheStoredPlayerPositionIsTakenOnlyWhenWhole) {
  // A y of 0 makes the position incomplete: it is neither applied nor cleared. PlayerPos is static
  // and would carry over into other tests, but the second half uses it up.
  host::GlobalDataMgr::PlayerPos = {3, 0, 4};
  Add();
  EXPECT_EQ(host::GlobalDataMgr::PlayerPos, Vector3(3, 0, 4));
  EXPECT_EQ(lookAt->LocalPosition(), Vector3(0, 0, 20));
  camera->GetSceneObject().GetComponent<DungeonCamera>()->Destroy();
  host::GlobalDataMgr::PlayerPos = {3, 2, 4};
  Add();
  // Taking the position resets it to zero, so it is applied once. No frame is stepped here, so
  // this happens while the component is being added.
  EXPECT_EQ(host::GlobalDataMgr::PlayerPos, Vector3());
  EXPECT_EQ(lookAt->LocalPosition(), Vector3(3, 2, 4));
  EXPECT_EQ(player->Position(), Vector3(3, 2, 4));
}

TEST_F(ChapterCameraTest, TheChapterTimelineSignalsRaiseTheirScriptEvents) {
  const Ref<PlayableDirector> timeline = camera->GetSceneObject().AddComponent<PlayableDirector>();
  timeline->duration = 2;
  // The signals are listed against their order in time, and must still fire by time: true at 0.5
  // shows the level name, false at 1.5 finishes.
  timeline->signals = {{.time = 1.5f, .method = "OnTimelineEventCallback", .argument = false},
                       {.time = 0.5f, .method = "OnTimelineEventCallback", .argument = true}};
  const Ref<DungeonCamera> chapter = Add();
  testing::StepFrames();
  player->SetPosition({7, 8, 9});
  chapter->PlayTimeLine();
  testing::StepSeconds(1);
  EXPECT_THAT(script.TakeEvents(), ElementsAre("SHOW_CHAPTER_LEVEL_NAME"));
  // At 1 second only the first signal has come, and the look-at point is not yet following the
  // player.
  EXPECT_FALSE(chapter->bFollowRole);
  testing::StepSeconds(1);
  EXPECT_THAT(script.TakeEvents(), ElementsAre("CHAPTER_TIMELINE_FINISHED"));
  EXPECT_TRUE(chapter->bFollowRole);
  // Finishing puts the point on the player's exact position, without the shift that OnPlayerMove
  // applies.
  EXPECT_EQ(lookAt->Position(), Vector3(7, 8, 9));
  EXPECT_FALSE(timeline->IsPlaying());
}

TEST_F(ChapterCameraTest, TheMiniMapSwitchesBetweenTheShiftedViewAndItsOwn) {
  const Ref<MiniMapCamera> mini = SceneObject::Create("Mini")->AddComponent<MiniMapCamera>();
  // The mini map sits on an object of its own, so its references are filled in by hand, and the
  // background stands at the distance for size 50.
  mini->m_camera = camera;
  mini->m_lookatPoint = lookAt;
  mini->m_background = background;
  mini->m_additionalCameraData = Ref<render::HybridAdditionalCameraData>(&AddOn(camera));
  background->SetPosition({0, 0, 86.60254f});
  lookAt->SetPosition({3, 2, 20});
  mini->isSmallMap = true;
  testing::StepFrames();
  EXPECT_TRUE(AddOn(camera).overrideProjectionMatrix());
  EXPECT_NEAR(glm::length(Ndc(AddOn(camera).projectionMatrix(), *camera, {3, 2, 20})), 0, 1e-4);
  mini->isSmallMap = false;
  testing::StepFrames();
  EXPECT_TRUE(MatrixNear(AddOn(camera).projectionMatrix(), camera->ProjectionMatrix()));
  // The override stays on when the small map is off; only the matrix changes back to the camera's
  // own.
  EXPECT_TRUE(AddOn(camera).overrideProjectionMatrix());
}

TEST_F(ChapterCameraTest, TheFixedDistanceCameraWaitsForThePlayerThenKeepsBehindIt) {
  const Ref<SceneObject> eye = SceneObject::Create("Proj");
  eye->GetTransform().SetPosition({1, 1, 1});
  const Ref<DungeonProjCamera> proj = eye->AddComponent<DungeonProjCamera>();
  testing::StepFrames();
  // The fixture's object is merely named "Player". The lookup goes by tag, finds none, and leaves
  // the camera where it was.
  EXPECT_EQ(eye->GetTransform().Position(), Vector3(1, 1, 1));
  const Ref<SceneObject> hero = SceneObject::Create("Hero");
  hero->SetTag("Player");
  hero->GetTransform().SetPosition({4, 0, 2});
  // The player appears after the first frame, so the search has to go on until it succeeds.
  testing::StepFrames();
  EXPECT_EQ(proj->player, hero);
  // It takes over x and y and stays 100 behind in z: 2 - 100 = -98.
  EXPECT_EQ(eye->GetTransform().Position(), Vector3(4, 0, -98));
}

}  // namespace
}  // namespace tarvex::world
