#pragma once

#include <memory>
#include <vector>

#include "platform/scene/scene_object.h"

namespace tarvex::world {

class FrameAniControl;

// Facings seen from above, clockwise in steps of 45 degrees.
enum class FrameAniDirection {
  CenterBack = 1,
  RightBack = 2,
  Right = 3,
  RightFront = 4,
  CenterFront = 5,
  LeftFront = 6,
  Left = 7,
  LeftBack = 8,
};

// Walks its object along way points at `speed`, keeps the world map's camera over it, turns the character to each leg
// in a walking state, and calls its control's end-of-walk callbacks after the last point. Main thread only.
class FrameAniWayPoint final : public Component {
 public:
  static void Describe(TypeRegistry& types);

  // Whether SwitchWayPoint would take these points.
  bool CanSwitch(const std::vector<Vector3>& ways) const { return !ways.empty() && !IsWalking(); }
  // False for no points, or while a walk is under way.
  bool SwitchWayPoint(const std::vector<Vector3>& ways);
  bool IsWalking() const { return !wayPoints.empty() && currentPointIdx < static_cast<int>(wayPoints.size()); }

  const std::vector<Vector3>& WayPoints() const { return wayPoints; }
  std::shared_ptr<FrameAniControl> MAniCtr() const { return mAniCtr.lock(); }
  void SetMAniCtr(const std::shared_ptr<FrameAniControl>& control) { mAniCtr = control; }

  Vector3 initVecto{-1000, -1000, -1000};  // no previous point
  Vector3 mLastEnd{-1000, -1000, -1000};
  Vector3 mCurrentEnd;
  std::vector<Vector3> wayPoints;
  float speed = 2;
  // The number of points once the walk is over.
  int currentPointIdx = 0;

 private:
  void OnUpdate() override;
  void Face();

  // The control holds the component; a weak handle keeps the two from holding each other.
  std::weak_ptr<FrameAniControl> mAniCtr;
};

// The walking state for the leg from `from` to `to`, for a character now in `state` (a FrameAniState value).
int WalkingStateFor(int state, const Vector3& from, const Vector3& to);

}  // namespace tarvex::world
