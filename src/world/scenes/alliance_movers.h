#pragma once

#include "platform/core/callback.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_object.h"

namespace tarvex {
class Animator;
class Rigidbody;
}  // namespace tarvex

namespace tarvex::world {

// The movers of the two alliance activity sets. Each sits on a root object whose first child is the visible model with
// its animator; the root carries a physics body that never moves by itself. A mover walks by translating a separate
// parent object a fixed step a frame, and only where a ray finds walkable ground (layer "DungeonClick") ahead and no
// obstacle on that layer in the way; after a step the parent is set down on the ground below. Main thread only.
//
// The players listen to JoystickMain::OnJoyStickMoveDelegate from creation to destruction. A missing scene reference
// makes the work that needs it do nothing.

// What both players keep and do alike. The walk step is 0.01667 s of the speed, whatever the frame time.
class AlliancePlayerBase {
 public:
  static constexpr float FIXED_DELTA_TIME = 0.01667f;

  // Whether there is ground ahead and nothing in the way; freezes the body entirely when not.
  bool CheckPlayerCanMove();
  // Sets the parent down on the ground within 30 units below the model; nothing without ground.
  void AdaptPlayerPositionY();

  float CorrectAngle() const { return correctAngle; }
  void SetCorrectAngle(float angle) { correctAngle = angle; }
  int StepFrameInterval() const { return stepFrameInterval; }
  // Throws unless `interval` is positive.
  void SetStepFrameInterval(int interval);

  Ref<SceneObject> m_player;
  Ref<SceneObject> PlayerParent;
  Ref<Animator> playerAnimator;
  Ref<Rigidbody> playerRd;
  float playerMoveSpeed = 9;
  Vector3 offSetPlayerY{0, 0.5f, 0};
  int MESH_LAYER = 0;
  RaycastHit hitInfo;
  bool _isInit = false;
  Ref<Transform> COLLIDER_ROOT;
  Ref<Transform> PLAYER_ROOT;
  Vector3 _startPos{};
  Vector3 _playerForward{0, 0, 0.5f};
  float frontMaxDis = 1.5f;
  float joystickDegree = 0;
  float correctAngle = 0;
  int stepFrameInterval = 15;
  Vector3 PlayerFaceShowAngle{};
  bool bPlayingStep = false;

 protected:
  AlliancePlayerBase() = default;
  ~AlliancePlayerBase() = default;
  // Takes `root` as the root, its parent, its first child as the model, the body and the model's animator.
  void TakeSet(Component& root);
  // The end of a walk step: the model back on its root, the parent on the ground and turned to the face angle.
  void SettleStep();
};

// What both non-player characters keep.
class AllianceNPCBase {
 public:
  static constexpr float FIXED_DELTA_TIME = AlliancePlayerBase::FIXED_DELTA_TIME;

  void AdaptNPCPositionY();

  Ref<SceneObject> m_npc;
  Ref<SceneObject> NPCParent;
  Ref<Animator> npcAnimator;
  Ref<Rigidbody> npcRd;
  float npcMoveSpeed = 6;
  Vector3 offSetNPCY{0, 0.5f, 0};
  int MESH_LAYER = 0;
  RaycastHit hitInfo;
  bool _isInit = false;
  Ref<Transform> COLLIDER_ROOT;
  Ref<Transform> NPC_ROOT;
  Vector3 _startPos{};
  Vector3 _npcForward{0, 0, 0.5f};
  float frontMaxDis = 1.5f;

 protected:
  AllianceNPCBase() = default;
  ~AllianceNPCBase() = default;
  void TakeSet(Component& root);
};

// The player of the first activity: walks with the stick, plays footsteps, and jumps on request. It takes its set, and
// the root's sibling "PlayerPoint", when it starts.
class AllianceDarkestActivityPlayerMove final : public Component, public CollisionListener, public AlliancePlayerBase {
 public:
  // Once.
  void Init();
  // The stick's direction in degrees; 0 when released.
  void OnJoyStickMove(float degree);
  // After a model swap: takes the root's first child and its animator again.
  void InitPlayer();
  // Rises until the root's world y reaches `height`, then calls `callBack` (which may be empty).
  void Jump(float height, Action callBack);

