#pragma once

#include "render/core/settings/renderer_settings.h"
#include "render/post/screen/screen_space_data.h"

// Screen-space reflections: a compute pass marches the reflected ray of each pixel through the depth texture and
// writes where it hits, and a resolve pass looks the hits up in the last frame's colour and smooths them into
// "_ReflectionColorRenderTexture", which the lighting shaders add under "ENABLE_SSR" for the rest of the camera.
// Main thread only.
namespace tarvex::render {

enum class HSSRMode : int32_t { Off = 0, ComputeNormal = 1, ComputeQuarter = 2 };
// The value divides the resolution.
enum class HSSRQuality : int32_t { Full = 1, Down2x = 2, Down4x = 4, Down8x = 8, Down16x = 16 };
using HSSRModeParameter = VolumeParameter<HSSRMode>;
using HSSRQualityParameter = VolumeParameter<HSSRQuality>;

struct HScreenSpaceReflection final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return SSRMode.Value() != HSSRMode::Off; }
  bool IsTileCompatible() const override { return true; }

  HSSRModeParameter SSRMode{this, HSSRMode::Off};
  HSSRQualityParameter SSRColorQuality{this, HSSRQuality::Full};
  HSSRQualityParameter SSRRayQuality{this, HSSRQuality::Full};
  // The length of a step along the ray, in world units.
  FloatParameter SSRMarchingSize{this, 0.3f, 0.001f, 2};
  // How far behind the depth texture's surface a ray may pass and still hit it.
  FloatParameter SSRMarchingBias{this, 0.3f, 0.001f, 2};
  // The power of the fade towards the picture's edges and the ray's end.
  FloatParameter SSRContrast{this, 1, 0.1f, 6};
  // How much of the neighbours the smoothing takes in.
  FloatParameter SSRFilterFactor{this, 0, 0, 0.99f};
};

struct HScreenSpaceReflectionComputePassInitData final : HPassRenderingInitData {
  Ref<ComputeShader> screenSpaceReflectionCS;
};

struct HScreenSpaceReflectionComputePassTextureData final : HPassRenderingTextureData {
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_CachedDepthRenderTexture};
  HRenderTextureName gBuffer0RenderTexture{HRenderTextureNameUtils::_GBuffer0RenderTexture};
  HRenderTextureName reflectionDataRenderTexture{HRenderTextureNameUtils::_ReflectionDataRenderTexture};
};

struct HScreenSpaceReflectionPassInitData final : HPassRenderingInitData {
  Ref<Shader> screenSpaceReflectionShader;
};

struct HScreenSpaceReflectionPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_CachedDepthRenderTexture};
  HRenderTextureName colorRenderTexture{HRenderTextureNameUtils::_CachedColorRenderTexture};
  HRenderTextureName gBuffer0RenderTexture{HRenderTextureNameUtils::_GBuffer0RenderTexture};
  HRenderTextureName reflectionDataRenderTexture{HRenderTextureNameUtils::_ReflectionDataRenderTexture};
  HRenderTextureName reflectionTempRenderTexture{HRenderTextureNameUtils::_ReflectionTempRenderTexture};
  HRenderTextureName reflectionColorRenderTexture{HRenderTextureNameUtils::_ReflectionColorRenderTexture};
};

// Runs only while the resolve pass, which depends on it, runs.
class HScreenSpaceReflectionComputePass final : public HScreenSpaceComputePass {
 public:
  HScreenSpaceReflectionComputePass()
      : HScreenSpaceComputePass(
            {kKernelName, SSR_COMPUTE_NORMAL, _SSRPixelOffset, _SSRResolutionInfo, _ReflectionDataRenderTexture}) {}

  void Init(const HPassRenderingInitData* data) override;
  // False, before anything else is done, without a compute shader that has the kernel.
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  void ConfigureDescriptor(RenderingData& data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

  static constexpr std::string_view kKernelName = "ScreenSpaceReflection";
  static constexpr std::string_view SSR_COMPUTE_NORMAL = "SSR_COMPUTE_NORMAL";
  static inline const ShaderProperty _SSRPixelOffset{"_SSRPixelOffset"};
  static inline const ShaderProperty _SSRResolutionInfo{"_SSRResolutionInfo"};
  static inline const ShaderProperty _SSRParams{"_SSRParams"};
  static inline const ShaderProperty _ViewProjectionMatrix{"_ViewProjectionMatrix"};
  static inline const ShaderProperty _InvViewProjectionMatrix{"_InvViewProjectionMatrix"};
  static inline const ShaderProperty _CameraPositionWS{"_CameraPositionWS"};
  static inline const ShaderProperty _ReflectionDataRenderTexture{"_ReflectionDataRenderTexture"};

 private:
  void SetTraceValues(CommandBuffer& cmd, const Ref<ComputeShader>& shader, const RenderingData& data) override;

  const HScreenSpaceReflectionComputePassTextureData* m_TextureData = nullptr;
  Ref<ComputeShader> m_SSRCS;
  Ref<HScreenSpaceReflection> m_SSRComponent;
};

class HScreenSpaceReflectionPass final : public HPostProcessPass {
 public:
  HScreenSpaceReflectionPass() : HPostProcessPass(HFeatureNameUtils::ScreenSpaceReflection) {}

  void Init(const HPassRenderingInitData* data) override;
  // False, before anything else is done, without a material.
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  void ConfigureDescriptor(RenderingData& data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void FrameCleanup(CommandBuffer& cmd) override { cmd.DisableShaderKeyword(ENABLE_SSR); }

  static constexpr std::string_view ENABLE_SSR = "ENABLE_SSR";
  static constexpr std::string_view ENABLE_COLOR_RT_MIPMAP = "ENABLE_COLOR_RT_MIPMAP";
  static inline const ShaderProperty _DepthRenderTexture{"_DepthRenderTexture"};
  static inline const ShaderProperty _ColorRenderTexture{"_ColorRenderTexture"};
  static inline const ShaderProperty _GBuffer0RenderTexture{"_GBuffer0RenderTexture"};
  static inline const ShaderProperty _ReflectionDataRenderTexture{"_ReflectionDataRenderTexture"};
  static inline const ShaderProperty _ReflectionColorRenderTexture{"_ReflectionColorRenderTexture"};
  static inline const ShaderProperty _ReflectionTempRenderTexture{"_ReflectionTempRenderTexture"};

 private:
  const HScreenSpaceReflectionPassTextureData* m_TextureData = nullptr;
  std::shared_ptr<HRenderTextureSettingsData> m_RenderTextureSettingsData;
  Ref<HScreenSpaceReflection> m_SSRComponent;
  Ref<Material> m_Material;
};

}  // namespace tarvex::render
