// How the pipeline fills the records of a camera.

#include "platform/graphics/graphics_info.h"
#include "render/core/camera/additional_camera_data.h"
#include "render/core/pipeline.h"
#include "render/core/renderer.h"
#include "render/core/utils/rendering_utils.h"

namespace tarvex::render {
namespace {

using AddOn = HybridAdditionalCameraData;

// Returns the common opaque sorting, less the front-to-back bit where distance order is not
// wanted. In Default mode that depends on the GPU: with hidden surface removal it rejects covered
// pixels itself, so sorting by distance would gain little. Any other mode but NoDistanceSort keeps
// the bit on every device.
int OpaqueSortFlags(const Camera& camera) {
  const bool skip_distance =
      camera.opaqueSortMode == OpaqueSortMode::NoDistanceSort ||
      (camera.opaqueSortMode == OpaqueSortMode::Default && GraphicsInfo::Get().hasHiddenSurfaceRemoval);
  return SortingCriteria::CommonOpaque & ~(skip_distance ? SortingCriteria::QuantizedFrontToBack : 0);
}

GraphicsFormat HdrFormat(bool needs_alpha) {
  const auto blends = [](GraphicsFormat format) {
    return HRenderingUtils::SupportsGraphicsFormat(format, FormatUsage::Blend);
  };
  // The packed format takes 32 bits per pixel against 64 for the half-float one, but it has no
  // alpha channel, so it is ruled out as soon as alpha is needed. Each candidate must support
  // blending, or the platform's default HDR format is used.
  if (!needs_alpha && blends(GraphicsFormat::B10G11R11_UFloatPack32)) return GraphicsFormat::B10G11R11_UFloatPack32;
  if (blends(GraphicsFormat::R16G16B16A16_SFloat)) return GraphicsFormat::R16G16B16A16_SFloat;
  return GetGraphicsFormat(RenderTextureFormat::DefaultHDR, false);
}

// Shadows never reach past the far plane, and 0 means none. With an asset distance of 50, a near
// plane of 0.3 and a far plane of 1000 the result is 50; with the near plane at 60 the shadows
// would end before anything is visible, so it is 0.
float ShadowDistance(const HybridRenderPipelineAsset& asset, const Camera& camera) {
  const float distance = std::min(asset.shadowDistance(), camera.farClipPlane);
  const bool supported = asset.supportsMainLightShadows() || asset.supportsAdditionalLightShadows();
  return supported && distance >= camera.nearClipPlane ? distance : 0;
}

// Expects data.camera and data.maxShadowDistance to be set already: the volume lookup reads the
// first, and the shadow switch can only lower the second to 0.
void TakeAddOn(const AddOn& add_on, CameraData& data) {
  data.renderType = add_on.renderType();
  data.cameraUsageType = add_on.CameraUsageType();
  // A base camera clears depth whatever its add-on says; the setting counts for overlays only.
  data.clearDepth = data.renderType == CameraRenderType::Base || add_on.clearDepth();
  data.postProcessEnabled =
      add_on.renderPostProcessing() && GraphicsInfo::Get().deviceType != GraphicsDeviceType::OpenGLES2;
  if (!add_on.renderShadows()) data.maxShadowDistance = 0;
  data.renderer = add_on.scriptableRenderer();
  const HCameraUtils::VolumeSource volumes = HCameraUtils::GetVolumeLayerMaskAndTrigger(*data.camera, &add_on);
  data.volumeLayerMask = volumes.layerMask;
  data.volumeTrigger = volumes.trigger;
}

// Fixed settings for a scene view and for any camera without an add-on. The renderer is picked by
// purpose: the scene view test comes first, so a scene view of 64 by 64 pixels still gets its own
// renderer and not the icon one.
void TakeToolDefaults(HybridRenderPipelineAsset& asset, CameraData& data) {
  data.renderType = CameraRenderType::Base;
  data.cameraUsageType = -1;
  data.clearDepth = true;
  data.postProcessEnabled = false;
  const bool is_icon = data.pixelWidth == 64 && data.pixelHeight == 64;
  data.renderer = data.isSceneViewCamera ? asset.sceneViewRenderer()
                  : is_icon              ? asset.previewRenderer64x64()
                                         : asset.previewRenderer();
  data.volumeLayerMask = 1;
  data.volumeTrigger = nullptr;
}

Matrix4x4 ProjectionOf(const Camera& camera, const AddOn* add_on, const CameraData& data) {
  // An override is returned untouched, without the aspect correction below.
  if (add_on && add_on->overrideProjectionMatrix()) return add_on->projectionMatrix();
  Matrix4x4 projection = camera.ProjectionMatrix();
  // An overlay fills its base camera's rectangle, whatever its own is.
  if (data.renderer && data.renderType == CameraRenderType::Overlay && !camera.orthographic && !data.isStereoEnabled &&
      camera.PixelRect() != data.pixelRect) {
    // Element [0][0] is the horizontal scale, which a perspective projection divides by the aspect
    // ratio. Multiplying by the camera's own aspect and dividing by the target's swaps one for the
    // other: from 1 to 2, the scale is halved and the view grows wider, while the vertical field
    // of view stays.
    projection[0][0] = projection[0][0] * camera.Aspect() / data.aspectRatio;
  }
  return projection;
}

bool CastsShadows(const VisibleLight& light) { return light.light && light.light->shadows != LightShadows::None; }

// Looks for a shadow-casting spot light among the lights that are neither the main light nor the
// main shadow light. Other light types do not count here. It reads visibleLights and both indices,
// so InitializeLightData must have filled them.
bool AnyAdditionalSpotCastsShadows(const LightData& lights) {
  for (int i = 0; i < std::ssize(lights.visibleLights); ++i) {
    if (i == lights.mainLightIndex || i == lights.mainShadowLightIndex) continue;
    if (lights.visibleLights[i].lightType == LightType::Spot && CastsShadows(lights.visibleLights[i])) return true;
  }
  return false;
}

Vector4 ShadowBias(const HybridRenderPipelineAsset& asset, const Ref<Light>& light) {
  const auto add_on = light ? light->GetSceneObject().GetComponent<HybridAdditionalLightData>() : nullptr;
  // A light uses its own biases only when it has an add-on with usePipelineSettings switched off.
  // An entry without a light, or a light without an add-on, gets the asset's values.
  if (add_on && !add_on->usePipelineSettings) return {light->shadowBias, light->shadowNormalBias, 0, 0};
  return {asset.shadowDepthBias(), asset.shadowNormalBias(), 0, 0};
}

}  // namespace

// The order is fixed: the second step reads the scene-view flag, pixel size, rectangle and stereo
// flag that the first one writes, and corrects the target descriptor it made.
CameraData HybridRenderPipeline::InitializeCameraData(const Ref<Camera>& camera, const AddOn* add_on,
                                                      bool resolve_final_target) const {
  CameraData data;
  InitializeStackedCameraData(camera, add_on, data);
  InitializeAdditionalCameraData(camera, add_on, resolve_final_target, data);
  return data;
}

void HybridRenderPipeline::InitializeStackedCameraData(const Ref<Camera>& base_camera, const AddOn* add_on,
                                                       CameraData& data) const {
  const Camera& camera = *base_camera;
  const HybridRenderPipelineAsset& asset = *m_PipelineAsset;
  data.targetTexture = camera.targetTexture;
  data.isStereoEnabled = IsStereoEnabled(base_camera);
  data.cameraType = camera.cameraType;
  data.isSceneViewCamera = camera.cameraType == CameraType::SceneView;

  // Dropping the add-on here gives a scene view no NaN stop, dithering or antialiasing, even if
  // one was passed in.
  if (data.isSceneViewCamera) add_on = nullptr;
  data.isStopNaNEnabled = add_on && add_on->stopNaN() && GraphicsInfo::Get().shaderLevel > 34;
  data.isDitheringEnabled = add_on && add_on->dithering();
  data.antialiasing = add_on ? add_on->antialiasing() : AntialiasingMode::None;
  data.antialiasingQuality = add_on ? add_on->antialiasingQuality() : AntialiasingQuality::High;

  data.isHdrEnabled = camera.allowHDR && asset.supportsHDR();
  data.pixelRect = camera.PixelRect();
  data.pixelWidth = camera.PixelWidth();
  data.pixelHeight = camera.PixelHeight();
  data.defaultOpaqueSortFlags = OpaqueSortFlags(camera);
  // At least one sample is requested, so an asset count of 0 becomes 1, as does any count when the
  // camera forbids MSAA.
  const int samples = camera.allowMSAA ? std::max(asset.msaaSampleCount(), 1) : 1;
  // Width and height are provisional here; InitializeAdditionalCameraData writes them again after
  // the renderer has set its scale.
  data.cameraTargetDescriptor =
      CreateRenderTextureDescriptor(camera, data.renderWidth, data.renderHeight, data.isHdrEnabled, samples,
                                    GraphicsSettings::Get().preserveFramebufferAlpha);
}

// A target texture dictates its own size, format and sample count, and the HDR, MSAA and alpha
// arguments are then ignored. The three fields at the end are set in both cases, so a texture's
// random write flag is not carried over.
RenderTextureDescriptor HybridRenderPipeline::CreateRenderTextureDescriptor(const Camera& camera, int render_width,
                                                                            int render_height, bool is_hdr_enabled,
                                                                            int msaa_samples, bool needs_alpha) {
  RenderTextureDescriptor desc;
  if (camera.targetTexture) {
    desc = camera.targetTexture->Descriptor();
  } else {
    desc.width = render_width;
    desc.height = render_height;
    desc.sRGB = GraphicsInfo::Get().activeColorSpace == ColorSpace::Linear;
    desc.graphicsFormat =
        is_hdr_enabled ? HdrFormat(needs_alpha) : GetGraphicsFormat(RenderTextureFormat::Default, desc.sRGB);
    desc.depthBufferBits = 32;
    desc.msaaSamples = msaa_samples;
  }
  desc.enableRandomWrite = false;
  desc.bindMS = false;
  desc.useDynamicScale = camera.allowDynamicResolution;
  return desc;
}

void HybridRenderPipeline::InitializeAdditionalCameraData(const Ref<Camera>& camera, const AddOn* add_on,
                                                          bool resolve_final_target, CameraData& data) const {
  HybridRenderPipelineAsset& asset = *m_PipelineAsset;
  data.camera = camera;
  data.resolveFinalTarget = resolve_final_target;
  // Must come before TakeAddOn, which may turn the distance to 0; set later, it would bring back
  // shadows that the camera has disabled.
  data.maxShadowDistance = ShadowDistance(asset, *camera);
  if (add_on && !data.isSceneViewCamera) {
    TakeAddOn(*add_on, data);
  } else {
    TakeToolDefaults(asset, data);
  }

  // The renderer's own index, since it may be the default one standing in for a missing one.
  data.rendererIndex = data.renderer ? data.renderer->RendererIndex() : asset.defaultRendererIndex();
  // The descriptor's size is copied after this call, so that it matches the render size the scale
  // leads to.
  if (data.renderer) data.renderer->SetRenderScale(data);
  data.cameraTargetDescriptor.width = data.renderWidth;
  data.cameraTargetDescriptor.height = data.renderHeight;

  const bool own_view = add_on && add_on->overrideViewMatrix();
  // Done last because ProjectionOf depends on the renderer and render type chosen above.
  data.SetViewAndProjectionMatrix(own_view ? add_on->viewMatrix() : camera->WorldToCameraMatrix(),
                                  ProjectionOf(*camera, add_on, data));
}

RenderingData HybridRenderPipeline::InitializeRenderingData(const HybridRenderPipelineAsset& asset,
                                                            const CameraData& camera_data,
                                                            const CullingResults& cull_results,
                                                            bool any_post_processing_enabled) {
  RenderingData data{cull_results, camera_data};
  // This is a view, not a copy, and it ends up in lightData, so the storage behind the culling
  // results must outlive the returned record.
  const std::span<const VisibleLight> lights = cull_results.VisibleLights();
  const int main_light = GetMainLightIndex(asset, lights);
  const int preferred = GetMainShadowLightIndex(asset, lights);
  // Without a preferred shadow light the main light casts the main shadows. Both can be -1, which
  // is why the index is checked before it is used below.
  const int shadow_light = preferred == -1 ? main_light : preferred;
  data.lightData = InitializeLightData(asset, lights, main_light, shadow_light);

  // A distance of 0, from ShadowDistance or from the add-on's switch, turns off main and
  // additional shadows together.
  const bool shadows = camera_data.maxShadowDistance > 0;
  const bool main_casts = shadows && shadow_light != -1 && CastsShadows(lights[shadow_light]);
  const bool additional_cast = shadows && asset.additionalLightsRenderingMode() == LightRenderingMode::PerPixel &&
                               AnyAdditionalSpotCastsShadows(data.lightData);
  const Ref<AddOn> add_on = HCameraUtils::FindAdditionalData(camera_data.camera);
  // The switch alone is not enough: without a locator there is nowhere to place the map, and the
  // usual cascades are kept.
  const bool custom_map = add_on && add_on->m_UseCustomShadowMap && add_on->m_CustomShadowMapLocator;
  data.shadowData = InitializeShadowData(asset, lights, main_casts, additional_cast, custom_map);

  data.supportsDynamicBatching = asset.supportsDynamicBatching();
  data.perObjectData =
      GetPerObjectLightFlags(data.lightData.additionalLightsCount, data.lightData.maxPerObjectAdditionalLightsCount);
  data.postProcessingEnabled = any_post_processing_enabled;
  return data;
}

int HybridRenderPipeline::GetMainLightIndex(const HybridRenderPipelineAsset& asset,
                                            std::span<const VisibleLight> lights) {
  if (asset.mainLightRenderingMode() != LightRenderingMode::PerPixel) return -1;
  int brightest = -1;
  float intensity = 0;
  // Stops at the first entry without a light, so entries after it are not considered. The strict
  // comparison keeps the earliest of equals and passes over zero intensity: directional lights of
  // 1, 2 and 2 give index 1. If none qualifies, the result is -1.
  for (int i = 0; i < std::ssize(lights) && lights[i].light; ++i) {
    if (lights[i].lightType == LightType::Directional && lights[i].light->intensity > intensity) {
      brightest = i;
      intensity = lights[i].light->intensity;
    }
  }
  return brightest;
}

LightData HybridRenderPipeline::InitializeLightData(const HybridRenderPipelineAsset& asset,
                                                    std::span<const VisibleLight> lights, int main_light_index,
                                                    int main_shadow_light_index) {
  LightData data{main_light_index, main_shadow_light_index};
  if (asset.additionalLightsRenderingMode() != LightRenderingMode::Disabled) {
    // The main light is taken off the count because it is shaded separately. Ten visible lights
    // with a main light leave 9, which is then cut to the pipeline's maximum; without a main light
    // all 10 count.
    const int others = static_cast<int>(lights.size()) - (main_light_index != -1 ? 1 : 0);
    data.additionalLightsCount = std::min(others, maxVisibleAdditionalLights());
    data.maxPerObjectAdditionalLightsCount = std::min(asset.maxAdditionalLightsCount(), maxPerObjectLights());
  }
  data.visibleLights = lights;
  data.shadeAdditionalLightsPerVertex = asset.additionalLightsRenderingMode() == LightRenderingMode::PerVertex;
  data.supportsMixedLighting = asset.supportsMixedLighting();
  return data;
}

ShadowData HybridRenderPipeline::InitializeShadowData(const HybridRenderPipelineAsset& asset,
                                                      std::span<const VisibleLight> lights,
                                                      bool main_light_cast_shadows, bool additional_lights_cast_shadows,
                                                      bool use_custom_shadow_map) {
  // Static so that its capacity is reused from call to call, which means that calls must not
  // overlap on different threads.
  static std::vector<Vector4> bias;
  bias.clear();
  // One entry per visible light, even where the light is missing, so that a light's index also
  // finds its bias.
  for (const VisibleLight& light : lights) bias.push_back(ShadowBias(asset, light.light));

  ShadowData data;
  data.bias = bias;
  const bool device = GraphicsInfo::Get().supportsShadows;
  data.supportsMainLightShadows = device && asset.supportsMainLightShadows() && main_light_cast_shadows;
  data.supportsAdditionalLightShadows =
      device && asset.supportsAdditionalLightShadows() && additional_lights_cast_shadows;
  // Soft shadows need a shadow kind that survived the checks above, so this has to follow them.
  data.supportsSoftShadows =
      asset.supportsSoftShadows() && (data.supportsMainLightShadows || data.supportsAdditionalLightShadows);
  data.mainLightShadowmapWidth = data.mainLightShadowmapHeight = asset.mainLightShadowmapResolution();
  data.additionalLightsShadowmapWidth = data.additionalLightsShadowmapHeight =
      asset.additionalLightsShadowmapResolution();

  const auto cascade = [&](int count, const Vector3& split) {
    data.mainLightShadowCascadesCount = count;
    data.mainLightShadowCascadesSplit = split;
  };
  // A custom shadow map is a single map, so it overrides the asset's option and takes the default
  // branch: one cascade with a split of 1.
  switch (use_custom_shadow_map ? ShadowCascadesOption::NoCascades : asset.shadowCascadeOption()) {
    case ShadowCascadesOption::TwoCascades: cascade(2, {asset.cascade2Split(), 1, 0}); break;
    case ShadowCascadesOption::FourCascades: cascade(4, asset.cascade4Split()); break;
    default: cascade(1, {1, 0, 0});
  }
  return data;
}

int HybridRenderPipeline::GetPerObjectLightFlags(int additional_lights_count,
                                                 int max_per_object_additional_lights_count) {
  // Per-object light indices are requested only when there are lights to index, objects may use
  // them, and no structured buffer is in use. Nine additional lights with 4 per object set the
  // flag; a 0 in either count leaves it out.
  const bool indices = additional_lights_count > 0 && max_per_object_additional_lights_count > 0 &&
                       !HRenderingUtils::useStructuredBuffer;
  return PerObjectData::LightProbe | PerObjectData::ReflectionProbes | PerObjectData::Lightmaps |
         PerObjectData::LightData | PerObjectData::OcclusionProbe | (indices ? PerObjectData::LightIndices : 0);
}

}  // namespace tarvex::render
