#pragma once

#include <array>

#include "render/post/post_pass.h"

// Depth of field: the picture blurs by distance from a plane in focus. One volume component carries the settings of
// three kinds: a gaussian blur of the far field, a bokeh blur with a physical circle of confusion, and a cheap bokeh
// blur that the uber shader blends in. Main thread only.
namespace tarvex::render {

enum class HDepthOfFieldMode { Off = 0, Gaussian = 1, Bokeh = 2, BokehLow = 3 };
enum class HDepthOfFieldLowMode { BokehLow = 0, BokehLowest = 1 };

using HDepthOfFieldModeParameter = VolumeParameter<HDepthOfFieldMode>;

struct HDepthOfField final : VolumeComponent, IHPostProcessComponent {
  // Needs a shader level of 35; the gaussian kind also draws into two targets at once.
  bool IsActive() const override;
  bool IsTileCompatible() const override { return false; }

  HDepthOfFieldModeParameter mode{this, HDepthOfFieldMode::Off};
  // Distances in metres between which the gaussian blur sets in.
  FloatParameter gaussianStart{this, 10, 0};
  FloatParameter gaussianEnd{this, 30, 0};
  FloatParameter gaussianMaxRadius{this, 1, 0.5f, 1.5f};
  BoolParameter highQualitySampling{this, false};
  // The bokeh lens: in metres, f-number, millimetres.
  FloatParameter focusDistance{this, 10, 0.1f};
  FloatParameter aperture{this, 5.6f, 1, 32};
  FloatParameter focalLength{this, 50, 1, 300};
  IntParameter bladeCount{this, 5, 3, 9};
  FloatParameter bladeCurvature{this, 1, 0, 1};
  FloatParameter bladeRotation{this, 0, -180, 180};
  // The cheap bokeh: focus in metres, the depth range over which the blur grows, its radius in half-size texels, and
  // how strongly the near side blurs.
  FloatParameter bokehLowFocusDistance{this, 10, 0.1f};
  FloatParameter bokehLowFocalLength{this, 50, 1, 300};
  FloatParameter bokehLowBokehRadius{this, 0, 0, 20};
  FloatParameter bokehLowNearBlend{this, 0, 0, 5};
};

struct HDepthofFieldBokehPassInitData final : HPassRenderingInitData {
  Ref<Shader> bokehDepthOfFieldShader;
};
struct HDepthofFieldGaussianPassInitData final : HPassRenderingInitData {
  Ref<Shader> gaussianDepthOfFieldShader;
};
struct HDepthofFieldLowPassInitData final : HPassRenderingInitData {
  Ref<Shader> bokehDepthOfFieldShader;
  HDepthOfFieldLowMode mode = HDepthOfFieldLowMode::BokehLow;
};

struct HDepthofFieldBokehPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_DepthRenderTexture};
  HRenderTextureName tempDOFFullCoCTexture_R8{HRenderTextureNameUtils::_TempDOFFullCoCTexture_R8};
  HRenderTextureName tempDOFHalfTexture1_ARGB{HRenderTextureNameUtils::_TempDOFHalfTexture1_ARGB};
  HRenderTextureName tempDOFHalfTexture2_ARGB{HRenderTextureNameUtils::_TempDOFHalfTexture2_ARGB};
};
struct HDepthofFieldGaussianPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_DepthRenderTexture};
  HRenderTextureName tempDOFFullCoCTexture_ROnly{HRenderTextureNameUtils::_TempDOFFullCoCTexture_ROnly};
  HRenderTextureName tempDOFHalfCoCTexture_ROnly{HRenderTextureNameUtils::_TempDOFHalfCoCTexture_ROnly};
  HRenderTextureName tempColorRenderTextureCollection1{HRenderTextureNameUtils::_TempColorRenderTextureCollection1};
  HRenderTextureName tempColorRenderTextureCollection2{HRenderTextureNameUtils::_TempColorRenderTextureCollection2};
};
struct HDepthofFieldLowPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_DepthRenderTexture};
  HRenderTextureName dOFLowTextureInUber{HRenderTextureNameUtils::_DOFLowTextureInUber};
  HRenderTextureName tempDOFLowTexture_ARGB32{HRenderTextureNameUtils::_TempDOFLowTexture_ARGB32};
};

// What the three passes share: the material made from the init data's shader, the component read in Setup, and a copy
// of the manager's base descriptor.
class HDepthOfFieldPassBase : public HPostProcessPass {
 public:
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;

  static inline const ShaderProperty _FullscreenProjMat{"_FullscreenProjMat"};
  static inline const ShaderProperty _CoCParams{"_CoCParams"};
  static inline const ShaderProperty _FullCoCTexture{"_FullCoCTexture"};
  static inline const ShaderProperty _DepthRenderTexture{"_DepthRenderTexture"};

 protected:
  using HPostProcessPass::HPostProcessPass;

