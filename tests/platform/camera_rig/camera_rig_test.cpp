/*
 * Path, camera and brain components are put on scene objects, and the resulting positions are
 * compared with ones worked out by hand. A path is evaluated directly, while dolly cameras and the
 * brain move their transforms during StepFrames, so a step stands between a change and its check.
 * Data goes from waypoints to the dolly camera's transform, and from the live camera's transform
 * to the object carrying the brain.
 */
#include "platform/camera_rig/camera_rig.h"

#include "support/support.h"

namespace tarvex::testing {
namespace {

TEST(CameraRig, APathPassesItsPointsInItsObjectsSpaceAndClampsPositions) {
  const Ref<SmoothPath> path = SceneObject::Create("Path")->AddComponent<SmoothPath>();
  EXPECT_EQ(path->EvaluatePosition(3), Vector3());
  // Waypoints are local to the path's object: with the object at x = 10, waypoint (4, 0, 0) comes
  // out as (14, 0, 0).
  path->GetTransform().SetPosition({10, 0, 0});
  path->m_Waypoints = {{.position = {0, 0, 0}}, {.position = {4, 0, 0}}, {.position = {4, 4, 0}}};
  // Positions count waypoints from 0, so three of them end at 2; below, -1 is held to 0 and 9 to
  // 2.
  EXPECT_EQ(path->MaxPosition(), 2);
  const std::pair<float, Vector3> cases[] = {
      {0, {10, 0, 0}}, {1, {14, 0, 0}}, {2, {14, 4, 0}}, {-1, {10, 0, 0}}, {9, {14, 4, 0}}};
  for (const auto& [position, point] : cases) {
    EXPECT_NEAR(glm::distance(path->EvaluatePosition(position), point), 0, 1e-5) << position;
  }
  // Between points it bends smoothly, away from the straight chord at the corner.
  const Vector3 half = path->EvaluatePosition(1.5f);
  EXPECT_GT(half.x, 14);
  EXPECT_NEAR(half.y, 2, 0.5f);
  // NaN compares false with both limits, so clamping needs an answer for it: the first point.
  EXPECT_EQ(path->EvaluatePosition(std::numeric_limits<float>::quiet_NaN()), Vector3(10, 0, 0));
}

TEST(CameraRig, ADollyCameraRidesItsPathEachLateFrameAndAFreeOneStaysPut) {
  const Ref<SmoothPath> path = SceneObject::Create("Path")->AddComponent<SmoothPath>();
  path->m_Waypoints = {{.position = {0, 1, 0}}, {.position = {0, 1, 8}}};
  const Ref<VirtualCamera> free = SceneObject::Create("Free")->AddComponent<VirtualCamera>();
  free->GetTransform().SetPosition({3, 3, 3});
  const Ref<VirtualCamera> dolly = SceneObject::Create("Dolly")->AddComponent<VirtualCamera>();
  dolly->trackedDolly = VirtualCamera::TrackedDolly{.m_Path = path, .m_PathPosition = 0.5f};
  StepFrames();
  EXPECT_EQ(free->GetTransform().Position(), Vector3(3, 3, 3));
  // Half way between two points 8 apart along z is z = 4.
  EXPECT_NEAR(glm::distance(dolly->GetTransform().Position(), Vector3(0, 1, 4)), 0, 1e-5);
  dolly->trackedDolly->m_PathPosition = 1;
  StepFrames();
  EXPECT_EQ(dolly->GetTransform().Position(), Vector3(0, 1, 8));
}

TEST(CameraRig, ABrainTakesThePlacementOfTheLiveCameraOfHighestPriority) {
  const Ref<SceneObject> eye = SceneObject::Create("Eye");
  eye->AddComponent<CameraBrain>();
  StepFrames();
  EXPECT_EQ(eye->GetTransform().Position(), Vector3());
  const Ref<VirtualCamera> low = SceneObject::Create("Low")->AddComponent<VirtualCamera>();
  low->GetTransform().SetPosition({1, 2, 3});
  const Ref<VirtualCamera> high = SceneObject::Create("High")->AddComponent<VirtualCamera>();
  // The other camera keeps its default priority, which has to be below 20 for this one to win.
  high->m_Priority = 20;
  high->GetTransform().SetPosition({4, 5, 6});
  high->GetTransform().SetEulerAngles({0, 90, 0});
  StepFrames();
  EXPECT_EQ(VirtualCamera::Live(), high);
  EXPECT_EQ(eye->GetTransform().Position(), Vector3(4, 5, 6));
  EXPECT_NEAR(glm::distance(eye->GetTransform().Forward(), Vector3(1, 0, 0)), 0, 1e-5);
  // Pushing the live camera moves the eye in the same frame.
  high->GetTransform().SetPosition({7, 5, 6});
  StepFrames();
  EXPECT_EQ(eye->GetTransform().Position(), Vector3(7, 5, 6));
  // Disabling the winner must hand the eye to the remaining camera at the next step.
  high->SetEnabled(false);
  StepFrames();
  EXPECT_EQ(eye->GetTransform().Position(), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace tarvex::testing
