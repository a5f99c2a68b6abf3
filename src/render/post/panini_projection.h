#pragma once

#include "render/post/post_pass.h"

// Two screen-space distortions. The Panini projection redraws a wide-angle picture as if projected onto a cylinder,
// which takes the stretching out of its sides; it works on the post-process source and destination. The radial blur
// renders a smeared copy away from a centre for the uber shader, and leaves the source as it is. Main thread only.
namespace tarvex::render {

struct HPaniniProjection final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return distance.Value() > 0; }
  bool IsTileCompatible() const override { return false; }

  // 0 is the plain picture, 1 the full cylindrical projection.
  FloatParameter distance{this, 0, 0, 1};
  // How far the picture is enlarged to fill the screen again after its edges have come in.
  FloatParameter cropToFit{this, 1, 0, 1};
};

struct HRadialBlur final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return radialBlurOffset.Value() > 0; }
  bool IsTileCompatible() const override { return false; }

  // The centre, in picture units.
  FloatParameter radialBlurX{this, 0.5f, 0, 1};
  FloatParameter radialBlurY{this, 0.5f, 0, 1};
  // The smear's length, as a part of the distance from the centre.
  FloatParameter radialBlurOffset{this, 0, 0, 1};
  // The distance from the centre at which the blur is whole; nearer in it fades out.
  FloatParameter radialBlurRange{this, 1, 0, 1};
  IntParameter radialBlurCount{this, 6, 1, 8};
  // 1 blurs at half size, 2 at quarter size.
  IntParameter radialBlurDownSample{this, 1, 1, 2};
};

struct HPaniniProjectionPassInitData final : HPassRenderingInitData {
  Ref<Shader> paniniProjectionPS;
};

class HPaniniProjectionPass final : public HPostProcessPass {
 public:
  HPaniniProjectionPass() : HPostProcessPass(HFeatureNameUtils::PaniniProjection) {}

  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void DoPaniniProjection(CommandBuffer& cmd, const Camera& camera, const CameraData& camera_data);

  // The half width and height of the view at distance 1, for the size of the descriptor copied in Execute.
  Vector2 CalcViewExtents(const Camera& camera) const;
  // Where the view's edge lands after the projection with distance `distance`.
  Vector2 CalcCropExtents(const Camera& camera, float distance) const;
  // Of the last Execute.
  const RenderTextureDescriptor& Descriptor() const { return m_Descriptor; }
  void SetDescriptor(const RenderTextureDescriptor& descriptor) { m_Descriptor = descriptor; }

  static inline const ShaderProperty _Params{"_Params"};

 private:
  Ref<Material> m_Material;
  Ref<HPaniniProjection> m_PaniniProjection;
  RenderTextureDescriptor m_Descriptor;
  RenderTargetIdentifier m_Source, m_Destination;
};

struct HRadialBlurPassInitData final : HPassRenderingInitData {
  Ref<Shader> radialBlurShader;
};

struct HRadialBlurPassTextureData final : HPassRenderingTextureData {
  // Its half-size variant holds the blur.
  HRenderTextureName tempColorRenderTextureCollection1{HRenderTextureNameUtils::_TempColorRenderTextureCollection1};
};

class HRadialBlurPass final : public HPostProcessPass {
 public:
  HRadialBlurPass() : HPostProcessPass(HFeatureNameUtils::RadialBlur) {}

  // Makes nothing when the renderer has no post-processing settings; the pass then never runs.
  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  // Half or, with a down-sample of 2, a quarter of the render size.
  void ConfigureDescriptor(RenderingData& data) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void RenderRadialBlur(CommandBuffer& cmd, const HRadialBlur& settings, const Ref<Material>& material,
                        const CameraData& camera_data, const RenderTargetIdentifier& source,
                        const Ref<Material>& uber_material);

  static inline const ShaderProperty _RadialBlurX{"_RadialBlurX"};
  static inline const ShaderProperty _RadialBlurY{"_RadialBlurY"};
  static inline const ShaderProperty _RadialBlurOffset{"_RadialBlurOffset"};
  static inline const ShaderProperty _RadialBlurCount{"_RadialBlurCount"};
  static inline const ShaderProperty _RadialBlurRange{"_RadialBlurRange"};
  static inline const ShaderProperty _RadialBlurTex{"_RadialBlurTex"};
  static inline const ShaderProperty _RadialBlurX_Uber{"_RadialBlurX_Uber"};
  static inline const ShaderProperty _RadialBlurY_Uber{"_RadialBlurY_Uber"};
  static inline const ShaderProperty _RadialBlurOffset_Uber{"_RadialBlurOffset_Uber"};
  static inline const ShaderProperty _RadialBlurCount_Uber{"_RadialBlurCount_Uber"};
  static inline const ShaderProperty _RadialBlurRange_Uber{"_RadialBlurRange_Uber"};

 private:
  const HRadialBlurPassTextureData* m_TextureData = nullptr;
  Ref<Material> m_UberMaterial;
  Ref<Material> m_Material;
  Ref<HRadialBlur> m_RadialBlur;
  // A texture of its own, described on first use by a copy of the colour collection's description: the collection's
  // scaled variants are drawn by bloom, light shafts and depth of field too.
  const HRenderTextureName m_RadialBlurTex{"_RadialBlurTex"};
};

}  // namespace tarvex::render
