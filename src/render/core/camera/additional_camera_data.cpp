/*
 * Resolves a camera's add-on settings into what the pipeline draws with: the renderer, the
 * overlays stacked on a base camera, and the layer mask and trigger for volumes. The renderer is
 * looked up through the current pipeline asset on each call rather than stored, so the answers
 * follow a change of asset. Whether a stack is handed out depends on the camera's type first and
 * on that renderer second. The static helpers take the add-on separately, cope with its absence,
 * and create, update or drop the volume stack it holds.
 */
#include "render/core/camera/additional_camera_data.h"

#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "render/core/pipeline.h"
#include "render/core/renderer.h"
#include "render/core/utils/rendering_utils.h"

namespace tarvex::render {

Ref<HybridAdditionalCameraData> HybridAdditionalCameraData::defaultAdditionalCameraData() {
  static Ref<HybridAdditionalCameraData> instance;
  return KeepUntilShutdown(instance, [] { return New<HybridAdditionalCameraData>(); });
}

std::shared_ptr<HybridAdditionalCameraData::CameraList> HybridAdditionalCameraData::cameraStack() const {
  if (m_CameraType != CameraRenderType::Base) {
    EngineLog::Warning(Format("{0}: This camera is of {1} type. Only Base cameras can have a camera stack.", Name(),
                              CameraTypeUtility::GetName(static_cast<int>(m_CameraType))));
    return nullptr;
  }
  const std::shared_ptr<HScriptableRenderer> renderer = scriptableRenderer();
  // A missing renderer does not hide the stack: without a pipeline asset the list is still
  // returned, and only a renderer that reports no stacking leads to null.
  if (!renderer || renderer->RenderingFeatures().IsCameraStacking) return m_Cameras;
  EngineLog::Warning(
      Format("{0}: This camera has a HScriptableRenderer that doesn't support camera stacking. Camera stack is null.",
             Name()));
  return nullptr;
}

void HybridAdditionalCameraData::UpdateCameraStack() {
  // Erases in place from the shared list, so whoever holds a pointer from cameraStack sees the
  // shorter list too. The survivors keep their drawing order.
  const std::size_t removed = std::erase_if(*m_Cameras, [](const Ref<Camera>& camera) { return !camera; });
  if (removed == 0) return;
  EngineLog::Warning(Format("{0}: {1} camera overlay{2} no longer exists and will be removed from the camera stack.",
                            Name(), removed, removed > 1 ? "s" : ""));
}

int HybridAdditionalCameraData::rendererIndex() const {
  const Ref<HybridRenderPipelineAsset> asset = HybridRenderPipeline::asset();
  // Without an asset a negative index comes back unresolved, so callers can still receive -1.
  return m_RendererIndex < 0 && asset ? asset->defaultRendererIndex() : m_RendererIndex;
}

std::shared_ptr<HScriptableRenderer> HybridAdditionalCameraData::scriptableRenderer() const {
  const Ref<HybridRenderPipelineAsset> asset = HybridRenderPipeline::asset();
  return asset ? asset->GetRenderer(m_RendererIndex) : nullptr;
}

CameraOutput HybridAdditionalCameraData::cameraOutput() const {
  const Ref<Camera> camera = GetSceneObject().GetComponent<Camera>();
  return camera && camera->targetTexture ? CameraOutput::Texture : CameraOutput::Screen;
}

void HybridAdditionalCameraData::OverrideViewMatrix(const Matrix4x4& matrix, bool is_override) {
  m_ViewMatrix = matrix;
  m_OverrideViewMatrix = is_override;
}

void HybridAdditionalCameraData::OverrideProjectionMatrix(const Matrix4x4& matrix, bool is_override) {
  m_ProjectionMatrix = matrix;
  m_OverrideProjectionMatrix = is_override;
}

// Needs a Camera on the same scene object, as the result of the lookup is used directly.
void HybridAdditionalCameraData::ResetMatrix() {
  const Ref<Camera> camera = GetSceneObject().GetComponent<Camera>();
  camera->ResetCullingMatrix();
  camera->ResetProjectionMatrix();
  camera->ResetWorldToCameraMatrix();
}

Ref<HybridAdditionalCameraData> HCameraUtils::FindAdditionalData(const Ref<Camera>& camera) {
  return camera ? camera->GetSceneObject().GetComponent<HybridAdditionalCameraData>() : nullptr;
}

Matrix4x4 HCameraUtils::GetCameraInverseViewProjection(const Camera& camera) {
  // The inverse of projection * view is inverse(view) * inverse(projection). Camera-to-world
  // already is the inverse view, so only the projection has to be inverted.
  return camera.CameraToWorldMatrix() * glm::inverse(camera.ProjectionMatrix());
}

Matrix4x4 HCameraUtils::GetCameraInverseViewProjectionGPU(const Camera& camera) {
  return camera.CameraToWorldMatrix() *
         glm::inverse(HRenderingUtils::GetGPUProjectionMatrix(camera.ProjectionMatrix(), true));
}

HCameraUtils::VolumeSource HCameraUtils::GetVolumeLayerMaskAndTrigger(const Camera& camera,
                                                                      const HybridAdditionalCameraData* add_on) {
  // Only the add-on is borrowed from the main camera. If it names no trigger, the fallback below
  // is still the transform of the camera passed in.
  if (!add_on && camera.cameraType == CameraType::SceneView) add_on = FindAdditionalData(Camera::Main()).Get();
  const Ref<Transform> own(&camera.GetTransform());
  if (!add_on) return {1, own};
  return {add_on->volumeLayerMask(), add_on->volumeTrigger() ? add_on->volumeTrigger() : own};
}

void HCameraUtils::UpdateVolumeStack(const Camera& camera, HybridAdditionalCameraData* add_on) {
  if (!add_on) return;
  if (!add_on->volumeStack) add_on->volumeStack = std::make_shared<VolumeStack>();
  const VolumeSource source = GetVolumeLayerMaskAndTrigger(camera, add_on);
  add_on->volumeStack->Update(source.trigger, source.layerMask);
}

void HCameraUtils::DestroyVolumeStack(const Camera&, HybridAdditionalCameraData* add_on) {
  // Gives up the add-on's reference only; the stack lives on while someone else shares it. The
  // next UpdateVolumeStack makes a new one.
  if (add_on) add_on->volumeStack = nullptr;
}

}  // namespace tarvex::render
