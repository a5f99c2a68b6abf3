/*
 * Moves a figure to its destination frame by frame, and sends the player after the camera once
 * that rests. SetMoveTarget works out a stopping point, Begin stores it and sets the state to
 * "moving", and OnUpdate steps toward it until it is near enough to raise onReachTarget. The
 * camera watcher derives a speed from successive positions and calls back when it drops, which the
 * manager turns into a new SetMoveTarget. Scripts reach the same fields and methods through the
 * registration at the end.
 */
#include "world/scenes/town_movers.h"

#include <cmath>

#include "platform/animation/skeleton_animation.h"
#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/format.h"
#include "platform/graphics/components/camera.h"
#include "platform/reflection/describe.h"

namespace tarvex::world {
namespace {

// A distance in local units, used both to refuse a walk that would lead nowhere and to end one.
constexpr float kArrived = 0.01f;
// A horizontal distance; nearer than this the figure keeps its facing, so it doesn't flip over
// tiny differences.
constexpr float kStraightAbove = 0.001f;
// A speed in units a second, not a distance: at 60 frames a second it is about 0.00017 units a
// frame.
constexpr float kResting = 0.01f;
constexpr int kTrack = 1;

float Apart(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

// Scripts write these. A place that is no finite number would make the figure's own position NaN for good, and a walk
// toward it would never arrive.
void CheckFinite(const Vector3& place, std::string_view what) {
  if (std::isfinite(place.x) && std::isfinite(place.y) && std::isfinite(place.z)) return;
  throw Error(Format("{0} must be a finite position, not ({1}, {2}, {3}).", what, place.x, place.y, place.z));
}

}  // namespace

// ---- the figure ----

void ActorMove::OnStart() { Play("ready"); }

void ActorMove::Play(const char* animation) const {
  // The lookup comes first, so a skeleton without this animation keeps playing what it has.
  if (m_Animation && m_Animation->FindAnimation(animation)) m_Animation->SetAnimation(kTrack, animation, true);
}

// Everything that can throw runs before the first member is written, so a refused destination
// leaves an earlier walk going. The parameter is a copy, which the depth rule may change freely.
bool ActorMove::Begin(Vector3 destination) {
  if (zCoordAdjust) destination.z = zCoordAdjust(destination.y);
  // Finite inputs can still lead past the float range, or a figure's size or depth rule may be no number.
  CheckFinite(destination, "A figure's destination");
  mVec2RunDest = destination;
  state = "moving";
  Play("run");
  return true;
}

bool ActorMove::SetMoveTarget(const Vector3& target, float offset) {
  CheckFinite(target, "SetMoveTarget's target");
  if (!std::isfinite(offset)) throw Error(Format("SetMoveTarget's offset must be a finite number, not {0}.", offset));
  // Measured to the target itself, not to the stopping point: a figure already standing `offset`
  // away still begins a walk, which ends on a following update. After false no onReachTarget
  // comes, so a caller that waits for it must look at the result.
  if (Apart(target, GetTransform().LocalPosition()) < kArrived) return false;
  return Begin(GetFrontPosition(target, offset));
}

bool ActorMove::SetMoveTarget(const Ref<SceneObject>& target) {
  if (!target) return false;
  const Vector3 at = target->GetTransform().LocalPosition();
  if (Apart(at, GetTransform().LocalPosition()) < kArrived) return false;
  const Ref<ActorMove> other = target->GetComponent<ActorMove>();
  // Two figures of the default size 2 stop 2/2 + 2/2 = 2 apart.
  const float gap = mSize / 2 + (other ? other->mSize / 2 : 0);
  return Begin(GetFrontPosition(at, gap));
}

Vector3 ActorMove::GetFrontPosition(const Vector3& target, float t) const {
  // With t = 2 and the target at x = 10, a figure at 0 gets 10 - 2 = 8 and one at 20 gets 10 + 2 =
  // 12. Equal x counts as standing on the right.
  const float side = target.x > GetTransform().LocalPosition().x ? -1.0f : 1.0f;
  return {target.x + side * t, target.y, target.z};
}

void ActorMove::SetFaceTargetInstant(const Vector3& target) {
  const float x = GetTransform().LocalPosition().x;
  if (std::abs(target.x - x) < kStraightAbove) return;
  FaceTo(target.x > x ? "right" : "left");
}

void ActorMove::FaceTo(const std::string& side) {
  // Recorded even without a container, whereas GetFaceTo reads the scale and then answers "right".
  toSetDirection = side;
  if (!m_SpriteContainer) return;
  Vector3 scale = m_SpriteContainer->LocalScale();
  // Taking the absolute value first keeps the size and makes repeats harmless: 1.5 becomes -1.5
  // for "left" and stays so when asked again.
  scale.x = side == "left" ? -std::abs(scale.x) : std::abs(scale.x);
  m_SpriteContainer->SetLocalScale(scale);
}

std::string ActorMove::GetFaceTo() const {
  return m_SpriteContainer && m_SpriteContainer->LocalScale().x < 0 ? "left" : "right";
}

// The state isn't touched, so a figure that was walking goes on to its old destination from the
// new place.
void ActorMove::FlashTo(const Vector3& position, const std::string& side) {
  CheckFinite(position, "FlashTo's position");
  GetTransform().SetLocalPosition(position);
  FaceTo(side);
}

void ActorMove::FlashToTargetBack(const Ref<SceneObject>& target) {
  if (!target) return;
  const Vector3 at = target->GetTransform().LocalPosition();
  // A negative distance lands beyond the target: from x = 0 with the target at 10 it gives 10 +
  // (-1)(-2) = 12, and the figure then turns left.
  GetTransform().SetLocalPosition(GetFrontPosition(at, -2));
  SetFaceTargetInstant(at);
}

void ActorMove::StopMove() { Play("ready"); }

void ActorMove::SetMoveSpeed(float speed) {
  if (!std::isfinite(speed) || speed < 0) {
    throw Error(Format("A figure's MoveSpeed must be a finite number of units a second, 0 or more, not {0}.", speed));
  }
  mSpeed = speed;
}

// Position and animation stay as they are, so a figure reset in mid-walk keeps its "run" until
// something else is played.
void ActorMove::Reset() {
  state = "idle";
  mVec2RunDest = {};
  onReachTarget.Clear();
}

void ActorMove::OnUpdate() {
  if (state != "moving") return;
  Transform& place = GetTransform();
  // The destination's depth follows its height too, or a figure whose depth follows its height would never get
  // there.
  if (zCoordAdjust) mVec2RunDest.z = zCoordAdjust(mVec2RunDest.y);
  if (Apart(mVec2RunDest, place.LocalPosition()) < kArrived) {
    // State and animation are settled before the event is raised, because a subscriber may start
    // the next walk from it; setting them afterwards would cancel that walk or play "ready" over
    // its "run".
    state = "idle";
    StopMove();
    onReachTarget(Ref<ActorMove>(this));
    return;
  }
  SetFaceTargetInstant(mVec2RunDest);
  // At speed 10 and a frame of 0.02 seconds the step is limited to 0.2 units.
  Vector3 next = MoveTowards(place.LocalPosition(), mVec2RunDest, Clock::DeltaTime() * mSpeed);
  // Depth is taken from the new height, so it must follow the step.
  if (zCoordAdjust) next.z = zCoordAdjust(next.y);
  place.SetLocalPosition(next);
}

// ---- the camera watcher and the manager ----

void MoveStopCallback::OnUpdate() {
  if (!mRigidbody) return;
  const Vector3 at = mRigidbody->GetTransform().Position();
  const float seconds = Clock::DeltaTime();
  // The first frame has no earlier position and counts as standing still; a frame of zero length
  // gives 0 instead of dividing by zero. Moving 0.05 units in 0.02 seconds gives 2.5 units a
  // second.
  const float speed = m_Seen && seconds > 0 ? Apart(at, m_Last) / seconds : 0;
  // Stored even while no callback is set, so that one set later isn't measured against an old
  // position.
  m_Last = at;
  m_Seen = true;
  if (!mCallback) return;
  // A speed of exactly 0.01 changes neither way. The flag falls before the call, so further frames
  // at rest don't call again.
  if (mMoved && speed < kResting) {
    mMoved = false;
    mCallback();
  } else if (!mMoved && speed > kResting) {
    mMoved = true;
  }
}

void TownManager::OnStart() {
  // Replaces whatever callback the watcher held. The watcher is a separate component, so the
  // callback is bound to this manager's lifetime.
  if (mCameraStopCallback) mCameraStopCallback->mCallback = WhileAlive(this, [this] { OnCameraMoveStop(); });
}

void TownManager::OnCameraMoveStop() {
  if (!mCameraStopCallback || !mPlayer) return;
  const Vector3 camera = mCameraStopCallback->GetTransform().LocalPosition();
  const Vector3 player = mPlayer->GetTransform().LocalPosition();
  // Only x comes from the camera: with the camera at x = 7 and the player at (2, 1, 0) the target
  // is (7, 1, 0).
  mPlayer->SetMoveTarget(Vector3(camera.x, player.y, player.z), 0);
}

void RegisterTownTypes(TypeRegistry& types) {
  // The lambdas pick one overload each, since a bare member pointer would be ambiguous. Both
  // mSpeed and MoveSpeed are written through SetMoveSpeed, so neither name lets a script bypass
  // its check.
  types.Class<ActorMove, Component>("Game.ActorMove")
      .Field("m_Animation", &ActorMove::m_Animation)
      .Field("m_SpriteContainer", &ActorMove::m_SpriteContainer)
      .Field("state", &ActorMove::state)
      .Property("zCoordAdjust", &ActorMove::zCoordAdjust)
      .Field("mSize", &ActorMove::mSize)
      .Field("mVec2RunDest", &ActorMove::mVec2RunDest)
      .Field("mSpeed", &ActorMove::MoveSpeed, &ActorMove::SetMoveSpeed)
      .Field("toSetDirection", &ActorMove::toSetDirection)
      .Property("MoveSpeed", &ActorMove::MoveSpeed, &ActorMove::SetMoveSpeed)
      .Method("SetMoveTarget",
              [](ActorMove& actor, const Vector3& target, float offset) { return actor.SetMoveTarget(target, offset); })
      .Method("SetMoveTarget",
              [](ActorMove& actor, const Ref<SceneObject>& target) { return actor.SetMoveTarget(target); })
      .Method("GetFrontPosition", &ActorMove::GetFrontPosition)
      .Method("SetFaceTargetInstant", &ActorMove::SetFaceTargetInstant)
      .Method("FaceTo", [](ActorMove& actor, const std::string& side) { actor.FaceTo(side); })
      .Method("FaceTo", [](ActorMove& actor, const Vector3& target) { actor.FaceTo(target); })
      .Method("GetFaceTo", &ActorMove::GetFaceTo)
      .Method("FlashTo", &ActorMove::FlashTo)
      .Method("FlashToTargetBack", &ActorMove::FlashToTargetBack)
      .Method("StopMove", &ActorMove::StopMove)
      .Method("Reset", &ActorMove::Reset)
      .Event("onReachTarget", &ActorMove::onReachTarget);
  types.Class<MoveStopCallback, Component>("Game.MoveStopCallback")
      .Field("mRigidbody", &MoveStopCallback::mRigidbody)
      .Property("mCallback", &MoveStopCallback::mCallback)
      .Field("mMoved", &MoveStopCallback::mMoved);
  types.Class<TownManager, Component>("Game.TownManager")
      .Field("mCameraStopCallback", &TownManager::mCameraStopCallback)
      .Field("mPlayer", &TownManager::mPlayer)
      .Method("OnCameraMoveStop", &TownManager::OnCameraMoveStop);
}

}  // namespace tarvex::world
