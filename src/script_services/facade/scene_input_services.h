#pragma once

#include "platform/core/callback.h"
#include "platform/physics/physics.h"
#include "script_services/facade/topic.h"

namespace tarvex {
class Camera;
class TouchInputController;
}  // namespace tarvex

namespace tarvex::services {

// Taps on the scene, the question whether a touch is the UI's, and a few scene values that scripts share.
struct SceneInputServices {
  static void Describe(TypeRegistry& types, FacadeBuilder& facade);

  // Binds the click ray to an enabled camera with a touch input controller on its object: each click then raises
  // "SCENE_OBJ_CLICK" with the object hit, or none. An orthographic camera asks the flat colliders. Binding again
  // first unbinds the earlier camera.
  static void AddRayCast(const Ref<Camera>& camera);
  static void RemoveRayCast();
  static bool IsTouchOnUI();
  // Whether the point 1.3 above the object lies in front of the camera and inside its view.
  static bool IsInView(const Ref<SceneObject>& object, const Ref<Camera>& camera);
  // The nearest hit within 100 units, or an empty record.
  static RaycastHit GetRayCastResult(const Vector3& start, const Vector3& direction, int layer_mask);
  static void SetStageBeforeEventHandle(const Action& action, bool isAdd);
  static void SetBoundaryOffset(Vector2& min, Vector2& max);
  static void SetChapterScenePlayerPos(const Vector3& position);
  static void SetJoyStickStatue(bool statue);
  static void SetPlayerSetValue(int sexValue);

  static inline Ref<Camera> _camera;
  static inline bool RayCast23D = false;
  static inline Ref<TouchInputController> touchCtr;

 private:
  static void OnInputClick(const Vector3& position, bool isDoubleClick, bool isLongTap);
};

}  // namespace tarvex::services