  // Keeps texture data of the pass's own type, or answers false.
  virtual bool TakeTextureData(const HPassRenderingTextureData* texture_data) = 0;
  // The mode that the pass runs in, past IsActive.
  virtual bool RunsIn(HDepthOfFieldMode mode) const = 0;
  // A destroyed material reads as missing.
  virtual bool HasMaterials() const { return static_cast<bool>(m_Material); }
  // Opens the pass's buffer with the full-screen projection and the depth bound, and answers the source and depth.
  struct Frame {
    RenderTargetIdentifier source, depth;
  };
  std::optional<Frame> BeginFrame(CommandBuffer& cmd, HRenderTextureName depth_name) const;
  // A full-screen draw of `pass` from `source` into `destination`, ending with the camera's matrices.
  void Blit(CommandBuffer& cmd, const CameraData& camera_data, const RenderTargetIdentifier& source,
            const RenderTargetIdentifier& destination, int pass) const;

  Ref<Material> m_Material;
  Ref<HDepthOfField> m_DepthOfField;
  RenderTextureDescriptor m_Descriptor;
};

class HDepthofFieldBokehPass final : public HDepthOfFieldPassBase {
 public:
  HDepthofFieldBokehPass() : HDepthOfFieldPassBase(HFeatureNameUtils::DepthOfField) {}

  void Init(const HPassRenderingInitData* data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void DoBokehDepthOfField(CommandBuffer& cmd, const CameraData& camera_data, const RenderTargetIdentifier& source);
  // 7 + 14 + 21 offsets on three rings, within the unit disc; the polygon of the blades at curvature 0.
  void PrepareBokehKernel(const HDepthOfField& settings);
  const std::array<Vector4, 42>& BokehKernel() const { return m_BokehKernel; }
  // The largest blur, as a share of the picture's height.
  static float GetMaxBokehRadiusInPixels(float viewport_height) { return std::min(0.05f, 14 / viewport_height); }

  static inline const ShaderProperty _DofTexture{"_DofTexture"};
  static inline const ShaderProperty _BokehKernel{"_BokehKernel"};

 private:
  bool TakeTextureData(const HPassRenderingTextureData* texture_data) override;
  bool RunsIn(HDepthOfFieldMode mode) const override { return mode == HDepthOfFieldMode::Bokeh; }

  const HDepthofFieldBokehPassTextureData* m_TextureData = nullptr;
  std::array<Vector4, 42> m_BokehKernel{};
  std::optional<std::size_t> m_BokehHash;
};

class HDepthofFieldGaussianPass final : public HDepthOfFieldPassBase {
 public:
  HDepthofFieldGaussianPass() : HDepthOfFieldPassBase(HFeatureNameUtils::DepthOfField) {}

  void Init(const HPassRenderingInitData* data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  // False, with nothing recorded, when the half-size CoC or the depth texture has no description.
  bool DoGaussianDepthOfField(CommandBuffer& cmd, const CameraData& camera_data, const RenderTargetIdentifier& source);

  static inline const ShaderProperty _HalfCoCTexture{"_HalfCoCTexture"};
  static inline const ShaderProperty _ColorTexture_TexelSize{"_ColorTexture_TexelSize"};
  static inline const ShaderProperty _MainTex_TexelSize{"_MainTex_TexelSize"};

 private:
  bool TakeTextureData(const HPassRenderingTextureData* texture_data) override;
  bool RunsIn(HDepthOfFieldMode mode) const override { return mode == HDepthOfFieldMode::Gaussian; }

  const HDepthofFieldGaussianPassTextureData* m_TextureData = nullptr;
  std::array<RenderTargetIdentifier, 2> m_MRT2;
  std::optional<HRenderTextureNameVariant> tempColorTextureDown1_Ping_Variant;
  std::optional<HRenderTextureNameVariant> tempColorTextureDown1_Pong_Variant;
};

class HDepthofFieldLowPass final : public HDepthOfFieldPassBase {
 public:
  HDepthofFieldLowPass() : HDepthOfFieldPassBase(HFeatureNameUtils::DepthOfFieldLow) {}

  // Without post-processing settings for its renderer the pass keeps no uber material, and never runs.
  void Init(const HPassRenderingInitData* data) override;
  void ConfigureDescriptor(RenderingData& data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void DoBokehDepthOfField_LQ(CommandBuffer& cmd, const CameraData& camera_data, const RenderTargetIdentifier& source);

  static inline const ShaderProperty m_dofParams{"_DofParams"};
  static inline const ShaderProperty m_dofTex{"_BlurTex"};
  // The low shader's blur: more taps, or fewer.
  static constexpr std::string_view _BOKEHBLUR_HIGH = "_BOKEHBLUR_HIGH";
  static constexpr std::string_view _BOKEHBLUR_MEDIUM = "_BOKEHBLUR_MEDIUM";

 private:
  bool TakeTextureData(const HPassRenderingTextureData* texture_data) override;
  bool RunsIn(HDepthOfFieldMode mode) const override { return mode != HDepthOfFieldMode::Off; }
  bool HasMaterials() const override { return m_Material && m_UberMaterial; }

  const HDepthofFieldLowPassTextureData* m_TextureData = nullptr;
  Ref<Material> m_UberMaterial;
  HDepthOfFieldLowMode m_Mode = HDepthOfFieldLowMode::BokehLow;
};

}  // namespace tarvex::render
