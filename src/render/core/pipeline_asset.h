#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/pipeline/render_pipeline.h"
#include "render/core/graph/frame_graph.h"

namespace tarvex::render {

class HGlobalShaderStrippingSettingsData;
class HScriptableRenderer;

enum class MsaaQuality { Disabled = 1, _2x = 2, _4x = 4, _8x = 8 };
enum class LightRenderingMode { Disabled, PerPixel, PerVertex };
enum class ShadowResolution { _256 = 256, _512 = 512, _1024 = 1024, _2048 = 2048, _4096 = 4096 };
enum class ShadowCascadesOption { NoCascades, TwoCascades, FourCascades };
enum class ShadowQuality { Disabled, HardShadows, SoftShadows };
enum class HVolumeUpdateMode { EveryFrame, ViaScripting };
enum class PipelineDebugLevel { Disabled, Profiling };
enum class ShaderVariantLogLevel { Disabled, OnlyVantorShaders, AllShaders };

// What a build's shader stripping needs to know.
class HybridRenderPipelineGlobalSettings final : public Object {
 public:
  static constexpr std::string_view defaultAssetName = "Vantor_Pipeline_GlobalSettings";

  // Those of the first current pipeline asset that had any.
  static Ref<HybridRenderPipelineGlobalSettings> Instance();

  std::shared_ptr<HGlobalShaderStrippingSettingsData> ShaderStrippingSettingsData;
};

// Makes the pipeline, and owns one renderer for each frame graph. Make it current through GraphicsSettings.
// Renderers exist only while a pipeline does; all that hand one out answer null otherwise.
class HybridRenderPipelineAsset final : public RenderPipelineAsset {
 public:
  using RendererPtr = std::shared_ptr<HScriptableRenderer>;

  static void Describe(TypeRegistry& types);

  // Null, with an error, without a default graph.
  std::unique_ptr<RenderPipeline> CreatePipeline() override;
  void OnValidate() override;
  void OnDisable() override;

  void CreateRenderers();
  void DestroyRenderers();
  static void DestroyRenderer(RendererPtr& renderer);
  // -1 is the default renderer; so is, with a warning, an index without a graph.
  RendererPtr GetRenderer(int index);
  RendererPtr defaultRenderer();
  // Renderers of their own for the default graph, made on first use.
  RendererPtr sceneViewRenderer() { return LazyRenderer(m_SceneViewRenderer); }
  RendererPtr previewRenderer() { return LazyRenderer(m_PreviewRenderer); }
  RendererPtr previewRenderer64x64() { return LazyRenderer(m_PreviewRenderer64x64); }

  int defaultRendererIndex() const { return m_DefaultRendererIndex; }
  int totalRendererCount() const { return static_cast<int>(m_FrameGraphList.size()); }
  // -1, then every index.
  std::vector<int> rendererIndexList() const;
  // -1 is the default graph. None for an empty slot or an index outside the list.
  Ref<HFrameGraph> GetFrameGraph(int index) const;
  Ref<HFrameGraph> defaultFrameGraph() const { return GetFrameGraph(-1); }

  Ref<Shader> defaultShader();
  const Ref<Material>& DefaultModelMaterial() const { return m_DefaultModelMaterial; }
  const Ref<HybridRenderPipelineGlobalSettings>& GlobalSettings() const { return m_GlobalSettings; }
  // The pipeline has no default material of any type.
  Ref<Material> GetMaterial(int /*material_type*/) const { return {}; }

  bool supportsTerrainHoles() const { return m_SupportsTerrainHoles; }
  bool supportsHDR() const { return m_SupportsHDR; }
  void SetSupportsHDR(bool value) { m_SupportsHDR = value; }
  int msaaSampleCount() const { return static_cast<int>(m_MSAA); }
  void SetMsaaSampleCount(int value) { m_MSAA = static_cast<MsaaQuality>(value); }
  LightRenderingMode mainLightRenderingMode() const { return m_MainLightRenderingMode; }
  bool supportsMainLightShadows() const { return m_MainLightShadowsSupported; }
  int mainLightShadowmapResolution() const { return static_cast<int>(m_MainLightShadowmapResolution); }
  LightRenderingMode additionalLightsRenderingMode() const { return m_AdditionalLightsRenderingMode; }
  // These getters check the stored fields too, which the asset's data writes without the setters.
  int maxAdditionalLightsCount() const { return ValidatePerObjectLights(m_AdditionalLightsPerObjectLimit); }
  void SetMaxAdditionalLightsCount(int value) { m_AdditionalLightsPerObjectLimit = ValidatePerObjectLights(value); }
  bool supportsAdditionalLightShadows() const { return m_AdditionalLightShadowsSupported; }
  int additionalLightsShadowmapResolution() const { return static_cast<int>(m_AdditionalLightsShadowmapResolution); }
  float shadowDistance() const { return std::max(0.0f, m_ShadowDistance); }
  void SetShadowDistance(float value) { m_ShadowDistance = std::max(0.0f, value); }
  ShadowCascadesOption shadowCascadeOption() const { return m_ShadowCascades; }
  void SetShadowCascadeOption(ShadowCascadesOption value) { m_ShadowCascades = value; }
  float cascade2Split() const { return m_Cascade2Split; }
  const Vector3& cascade4Split() const { return m_Cascade4Split; }
  float shadowDepthBias() const { return ValidateShadowBias(m_ShadowDepthBias); }
  void SetShadowDepthBias(float value) { m_ShadowDepthBias = ValidateShadowBias(value); }
  float shadowNormalBias() const { return ValidateShadowBias(m_ShadowNormalBias); }
  void SetShadowNormalBias(float value) { m_ShadowNormalBias = ValidateShadowBias(value); }
  bool supportsSoftShadows() const { return m_SoftShadowsSupported; }
  bool supportsDynamicBatching() const { return m_SupportsDynamicBatching; }
  void SetSupportsDynamicBatching(bool value) { m_SupportsDynamicBatching = value; }
  bool supportsMixedLighting() const { return m_MixedLightingSupported; }
  ShaderVariantLogLevel shaderVariantLogLevel() const { return m_ShaderVariantLogLevel; }
  void SetShaderVariantLogLevel(ShaderVariantLogLevel value) { m_ShaderVariantLogLevel = value; }
  PipelineDebugLevel debugLevel() const { return m_DebugLevel; }
  LightFalloffType lightFalloffTypeForLightmap() const { return m_LightFalloffTypeForLightmap; }
  HVolumeUpdateMode volumeUpdateMode() const { return m_VolumeUpdateMode; }
  bool useSRPBatcher() const { return m_UseSRPBatcher; }
  void SetUseSRPBatcher(bool value) { m_UseSRPBatcher = value; }

