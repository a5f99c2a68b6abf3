#pragma once

#include "platform/core/object.h"

namespace tarvex {
class Camera;
class Transform;
}  // namespace tarvex

namespace tarvex::presentation {

// Stacks the cameras of the scenes that scripts open on the main camera, below the UI's. Main thread only.
class SceneCameraManager {
 public:
  // Takes the camera of the object "3DCamera" as the main one, and stacks the UI's camera on it.
  static void InitCamera();
  static Ref<Camera> CameraMain();
  static void SetCameraMain(const Ref<Camera>& camera);

  // These act on the first camera at or below `transform`. The camera stacked last draws first.
  static void SetMainCamera(const Ref<Transform>& transform);
  static void RemoveMainCamera(const Ref<Transform>& transform);
  // Shrinks the camera's picture as the letter-box shrinks the UI. A touch camera is left to its controller.
  static void SetMainCameraSize(const Ref<Camera>& camera);

  // Makes "Stage Camera" the last overlay of the main camera, or of "3DCamera" while there is none.
  static void StackStageCamera();
};

}  // namespace tarvex::presentation
