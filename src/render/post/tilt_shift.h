#pragma once

#include "render/post/post_pass.h"

// Tilt-shift blur: the picture stays sharp in a band across its middle and blurs towards the top and bottom, as if
// taken through a tilted lens. The pass renders a blurred copy for the uber shader, which blends it in; it leaves the
// post-process source as it is. Main thread only.
namespace tarvex::render {

struct HTiltShiftBlurDOF final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return enableEffect.Value(); }
  bool IsTileCompatible() const override { return false; }

  BoolParameter enableEffect{this, false};
  // Widens the sharp band by focus distance / focus range, in picture half heights.
  FloatParameter focusDistance{this, 0, 0};
  FloatParameter focusRange{this, 10, 1};
  // The blur's radius, in texels of the half-size copy.
  FloatParameter bokehRadius{this, 4, 1, 10};
  // How gradually the blur sets in beyond the sharp band: over twice this, in picture half heights.
  FloatParameter smooth{this, 0.2f, 0.1f, 0.5f};
  // Widens the sharp band, from a quarter of the picture's half height by a quarter for each unit: at 3 it fills it.
  FloatParameter maskRange{this, 0, 0, 3};
  // Multiplies the blurred part.
  ColorParameter addColor{this, Color::White()};
};

struct HTiltShiftBlurDofPassInitData final : HPassRenderingInitData {
  Ref<Shader> tiltShiftBlurDOFShader;
};

struct HTiltShiftBlurDofPassTextureData final : HPassRenderingTextureData {
  // Shared with the bokeh depth of field, which releases it as this pass does.
  HRenderTextureName tempTiltShiftDOFTexture_Half_ARGBHalf{HRenderTextureNameUtils::_TempDOFHalfTexture1_ARGB};
  HRenderTextureName tiltShiftDOFTextureInUber{HRenderTextureNameUtils::_TiltShiftDOFTextureInUber};
};

class HTiltShiftBlurDofPass final : public HPostProcessPass {
 public:
  HTiltShiftBlurDofPass() : HPostProcessPass(HFeatureNameUtils::TiltShiftBlurDOF) {}

  // Makes nothing when the renderer has no post-processing settings; the pass then never runs. Its material goes
  // with Dispose.
  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  void ConfigureDescriptor(RenderingData& data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void RenderTiltShiftBlurDOF(CommandBuffer& cmd, const HTiltShiftBlurDOF& settings, const Ref<Material>& material,
                              const CameraData& camera_data, const RenderTargetIdentifier& source);

  static inline const ShaderProperty _TiltShiftBlurDOFTexUE{"_TiltShiftBlurDOFTexUE"};
  static inline const ShaderProperty _TiltShiftBlurDOFColor{"_TiltShiftBlurDOFColor"};
  static inline const ShaderProperty _TiltShiftBlurDOFTex{"_TiltShiftBlurDOFTex"};
  static inline const ShaderProperty _BokehRadius{"_BokehRadius"};
  static inline const ShaderProperty _FocusRange{"_FocusRange"};
  static inline const ShaderProperty _FocusDistance{"_FocusDistance"};
  static inline const ShaderProperty _Smooth{"_Smooth"};
  static inline const ShaderProperty _MaskRange{"_MaskRange"};

 private:
  const HTiltShiftBlurDofPassTextureData* m_TextureData = nullptr;
  Ref<Material> m_UberMaterial;
  Ref<Material> m_Material;
  Ref<HTiltShiftBlurDOF> m_TiltShiftBlurDOF;
};

}  // namespace tarvex::render