  static int ValidatePerObjectLights(int value);
  static float ValidateShadowBias(float value);
  static float ValidateRenderScale(float value);
  static Vector2Int ValidateRenderSize(const Vector2Int& size) { return glm::max(size, Vector2Int(1)); }
  bool ValidateRendererData(int index) const { return static_cast<bool>(GetFrameGraph(index)); }
  // With `partial`, whether every slot has a graph; without, whether any has.
  bool ValidateRendererDataList(bool partial = false) const;

  // The next request for a renderer makes them all anew, and clears this.
  bool isGraphDirty = false;

 private:
  void Upgrade();
  RendererPtr MakeRenderer(int index) const;
  RendererPtr LazyRenderer(RendererPtr& renderer);
  // Logs an error when the default graph is missing.
  bool CanRender() const;
  RendererPtr RendererAt(int index);

  Ref<Shader> m_DefaultShader;
  std::vector<RendererPtr> m_Renderers;
  RendererPtr m_SceneViewRenderer, m_PreviewRenderer, m_PreviewRenderer64x64;

  int k_AssetVersion = 5;
  int k_AssetPreviousVersion = 5;
  std::vector<Ref<HFrameGraph>> m_FrameGraphList{nullptr};
  int m_DefaultRendererIndex = 0;
  bool m_SupportsTerrainHoles = true;
  bool m_SupportsHDR = true;
  MsaaQuality m_MSAA = MsaaQuality::Disabled;
  LightRenderingMode m_MainLightRenderingMode = LightRenderingMode::PerPixel;
  bool m_MainLightShadowsSupported = true;
  ShadowResolution m_MainLightShadowmapResolution = ShadowResolution::_2048;
  LightRenderingMode m_AdditionalLightsRenderingMode = LightRenderingMode::PerPixel;
  int m_AdditionalLightsPerObjectLimit = 4;
  bool m_AdditionalLightShadowsSupported = false;
  ShadowResolution m_AdditionalLightsShadowmapResolution = ShadowResolution::_512;
  float m_ShadowDistance = 50;
  ShadowCascadesOption m_ShadowCascades = ShadowCascadesOption::NoCascades;
  float m_Cascade2Split = 0.25f;
  Vector3 m_Cascade4Split{0.067f, 0.2f, 0.467f};
  float m_ShadowDepthBias = 1;
  float m_ShadowNormalBias = 1;
  bool m_SoftShadowsSupported = false;
  bool m_UseSRPBatcher = true;
  bool m_SupportsDynamicBatching = false;
  bool m_MixedLightingSupported = true;
  LightFalloffType m_LightFalloffTypeForLightmap = LightFalloffType::Linear;
  HVolumeUpdateMode m_VolumeUpdateMode = HVolumeUpdateMode::EveryFrame;
  PipelineDebugLevel m_DebugLevel = PipelineDebugLevel::Disabled;
  Ref<Material> m_DefaultModelMaterial;
  Ref<Material> m_DefaultUIMaterial;
  Ref<HybridRenderPipelineGlobalSettings> m_GlobalSettings;
  ShaderVariantLogLevel m_ShaderVariantLogLevel = ShaderVariantLogLevel::Disabled;

  // Of older data versions; only the upgrade reads them.
  Ref<HFrameGraph> m_FrameGraph;
  ShadowQuality m_ShadowType = ShadowQuality::HardShadows;
  bool m_LocalShadowsSupported = false;
  ShadowResolution m_LocalShadowsAtlasResolution = ShadowResolution::_256;
  int m_MaxPixelLights = 0;
  ShadowResolution m_ShadowAtlasResolution = ShadowResolution::_256;
};

}  // namespace tarvex::render