  Ref<Transform> PLAYER_POINT;
  float playerJumpSpeed = 60;
  Action jumpCallBack;
  float jumpHeight = 0;
  bool isJump = false;

 private:
  // How far PLAYER_POINT stood above the root at Init; it keeps that height as the player walks.
  float m_PointHeight = 0;

  void OnCreate() override;
  void OnStart() override;
  void OnFixedUpdate() override;
  void OnUpdate() override;
  void OnDestroy() override;
  // Raise "TRIGGER_ENTER_GVG3", "TRIGGER_STAY_GVG3" and "TRIGGER_EXIT_GVG3" with the other's name and the model.
  void OnTriggerEnter(const Ref<Collider>& other) override;
  void OnTriggerStay(const Ref<Collider>& other) override;
  void OnTriggerExit(const Ref<Collider>& other) override;
};

// A wandering character of the first activity: it alternates runs and pauses of random length, and picks a random
// heading on a clock of its own, turning about when something stands within a unit ahead. It takes its set when it
// starts; it moves NPCParent, which the scene data gives.
class AllianceDarkestActivityNPCController final : public Component, public CollisionListener, public AllianceNPCBase {
 public:
  void Init();
  // Whether there is ground ahead; an obstacle turns the heading about instead of stopping the walk.
  bool CheckNPCCanMove();
  void InitNPC();

  // Closed ranges: headings in degrees, and seconds.
  Vector2 npcRandAngle{-180, 180};
  Vector2 npcRandWaitRotate{2, 5};
  Vector2 npcRandRun{1, 2.5f};
  Vector2 npcRandWaitRun{1, 4};
  float randomAngle = 0;
  float lastAngle = 0;
  float runTime = 0;
  float waitRunTime = 0;
  float waitRotateTime = 0;
  bool onRun = false;

 private:
  void OnCreate() override;
  void OnStart() override;
  void OnFixedUpdate() override;
  void OnUpdate() override;
  // The first activity's events, as the player raises them.
  void OnTriggerEnter(const Ref<Collider>& other) override;
  void OnTriggerStay(const Ref<Collider>& other) override;
  void OnTriggerExit(const Ref<Collider>& other) override;
};

// The player of the second activity: walks with the stick, its step scaled by 30 over the target frame rate, with
// footsteps on the frames it moves. The scripts call Init.
class AllianceGVGFourPlayerMove final : public Component, public CollisionListener, public AlliancePlayerBase {
 public:
  void Init();
  void OnJoyStickMove(float degree);
  // Puts PlayerPoint where the parent stands.
  void UpdatePointPosition();

  Ref<Transform> PlayerPoint;
  // 30 over the target frame rate at creation; 1 while the rate is unpaced.
  float m_FrameRate = 1;

 private:
  void OnCreate() override;
  void OnFixedUpdate() override;
  void OnUpdate() override;
  void OnDestroy() override;
  // Raise "TRIGGER_ENTER_GVG4", "TRIGGER_STAY_GVG4" and "TRIGGER_EXIT_GVG4" with the other's name and the model.
  void OnTriggerEnter(const Ref<Collider>& other) override;
  void OnTriggerStay(const Ref<Collider>& other) override;
  void OnTriggerExit(const Ref<Collider>& other) override;
};

// A character of the second activity that walks straight to a target and calls back on arrival. Its own object is the
// one it moves; it stands on the ground every frame. The scripts call Init.
class AllianceGVGFourNPCMove final : public Component, public AllianceNPCBase {
 public:
  void Init();
  // `callback` runs once, on the frame the walker comes within Distance; the walk has ended when it runs, so a target
  // that it sets starts the next walk.
  void SetTargetPosition(const Vector3& position, Action callback);

  Vector3 targetPosition{};
  Action callBack;
  bool moving = false;
  float Distance = 0.1f;

 private:
  void OnCreate() override;
  void OnFixedUpdate() override;
  void OnUpdate() override;
};

void RegisterAllianceTypes(TypeRegistry& types);

}  // namespace tarvex::world
