#include <optional>

#include "platform/core/clock.h"
#include "platform/graphics/components/line_renderer.h"
#include "world/worldmap/city_path_line_render.h"
#include "world_fixture.h"

namespace tarvex::world {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Optional;

constexpr float kNear = 1e-3f;

// The time at which the action is called, once the frames have run.
struct Stopwatch {
  Action Start() {
    started = Clock::Time();
    return [this] {
      ++calls;
      finished = Clock::Time() - started;
    };
  }
  double started = 0;
  std::optional<double> finished;
  int calls = 0;
};

Vector3 Position(const Ref<SceneObject>& object) { return object->GetTransform().Position(); }

TEST_F(WorldMapTest, RaisesItsEventsInEveryLateFrame) {
  Enter();
  EXPECT_THAT(Events(), Contains("BIG_MAP_RES_LOADED"));
  testing::StepFrames();
  EXPECT_THAT(Events(), ElementsAre("TILEMAP_LATE_UPDATE", "CAMERA_MOVE_END_EVENT"));

  // A second entry loads again and doubles the handlers; leaving takes one pair away.
  Enter();
  Events();
  testing::StepFrames();
  EXPECT_EQ(Events().size(), 4u);
  map.LeaveWorldScene();
  EXPECT_FALSE(map.m_TouchCamera);
  testing::StepFrames();
  EXPECT_FALSE(root);
}

TEST_F(WorldMapTest, TheRoleWalksTheRouteWithTheCameraFollowing) {
  Enter();
  EXPECT_THAT(map.m_CityPathTree->GetShortestPathForTwoPath(4, 3), Optional(ElementsAre(4, 2, 1, 3)));
  const auto way = map.GetWayPoints(4, 3);
  ASSERT_TRUE(way);
  EXPECT_EQ(way->second, 2);
  EXPECT_EQ(way->first.front(), Vector3(10, 5, 0));
  EXPECT_EQ(way->first.back(), Vector3(5, -5, 0));

  role->GetTransform().SetPosition({10, 5, 0});
  Stopwatch walk;
  ASSERT_TRUE(map.MainRolePureMoveWithFlash(4, 3, 0, 5, {}, walk.Start()));
  EXPECT_FALSE(input->Enabled());
  EXPECT_TRUE(map.bFocusMode);
  testing::StepSeconds(1);
  // Five units along: at the junction of paths 4 and 2, with the camera over it.
  EXPECT_NEAR(glm::distance(Position(role), {5, 5, 0}), 0, 0.1f);
  EXPECT_NEAR(camera->GetTransform().Position().x, touch_camera->ClampToBoundaries(Position(role), true).x, kNear);
  EXPECT_EQ(camera->GetTransform().Position().z, -10);
  EXPECT_THAT(Events(), Contains("CAMERA_MOVE_EVENT"));
  testing::StepSeconds(2.1);
  ASSERT_TRUE(walk.finished);
  EXPECT_NEAR(*walk.finished, 3, 0.05);
  EXPECT_EQ(Position(role), Vector3(5, -5, 0));
  EXPECT_FALSE(map.bFocusMode);
  EXPECT_FALSE(input->Enabled());  // the scripts switch it on again

  // A walk started by the callback of the one before keeps its focus.
  bool again = false;
  ASSERT_TRUE(map.MainRolePureMoveWithFlash(3, 1, 0, 5, {},
                                            [&] { again = map.MainRolePureMoveWithFlash(1, 3, 0, 5, {}, {}); }));
  testing::StepSeconds(2.1);
  EXPECT_TRUE(again);
  EXPECT_TRUE(map.bFocusMode);

  // A role destroyed in mid-walk ends the walk, and the camera no longer follows whoever comes next.
  Destroy(role);
  testing::StepFrames(2);
  EXPECT_FALSE(map.bFocusMode);
  map.LeaveWorldScene();
}

TEST_F(WorldMapTest, ARootWithoutItsCameraIsAnError) {
  EXPECT_THROW(map.EnterWorldScene(SceneObject::Create("Bare"), unlocked), MissingReferenceError);
  EXPECT_FALSE(map.m_TouchCamera);
  Enter();
}

TEST_F(WorldMapTest, CitiesBeyondTheFlashDistanceAreFlashedTo) {
  Enter();
  Stopwatch flash;
  ASSERT_TRUE(map.MainRolePureMoveWithFlash(1, 5, 0, 1, {}, flash.Start()));
  EXPECT_FALSE(role->GetTransform().Find("Root")->GetSceneObject().ActiveSelf());
  testing::StepSeconds(1.5);
  ASSERT_TRUE(flash.finished);
  EXPECT_NEAR(*flash.finished, 1.31, 0.05);
  EXPECT_EQ(Position(role), Vector3(10, 0, 0));
  EXPECT_TRUE(role->GetTransform().Find("Root")->GetSceneObject().ActiveSelf());
}

TEST_F(WorldMapTest, MovesWithoutARouteFailAndTheSameCitySucceedsAtOnce) {
  Enter();
  testing::LogCapture log;
  Stopwatch move;
  EXPECT_FALSE(map.MainRolePureMoveWithFlash(1, 9, 0, 1, {}, move.Start()));
  EXPECT_FALSE(map.MainRolePureMove(9, 1, move.Start()));
  EXPECT_THAT(log.Errors(), Contains(HasSubstr("并没有跟任何路径相连！移动失败")));
  EXPECT_TRUE(input->Enabled());
  EXPECT_FALSE(map.bFocusMode);
  EXPECT_TRUE(map.MainRolePureMove(9, 9, move.Start()));
  EXPECT_EQ(move.calls, 1);

  // The route-only move walks too, and calls back.
  ASSERT_TRUE(map.MainRolePureMove(1, 5, move.Start()));
  testing::StepSeconds(2.1);
  EXPECT_EQ(move.calls, 2);
  EXPECT_EQ(Position(role), Vector3(10, 0, 0));

  // A jump without a sprite sequence moves the role's object.
  map.MainRoleJumpToCity(2, {}, 0, move.Start());
  EXPECT_EQ(Position(role), Vector3(5, 10, 0));
  EXPECT_EQ(move.calls, 3);

  // A walk without a main role is an error that leaves neither focus nor touch behind.
  map.SetTouchable(true);
  map.CreateMainRole({});
  EXPECT_THROW(map.MainRolePureMoveWithFlash(2, 1, 0, 5, {}, move.Start()), MissingReferenceError);
  EXPECT_THROW(map.MainRolePureMove(2, 1, move.Start()), MissingReferenceError);
  EXPECT_FALSE(map.bFocusMode);
  EXPECT_TRUE(input->Enabled());
  EXPECT_EQ(move.calls, 3);
}

TEST_F(WorldMapTest, LeavingInMidWalkStopsTheWalkForGood) {
  Enter();
  Stopwatch walk;
  ASSERT_TRUE(map.MainRolePureMoveWithFlash(1, 5, 0, 5, {}, walk.Start()));
  testing::StepSeconds(1);
  map.LeaveWorldScene();
  EXPECT_FALSE(map.bFocusMode);
  const Vector3 left_at = Position(role);
  testing::StepSeconds(2);
  EXPECT_EQ(walk.calls, 0);
  EXPECT_FALSE(map.bFocusMode);
  EXPECT_EQ(Position(role), left_at);
  EXPECT_FALSE(root);
}

TEST_F(WorldMapTest, AnUnlockMovesInPlaysAndMovesBackEachTime) {
  Enter();
  for (int round = 0; round < 2; ++round) {
    Stopwatch unlock;
    map.ShowLandUnlockAnimator(1, {8, 4, -10}, unlock.Start());
    EXPECT_FALSE(input->Enabled());
    testing::StepSeconds(2.05);
    EXPECT_NEAR(glm::distance(camera->GetTransform().Position(), {8, 4, -10}), 0, kNear);
    EXPECT_TRUE(map.bPlayUnlock);
    EXPECT_TRUE(clouds->GetTransform().Find("zone_cloud_1/sfx_UI_Map_cloud_1")->GetSceneObject().ActiveSelf());
    testing::StepSeconds(3.2);
    ASSERT_TRUE(unlock.finished) << "round " << round;
    EXPECT_NEAR(*unlock.finished, 5, 0.1);
    EXPECT_NEAR(glm::distance(camera->GetTransform().Position(), {0, 0, -10}), 0, kNear);
    EXPECT_TRUE(input->Enabled());
    EXPECT_FALSE(clouds->GetComponent<Animator>()->Enabled());
  }
}

TEST_F(WorldMapTest, LabelsAndLockTipsAreOnePerCity) {
  Enter();
  map.BigMapAddLockTips({1, 0, 0}, "locked 3", 3);
  map.BigMapAddLockTips({2, 0, 0}, "locked 4", 4);
  map.BigMapAddLockTips({2, 0, 0}, "again", 4);
  const Ref<Transform> tip = names->GetTransform().Find("lock_4");
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->GetSceneObject().GetComponent<WorldText>()->text, "locked 4");
  EXPECT_TRUE(names->GetTransform().Find("mapCityLockedTemplate"));

