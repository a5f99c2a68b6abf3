#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/components/camera.h"
#include "platform/graphics/volumes/volume.h"
#include "render/core/camera/camera_options.h"

namespace tarvex::render {

class HScriptableRenderer;

// The pipeline's settings for the camera on the same scene object. A game camera without one is not drawn.
class HybridAdditionalCameraData final : public Component {
 public:
  using CameraList = std::vector<Ref<Camera>>;

  static void Describe(TypeRegistry& types);
  // On no scene object, with the values of a new component.
  static Ref<HybridAdditionalCameraData> defaultAdditionalCameraData();

  // The overlays that are drawn over this base camera, in order; callers edit the list in place. Null, with a warning,
  // on an overlay and for a renderer that does not stack.
  std::shared_ptr<CameraList> cameraStack() const;
  std::shared_ptr<CameraList> cameras() const { return cameraStack(); }
  void AddCamera(const Ref<Camera>& camera) { m_Cameras->push_back(camera); }
  // Drops the destroyed cameras, with a warning.
  void UpdateCameraStack();

  // -1 is the asset's default renderer.
  void SetRenderer(int index) { m_RendererIndex = index; }
  int rendererIndex() const;
  // Null while there is no pipeline.
  std::shared_ptr<HScriptableRenderer> scriptableRenderer() const;
  CameraOutput cameraOutput() const;
  void SetCameraOutput(CameraOutput) {}

  // While `is_override` holds, the matrix is drawn with in place of the camera's own. Culling keeps the camera's.
  void OverrideViewMatrix(const Matrix4x4& matrix, bool is_override);
  void OverrideProjectionMatrix(const Matrix4x4& matrix, bool is_override);
  // Resets the camera's own matrices; the overrides stay.
  void ResetMatrix();
  bool overrideViewMatrix() const { return m_OverrideViewMatrix; }
  bool overrideProjectionMatrix() const { return m_OverrideProjectionMatrix; }
  const Matrix4x4& viewMatrix() const { return m_ViewMatrix; }
  const Matrix4x4& projectionMatrix() const { return m_ProjectionMatrix; }

  float version() const { return m_Version; }
  bool renderShadows() const { return m_RenderShadows; }
  void SetRenderShadows(bool value) { m_RenderShadows = value; }
  CameraRenderType renderType() const { return m_CameraType; }
  void SetRenderType(CameraRenderType value) { m_CameraType = value; }
  int CameraUsageType() const { return m_CameraUsageType; }
  void SetCameraUsageType(int value) { m_CameraUsageType = value; }
  bool clearDepth() const { return m_ClearDepth; }
  void SetClearDepth(bool value) { m_ClearDepth = value; }
  int volumeLayerMask() const { return m_VolumeLayerMask; }
  void SetVolumeLayerMask(int value) { m_VolumeLayerMask = value; }
  const Ref<Transform>& volumeTrigger() const { return m_VolumeTrigger; }
  void SetVolumeTrigger(const Ref<Transform>& value) { m_VolumeTrigger = value; }
  bool renderPostProcessing() const { return m_RenderPostProcessing; }
  void SetRenderPostProcessing(bool value) { m_RenderPostProcessing = value; }
  AntialiasingMode antialiasing() const { return m_Antialiasing; }
  void SetAntialiasing(AntialiasingMode value) { m_Antialiasing = value; }
  AntialiasingQuality antialiasingQuality() const { return m_AntialiasingQuality; }
  void SetAntialiasingQuality(AntialiasingQuality value) { m_AntialiasingQuality = value; }
  bool stopNaN() const { return m_StopNaN; }
  void SetStopNaN(bool value) { m_StopNaN = value; }
  bool dithering() const { return m_Dithering; }
  void SetDithering(bool value) { m_Dithering = value; }
  const Ref<Transform>& exposureTarget() const { return m_ExposureTarget; }
  void SetExposureTarget(const Ref<Transform>& value) { m_ExposureTarget = value; }

  // A shadow map placed by the locator, in place of cascades.
  bool m_UseCustomShadowMap = false;
  Ref<Transform> m_CustomShadowMapLocator;
  float m_CustomShadowMapRadius = 1;
  float m_CustomShadowMapNearPlane = 0;
  float m_CustomShadowMapFarPlane = 0;
  // The camera's own, made by HCameraUtils::UpdateVolumeStack. Passes read the default stack.
  std::shared_ptr<VolumeStack> volumeStack;

 private:
  bool m_RenderShadows = true;
  CameraRenderType m_CameraType = CameraRenderType::Base;
  int m_CameraUsageType = 0;
  const std::shared_ptr<CameraList> m_Cameras = std::make_shared<CameraList>();
  int m_RendererIndex = -1;
  int m_VolumeLayerMask = 1;
  Ref<Transform> m_VolumeTrigger;
  bool m_RenderPostProcessing = false;
  AntialiasingMode m_Antialiasing = AntialiasingMode::None;
  AntialiasingQuality m_AntialiasingQuality = AntialiasingQuality::High;
  bool m_StopNaN = false;
  bool m_Dithering = false;
  bool m_ClearDepth = true;
  Ref<Transform> m_ExposureTarget;
  float m_Version = 2;
  bool m_OverrideViewMatrix = false;
  bool m_OverrideProjectionMatrix = false;
  Matrix4x4 m_ViewMatrix{0};
  Matrix4x4 m_ProjectionMatrix{0};
};

// The pipeline's settings for the light on the same scene object.
class HybridAdditionalLightData final : public Component {
 public:
  // The shadow biases come from the pipeline asset, not from the light.
  bool usePipelineSettings = true;
};

struct CameraExtensions {
  // Adds one when the camera has none.
  static Ref<HybridAdditionalCameraData> GetHybridAdditionalCameraData(Camera& camera) {
    return camera.GetSceneObject().GetOrAddComponent<HybridAdditionalCameraData>();
  }
};

// In all of these, the add-on may be null.
struct HCameraUtils {
  struct VolumeSource {
    int layerMask;
    Ref<Transform> trigger;
  };

  // None for a camera without one, and for no camera.
  static Ref<HybridAdditionalCameraData> FindAdditionalData(const Ref<Camera>& camera);

  static Matrix4x4 GetCameraInverseViewProjection(const Camera& camera);
  static Matrix4x4 GetCameraInverseViewProjectionGPU(const Camera& camera);

  // A scene-view camera without an add-on follows the main camera's.
  static VolumeSource GetVolumeLayerMaskAndTrigger(const Camera& camera, const HybridAdditionalCameraData* add_on);
  static void UpdateVolumeStack(const Camera& camera, HybridAdditionalCameraData* add_on);
  static void DestroyVolumeStack(const Camera& camera, HybridAdditionalCameraData* add_on);
};

}  // namespace tarvex::render
