#pragma once

#include <string>

#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"
#include "script_host/singleton.h"

namespace tarvex {
class Animator;
class Camera;
class TouchInputController;
}  // namespace tarvex

namespace tarvex::world {

// The chapter scene: a side-scrolling set in which one role walks left and right between two limit markers, dragged by
// the player, while the virtual camera "VCMRoot/Normal" is pushed along. Scripts enter with the role, configure the
// walk and leave through this one instance. Main thread only.
//
// The scene provides "ROOT", whose first child is the camera object with its camera and touch input controller, the
// markers "leftView" and "rightView", and, for the camera path calls, a smooth path below the root.
class DungeonSceneHelp : public host::Singleton<DungeonSceneHelp> {
 public:
  // Throws when the role, "ROOT" or its first child is missing. The camera, touch input and virtual camera may be
  // absent: then the role is not dragged, or the camera not pushed.
  void EnterDungeonScene(const Ref<SceneObject>& role);
  // Throws when "leftView" or "rightView" is missing; the limits then keep their defaults and the rest its old values.
  void InitConfigSetting(const Vector3& left, const Vector3& right, float border, float speed, bool lookAt,
                         bool useRigidbody);
  // Destroys what still exists of the root, the camera object and the role, and resets the configuration. CanMove
  // keeps its value.
  void LeaveDungeonScene();

  void ScreenDragStart(const Vector3& position, bool isLongTap);
  void ScreenDragUpdate(const Vector3& dragPosStart, const Vector3& dragPosCurrent, const Vector3& correctionOffset);
  void ScreenDragStop(const Vector3& stopPosition, const Vector3& finalMomentum);
  // One walk step of 0.165 units: forward for dir > 0, back for dir < 0; it only turns the role for 0.
  void MoveRole(float dir);
  void RoleLookAtCam();
  // Inside the viewport widened by m_viewDeviation on each side; false without a camera.
  bool IsPointInView(const Vector3& position) const;
  // These do nothing without a role or an animator.
  void UpdataAnimator(const std::string& name, float value);
  void UpdateBoolAnimator(const std::string& name, bool value);
  // Throws without a smooth path, and, after moving it, when it has fewer than two way points.
  void SetPingdaoCvm(const Vector3& position);
  // Throws without a smooth path, a virtual camera beside it, or a tracked-dolly body on that camera.
  void SetTrackDollyPathPos(float position);

  bool CanMove() const { return _canMove; }
  void SetCanMove(bool canMove) { _canMove = canMove; }

  Ref<SceneObject> _roleSceneObject;
  Ref<SceneObject> _rootSceneObjecteObject;
  Ref<SceneObject> _cameraSceneObject;
  Ref<Transform> NormalVC;
  Ref<TouchInputController> _touchInput;
  Ref<Animator> _animator;
  Vector3 _leftView{};
  Vector3 _rightView{};
  Ref<Camera> _currCam;
  float m_viewDeviation = 0.1f;
  float _speed = 2;
  float _borderWidth = 1;
  bool _lookAt = false;
  bool _useRigibody = false;
  bool _canMove = true;
  float camRoleDeg = 0;
  float sceneDir = 0;

 private:
  void Unsubscribe();

  Vector3 m_lastDragPos{};
  int m_lastDir = 0;
};

// Put on the role by the chapter scene: raises "DUNGEON_MONS_TRRIGERENTER", "...STAY" and "...EXIT" with the other
// collider's transform, while that collider exists.
class DungeonMonsterTrriger final : public Component, public CollisionListener {
 private:
  void OnTriggerEnter(const Ref<Collider>& other) override;
  void OnTriggerStay(const Ref<Collider>& other) override;
  void OnTriggerExit(const Ref<Collider>& other) override;
};

// On the chapter's player object: raises "TRIGGER_ENTER" when a collision with an object on the layer "DungeonClick"
// begins or any collider enters its trigger, and "TRIGGER_EXIT" when any collision ends or any collider leaves, each
// with the other object's name.
class DungeonPlayerMove final : public Component, public CollisionListener {
 public:
  int _layerMask = 10;

 private:
  void OnCreate() override;
  void OnCollisionEnter(const Ref<Collider>& other) override;
  void OnCollisionExit(const Ref<Collider>& other) override;
  void OnTriggerEnter(const Ref<Collider>& other) override;
  void OnTriggerExit(const Ref<Collider>& other) override;
};

// Marks a chapter scene; it has no behaviour.
class DungeonBase final : public Component {};

void DescribeDungeonScene(TypeRegistry& types);

}  // namespace tarvex::world