  map.BigMapAddCityName({1, 0, 0}, "Harbour", 3);
  map.BigMapAddCityName({1, 0, 0}, "Harbour", 3);
  const Ref<Transform> label = names->GetTransform().Find("3");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->GetSceneObject().GetComponent<WorldText>()->text, "Harbour");
  EXPECT_EQ(Color32::From(label->GetSceneObject().GetComponent<WorldText>()->color), (Color32{254, 229, 190, 255}));
  EXPECT_FALSE(names->GetTransform().Find("lock_3")->GetSceneObject().ActiveSelf());
  EXPECT_EQ(names->GetTransform().ChildCount(), 5);

  map.SetCityNamesVisible(false);
  EXPECT_EQ(names->GetComponent<CanvasGroup>()->alpha, 0);

  // Views of the camera: a margin of 0.1 on each side.
  for (const auto& [x, inside] :
       std::vector<std::pair<float, bool>>{{-0.0999f, true}, {1.0999f, true}, {1.1001f, false}, {-0.1001f, false}}) {
    const Vector3 point = camera->ViewportToWorldPoint({x, 0.5f, 10});
    EXPECT_EQ(map.IsPointInView(point), inside) << x;
  }
}

TEST_F(WorldMapTest, PathsDrawTheUnlockedSegmentsAndGrow) {
  Enter();
  map.DrawPath();
  ASSERT_TRUE(map.lineRenderObj);
  std::vector<Vector3Int> keys;
  for (const auto& [key, points] : map.drawPathDict) keys.push_back(key);
  // Cut at the stay nodes: path 1 has its junction between cities 1 and 5, each branch runs up to its city.
  // Path 1 and branch 4 have single points between their cities, which draw nothing.
  EXPECT_THAT(keys, ElementsAre(Vector3Int(2, 2, 1), Vector3Int(3, 3, 0)));
  EXPECT_EQ(map.lineRenderObj->GetTransform().ChildCount(), 3);  // the solid, border and shadow lines of city 2

  map.DrawUnlockCityPath(4);
  map.DrawUnlockCityPath(3);
  EXPECT_THAT(*unlocked, ElementsAre(1, 2, 4, 3));
  EXPECT_EQ(map.lineRenderObj->GetTransform().ChildCount(), 6);
  EXPECT_EQ(map.drawPathDict.back().first, Vector3Int(3, 3, 1));

  testing::StepSeconds(2.2);
  EXPECT_THAT(map.lineRenderObj->GetComponents<CityPathLineRender>(), IsEmpty());
  const Ref<LineRenderer> solid =
      map.lineRenderObj->GetTransform().Find("line2")->GetSceneObject().GetComponent<LineRenderer>();
  EXPECT_NEAR(glm::distance(solid->GetPosition(solid->PositionCount() - 1), {5, 5, 0}), 0, 1e-3f);

  // A line given no time, or less than none, is drawn whole within a frame per point.
  for (const float time : {0.0f, -1.0f}) {
    const Ref<CityPathLineRender> quick = map.lineRenderObj->AddComponent<CityPathLineRender>();
    quick->CreatPathWithTween({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, time, {}, "quick", 5, 0.1f, {});
    const Ref<LineRenderer> line = quick->line;
    testing::StepFrames(3);
    EXPECT_FALSE(quick) << time;
    EXPECT_EQ(line->GetPosition(line->PositionCount() - 1), Vector3(4, 4, 0)) << time;
  }

  map.SetBigMapLineRenderVisible(false);
  map.SetBigMapLineRenderVisible(false);
  EXPECT_EQ(solid->sortingOrder, -95);
  map.SetBigMapLineRenderVisible(true);
  EXPECT_EQ(solid->sortingOrder, 5);

  const Ref<SceneObject> paths = map.lineRenderObj;
  map.LeaveWorldScene();
  testing::StepFrames();
  EXPECT_FALSE(paths);
}

}  // namespace
}  // namespace tarvex::world
