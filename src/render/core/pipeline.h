#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "render/core/manager.h"
#include "render/core/pipeline_asset.h"
#include "render/core/rendering_data.h"
#include "render/core/utils/shader_utils.h"

namespace tarvex::render {

class HybridAdditionalCameraData;

// Owns the five managers and draws the frame's cameras, each base camera with its stack of overlays. The asset makes
// it; from then until Dispose it is `wrapper`. Main thread only. Wherever an add-on is a pointer, it may be null.
class HybridRenderPipeline final : public RenderPipeline, public IHRenderPipelineWrapper {
 public:
  static constexpr std::string_view k_ShaderTagName = "VantorPipeline";
  static constexpr const char* k_RenderCameraTag = "Render Camera";
  static constexpr int k_MaxVisibleAdditionalLightsMobile = 32;
  static constexpr int k_MaxVisibleAdditionalLightsNonMobile = 256;
  static constexpr float maxShadowBias = 10;
  static constexpr float minRenderScale = 0.1f;
  static constexpr float maxRenderScale = 2;
  static constexpr int maxScriptableRenderers = 8;

  struct PerFrameBuffer {
    static inline const ShaderProperty _GlossyEnvironmentColor{"_GlossyEnvironmentColor"};
    static inline const ShaderProperty _SubtractiveShadowColor{"_SubtractiveShadowColor"};
    static inline const ShaderProperty _Time{"_Time"};
    static inline const ShaderProperty _SinTime{"_SinTime"};
    static inline const ShaderProperty _CosTime{"_CosTime"};
    static inline const ShaderProperty _DeltaTime{"_DeltaTime"};
    static inline const ShaderProperty _TimeParameters{"_TimeParameters"};
  };

  // The live pipeline, or null.
  static inline IHRenderPipelineWrapper* wrapper = nullptr;
  // At the end of creation and at the start of disposal. What a subscriber throws is logged.
  static Event<>& OnPipelineCreated();
  static Event<>& OnPipelineDisposed();
  // The engine's current pipeline asset, when it is one of ours.
  static Ref<HybridRenderPipelineAsset> asset();
  static int maxPerObjectLights();
  static int maxVisibleAdditionalLights();

  explicit HybridRenderPipeline(HybridRenderPipelineAsset& asset);
  ~HybridRenderPipeline() override;

  void Render(RenderContext& context, std::span<Ref<Camera>> cameras) override;
  void Dispose() override;
  // Draws nothing for an overlay or a camera without an add-on.
  void RenderCameraStack(RenderContext& context, const Ref<Camera>& base_camera);
  // Draws one camera to its final target, outside any stack and without raising the camera events.
  void RenderSingleCamera(RenderContext& context, const Ref<Camera>& camera);

  // By the whole part of the depth; equal ones keep their order.
  static void SortCameras(std::span<Ref<Camera>> cameras);
  // Both throw for no camera.
  static bool IsGameCamera(const Ref<Camera>& camera);
  static bool IsStereoEnabled(const Ref<Camera>& camera);
  static void UpdateVolumeFramework(const Camera& camera, const HybridAdditionalCameraData* add_on);

  // The record of a base camera: its stack's share, then its own.
  CameraData InitializeCameraData(const Ref<Camera>& camera, const HybridAdditionalCameraData* add_on,
                                  bool resolve_final_target) const;
  void InitializeStackedCameraData(const Ref<Camera>& base_camera, const HybridAdditionalCameraData* add_on,
                                   CameraData& camera_data) const;
  void InitializeAdditionalCameraData(const Ref<Camera>& camera, const HybridAdditionalCameraData* add_on,
                                      bool resolve_final_target, CameraData& camera_data) const;
  static RenderTextureDescriptor CreateRenderTextureDescriptor(const Camera& camera, int render_width,
                                                               int render_height, bool is_hdr_enabled, int msaa_samples,
                                                               bool needs_alpha);
  static RenderingData InitializeRenderingData(const HybridRenderPipelineAsset& asset, const CameraData& camera_data,
                                               const CullingResults& cull_results, bool any_post_processing_enabled);
  // The brightest directional light, or -1.
  static int GetMainLightIndex(const HybridRenderPipelineAsset& asset, std::span<const VisibleLight> lights);
  // No light is preferred for shadows, which leaves them to the main light.
  static int GetMainShadowLightIndex(const HybridRenderPipelineAsset&, std::span<const VisibleLight>) { return -1; }
  static LightData InitializeLightData(const HybridRenderPipelineAsset& asset, std::span<const VisibleLight> lights,
                                       int main_light_index, int main_shadow_light_index);
  static ShadowData InitializeShadowData(const HybridRenderPipelineAsset& asset, std::span<const VisibleLight> lights,
                                         bool main_light_cast_shadows, bool additional_lights_cast_shadows,
                                         bool use_custom_shadow_map);
  static int GetPerObjectLightFlags(int additional_lights_count, int max_per_object_additional_lights_count);

  const Ref<HybridRenderPipelineGlobalSettings>& defaultSettings() const { return m_GlobalSettings; }
  int DefaultRendererIndex() const override { return m_DefaultRendererIndex; }
  int TotalRendererCount() const override { return m_TotalRendererCount; }
  void SetShouldUpdateVolumeOnce(bool update) override { m_ShouldUpdateVolumeOnce = update; }
  HSettingManager& SettingManager() override { return *m_SettingManager; }
  HLightManager& LightManager() override { return *m_LightManager; }
  HResourceManager& ResourceManager() override { return *m_ResourceManager; }
  HFeatureManager& FeatureManager() override { return *m_FeatureManager; }
  HDecalManager& DecalManager() override { return *m_DecalManager; }

 private:
  std::array<HManager*, 5> Managers() const;
  void SetupPerFrameShaderConstants() const;
  // Runs `draw` between the camera's two events, with the volumes updated for it.
  template <class Draw>
  void WithCameraEvents(const Ref<Camera>& camera, const HybridAdditionalCameraData* add_on, Draw draw);
  void RenderSingleCamera(RenderContext& context, CameraData& camera_data, bool any_post_processing_enabled);
  // The camera's image hooks, on the picture it has just drawn into the renderer's default colour target.
  void RunCameraEffects(const HScriptableRenderer& renderer, const CameraData& camera_data);
  // Lets the managers end the stack, unless they have or it never began.
  void FinishStack(RenderContext& context);

  int m_DefaultRendererIndex;
  int m_TotalRendererCount;
  bool m_ShouldUpdateVolumeOnce = true;
  bool m_IsStackOpen = false;
  Ref<HybridRenderPipelineAsset> m_PipelineAsset;
  Ref<HybridRenderPipelineGlobalSettings> m_GlobalSettings;
  ProfilingSampler m_CameraProfilingSampler{k_RenderCameraTag};
  std::unique_ptr<HSettingManager> m_SettingManager;
  std::unique_ptr<HLightManager> m_LightManager;
  std::unique_ptr<HResourceManager> m_ResourceManager;
  std::unique_ptr<HFeatureManager> m_FeatureManager;
  std::unique_ptr<HDecalManager> m_DecalManager;
};

}  // namespace tarvex::render
