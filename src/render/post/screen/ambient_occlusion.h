/*
 * Declares the occlusion settings, the data each pass is given and the two passes themselves. Both
 * passes read the settings component: its mode decides whether they run, and its quality sets the
 * scale of their textures. The compute pass hands its result to the filter pass by texture name,
 * since both texture data structs default to the same occlusion data texture. Each pass keeps what
 * Setup found in its members for the later calls, and Init clears the texture data and the
 * component again.
 */
#pragma once

#include "render/post/screen/screen_space_data.h"

// Screen-space ambient occlusion: a compute pass writes raw occlusion from depth and the G-buffer's normals, and a
// filter pass smooths it into "_OcclusionColorRenderTexture", which the lighting shaders apply under "ENABLE_SSAO"
// for the rest of the camera. Main thread only.
namespace tarvex::render {

// The compute pass's Execute casts this straight to HScreenSpaceComputeMode, so the numbers must
// stay equal to that enum's.
enum class HSSAOMode : int32_t { Off = 0, ComputeNormal = 1, ComputeQuarter = 2 };
// The value divides the resolution.
enum class HSSAOQuality : int32_t { Full = 1, Down2x = 2, Down4x = 4, Down8x = 8, Down16x = 16 };
using HSSAOModeParameter = VolumeParameter<HSSAOMode>;
using HSSAOQualityParameter = VolumeParameter<HSSAOQuality>;

struct HScreenSpaceAmbientOcclusion final : VolumeComponent, IHPostProcessComponent {
  // The same test ends both passes' Setup.
  bool IsActive() const override { return SSAOMode.Value() != HSSAOMode::Off; }
  bool IsTileCompatible() const override { return true; }

  HSSAOModeParameter SSAOMode{this, HSSAOMode::Off};
  HSSAOQualityParameter SSAOQuality{this, HSSAOQuality::Full};
  IntParameter SSAOSampleCount{this, 16, 4, 32};
  // In world units.
  FloatParameter SSAORadius{this, 0.3f, 0.1f, 1};
  // Reaches the shader unscaled, as the third part of _SSAOParams.
  FloatParameter SSAOBias{this, 0.01f, 0.001f, 5};
  // The power to which the share of open directions is raised.
  FloatParameter SSAOContrast{this, 0.6f, 0.1f, 6};
};

struct HScreenSpaceAmbientOcclusionComputePassInitData final : HPassRenderingInitData {
  Ref<ComputeShader> screenSpaceAmbientOcclusionCS;
};

// The depth and G-buffer inputs must already exist when the pass executes: Trace gives up without
// either, and Execute then returns null targets.
struct HScreenSpaceAmbientOcclusionComputePassTextureData final : HPassRenderingTextureData {
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_CachedDepthRenderTexture};
  HRenderTextureName gBuffer0RenderTexture{HRenderTextureNameUtils::_GBuffer0RenderTexture};
  HRenderTextureName occlusionDataRenderTexture{HRenderTextureNameUtils::_OcclusionDataRenderTexture};
};

struct HScreenSpaceAmbientOcclusionPassInitData final : HPassRenderingInitData {
  Ref<Shader> screenSpaceAmbientOcclusionShader;
};

struct HScreenSpaceAmbientOcclusionPassTextureData final : HPassRenderingTextureData {
  // Must name the texture that the compute pass writes; changed on one side alone, the filter
  // would find no data or another texture's.
  HRenderTextureName occlusionDataRenderTexture{HRenderTextureNameUtils::_OcclusionDataRenderTexture};
  HRenderTextureName occlusionTempRenderTexture{HRenderTextureNameUtils::_OcclusionTempRenderTexture};
  HRenderTextureName occlusionColorRenderTexture{HRenderTextureNameUtils::_OcclusionColorRenderTexture};
};

// Runs only while the filter pass, which depends on it, runs.
class HScreenSpaceAmbientOcclusionComputePass final : public HScreenSpaceComputePass {
 public:
  // The base keeps the three shader properties by reference and the two names as views, so they
  // have to outlive the pass. Static members do; a temporary here would dangle.
  HScreenSpaceAmbientOcclusionComputePass()
      : HScreenSpaceComputePass(
            {kKernelName, SSAO_COMPUTE_NORMAL, _SSAOPixelOffset, _SSAOResolutionInfo, _OcclusionDataRenderTexture}) {}

  void Init(const HPassRenderingInitData* data) override;
  // False, before anything else is done, without a compute shader that has the kernel.
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  void ConfigureDescriptor(RenderingData& data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

  static constexpr std::string_view kKernelName = "ScreenSpaceAmbientOcclusion";
  // Trace enables this in ComputeNormal mode and disables it in ComputeQuarter.
  static constexpr std::string_view SSAO_COMPUTE_NORMAL = "SSAO_COMPUTE_NORMAL";
  static inline const ShaderProperty _SSAOPixelOffset{"_SSAOPixelOffset"};
  static inline const ShaderProperty _SSAOResolutionInfo{"_SSAOResolutionInfo"};
  static inline const ShaderProperty _SSAOParams{"_SSAOParams"};
  static inline const ShaderProperty _ProjectionMatrix{"_ProjectionMatrix"};
  static inline const ShaderProperty _InvViewSpaceMatrix{"_InvViewSpaceMatrix"};
  static inline const ShaderProperty _InvProjectionMatrix{"_InvProjectionMatrix"};
  static inline const ShaderProperty _OcclusionDataRenderTexture{"_OcclusionDataRenderTexture"};

 private:
  // Called by Trace while it records, so Execute doesn't call it directly.
  void SetTraceValues(CommandBuffer& cmd, const Ref<ComputeShader>& shader, const RenderingData& data) override;

  // Not owned: the caller's data must live from Setup until Execute has finished.
  const HScreenSpaceAmbientOcclusionComputePassTextureData* m_TextureData = nullptr;
  Ref<ComputeShader> m_SSAOCS;
  Ref<HScreenSpaceAmbientOcclusion> m_SSAOComponent;
};

class HScreenSpaceAmbientOcclusionPass final : public HPostProcessPass {
 public:
  HScreenSpaceAmbientOcclusionPass() : HPostProcessPass(HFeatureNameUtils::ScreenSpaceAmbientOcclusion) {}

  void Init(const HPassRenderingInitData* data) override;
  // False, before anything else is done, without a material.
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  void ConfigureDescriptor(RenderingData& data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  // Disables the keyword whether or not Execute enabled it. Left on, it would reach the draws of a
  // later camera that has no occlusion.
  void FrameCleanup(CommandBuffer& cmd) override { cmd.DisableShaderKeyword(ENABLE_SSAO); }

  static constexpr std::string_view ENABLE_SSAO = "ENABLE_SSAO";
  static inline const ShaderProperty _OcclusionDataRenderTexture{"_OcclusionDataRenderTexture"};
  static inline const ShaderProperty _OcclusionTempRenderTexture{"_OcclusionTempRenderTexture"};

 private:
  const HScreenSpaceAmbientOcclusionPassTextureData* m_TextureData = nullptr;
  Ref<HScreenSpaceAmbientOcclusion> m_SSAOComponent;
  // Created in Init and reused by each Execute; Setup returns false while it is null.
  Ref<Material> m_Material;
};

}  // namespace tarvex::render
