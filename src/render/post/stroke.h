#pragma once

#include "render/post/post_pass.h"

// A stroke around the objects that the scene marks in a stencil bit of its depth: the marked pixels become a solid
// mask, the mask is blurred, and what the blur spreads beyond the mask is the stroke, which the uber shader adds to the
// picture. The post-process source stays as it is. Main thread only.
namespace tarvex::render {

struct HStroke final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return strokeStrength.Value() > 0; }
  bool IsTileCompatible() const override { return false; }

  // Blur iterations: each widens the stroke.
  IntParameter strokeBlurIteratorCount{this, 3, 1, 3};
  // The blur's reach across and up, in texels.
  Vector2Parameter strokeOffset{this, Vector2(3, 3)};
  FloatParameter strokeStrength{this, 0};
  ColorParameter strokeColor{this, Color::White()};
};

struct HStencilBlurStrokePassInitData final : HPassRenderingInitData {
  Ref<Shader> strokeShader;
};

struct HStencilBlurStrokePassTextureData final : HPassRenderingTextureData {
  // Its stencil says which pixels are marked.
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_DepthRenderTexture};
  HRenderTextureName strokeColorTextureInUber{HRenderTextureNameUtils::_StrokeColorTextureInUber};
  HRenderTextureName tempColorTexture{HRenderTextureNameUtils::_TempColorTexture};
  HRenderTextureName tempColorTexture2{HRenderTextureNameUtils::_TempColorTexture2};
  HRenderTextureName tempColorTexture3{HRenderTextureNameUtils::_TempColorTexture3};
};

class HStencilBlurStrokePass final : public HPostProcessPass {
 public:
  HStencilBlurStrokePass() : HPostProcessPass(HFeatureNameUtils::StencilBlurStroke) {}

  // Makes nothing when the renderer has no post-processing settings; the pass then never runs. The stroke material
  // goes with Dispose.
  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void RenderStroke(CommandBuffer& cmd, const CameraData& camera_data);

  static inline const ShaderProperty _StrokeBlurTex{"_StrokeBlurTex"};
  static inline const ShaderProperty _StrokeOffsets{"_StrokeOffsets"};
  static inline const ShaderProperty _StrokeStrength{"_StrokeStrength"};
  static inline const ShaderProperty _StrokeColor{"_StrokeColor"};

 private:
  const HStencilBlurStrokePassTextureData* m_TextureData = nullptr;
  Ref<Material> m_UberMaterial;
  Ref<Material> m_Material;
  Ref<HStroke> m_Stroke;
  RenderTargetIdentifier m_SourceRTI, m_DepthRTI;
  RenderTargetIdentifier m_SolidColorTexRTI, m_TempBlurTex1RTI, m_TempBlurTex2RTI, m_StokeTexRTI;
};

}  // namespace tarvex::render
