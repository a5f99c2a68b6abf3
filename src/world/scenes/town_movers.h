#pragma once

#include <string>

#include "platform/core/callback.h"
#include "platform/core/event.h"
#include "platform/scene/scene_object.h"

namespace tarvex {
class Camera;
class SkeletonAnimation;
}  // namespace tarvex

// The side-view town: a figure that walks left and right to a target, a camera watcher that calls back each time
// the camera comes to rest, and the manager that walks the player to where the camera stopped. Positions are local
// positions in the parent's space. Main thread only.
namespace tarvex::world {

class ActorMove;
// Told which figure arrived.
using ActorReachTarget = Event<const Ref<ActorMove>&>;

// Walks a figure of a 2D skeletal animation toward its destination at `mSpeed` units a second, facing the way it
// goes, and raises onReachTarget on the frame after it arrives. It plays "ready" while it stands and "run" while it
// walks, on track 1, where the skeleton has them. The facing is the sign of the sprite container's local x scale
// (negative is left); without a container nothing turns. With zCoordAdjust set, z follows the height as it walks and
// at the destination.
class ActorMove : public Component {
 public:
  // False, and no change, within 0.01 of the target; else walks to the point `offset` short of it on this side.
  // Throws, changing nothing, for a target, offset or destination that is no finite number.
  bool SetMoveTarget(const Vector3& target, float offset);
  // Stops in front of the target object, half of each figure's mSize apart (only this one's when the target is no
  // figure).
  bool SetMoveTarget(const Ref<SceneObject>& target);
  // `t` short of the target, on the side of this figure.
  Vector3 GetFrontPosition(const Vector3& target, float t) const;
  // Faces the side of the target, unless it lies straight above or below.
  void SetFaceTargetInstant(const Vector3& target);
  // "left", or any other side for right.
  void FaceTo(const std::string& side);
  void FaceTo(const Vector3& target) { SetFaceTargetInstant(target); }
  std::string GetFaceTo() const;
  // Throws, changing nothing, for a position that is no finite number.
  void FlashTo(const Vector3& position, const std::string& side);
  // Jumps 2 beyond the target, on its far side, and faces it.
  void FlashToTargetBack(const Ref<SceneObject>& target);
  // Plays "ready"; the walk goes on.
  void StopMove();
  // Stands, forgets the destination and every subscriber, without raising anything.
  void Reset();
  float MoveSpeed() const { return mSpeed; }
  // Refuses a speed that is not a finite number of 0 or more: a figure would never arrive.
  void SetMoveSpeed(float speed);

  Ref<SkeletonAnimation> m_Animation;
  Ref<Transform> m_SpriteContainer;
  std::string state = "idle";
  ActorReachTarget onReachTarget;
  Callback<float(float)> zCoordAdjust;
  float mSize = 2;
  Vector3 mVec2RunDest;
  float mSpeed = 10;
  std::string toSetDirection;

 private:
  void OnStart() override;
  void OnUpdate() override;
  void Play(const char* animation) const;
  bool Begin(Vector3 destination);
};

// Calls mCallback once each time the watched camera comes to rest after it moved faster than 0.01 units a second;
// never while it has not moved. The speed is the camera's own, from frame to frame.
class MoveStopCallback : public Component {
 public:
  Ref<Camera> mRigidbody;
  Action mCallback;
  bool mMoved = false;

 private:
  void OnUpdate() override;

  Vector3 m_Last;
  bool m_Seen = false;
};

// Walks the player to the camera's x each time the camera stops.
class TownManager : public Component {
 public:
  void OnCameraMoveStop();

  Ref<MoveStopCallback> mCameraStopCallback;
  Ref<ActorMove> mPlayer;

 private:
  void OnStart() override;
};

void RegisterTownTypes(TypeRegistry& types);

}  // namespace tarvex::world
