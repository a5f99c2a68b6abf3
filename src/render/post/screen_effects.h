#pragma once

#include "render/post/post_pass.h"

// The small screen effects that the uber shader applies in its one draw. Each pass draws nothing: it switches its
// effect on for the camera and hands over the effect's values. Main thread only.
namespace tarvex::render {

struct HVignette final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return intensity.Value() > 0; }
  bool IsTileCompatible() const override { return true; }

  ColorParameter color{this, Color::Black()};
  Vector2Parameter center{this, {0.5f, 0.5f}};
  FloatParameter intensity{this, 0, 0, 1};
  FloatParameter smoothness{this, 0.2f, 0.01f, 1};
  // Round on any screen, rather than following the screen's shape.
  BoolParameter rounded{this, false};
};

struct HChromaticAberration final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return intensity.Value() > 0; }
  bool IsTileCompatible() const override { return false; }

  FloatParameter intensity{this, 0, 0, 1};
};

// Barrel distortion for a positive intensity, pincushion for a negative one.
struct HLensDistortion final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override;
  bool IsTileCompatible() const override { return false; }

  FloatParameter intensity{this, 0, -1, 1};
  FloatParameter xMultiplier{this, 1, 0, 1};
  FloatParameter yMultiplier{this, 1, 0, 1};
  Vector2Parameter center{this, {0.5f, 0.5f}};
  FloatParameter scale{this, 1, 0.01f, 5};
};

// The built-in grain pictures, from fine to coarse, and a picture of the game's own.
enum class HFilmGrainLookup {
  Thin1,
  Thin2,
  Medium1,
  Medium2,
  Medium3,
  Medium4,
  Medium5,
  Medium6,
  Large01,
  Large02,
  Custom
};
using HFilmGrainLookupParameter = VolumeParameter<HFilmGrainLookup>;

struct HFilmGrain final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override;
  bool IsTileCompatible() const override { return true; }

  HFilmGrainLookupParameter type{this, HFilmGrainLookup::Thin1};
  FloatParameter intensity{this, 0, 0, 1};
  // How much the grain fades out in bright areas.
  FloatParameter response{this, 0.8f, 0, 1};
  // For the type Custom. Volumes switch it rather than blend it.
  TextureParameter texture{this, nullptr};
};

// Blocks of the picture jump sideways and split their colours, changing with time.
struct HGlitch final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return GlitchEffectIntensity.Value() > 0; }
  bool IsTileCompatible() const override { return false; }

  FloatParameter GlitchEffectIntensity{this, 0};
  FloatParameter Speed{this, 0.5f};
  FloatParameter Amount{this, 1};
  // Blocks across and up the screen.
  FloatParameter BlockScaleX{this, 2};
  FloatParameter BlockScaleY{this, 16};
};

// Fades the picture to a colour: 0 leaves it, 1 and more cover it.
struct HBlackScreen final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return m_BlackScreenPercent.Value() > 0; }
  bool IsTileCompatible() const override { return false; }

  FloatParameter m_BlackScreenPercent{this, 0};
  ColorParameter m_BlackScreenColor{this, Color::Black()};
};

struct HFilmGrainPassInitData final : HPassRenderingInitData {
  // One for each built-in lookup, by its number.
  std::vector<Ref<Texture2D>> filmGrainTex;
};

struct HDitheringPassInitData final : HPassRenderingInitData {
  // Used in turn, one for each camera.
  std::vector<Ref<Texture2D>> blueNoise16LTex;
};

// Shared by the passes that write into the uber material: post-processing on, the material there, and a stack.
class HUberEffectPass : public HPostProcessPass {
 public:
  void Init(const HPassRenderingInitData* data) override;

 protected:
  using HPostProcessPass::HPostProcessPass;

  // Also takes the FXAA material, which film grain and dithering write to where FXAA applies.
  virtual bool UsesFXAAMaterial() const { return false; }
  // Stays out of the frame without the FXAA material too.
  virtual bool NeedsFXAAMaterial() const { return UsesFXAAMaterial(); }
  bool CanRun(const RenderingData& data) const;
  // Where film grain and dithering go for this camera: the FXAA material where FXAA applies and the material is there,
  // else the uber material.
  const Ref<Material>& GrainTarget() const;

