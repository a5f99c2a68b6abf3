/*
 * Walks one role left and right through a side-scrolling scene as the player drags, moves the
 * virtual camera after it, and passes drag and physics events on to scripts. EnterDungeonScene
 * gathers the references and hooks the drag handlers; InitConfigSetting then measures the two
 * limits. Until it has run, sceneDir is 0 and MoveRole turns the role without stepping. Each drag
 * update leads to one MoveRole call, which relies on the angle taken on entering.
 * LeaveDungeonScene unhooks the handlers before it destroys the objects and clears the shared
 * state.
 */
#include "world/scenes/dungeon_scene_help.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/camera_rig/camera_rig.h"
#include "platform/core/error.h"
#include "platform/graphics/components/camera.h"
#include "platform/reflection/describe.h"
#include "platform/touch_camera/touch_input_controller.h"
#include "script_host/util.h"

namespace tarvex::world {
namespace {

using host::Util;

// Counted per MoveRole call, not per second: ten drag updates carry the role 1.65 units, however
// long they take.
constexpr float kStep = 0.165f;
constexpr float kRadToDeg = 57.29578f;
constexpr Vector3 kDefaultLeft{15.72f, 0, 0};
constexpr Vector3 kDefaultRight{-20.66f, 1.51f, 0};

// Whether the camera stands within the first quarter turn of the role's facing.
bool FacesAlong(float degrees) { return degrees >= 0 && degrees < 90; }

// Searches afresh on each call, so no path outlives its scene. The root is empty before entering
// and after leaving, which is the first throw.
Ref<SmoothPath> FindPath(const Ref<SceneObject>& root) {
  if (!root) throw MissingReferenceError("DungeonSceneHelp: the chapter scene has not been entered");
  Ref<SmoothPath> path = root->GetComponentInChildren<SmoothPath>(true);
  if (!path) throw MissingReferenceError("DungeonSceneHelp: no smooth path below ROOT");
  return path;
}

}  // namespace

void DungeonSceneHelp::EnterDungeonScene(const Ref<SceneObject>& role) {
  if (!role) throw MissingReferenceError("EnterDungeonScene: no role");
  const Ref<SceneObject> root = SceneObject::Find("ROOT");
  if (!root) throw MissingReferenceError("EnterDungeonScene: no scene object \"ROOT\"");
  if (root->GetTransform().ChildCount() == 0)
    throw MissingReferenceError("EnterDungeonScene: \"ROOT\" has no camera child");
  const Ref<Transform> first = root->GetTransform().GetChild(0);
  // Every check above comes before this first change, so an entry they refuse leaves the previous
  // scene hooked up. The old controller must be released before _touchInput is replaced, or it
  // would keep its handlers and go on moving the new role.
  Unsubscribe();
  _rootSceneObjecteObject = root;
  _cameraSceneObject = Ref<SceneObject>(&first->GetSceneObject());
  _currCam = _cameraSceneObject->GetComponent<Camera>();
  NormalVC = root->GetTransform().Find("VCMRoot/Normal");
  _touchInput = _cameraSceneObject->GetComponent<TouchInputController>();

  // Measures the unsigned angle between the two view directions, 0 to 180 degrees: a dot product
  // of 0.5 gives 60, and -0.5 gives 120. It has to be taken before RoleLookAtCam turns the role,
  // because MoveRole later picks its turns by the facing the role had on entering.
  const Vector3 eye = glm::normalize(_cameraSceneObject->GetTransform().Forward());
  const Vector3 facing = glm::normalize(role->GetTransform().Forward());
  // Rounding may take the product of two unit vectors just past 1.
  camRoleDeg = std::acos(std::clamp(glm::dot(eye, facing), -1.0f, 1.0f)) * kRadToDeg;

  // Set before the call below, which returns at once without a role.
  _roleSceneObject = role;
  RoleLookAtCam();
  role->GetOrAddComponent<DungeonMonsterTrriger>();
  _animator = role->GetComponent<Animator>();

  if (_touchInput) {
    _touchInput->OnDragUpdate.Add(Bind(this, &DungeonSceneHelp::ScreenDragUpdate));
    _touchInput->OnDragStop.Add(Bind(this, &DungeonSceneHelp::ScreenDragStop));
    _touchInput->OnDragStart.Add(Bind(this, &DungeonSceneHelp::ScreenDragStart));
  }
}

// Removal passes newly built bindings, so object and method must match those added in
// EnterDungeonScene. A handler added there needs its line here too.
void DungeonSceneHelp::Unsubscribe() {
  if (!_touchInput) return;
  _touchInput->OnDragUpdate.Remove(Bind(this, &DungeonSceneHelp::ScreenDragUpdate));
  _touchInput->OnDragStop.Remove(Bind(this, &DungeonSceneHelp::ScreenDragStop));
  _touchInput->OnDragStart.Remove(Bind(this, &DungeonSceneHelp::ScreenDragStart));
}

void DungeonSceneHelp::InitConfigSetting(const Vector3& left, const Vector3& right, float border, float speed,
                                         bool lookAt, bool useRigidbody) {
  _leftView = left == Vector3{} ? kDefaultLeft : left;
  _rightView = right == Vector3{} ? kDefaultRight : right;
  const Ref<SceneObject> leftMarker = SceneObject::Find("leftView");
  if (!leftMarker) throw MissingReferenceError("InitConfigSetting: no scene object \"leftView\"");
  const Ref<SceneObject> rightMarker = SceneObject::Find("rightView");
  if (!rightMarker) throw MissingReferenceError("InitConfigSetting: no scene object \"rightView\"");
  // Both markers have been found by now, so the limits never mix a marker with a default. The
  // marker positions replace the values chosen from the arguments.
  _leftView = leftMarker->GetTransform().Position();
  _rightView = rightMarker->GetTransform().Position();
  _lookAt = lookAt;
  _speed = speed;
  _borderWidth = border == 0 ? 1 : border;
  // MoveRole uses only the sign. With markers at x 15.72 and -20.66 this is -36.38, so forward
  // means toward smaller x; markers at the same x give 0, and the role never steps.
  sceneDir = _rightView.x - _leftView.x;
  _useRigibody = useRigidbody;
}

void DungeonSceneHelp::LeaveDungeonScene() {
  // Must come first, while _touchInput still names the controller.
  Unsubscribe();
  for (const Ref<SceneObject>& object : {_rootSceneObjecteObject, _cameraSceneObject, _roleSceneObject}) {
    if (object) object->Destroy();
  }
  _rootSceneObjecteObject = {};
  _cameraSceneObject = {};
  _roleSceneObject = {};
  NormalVC = {};
  _currCam = {};
  _touchInput = {};
  _animator = {};
  _leftView = {};
  _rightView = {};
  _speed = 2;
  _borderWidth = 1;
  _lookAt = false;
  _useRigibody = false;
  camRoleDeg = 0;
  sceneDir = 0;
  m_lastDragPos = {};
  m_lastDir = 0;
}

// Scripts hear of the drag even while _canMove is false; the flag holds back only the run
// animation.
void DungeonSceneHelp::ScreenDragStart(const Vector3& position, bool isLongTap) {
  Util::CallLuaEvent("SCREEN_DRAG_START", position, isLongTap);
  if (_canMove) UpdataAnimator("Run", 1);
}

// The direction comes from the whole drag, not the latest movement. From a start at x 300, a
// finger at 420 walks forward, and the role turns back only once the finger is left of 300.
void DungeonSceneHelp::ScreenDragUpdate(const Vector3& dragPosStart, const Vector3& dragPosCurrent, const Vector3&) {
  if (_canMove) MoveRole(dragPosCurrent.x - dragPosStart.x);
}

void DungeonSceneHelp::ScreenDragStop(const Vector3&, const Vector3&) {
  if (!_canMove) return;
  UpdataAnimator("Run", 0);
  RoleLookAtCam();
}

void DungeonSceneHelp::MoveRole(float dir) {
  if (!_roleSceneObject) return;
  Transform& role = _roleSceneObject->GetTransform();
  const bool forward = dir > 0;
  const bool backward = dir < 0;
  // An entry angle of 60 gives yaw 90 for forward and -90 for back; 120 swaps the two. A dir of 0
  // turns the role as for back.
  role.SetLocalEulerAngles({0, forward == FacesAlong(camRoleDeg) ? 90.0f : -90.0f, 0});

  if (_cameraSceneObject && NormalVC) {
    const Vector3 cam = _cameraSceneObject->GetTransform().Position();
    const float x = role.Position().x;
    // Ahead is meant along the way from left to right limit, whichever way x runs. The camera is
    // pushed only when it lags behind the walk and the limit on that side is still out of view, so
    // it waits for a role that has yet to catch up.
    const bool roleAhead = (sceneDir > 0 && cam.x < x) || (sceneDir < 0 && cam.x > x);
    const bool camAhead = (sceneDir > 0 && cam.x > x) || (sceneDir < 0 && cam.x < x);
    if ((forward && roleAhead && !IsPointInView(_rightView)) || (backward && camAhead && !IsPointInView(_leftView))) {
      NormalVC->SetPosition({x, cam.y, cam.z});
    }
  }

  // Forward tests only the right limit and back only the left, so a role outside one limit can
  // still walk inward. With the right limit at 20 and a border of 1, a role at 18.9 still steps to
  // 19.065 and then stops.
  const float border = _borderWidth;
  bool walk = false;
  if (forward) {
    walk = (sceneDir > 0 && role.Position().x < _rightView.x - border) ||
           (sceneDir < 0 && role.Position().x > _rightView.x + border);
  } else if (backward) {
    walk = (sceneDir > 0 && role.Position().x > _leftView.x + border) ||
           (sceneDir < 0 && role.Position().x < _leftView.x - border);
  }
  if (walk) {
    // Covers a drag that began while _canMove was false and direct calls from scripts, where
    // ScreenDragStart has not set the run value.
    if (_animator && !_animator->GetCurrentStateInfo(0).IsName("Run")) _animator->SetFloat("Run", 1);
    // Steps along the role's own forward axis, so the turn above has to come first.
    role.SetPosition(role.Position() + role.Forward() * kStep);
  }
  if (_lookAt && NormalVC) NormalVC->LookAt(role.Position());
}

// Uses a fixed local yaw instead of aiming at the camera: 140 for an entry angle of 60, 0 for one
// of 120.
void DungeonSceneHelp::RoleLookAtCam() {
  if (!_roleSceneObject) return;
  _roleSceneObject->GetTransform().SetLocalEulerAngles({0, FacesAlong(camRoleDeg) ? 140.0f : 0.0f, 0});
}

bool DungeonSceneHelp::IsPointInView(const Vector3& position) const {
  if (!_currCam) return false;
  const Vector3 v = _currCam->WorldToViewportPoint(position);
  // The viewport runs from 0 to 1, so a deviation of 0.1 accepts -0.1 to 1.1: x 1.05 is inside,
  // 1.2 is not.
  const float d = m_viewDeviation;
  return !(v.x < -d || v.y < -d || v.x > 1 + d || v.y > 1 + d);
}

void DungeonSceneHelp::UpdataAnimator(const std::string& name, float value) {
  if (_animator) _animator->SetFloat(name, value);
}

void DungeonSceneHelp::UpdateBoolAnimator(const std::string& name, bool value) {
  if (_animator) _animator->SetBool(name, value);
}

void DungeonSceneHelp::SetPingdaoCvm(const Vector3& position) {
  const Ref<SmoothPath> path = FindPath(_rootSceneObjecteObject);
  Transform& place = path->GetTransform();
  const float x = _roleSceneObject ? _roleSceneObject->GetTransform().Position().x : place.Position().x;
  place.SetPosition({x, place.Position().y, place.Position().z});
  // Index 1 is written below, hence two points at least. Only x of `position` is used; y and z of
  // the point stay.
  if (path->m_Waypoints.size() < 2) throw Error("SetPingdaoCvm: the smooth path has fewer than two way points");
  path->m_Waypoints[1].position.x = position.x;
}

void DungeonSceneHelp::SetTrackDollyPathPos(float position) {
  const Ref<SmoothPath> path = FindPath(_rootSceneObjecteObject);
  // The search starts at the parent so that it reaches a camera placed next to the path. A path
  // without a parent is searched itself.
  const Ref<Transform> parent = path->GetTransform().Parent();
  const Ref<VirtualCamera> camera = parent ? parent->GetSceneObject().GetComponentInChildren<VirtualCamera>(true)
                                           : path->GetSceneObject().GetComponentInChildren<VirtualCamera>(true);
  if (!camera) throw MissingReferenceError("SetTrackDollyPathPos: no virtual camera beside the smooth path");
  if (!camera->trackedDolly) throw MissingReferenceError("SetTrackDollyPathPos: the virtual camera has no dolly body");
  camera->trackedDolly->m_PathPosition = position;
}

void DungeonMonsterTrriger::OnTriggerEnter(const Ref<Collider>& other) {
  if (other) Util::CallLuaEvent("DUNGEON_MONS_TRRIGERENTER", Ref<Transform>(&other->GetTransform()));
}

void DungeonMonsterTrriger::OnTriggerStay(const Ref<Collider>& other) {
  if (other) Util::CallLuaEvent("DUNGEON_MONS_TRRIGERSTAY", Ref<Transform>(&other->GetTransform()));
}

void DungeonMonsterTrriger::OnTriggerExit(const Ref<Collider>& other) {
  if (other) Util::CallLuaEvent("DUNGEON_MONS_TRRIGEREXIT", Ref<Transform>(&other->GetTransform()));
}

// Despite its name this holds a single layer number, compared for equality in OnCollisionEnter,
// not a bit mask. It replaces the default of 10.
void DungeonPlayerMove::OnCreate() { _layerMask = Layers::NameToLayer("DungeonClick"); }

void DungeonPlayerMove::OnCollisionEnter(const Ref<Collider>& other) {
  if (other && other->GetSceneObject().Layer() == _layerMask) Util::CallLuaEvent("TRIGGER_ENTER", other->Name());
}

// There is no layer test here, so an exit can arrive for an object whose enter was never raised;
// scripts cannot count on pairs.
void DungeonPlayerMove::OnCollisionExit(const Ref<Collider>& other) {
  if (other) Util::CallLuaEvent("TRIGGER_EXIT", other->Name());
}

void DungeonPlayerMove::OnTriggerEnter(const Ref<Collider>& other) {
  if (other) Util::CallLuaEvent("TRIGGER_ENTER", other->Name());
}

void DungeonPlayerMove::OnTriggerExit(const Ref<Collider>& other) {
  if (other) Util::CallLuaEvent("TRIGGER_EXIT", other->Name());
}

// The strings are the names callers look up, odd spellings included. A C++ member can be renamed
// as long as its string stays.
void DescribeDungeonScene(TypeRegistry& types) {
  using Help = DungeonSceneHelp;
  types.Class<Help>("Tarvex.Dungeon.DungeonSceneHelp")
      .StaticMethod("GetInstance", &Help::GetInstance)
      .Field("_speed", &Help::_speed)
      .Field("_borderWidth", &Help::_borderWidth)
      .Property("CanMove", &Help::CanMove, &Help::SetCanMove)
      .Method("EnterDungeonScene", &Help::EnterDungeonScene)
      .Method("InitConfigSetting", &Help::InitConfigSetting)
      .Method("LeaveDungeonScene", &Help::LeaveDungeonScene)
      .Method("ScreenDragStart", &Help::ScreenDragStart)
      .Method("ScreenDragUpdate", &Help::ScreenDragUpdate)
      .Method("ScreenDragStop", &Help::ScreenDragStop)
      .Method("MoveRole", &Help::MoveRole)
      .Method("RoleLookAtCam", &Help::RoleLookAtCam)
      .Method("IsPointInView", &Help::IsPointInView)
      .Method("UpdataAnimator", &Help::UpdataAnimator)
      .Method("UpdateBoolAnimator", &Help::UpdateBoolAnimator)
      .Method("SetPingdaoCvm", &Help::SetPingdaoCvm)
      .Method("SetTrackDollyPathPos", &Help::SetTrackDollyPathPos);
  types.Class<DungeonMonsterTrriger, Component>("Tarvex.Dungeon.DungeonMonsterTrriger");
  types.Class<DungeonPlayerMove, Component>("Tarvex.Dungeon.DungeonPlayerMove")
      .Field("_layerMask", &DungeonPlayerMove::_layerMask);
  types.Class<DungeonBase, Component>("Tarvex.Dungeon.DungeonBase");
}

}  // namespace tarvex::world
