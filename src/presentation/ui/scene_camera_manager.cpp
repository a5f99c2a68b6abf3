/*
 * Arranges cameras in the stack of the main camera, which is held in one static reference.
 * InitCamera finds that camera by object name and puts the stage camera on it; SetMainCamera and
 * RemoveMainCamera then add and take out scene cameras. The main camera has to be set before
 * SetMainCamera, or the camera becomes an overlay without joining a stack.
 */
#include "presentation/ui/scene_camera_manager.h"

#include <algorithm>

#include "platform/graphics/components/camera_controller.h"
#include "platform/ui/stage.h"
#include "presentation/ui/ui_manager.h"
#include "render/core/camera/additional_camera_data.h"

namespace tarvex::presentation {
namespace {

using render::CameraExtensions;
using CameraStack = std::shared_ptr<render::HybridAdditionalCameraData::CameraList>;

Ref<Camera>& MainCamera() {
  static Ref<Camera> camera;
  return camera;
}

Ref<Camera> Find3DCamera() {
  const Ref<SceneObject> object = SceneObject::Find("3DCamera");
  return object ? object->GetComponent<Camera>() : nullptr;
}

Ref<Camera> FirstCameraAt(const Ref<Transform>& transform) {
  return transform->GetSceneObject().GetComponentInChildren<Camera>();
}

// Null when there is no camera, or it cannot stack.
CameraStack StackOf(const Ref<Camera>& camera) {
  return camera ? CameraExtensions::GetHybridAdditionalCameraData(*camera)->cameraStack() : nullptr;
}

}  // namespace

void SceneCameraManager::InitCamera() {
  SetCameraMain(Find3DCamera());
  if (CameraMain()) StackStageCamera();
}

Ref<Camera> SceneCameraManager::CameraMain() { return MainCamera(); }
void SceneCameraManager::SetCameraMain(const Ref<Camera>& camera) { MainCamera() = camera; }

void SceneCameraManager::StackStageCamera() {
  const Ref<Camera> camera = ui::Stage::Instance().GetCamera();
  const CameraStack stack = StackOf(CameraMain() ? CameraMain() : Find3DCamera());
  // With nothing to lie on, it draws by itself.
  CameraExtensions::GetHybridAdditionalCameraData(*camera)->SetRenderType(stack ? render::CameraRenderType::Overlay
                                                                                : render::CameraRenderType::Base);
  if (!stack) return;
  // Erased before it is added again, so the stage camera is in the stack once and at the end.
  std::erase(*stack, camera);
  stack->push_back(camera);
}

void SceneCameraManager::SetMainCamera(const Ref<Transform>& transform) {
  const Ref<Camera> camera = FirstCameraAt(transform);
  if (!camera) return;
  const auto add_on = CameraExtensions::GetHybridAdditionalCameraData(*camera);
  add_on->SetRenderType(render::CameraRenderType::Overlay);
  if (camera->GetSceneObject().Tag() != "UICamera") add_on->SetClearDepth(false);

  const CameraStack stack = StackOf(CameraMain());
  if (!stack || std::ranges::find(*stack, camera) != stack->end()) return;
  SetMainCameraSize(camera);
  // Goes in at the front, ahead of the stage camera. Adding A and then B gives B, A, stage.
  stack->insert(stack->begin(), camera);
}

void SceneCameraManager::RemoveMainCamera(const Ref<Transform>& transform) {
  const Ref<Camera> camera = FirstCameraAt(transform);
  const CameraStack stack = camera ? StackOf(CameraMain()) : nullptr;
  if (!stack) return;
  if (const auto found = std::ranges::find(*stack, camera); found != stack->end()) stack->erase(found);
}

void SceneCameraManager::SetMainCameraSize(const Ref<Camera>& camera) {
  const float scale = UIManager::UIScale;
  // A camera with a CameraController keeps its own projection.
  if (scale == 1 || camera->GetSceneObject().GetComponent<CameraController>()) return;
  Matrix4x4 projection;
  if (camera->orthographic) {
    // Dividing the half-height enlarges the picture: size 5 at scale 1.25 gives 4, and with an
    // aspect of 1.5 the half-width is 6.
    const float top = camera->orthographicSize / scale;
    const float right = top * camera->Aspect();
    projection = Orthographic(-right, right, -top, top, camera->nearClipPlane, camera->farClipPlane);
  } else {
    projection = Perspective(camera->fieldOfView, camera->Aspect(), camera->nearClipPlane, camera->farClipPlane);
    // These two entries scale x and y on the screen, so multiplying them enlarges the picture as
    // the smaller orthographic bounds do, and leaves depth unchanged.
    projection[0][0] *= scale;
    projection[1][1] *= scale;
  }
  camera->SetProjectionMatrix(projection);
}

}  // namespace tarvex::presentation