  Ref<Material> m_UberMaterial;
  Ref<Material> m_FXAAMaterial;
};

// Global vectors rather than material values: the uber shader always reads them, so the pass leaves neutral ones
// behind whenever it does not run.
class HVignettePass final : public HPostProcessPass {
 public:
  HVignettePass() : HPostProcessPass(HFeatureNameUtils::Vignette) {}

  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void FrameCleanup(CommandBuffer& cmd) override;

  static inline const ShaderProperty _Vignette_Params1_PropID{"_Vignette_Params1"};
  static inline const ShaderProperty _Vignette_Params2_PropID{"_Vignette_Params2"};

 private:
  Ref<HVignette> m_Vignette;
};

class HChromaticAberrationPass final : public HUberEffectPass {
 public:
  HChromaticAberrationPass() : HUberEffectPass(HFeatureNameUtils::ChromaticAberration) {}

  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

  static inline const ShaderProperty _Chroma_Params{"_Chroma_Params"};

 private:
  Ref<HChromaticAberration> m_ChromaticAberration;
};

class HLensDistortionPass final : public HUberEffectPass {
 public:
  HLensDistortionPass() : HUberEffectPass(HFeatureNameUtils::LensDistortion) {}

  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void SetupLensDistortion();

  static inline const ShaderProperty _Distortion_Params1_PropID{"_Distortion_Params1"};
  static inline const ShaderProperty _Distortion_Params2_PropID{"_Distortion_Params2"};

 private:
  Ref<HLensDistortion> m_LensDistortion;
};

class HFilmGrainPass final : public HUberEffectPass {
 public:
  HFilmGrainPass() : HUberEffectPass(HFeatureNameUtils::FilmGrain) {}

  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  void ConfigureFilmGrain(const HFilmGrain& settings, int pixel_width, int pixel_height, Material& target);

  static inline const ShaderProperty _Grain_Texture{"_Grain_Texture"};
  static inline const ShaderProperty _Grain_Params{"_Grain_Params"};
  static inline const ShaderProperty _Grain_TilingParams{"_Grain_TilingParams"};

 private:
  bool UsesFXAAMaterial() const override { return true; }

  Ref<HFilmGrain> m_FilmGrain;
  std::vector<Ref<Texture2D>> m_FilmGrainTex;
};

// Follows the camera's dithering switch; it has no volume component.
class HDitheringPass final : public HUberEffectPass {
 public:
  HDitheringPass() : HUberEffectPass(HFeatureNameUtils::Dithering) {}

  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;
  // Answers the index of the noise picture now in use; 0, setting nothing, without pictures.
  int ConfigureDithering(int index, int pixel_width, int pixel_height, Material& target);

  static inline const ShaderProperty _BlueNoise_Texture{"_BlueNoise_Texture"};
  static inline const ShaderProperty _Dithering_Params{"_Dithering_Params"};

  int DitheringTextureIndex() const { return m_DitheringTextureIndex; }

 private:
  bool UsesFXAAMaterial() const override { return true; }
  // Without it, the noise goes into the uber material.
  bool NeedsFXAAMaterial() const override { return false; }

  std::vector<Ref<Texture2D>> m_blueNoise16LTex;
  int m_DitheringTextureIndex = 0;
};

class HGlitchPass final : public HUberEffectPass {
 public:
  HGlitchPass() : HUberEffectPass(HFeatureNameUtils::Glitch) {}

  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

 private:
  Ref<HGlitch> m_Glitch;
};

class HBlackScreenPass final : public HUberEffectPass {
 public:
  HBlackScreenPass() : HUberEffectPass(HFeatureNameUtils::BlackScreen) {}

  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

  const ShaderProperty _BlackScreenPercent{"_BlackScreenPercent"};
  const ShaderProperty _BlackScreenColor{"_BlackScreenColor"};

 private:
  Ref<HBlackScreen> m_BlackScreen;
};

}  // namespace tarvex::render
