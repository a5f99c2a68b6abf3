#pragma once

#include "render/post/post_pass.h"

// Froxel fog: a lighting kernel fills a 3D texture aligned with the view frustum with the light that each cell
// scatters towards the camera and its extinction, lit by the main light through both shadow maps; a scatter kernel
// integrates it front to back. While the pass runs, "VOLUMETRIC_FOG" is on and the lighting shaders of the camera dim
// and add by the integrated texture. Main thread only.
namespace tarvex::render {

struct HVolumetricFog final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return fogDensity.Value() > 0; }
  bool IsTileCompatible() const override { return false; }

  // Extinction per unit at fogHeightOrigin; it falls by e with every 1 / fogHeightFalloff above it.
  FloatParameter fogDensity{this, 0, 0, 1};
  FloatParameter fogHeightFalloff{this, 0.2f, 0.001f, 2};
  FloatParameter fogHeightOrigin{this, 0, -10000, 10000};
  // Above 0 the fog scatters forwards, towards where the light goes; below 0 back.
  FloatParameter fogScatterPhase{this, 0.2f, -0.9f, 0.9f};
  FloatParameter fogExtinctionScale{this, 1, 0.1f, 10};
  ColorParameter fogColor{this, Color::White()};
};

struct HVolumetricFogComputePassInitData final : HPassRenderingInitData {
  Ref<ComputeShader> volumetricFogLitCS;
  Ref<ComputeShader> volumetricFogScatterCS;
};

struct HVolumetricFogComputePassTextureData final : HPassRenderingTextureData {
  HRenderTextureName cascadedShadowMapRenderTexture{HRenderTextureNameUtils::_CascadedShadowMapRenderTexture};
  HRenderTextureName commonShadowMapRenderTexture{HRenderTextureNameUtils::_CommonShadowMapRenderTexture};
  HRenderTextureName volumetricFogLitRenderTexture{HRenderTextureNameUtils::_VolumetricFogLitRenderTexture};
  HRenderTextureName volumetricFogScatterRenderTexture{HRenderTextureNameUtils::_VolumetricFogScatterRenderTexture};
};

class HVolumetricFogComputePass final : public HPostProcessPass {
 public:
  HVolumetricFogComputePass() : HPostProcessPass(HFeatureNameUtils::VolumetricFog) {}

  void Init(const HPassRenderingInitData* data) override;
  // False, before anything else is done, without both compute shaders and their kernels.
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void FrameCleanup(CommandBuffer& cmd) override { cmd.DisableShaderKeyword(VOLUMETRIC_FOG); }

  // (B, O, 32, slices): a view depth z lies in slice log2(z * B + O) * 32, so that NearPlane + 0.095 is slice 0 and
  // FarPlane the last.
  static Vector4 GetVolumetricFogGridZParams(float NearPlane, float FarPlane, int GridSizeZ);

  static constexpr std::string_view VOLUMETRIC_FOG = "VOLUMETRIC_FOG";
  static constexpr std::string_view kLitKernel = "VolumetricFogLit";
  static constexpr std::string_view kScatterKernel = "VolumetricFogScatter";
  static inline const ShaderProperty _VolumetricFogParams{"_VolumetricFogParams"};
  static inline const ShaderProperty _VolumetricFogParams2{"_VolumetricFogParams2"};
  static inline const ShaderProperty _VolumetricFogGridZParams{"_VolumetricFogGridZParams"};
  static inline const ShaderProperty _VolumetricFogColor{"_VolumetricFogColor"};
  static inline const ShaderProperty _VolumetricFogRTInvSize{"_VolumetricFogRTInvSize"};
  static inline const ShaderProperty _VolumetricFogRTSize{"_VolumetricFogRTSize"};

 private:
  const HVolumetricFogComputePassTextureData* m_TextureData = nullptr;
  Ref<HVolumetricFog> m_VolumetricFogComponent;
  Ref<ComputeShader> m_VolumetricFogLitCS;
  Ref<ComputeShader> m_VolumetricFogScatterCS;
  int m_VolumetricFogLitKernel = 0;
  int m_VolumetricFogScatterKernel = 0;
  Vector4 m_VolumetricFogRTSize{0};
  Vector4 m_VolumetricFogRTInvSize{0};
  Vector4 m_VolumetricFogGridZParams{0};
};

}  // namespace tarvex::render
