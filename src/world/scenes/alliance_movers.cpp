/*
 * Walks the players and characters of two alliance activities by placing their objects directly,
 * while the rigid bodies are held still. For a player, the joystick callback only stores the angle
 * and switches the run animation; the update turns the model, tests the way with rays, shifts the
 * parent object and settles it on the ground. One character wanders on random clocks with a
 * similar test, the other heads straight for a target and reports its arrival. Init has to find
 * the model, animator and body before any walking can happen. Trigger contacts are passed on to
 * the scripts as events.
 */
#include "world/scenes/alliance_movers.h"

#include <cmath>

#include "framework/extensions/engine_extension.h"
#include "platform/animation/animator.h"
#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/random.h"
#include "platform/core/verbose_log.h"
#include "platform/reflection/describe.h"
#include "presentation/audio/audio_port.h"
#include "script_host/session/global_data_mgr.h"
#include "script_host/util.h"
#include "world/scenes/joystick.h"

namespace tarvex::world {
namespace {

using host::Util;
using presentation::AudioPort;

// Walking and jumping advance by this constant per update, not by the measured frame time, so
// speed in real time depends on the update rate unless a factor corrects it.
constexpr float kStep = AlliancePlayerBase::FIXED_DELTA_TIME;
constexpr Vector3 kDown{0, -1, 0};
// The ray starts 0.1 above the model, so ground counts down to 12.9 below it.
constexpr float kGroundAheadReach = 13;
constexpr float kGroundBelowReach = 30;
constexpr float kPlayerObstacleReach = 0.1f;
constexpr float kNpcObstacleReach = 1;
constexpr char kFootstep[] = "Footstep";
constexpr char kRun[] = "Run";

// A mask with the one bit of the layer: layer 9 gives 512. The & 31 keeps the shift count between
// 0 and 31 whatever the lookup returns, since any other count is undefined for a 32-bit value.
int WalkableMask() { return static_cast<int>(1u << (Layers::NameToLayer("DungeonClick") & 31)); }

bool JoystickEnabled() { return host::GlobalDataMgr::IsJoystickCanMove; }

// The model is by convention the first child; a root without children gives an empty reference,
// which the callers test.
Ref<SceneObject> FirstChild(const Transform& transform) {
  if (transform.ChildCount() == 0) return {};
  return Ref<SceneObject>(&transform.GetChild(0)->GetSceneObject());
}

Ref<Animator> AnimatorOf(const Ref<SceneObject>& model) { return model ? model->GetComponent<Animator>() : nullptr; }

// The body never moves by itself: the movers place its object.
Ref<Rigidbody> TakeBody(SceneObject& root) {
  // Taking an existing body first keeps a repeated call from adding a second one.
  Ref<Rigidbody> body = framework::EngineExtension::GetOrAddComponent<Rigidbody>(root);
  body->useGravity = false;
  body->constraints = RigidbodyConstraints::FreezeRotation;
  return body;
}

// Contacts can still give the body speed. Clearing it in each fixed update keeps physics from
// drifting the object away from where the movers put it.
void StillBody(const Ref<Rigidbody>& body) {
  if (!body) return;
  body->velocity = {};
  body->angularVelocity = {};
}

void Constrain(const Ref<Rigidbody>& body, RigidbodyConstraints constraints) {
  if (body) body->constraints = constraints;
}

// The parameter is written only when it is 0, so holding the stick does not set it again on every
// callback.
void StartRun(const Ref<Animator>& animator) {
  if (animator && animator->GetFloat(kRun) == 0) animator->SetFloat(kRun, 1);
}

void StopRun(const Ref<Animator>& animator) {
  if (animator && animator->GetFloat(kRun) != 0) animator->SetFloat(kRun, 0);
}

void Translate(Transform& transform, const Vector3& delta) { transform.SetPosition(transform.Position() + delta); }

void TakeStep(const Ref<SceneObject>& parent, const Vector3& delta) {
  if (parent) Translate(parent->GetTransform(), delta);
}

// The interval is a bound field that scene data and scripts write without the property's check; one that is not
// positive plays no footsteps.
bool IsStepFrame(int interval) { return interval > 0 && Clock::FrameCount() % interval == 0; }

// Ground is tested first, so Blocked also means that there is ground ahead.
enum class Ahead { NoGround, Blocked, Clear };

// The two rays of a walk test: ground just ahead of the model, and an obstacle within `reach` along its facing.
Ahead LookAhead(const Transform& model, const Vector3& offset, float reach, int mask, Vector3& startPos,
                Vector3& forward, RaycastHit& hit) {
  // A model at (5, 2, 5) that faces +z gives forward (0, 0, 0.1) and a start at (5, 2.1, 5.1).
  // Height is dropped from forward, so a tilted model still probes beside itself.
  const Vector3 facing = model.Forward();
  forward = {facing.x * 0.1f, 0, facing.z * 0.1f};
  startPos = model.Position() + Vector3{0, 0.1f, 0} + forward;
  const std::optional<RaycastHit> ground = Physics::Raycast({startPos, kDown}, kGroundAheadReach, mask);
  if (!ground) return Ahead::NoGround;
  // Holds the ground hit unless an obstacle replaces it below; without ground the caller's old hit
  // stays.
  hit = *ground;
  // The mask is the same as for the ground, so only colliders on the walkable layer can block the
  // way.
  const std::optional<RaycastHit> obstacle = Physics::Raycast({model.Position() + offset, facing}, reach, mask);
  if (!obstacle) return Ahead::Clear;
  hit = *obstacle;
  return Ahead::Blocked;
}

// Changes only the parent's height: a parent at (3, 5, 4) over ground at 4.2 ends at (3, 4.2, 4).
// The ray goes down from the model plus the offset, so a surface above that start is not found.
// With no ground in reach the height stays as it was.
void SnapToGround(const Ref<SceneObject>& model, const Vector3& offset, int mask, const Ref<SceneObject>& parent,
                  RaycastHit& hit) {
  if (!model) return;
  const std::optional<RaycastHit> ground =
      Physics::Raycast({model->GetTransform().Position() + offset, kDown}, kGroundBelowReach, mask);
  if (!ground) return;
  hit = *ground;
  if (!parent) return;
  Transform& place = parent->GetTransform();
  const Vector3 at = place.Position();
  place.SetPosition({at.x, hit.point.y, at.z});
}

// Scripts receive the name of the object that was touched and the model, which may still be empty.
void Tell(const char* event, const Ref<Collider>& other, const Ref<SceneObject>& model) {
  if (other) Util::CallLuaEvent(event, other->GetTransform().Name(), model);
}

// The stick's handler as both players share it; false when the direction is non-zero but there is no animator.
bool FollowStick(float degree, const Ref<Animator>& animator) {
  // Zero means that the stick was let go. That case returns true even without an animator, since
  // there is then nothing to start.
  if (degree != 0) {
    StartRun(animator);
    return static_cast<bool>(animator);
  }
  if (animator) {
    AudioPort::StopEvent(kFootstep, {}, presentation::AudioTriggerSource::Code);
    StopRun(animator);
  }
  return true;
}

float Uniform(const Vector2& range) { return Random::Range(range.x, range.y); }

}  // namespace

// What the family shares.

void AlliancePlayerBase::TakeSet(Component& root) {
  // Set before the lookups, so Init searches once even if it finds no model.
  _isInit = true;
  PLAYER_ROOT = Ref<Transform>(&root.GetTransform());
  // Empty when the object has no parent, so users must test it.
  COLLIDER_ROOT = PLAYER_ROOT->Parent();
  m_player = FirstChild(*PLAYER_ROOT);
  playerRd = TakeBody(root.GetSceneObject());
  playerAnimator = AnimatorOf(m_player);
}

// Freezes the body fully when ground is missing or the way is blocked, and frees its position
// again on the first clear test. The test repeats in each update while the stick is pushed, so
// turning to a clear direction is enough to get going. Also leaves its rays and hit in the shared
// fields.
bool AlliancePlayerBase::CheckPlayerCanMove() {
  if (!m_player) return false;
  const Ahead ahead = LookAhead(m_player->GetTransform(), offSetPlayerY, kPlayerObstacleReach, MESH_LAYER, _startPos,
                                _playerForward, hitInfo);
  Constrain(playerRd, ahead == Ahead::Clear ? RigidbodyConstraints::FreezeRotation : RigidbodyConstraints::FreezeAll);
  return ahead == Ahead::Clear;
}

void AlliancePlayerBase::AdaptPlayerPositionY() {
  SnapToGround(m_player, offSetPlayerY, MESH_LAYER, PlayerParent, hitInfo);
}

// A refused value throws before the assignment, so the old interval stays in force.
void AlliancePlayerBase::SetStepFrameInterval(int interval) {
  if (interval <= 0)
    throw Error(fmt::format("StepFrameInterval must be a positive number of frames, not {}", interval));
  stepFrameInterval = interval;
}

// Finishes a step and needs a model, which both callers have checked. The model goes back to its
// local origin first because the ground ray starts from it, and once more after the parent has
// been raised and turned.
void AlliancePlayerBase::SettleStep() {
  Transform& model = m_player->GetTransform();
  model.SetLocalPosition({});
  AdaptPlayerPositionY();
  if (!PlayerParent) return;
  // The parent keeps this fixed angle; the walking direction lives only in the model's local
  // angles.
  PlayerParent->GetTransform().SetLocalEulerAngles(PlayerFaceShowAngle);
  model.SetLocalPosition({});
}

// Same lookups as for the player. The parent that gets moved is not set here.
void AllianceNPCBase::TakeSet(Component& root) {
  _isInit = true;
  NPC_ROOT = Ref<Transform>(&root.GetTransform());
  COLLIDER_ROOT = NPC_ROOT->Parent();
  m_npc = FirstChild(*NPC_ROOT);
  npcRd = TakeBody(root.GetSceneObject());
  npcAnimator = AnimatorOf(m_npc);
}

void AllianceNPCBase::AdaptNPCPositionY() { SnapToGround(m_npc, offSetNPCY, MESH_LAYER, NPCParent, hitInfo); }

// First activity: player.

void AllianceDarkestActivityPlayerMove::OnCreate() {
  MESH_LAYER = WalkableMask();
  Verbose("MainlineChapterPlayerMove 主角加载完成,开始初始化角色刚体,碰撞组件参数");
  JoystickMain::OnJoyStickMoveDelegate.Add(Bind(this, &AllianceDarkestActivityPlayerMove::OnJoyStickMove));
}

void AllianceDarkestActivityPlayerMove::OnDestroy() {
  // Must name the same object and method as the Add in OnCreate, or the stick would go on calling
  // a destroyed component.
  JoystickMain::OnJoyStickMoveDelegate.Remove(Bind(this, &AllianceDarkestActivityPlayerMove::OnJoyStickMove));
}

void AllianceDarkestActivityPlayerMove::OnStart() { Init(); }

void AllianceDarkestActivityPlayerMove::Init() {
  if (_isInit) return;
  TakeSet(*this);
  PLAYER_POINT = COLLIDER_ROOT ? COLLIDER_ROOT->Find("PlayerPoint") : nullptr;
  // Height of the point over this object: a point at 3.5 over an object at 2 gives 1.5, which each
  // later step restores.
  if (PLAYER_POINT) m_PointHeight = PLAYER_POINT->Position().y - GetTransform().Position().y;
}

// Takes the model and animator again after the root's first child has changed. Does nothing before
// Init, which sets the root; the body is kept.
void AllianceDarkestActivityPlayerMove::InitPlayer() {
  if (!PLAYER_ROOT) return;
  m_player = FirstChild(*PLAYER_ROOT);
  playerAnimator = AnimatorOf(m_player);
}

void AllianceDarkestActivityPlayerMove::OnJoyStickMove(float degree) {
  joystickDegree = degree;
  // A model may get its animator late or deeper in its hierarchy. One found here starts running
  // with the next stick callback, because this one has already passed.
  if (!FollowStick(degree, playerAnimator) && m_player) playerAnimator = m_player->GetComponentInChildren<Animator>();
}

// The height is a world height, not a rise: from y = 2, a height of 5 climbs 3. A new call
// replaces a jump under way, and the earlier callback is then not run.
void AllianceDarkestActivityPlayerMove::Jump(float height, Action callBack) {
  jumpHeight = height;
  jumpCallBack = std::move(callBack);
  isJump = true;
}

void AllianceDarkestActivityPlayerMove::OnFixedUpdate() { StillBody(playerRd); }

void AllianceDarkestActivityPlayerMove::OnUpdate() {
  if (joystickDegree != 0 && JoystickEnabled()) {
    if (!PlayerParent || !m_player) return;
    Transform& model = m_player->GetTransform();
    model.SetLocalEulerAngles({0, joystickDegree + correctAngle, 0});
    if (IsStepFrame(stepFrameInterval)) AudioPort::PostEvent(kFootstep);
    if (!CheckPlayerCanMove()) return;
    TakeStep(PlayerParent, model.Forward() * kStep * playerMoveSpeed);
    if (PLAYER_POINT) {
      const Vector3 root = GetTransform().Position();
      PLAYER_POINT->SetPosition({root.x, root.y + m_PointHeight, root.z});
    }
    SettleStep();
  }
  if (!isJump) return;
  // Tested before climbing, so the jump can end up to one step above the height. A height at or
  // below the current one ends it without any climb.
  if (jumpHeight <= GetTransform().Position().y) {
    // Cleared before the callback runs, so that a jump started in there is not switched off
    // afterwards.
    isJump = false;
    // A copy: the callback may start the next jump, which replaces the stored one.
    if (const Action done = jumpCallBack) done();
    return;
  }
  if (m_player) TakeStep(PlayerParent, m_player->GetTransform().Up() * kStep * playerJumpSpeed);
  // The point climbs by the same length as the parent, each along its own up direction.
  if (PLAYER_POINT) Translate(*PLAYER_POINT, PLAYER_POINT->Up() * kStep * playerJumpSpeed);
}

void AllianceDarkestActivityPlayerMove::OnTriggerEnter(const Ref<Collider>& other) {
  Tell("TRIGGER_ENTER_GVG3", other, m_player);
}

void AllianceDarkestActivityPlayerMove::OnTriggerStay(const Ref<Collider>& other) {
  Tell("TRIGGER_STAY_GVG3", other, m_player);
}

void AllianceDarkestActivityPlayerMove::OnTriggerExit(const Ref<Collider>& other) {
  Tell("TRIGGER_EXIT_GVG3", other, m_player);
}

// First activity: wandering character.

void AllianceDarkestActivityNPCController::OnCreate() {
  MESH_LAYER = WalkableMask();
  Verbose("MainlineChapterNPCMove 主角加载完成,开始初始化角色刚体,碰撞组件参数");
}

void AllianceDarkestActivityNPCController::OnStart() { Init(); }

void AllianceDarkestActivityNPCController::Init() {
  if (!_isInit) TakeSet(*this);
}

void AllianceDarkestActivityNPCController::InitNPC() {
  if (!NPC_ROOT) return;
  m_npc = FirstChild(*NPC_ROOT);
  npcAnimator = AnimatorOf(m_npc);
}

// Unlike the player, a blocked character may still step: it turns its wanted heading round and
// carries on. Only missing ground or a missing model stops it.
bool AllianceDarkestActivityNPCController::CheckNPCCanMove() {
  if (!m_npc) return false;
  switch (
      LookAhead(m_npc->GetTransform(), offSetNPCY, kNpcObstacleReach, MESH_LAYER, _startPos, _npcForward, hitInfo)) {
    case Ahead::NoGround: Constrain(npcRd, RigidbodyConstraints::FreezeAll); return false;
    // From 30 the wanted angle becomes 210. With the easing in OnUpdate the model then turns to
    // 174, and to 202.8 one frame later.
    case Ahead::Blocked: randomAngle += 180; return true;
    case Ahead::Clear: Constrain(npcRd, RigidbodyConstraints::FreezeRotation); return true;
  }
  return false;
}

void AllianceDarkestActivityNPCController::OnFixedUpdate() { StillBody(npcRd); }

void AllianceDarkestActivityNPCController::OnUpdate() {
  if (!NPCParent) return;
  // The heading keeps real time; the run and pause clocks count fixed steps.
  waitRotateTime -= Clock::DeltaTime();
  // Time is up: draw a new heading and the time until the next one, independently of running or
  // pausing.
  if (waitRotateTime <= 0) {
    randomAngle = Uniform(npcRandAngle);
    waitRotateTime = Uniform(npcRandWaitRotate);
  }
  // Covers 80 % of the remaining angle per frame: from 0 towards 90 it gives 72, then 86.4.
  lastAngle = std::lerp(lastAngle, randomAngle, 0.8f);
  if (m_npc) m_npc->GetTransform().SetLocalEulerAngles({0, lastAngle, 0});

  // Run and pause take turns, and onRun tells which of them was last active. That lets the end of
  // one phase draw the clock of the other.
  if (waitRunTime > 0) {
    onRun = false;
    StopRun(npcAnimator);
    waitRunTime -= kStep;
  }
  if (runTime > 0) {
    onRun = true;
    if (npcAnimator) {
      StartRun(npcAnimator);
    } else if (m_npc) {
      // The animator may arrive after the model, so it is looked for while running until one is
      // found.
      npcAnimator = m_npc->GetComponentInChildren<Animator>();
      if (npcAnimator) npcAnimator->SetFloat(kRun, 1);
    }
    // Counted even if the step is refused below, so a run towards missing ground still ends.
    runTime -= kStep;
    // Also returns false without a model, which makes the uses of m_npc below valid.
    if (!CheckNPCCanMove()) return;
    TakeStep(NPCParent, m_npc->GetTransform().Forward() * kStep * npcMoveSpeed);
    m_npc->GetTransform().SetLocalPosition({});
    AdaptNPCPositionY();
  }
  // A runTime of 2.5 steps lasts three updates, and the third draws the pause. A draw of zero or
  // less starts no phase and is repeated on the next update.
  if (waitRunTime <= 0 && !onRun) runTime = Uniform(npcRandRun);
  if (runTime <= 0 && onRun) waitRunTime = Uniform(npcRandWaitRun);
}

void AllianceDarkestActivityNPCController::OnTriggerEnter(const Ref<Collider>& other) {
  Tell("TRIGGER_ENTER_GVG3", other, m_npc);
}

void AllianceDarkestActivityNPCController::OnTriggerStay(const Ref<Collider>& other) {
  Tell("TRIGGER_STAY_GVG3", other, m_npc);
}

void AllianceDarkestActivityNPCController::OnTriggerExit(const Ref<Collider>& other) {
  Tell("TRIGGER_EXIT_GVG3", other, m_npc);
}

// Second activity: player.

void AllianceGVGFourPlayerMove::OnCreate() {
  MESH_LAYER = WalkableMask();
  Verbose("AllianceGVGFourPlayerMove 主角加载完成,开始初始化角色刚体,碰撞组件参数");
  JoystickMain::OnJoyStickMoveDelegate.Add(Bind(this, &AllianceGVGFourPlayerMove::OnJoyStickMove));
  // Unpaced, the rate says nothing of the frame length; the step stays as it is.
  const int rate = Clock::TargetFrameRate();
  // Evens out the speed over frame rates, with 30 as the base: at 60 the factor is 0.5, and 60
  // half steps cover the same way as 30 full ones.
  m_FrameRate = rate > 0 ? 30.0f / static_cast<float>(rate) : 1.0f;
}

void AllianceGVGFourPlayerMove::OnDestroy() {
  JoystickMain::OnJoyStickMoveDelegate.Remove(Bind(this, &AllianceGVGFourPlayerMove::OnJoyStickMove));
}

void AllianceGVGFourPlayerMove::Init() {
  if (!_isInit) TakeSet(*this);
}

void AllianceGVGFourPlayerMove::OnJoyStickMove(float degree) {
  joystickDegree = degree;
  FollowStick(degree, playerAnimator);
}

void AllianceGVGFourPlayerMove::UpdatePointPosition() {
  if (PlayerPoint && PlayerParent) PlayerPoint->SetPosition(PlayerParent->GetTransform().Position());
}

void AllianceGVGFourPlayerMove::OnFixedUpdate() { StillBody(playerRd); }

void AllianceGVGFourPlayerMove::OnUpdate() {
  // This player has no jump, so without stick input the update has nothing to do.
  if (joystickDegree == 0 || !JoystickEnabled() || !PlayerParent || !m_player) return;
  Transform& model = m_player->GetTransform();
  model.SetLocalEulerAngles({0, joystickDegree + correctAngle, 0});
  if (!CheckPlayerCanMove()) return;
  TakeStep(PlayerParent, model.Forward() * kStep * playerMoveSpeed * m_FrameRate);
  UpdatePointPosition();
  // Comes after the way test, so a blocked player makes no footsteps here, whereas the first
  // activity's player posts them before its test.
  if (IsStepFrame(stepFrameInterval)) AudioPort::PostEvent(kFootstep);
  SettleStep();
}

void AllianceGVGFourPlayerMove::OnTriggerEnter(const Ref<Collider>& other) {
  Tell("TRIGGER_ENTER_GVG4", other, m_player);
}

void AllianceGVGFourPlayerMove::OnTriggerStay(const Ref<Collider>& other) {
  Tell("TRIGGER_STAY_GVG4", other, m_player);
}

void AllianceGVGFourPlayerMove::OnTriggerExit(const Ref<Collider>& other) {
  Tell("TRIGGER_EXIT_GVG4", other, m_player);
}

// Second activity: target walker.

void AllianceGVGFourNPCMove::OnCreate() {
  MESH_LAYER = WalkableMask();
  Verbose("MainlineChapterNPCMove 主角加载完成,开始初始化角色刚体,碰撞组件参数");
}

void AllianceGVGFourNPCMove::Init() {
  if (_isInit) return;
  TakeSet(*this);
  // This character moves its own object, so nobody has to assign a parent.
  NPCParent = Ref<SceneObject>(&GetSceneObject());
}

// May be called during a walk: the new target takes over at the next update, and the callback of
// the old one is dropped.
void AllianceGVGFourNPCMove::SetTargetPosition(const Vector3& position, Action callback) {
  targetPosition = position;
  callBack = std::move(callback);
  moving = true;
}

void AllianceGVGFourNPCMove::OnFixedUpdate() { StillBody(npcRd); }

void AllianceGVGFourNPCMove::OnUpdate() {
  if (!_isInit) return;
  if (moving && NPCParent) {
    const float distance = glm::distance(NPCParent->GetTransform().Position(), targetPosition);
    // Steps are not shortened to hit the target. On flat ground with Distance 0.5 and steps of
    // 0.2, a start 1.0 away passes 0.8 and 0.6 and stops at 0.4. The distance includes the
    // difference in height.
    if (distance > Distance) {
      if (m_npc) {
        // Aims the model's forward direction at the target, height included. No rays test the way,
        // so the walk goes straight through whatever lies between.
        m_npc->GetTransform().LookAt(targetPosition);
        TakeStep(NPCParent, m_npc->GetTransform().Forward() * kStep * npcMoveSpeed);
      }
      if (npcAnimator) npcAnimator->SetFloat(kRun, 1);
    } else {
      StopRun(npcAnimator);
      // Taken and cleared first, so that a target that the callback sets stays.
      moving = false;
      if (const Action done = std::exchange(callBack, {})) done();
    }
  }
  // Runs while standing too, so the character follows the ground even without a target.
  AdaptNPCPositionY();
}

namespace {

// What the players' and the characters' descriptions share.
template <class T>
ClassBuilder<T>& DescribePlayer(ClassBuilder<T>& type) {
  using B = AlliancePlayerBase;
  // The shared members are bound through T's own builder, so T must derive from the base. Init and
  // OnJoyStickMove come from T because each player defines its own.
  return type.Constant("FIXED_DELTA_TIME", B::FIXED_DELTA_TIME)
      .Field("m_player", &B::m_player)
      .Field("PlayerParent", &B::PlayerParent)
      .Field("playerAnimator", &B::playerAnimator)
      .Field("playerRd", &B::playerRd)
      .Field("playerMoveSpeed", &B::playerMoveSpeed)
      .Field("offSetPlayerY", &B::offSetPlayerY)
      .Field("MESH_LAYER", &B::MESH_LAYER)
      .Field("_isInit", &B::_isInit)
      .Field("COLLIDER_ROOT", &B::COLLIDER_ROOT)
      .Field("PLAYER_ROOT", &B::PLAYER_ROOT)
      .Field("_startPos", &B::_startPos)
      .Field("_playerForward", &B::_playerForward)
      .Field("frontMaxDis", &B::frontMaxDis)
      .Field("joystickDegree", &B::joystickDegree)
      .Field("correctAngle", &B::correctAngle)
      .Field("stepFrameInterval", &B::StepFrameInterval, &B::SetStepFrameInterval)
      .Field("PlayerFaceShowAngle", &B::PlayerFaceShowAngle)
      .Field("bPlayingStep", &B::bPlayingStep)
      .Property("CorrectAngle", &B::CorrectAngle, &B::SetCorrectAngle)
      .Property("StepFrameInterval", &B::StepFrameInterval, &B::SetStepFrameInterval)
      .Method("Init", &T::Init)
      .Method("OnJoyStickMove", &T::OnJoyStickMove)
      .Method("CheckPlayerCanMove", &B::CheckPlayerCanMove)
      .Method("AdaptPlayerPositionY", &B::AdaptPlayerPositionY);
}

// Counterpart for the characters, with the same demand that T derives from the base.
template <class T>
ClassBuilder<T>& DescribeNPC(ClassBuilder<T>& type) {
  using B = AllianceNPCBase;
  return type.Constant("FIXED_DELTA_TIME", B::FIXED_DELTA_TIME)
      .Field("m_npc", &B::m_npc)
      .Field("NPCParent", &B::NPCParent)
      .Field("npcAnimator", &B::npcAnimator)
      .Field("npcRd", &B::npcRd)
      .Field("npcMoveSpeed", &B::npcMoveSpeed)
      .Field("offSetNPCY", &B::offSetNPCY)
      .Field("MESH_LAYER", &B::MESH_LAYER)
      .Field("_isInit", &B::_isInit)
      .Field("COLLIDER_ROOT", &B::COLLIDER_ROOT)
      .Field("NPC_ROOT", &B::NPC_ROOT)
      .Field("_startPos", &B::_startPos)
      .Field("_npcForward", &B::_npcForward)
      .Field("frontMaxDis", &B::frontMaxDis)
      .Method("Init", &T::Init)
      .Method("AdaptNPCPositionY", &B::AdaptNPCPositionY);
}

}  // namespace

// Registers the four concrete types directly under Component; the two shared bases get no entry of
// their own, and their members appear in each type.
void RegisterAllianceTypes(TypeRegistry& types) {
  using P3 = AllianceDarkestActivityPlayerMove;
  // Kept in a variable because the describing function takes the builder by non-const reference.
  auto darkestPlayer = types.Class<P3, Component>("Tarvex.Alliance.AllianceDarkestActivityPlayerMove");
  DescribePlayer(darkestPlayer)
      .Field("PLAYER_POINT", &P3::PLAYER_POINT)
      .Field("playerJumpSpeed", &P3::playerJumpSpeed)
      .Field("jumpHeight", &P3::jumpHeight)
      .Field("isJump", &P3::isJump)
      .Method("InitPlayer", &P3::InitPlayer)
      .Method("Jump", &P3::Jump);

  using N3 = AllianceDarkestActivityNPCController;
  auto darkestNpc = types.Class<N3, Component>("Tarvex.Alliance.AllianceDarkestActivityNPCController");
  DescribeNPC(darkestNpc)
      .Field("npcRandAngle", &N3::npcRandAngle)
      .Field("npcRandWaitRotate", &N3::npcRandWaitRotate)
      .Field("npcRandRun", &N3::npcRandRun)
      .Field("npcRandWaitRun", &N3::npcRandWaitRun)
      .Field("randomAngle", &N3::randomAngle)
      .Field("lastAngle", &N3::lastAngle)
      .Field("runTime", &N3::runTime)
      .Field("waitRunTime", &N3::waitRunTime)
      .Field("waitRotateTime", &N3::waitRotateTime)
      .Field("onRun", &N3::onRun)
      .Method("CheckNPCCanMove", &N3::CheckNPCCanMove)
      .Method("InitNPC", &N3::InitNPC);

  using P4 = AllianceGVGFourPlayerMove;
  auto fourPlayer = types.Class<P4, Component>("Tarvex.Alliance.AllianceGVGFourPlayerMove");
  DescribePlayer(fourPlayer)
      .Field("PlayerPoint", &P4::PlayerPoint)
      .Field("m_FrameRate", &P4::m_FrameRate)
      .Method("UpdatePointPosition", &P4::UpdatePointPosition);

  using N4 = AllianceGVGFourNPCMove;
  // Writing moving directly starts a walk to whatever targetPosition holds; SetTargetPosition sets
  // target, callback and flag together.
  auto fourNpc = types.Class<N4, Component>("Tarvex.Alliance.AllianceGVGFourNPCMove");
  DescribeNPC(fourNpc)
      .Field("targetPosition", &N4::targetPosition)
      .Field("moving", &N4::moving)
      .Field("Distance", &N4::Distance)
      .Method("SetTargetPosition", &N4::SetTargetPosition);
}

}  // namespace tarvex::world
