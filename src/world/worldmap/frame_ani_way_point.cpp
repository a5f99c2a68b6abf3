/*
 * Moves an object along its way points and picks a walking state for each leg. SwitchWayPoint()
 * stores the points, turns the character through Face() and enables the component; OnUpdate() then
 * moves it step by step and sets up the next leg when a point is reached. A walk is over once
 * currentPointIdx equals the number of points, and that already holds when the control's callbacks
 * run, so they can start another.
 */
#include "world/worldmap/frame_ani_way_point.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/verbose_log.h"
#include "world/worldmap/frame_animation.h"
#include "world/worldmap/world_scene_help.h"

namespace tarvex::world {
namespace {

constexpr float kReached = 0.001f;

Vector3 MoveTowards(const Vector3& from, const Vector3& to, float step) {
  const Vector3 offset = to - from;
  const float distance = glm::length(offset);
  // A NaN step fails the comparison too and lands on the target; the zero test guards the division
  // below.
  if (!(step < distance) || distance == 0) return to;
  return from + offset / distance * step;
}

}  // namespace

int WalkingStateFor(int state, const Vector3& from, const Vector3& to) {
  // The facing vector and the direction of each gait's facing: back, right, front, left.
  static const Vector3 kFacings[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
  static constexpr int kDirections[] = {1, 3, 5, 7};
  const int facing = state >= 0 && state <= 11 ? state / 3 : 0;
  const Vector3 v = kFacings[facing];
  const int dir = state >= 3 && state <= 11 ? kDirections[facing] : 1;

  const Vector3 leg = to - from;
  float angle = 0;
  const float length = glm::length(leg);
  if (length > 0) {
    const float cosine = std::clamp(glm::dot(v, leg) / length, -1.0f, 1.0f);
    angle = glm::degrees(std::acos(cosine));
    // The sign tells the side: from facing back, (0,0,1), a leg along (1,0,0) counts as +90 and
    // one along (-1,0,0) as -90.
    if (glm::dot(Vector3(0, 1, 0), glm::cross(v, leg)) < 0) angle = -angle;
  }
  const float turn = std::abs(angle);
  int k = static_cast<int>(std::floor(turn / 45));
  if (std::fmod(turn, 45.0f) != 0) ++k;
  // Turns are rounded up to whole steps of 45 degrees, and negative ones go the other way round:
  // facing back, 30 degrees gives 1 + 1 = 2, right, and -30 gives 1 + 7 = 8, left. No turn gives 8
  // steps, which the wrap below undoes: 9 becomes 1 again.
  const int steps = angle > 0 ? k : 8 - k;
  int d = dir + steps;
  if (d >= 9) d %= 8;
  // After a turn, straight back or front becomes a side: a character facing right keeps the right
  // walk on a leg to the back.
  if (d == 1 && angle != 0) d = angle > 0 ? 7 : 3;
  if (d == 5 && angle != 0) d = angle < 0 ? 7 : 3;

  using enum FrameAniState;
  switch (d) {
    case 1: return static_cast<int>(BackWalk);
    case 2:
    case 3:
    case 4: return static_cast<int>(RightWalk);
    case 6:
    case 7:
    case 8: return static_cast<int>(LeftWalk);
    default: return static_cast<int>(FrontWalk);
  }
}

bool FrameAniWayPoint::SwitchWayPoint(const std::vector<Vector3>& ways) {
  if (IsWalking()) {
    if (kIsOpenLog) EngineLog::Info("当前路径还没有结束,不能切换到另一路径！");
    return false;
  }
  if (ways.empty()) return false;
  wayPoints = ways;
  // The first leg starts where the object stands.
  if (mLastEnd == initVecto) mLastEnd = GetTransform().Position();
  mCurrentEnd = ways.front();
  currentPointIdx = 0;
  Face();
  SetEnabled(true);
  return true;
}

void FrameAniWayPoint::Face() {
  const auto control = mAniCtr.lock();
  if (!control) return;
  const Vector3 from = mLastEnd == initVecto ? GetTransform().Position() : mLastEnd;
  const int state = static_cast<int>(control->GetCurrentFrameAniState());
  control->FrameAniSwitchState(static_cast<FrameAniState>(WalkingStateFor(state, from, mCurrentEnd)));
}

void FrameAniWayPoint::OnUpdate() {
  if (!IsWalking()) {
    SetEnabled(false);
    return;
  }
  Transform& transform = GetTransform();
  transform.SetPosition(MoveTowards(transform.Position(), mCurrentEnd, speed * Clock::DeltaTime()));
  if (const auto map = WorldSceneHelp::ExistingInstance()) map->SetCameLookAtObj(Ref<SceneObject>(&GetSceneObject()));
  if (IsDoomed() || glm::distance(transform.Position(), mCurrentEnd) >= kReached) return;

  // Set before Face(), which measures the new leg from mLastEnd.
  mLastEnd = mCurrentEnd;
  ++currentPointIdx;
  if (currentPointIdx < static_cast<int>(wayPoints.size())) {
    mCurrentEnd = wayPoints[static_cast<std::size_t>(currentPointIdx)];
    Face();
    return;
  }
  // Taken before the calls, so that a callback that starts the next walk adds its own afresh.
  if (const auto control = mAniCtr.lock()) {
    for (const auto& callback : control->TakeMoveCallbacks()) callback();
  }
}

}  // namespace tarvex::world
