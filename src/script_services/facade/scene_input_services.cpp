/*
 * Turns clicks from one camera's touch controller into script events, and gives scripts ray, view
 * and shared-value helpers. AddRayCast stores the camera, its projection kind and its controller
 * in static fields. OnInputClick reads them on each click, picks an object through flat colliders
 * or a ray, and raises the event. RemoveRayCast undoes the binding, and also runs at shutdown once
 * a camera has been offered. The remaining services hold no state here: they compute an answer or
 * write to globals kept elsewhere.
 */
#include "script_services/facade/scene_input_services.h"

#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/graphics/components/camera.h"
#include "platform/reflection/describe.h"
#include "platform/touch_camera/touch_input_controller.h"
#include "platform/ui/stage.h"
#include "presentation/ui/root_touch_helper.h"
#include "script_host/session/global_data_mgr.h"
#include "script_host/util.h"
#include "script_services/facade/lua_helper.h"
#include "world/boundary_offset.h"

namespace tarvex::services {
namespace {

constexpr float kHeadHeight = 1.3f;
// Limits GetRayCastResult alone; the click ray in OnInputClick passes no length of its own.
constexpr float kRayLength = 100;

}  // namespace

void SceneInputServices::AddRayCast(const Ref<Camera>& camera) {
  // A null or disabled camera leaves an earlier binding as it was.
  if (!camera || !camera->Enabled()) return;
  // The bound camera and controller must not outlive the scenes.
  static bool started = false;
  // The flag keeps repeated bindings from registering the shutdown handler again.
  detail::OncePerStart(started, [] { FrameLoop::AtShutdown(FrameLoop::Stage::Scenes, &RemoveRayCast); });
  // One click ray at a time: the earlier controller stops raising clicks.
  if (touchCtr) touchCtr->OnInputClick.Remove(&OnInputClick);
  _camera = camera;
  RayCast23D = camera->orthographic;
  touchCtr = camera->GetSceneObject().GetComponent<TouchInputController>();
  if (touchCtr) {
    touchCtr->OnInputClick.Add(&OnInputClick);
  } else {
    // Without a controller no click could arrive, so nothing stays bound, not even the camera used
    // before.
    _camera = nullptr;
  }
}

void SceneInputServices::RemoveRayCast() {
  // Needs the controller, so it comes before the pointer is cleared. The check lets this run when
  // nothing is bound.
  if (touchCtr) touchCtr->OnInputClick.Remove(&OnInputClick);
  RayCast23D = false;
  _camera = nullptr;
  touchCtr = nullptr;
}

// Double clicks and long taps raise the same event as single ones, since both flags are ignored.
void SceneInputServices::OnInputClick(const Vector3& position, bool, bool) {
  if (!_camera) return;  // unbound, or the camera has gone
  Ref<SceneObject> clicked;
  if (RayCast23D) {
    // The flat test uses x and y only; the depth of the world point is dropped.
    const Vector3 world = _camera->ScreenToWorldPoint(position);
    if (const Ref<Collider2D> collider = Physics::OverlapPoint({world.x, world.y})) {
      clicked = Ref<SceneObject>(&collider->GetSceneObject());
    }
  } else if (const auto hit = Physics::Raycast(_camera->ScreenPointToRay(position)); hit && hit->transform) {
    clicked = Ref<SceneObject>(&hit->transform->GetSceneObject());
  }
  // Raised on a miss too, with a null object, so scripts can react to a click on nothing.
  host::Util::CallLuaEvent("SCENE_OBJ_CLICK", clicked);
}

bool SceneInputServices::IsTouchOnUI() { return presentation::RootTouchHelper::IsTouchOnUI(); }

bool SceneInputServices::IsInView(const Ref<SceneObject>& object, const Ref<Camera>& camera) {
  if (!object || !camera) return false;
  const Vector3 head = object->GetTransform().Position() + Vector3(0, kHeadHeight, 0);
  const Vector3 viewport = camera->WorldToViewportPoint(head);
  const Transform& eye = camera->GetTransform();
  const Vector3 towards = head - eye.Position();
  // The length is tested first because a zero vector has no direction: a head exactly at the eye
  // counts as out of view. The dot product is needed because a point behind the camera can also
  // project into the 0 to 1 range.
  const bool in_front = glm::length(towards) > 0 && glm::dot(eye.Forward(), glm::normalize(towards)) > 0;
  return in_front && viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 && viewport.y <= 1;
}

RaycastHit SceneInputServices::GetRayCastResult(const Vector3& start, const Vector3& direction, int layer_mask) {
  // A miss becomes a default record, so the caller has to look at the record to tell it from a
  // hit.
  return Physics::Raycast(Ray{start, direction}, kRayLength, layer_mask).value_or(RaycastHit());
}

void SceneInputServices::SetStageBeforeEventHandle(const Action& action, bool isAdd) {
  Event<>& before = ui::Stage::Instance().onBeforeInput;
  if (isAdd) {
    before.Add(action);
  } else {
    // Pass the action that was added, or there is nothing to match.
    before.Remove(action);
  }
}

void SceneInputServices::SetBoundaryOffset(Vector2& min, Vector2& max) { world::ApplyBoundaryOffset(min, max); }

void SceneInputServices::SetChapterScenePlayerPos(const Vector3& position) {
  host::GlobalDataMgr::PlayerPos = position;
}
void SceneInputServices::SetJoyStickStatue(bool statue) { host::GlobalDataMgr::IsJoystickCanMove = statue; }
void SceneInputServices::SetPlayerSetValue(int sexValue) { host::GlobalDataMgr::PlayerSex = sexValue; }

void SceneInputServices::Describe(TypeRegistry&, FacadeBuilder& facade) {
  facade.StaticMethod("AddRayCast", &AddRayCast)
      .StaticMethod("RemoveRayCast", &RemoveRayCast)
      .StaticMethod("IsTouchOnUI", &IsTouchOnUI)
      .StaticMethod("IsInView", &IsInView)
      .StaticMethod("GetRayCastResult", &GetRayCastResult)
      .StaticMethod("SetStageBeforeEventHandle", &SetStageBeforeEventHandle)
      .StaticMethod("SetBoundaryOffset", &SetBoundaryOffset)
      .StaticMethod("SetChapterScenePlayerPos", &SetChapterScenePlayerPos)
      .StaticMethod("SetJoyStickStatue", &SetJoyStickStatue)
      .StaticMethod("SetPlayerSetValue", &SetPlayerSetValue);
}

}  // namespace tarvex::services
