#pragma once

#include <memory>
#include <span>

#include "platform/graphics/pipeline/culling.h"
#include "render/core/camera/camera_options.h"
#include "render/core/settings/renderer_settings.h"

// The records that the camera loop fills for each camera and hands to every manager and pass. They end with the camera.
namespace tarvex::render {

class HScriptableRenderer;

struct CameraData {
  // Also takes the jitter away.
  void SetViewAndProjectionMatrix(const Matrix4x4& view, const Matrix4x4& projection) {
    SetViewProjectionAndJitterMatrix(view, projection, Matrix4x4(1));
  }
  void SetViewProjectionAndJitterMatrix(const Matrix4x4& view, const Matrix4x4& projection, const Matrix4x4& jitter);
  const Matrix4x4& GetViewMatrix() const { return m_ViewMatrix; }
  Matrix4x4 GetProjectionMatrix() const { return m_JitterMatrix * m_ProjectionMatrix; }
  const Matrix4x4& GetProjectionMatrixNoJitter() const { return m_ProjectionMatrix; }
  // In the device's clip-space conventions.
  Matrix4x4 GetGPUProjectionMatrix() const { return m_JitterMatrix * GetGPUProjectionMatrixNoJitter(); }
  Matrix4x4 GetGPUProjectionMatrixNoJitter() const;
  bool IsCameraProjectionMatrixFlipped() const;

  bool isPreviewCamera() const { return cameraType == CameraType::Preview; }
  // From the pixel size and the three render-size settings.
  void CalcRenderSize();

  // Shared by a whole stack: these come from the base camera.
  Ref<RenderTexture> targetTexture;
  RenderTextureDescriptor cameraTargetDescriptor;  // At this camera's render size.
  Rect pixelRect;
  int pixelWidth = 0, pixelHeight = 0;
  CameraType cameraType = CameraType::Game;
  bool isHdrEnabled = false;
  bool isSceneViewCamera = false;
  int defaultOpaqueSortFlags = 0;
  bool isStereoEnabled = false;
  int numberOfXRPasses = 1;
  bool isXRMultipass = false;
  bool isStopNaNEnabled = false;
  bool isDitheringEnabled = false;
  AntialiasingMode antialiasing = AntialiasingMode::None;
  AntialiasingQuality antialiasingQuality = AntialiasingQuality::High;

  // Of this camera alone.
  Ref<Camera> camera;
  CameraRenderType renderType = CameraRenderType::Base;
  int cameraUsageType = 0;  // -1 without an add-on
  int rendererIndex = 0;
  std::shared_ptr<HScriptableRenderer> renderer;
  bool clearDepth = false;
  float maxShadowDistance = 0;  // 0 for no shadows
  bool postProcessEnabled = false;
  int volumeLayerMask = 0;
  Ref<Transform> volumeTrigger;
  // The last camera of its stack, which writes the final target.
  bool resolveFinalTarget = false;

  // From the renderer's SetRenderScale.
  float aspectRatio = 0;
  bool isDefaultViewport = false;
  HRenderSizeType renderSizeType = HRenderSizeType::FixedScale;
  float renderFixedScale = 0;
  Vector2Int renderFixedSize;
  int renderWidth = 0, renderHeight = 0;

 private:
  Matrix4x4 m_ViewMatrix;
  Matrix4x4 m_ProjectionMatrix;
  Matrix4x4 m_JitterMatrix;
};

// Indices are places in `visibleLights`, not in the light manager's table.
struct LightData {
  int mainLightIndex = -1;
  int mainShadowLightIndex = -1;
  int additionalLightsCount = 0;
  int maxPerObjectAdditionalLightsCount = 0;
  std::span<const VisibleLight> visibleLights;
  bool shadeAdditionalLightsPerVertex = false;
  bool supportsMixedLighting = false;
};

struct ShadowData {
  // Two cascades sit side by side in a map of half the height.
  int optimalMainLightShadowmapHeight() const {
    return mainLightShadowCascadesCount == 2 ? mainLightShadowmapHeight >> 1 : mainLightShadowmapHeight;
  }

  bool supportsMainLightShadows = false;
  bool requiresScreenSpaceShadowResolve = false;
  int mainLightShadowmapWidth = 0, mainLightShadowmapHeight = 0;
  int mainLightShadowCascadesCount = 0;
  Vector3 mainLightShadowCascadesSplit;
  bool supportsAdditionalLightShadows = false;
  int additionalLightsShadowmapWidth = 0, additionalLightsShadowmapHeight = 0;
  bool supportsSoftShadows = false;
  int shadowmapDepthBufferBits = 16;
  // (depth bias, normal bias, 0, 0) for each visible light. The next camera overwrites it.
  std::span<const Vector4> bias;
};

// Bits of RenderingData::perObjectData.
struct PerObjectData {
  enum : int {
    LightProbe = 1,
    ReflectionProbes = 2,
    Lightmaps = 8,
    LightData = 16,
    LightIndices = 64,
    OcclusionProbe = 256
  };
};

struct RenderingData {
  CullingResults cullResults;
  CameraData cameraData;
  LightData lightData;
  ShadowData shadowData;
  bool supportsDynamicBatching = false;
  int perObjectData = 0;
  bool killAlphaInFinalBlit = false;
  // For any camera of the stack.
  bool postProcessingEnabled = false;
};

}  // namespace tarvex::render
