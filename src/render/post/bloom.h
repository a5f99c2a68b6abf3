#pragma once

#include <array>

#include "render/post/post_pass.h"

// Bloom: the bright parts of the picture, blurred through a pyramid of ever smaller textures, which the uber shader
// adds to the picture. Neither pass changes the post-process source. Main thread only.
namespace tarvex::render {

struct HBloom final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return intensity.Value() > 0; }
  bool IsTileCompatible() const override { return false; }
  bool IsOverrideAndActive() const { return intensity.overrideState && intensity.Value() > 0; }

  // In sRGB: brightness from which light blooms.
  FloatParameter threshold{this, 0.9f, 0};
  FloatParameter intensity{this, 0, 0};
  // The width of the soft start around the threshold, as a fraction of it.
  FloatParameter bloomSoftKnee{this, 0.5f};
  // How far the light spreads, 0 to 1.
  FloatParameter scatter{this, 0.7f, 0, 1};
  // No brighter light than this is taken.
  FloatParameter clamp{this, 65472, 0};
  ColorParameter tint{this, Color::White()};
  FloatParameter dirtIntensity{this, 0, 0};  // not used by the passes
};

// The sizes of the pyramid's levels relative to the render size, the largest first.
struct HBloomRenderSettingsData final : HRendererSettingsData {
  static constexpr int MIN_PYRAMID_SIZE = 2;
  static constexpr int MAX_PYRAMID_SIZE = 5;
  static constexpr int LOW_PYRAMID_SIZE = 3;

  std::vector<float> PyramidScalesList{0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f};
};

struct HBloomPassInitData final : HPassRenderingInitData {
  Ref<Shader> bloomShader;
};
struct HBloomLowPassInitData final : HPassRenderingInitData {
  Ref<Shader> bloomShader;
};

struct HBloomPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName bloomColorTextureInUber{HRenderTextureNameUtils::_BloomColorTextureInUber};
  HRenderTextureName tempColorRenderTextureCollection1{HRenderTextureNameUtils::_TempColorRenderTextureCollection1};
  HRenderTextureName tempColorRenderTextureCollection2{HRenderTextureNameUtils::_TempColorRenderTextureCollection2};
};
struct HBloomLowPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName bloomColorTextureDown1{HRenderTextureNameUtils::_BloomColorTextureInUber};
  HRenderTextureName tempColorRenderTextureCollection1{HRenderTextureNameUtils::_TempColorRenderTextureCollection1};
  HRenderTextureName tempColorRenderTextureCollection2{HRenderTextureNameUtils::_TempColorRenderTextureCollection2};
};

// What the two qualities share: settings, materials, the camera's component and the pyramid's names. The names are
// made at the first Setup that succeeds, from the texture data and the scales of that moment.
class HBloomPassBase : public HPostProcessPass {
 public:
  void Init(const HPassRenderingInitData* data) override;

  static inline const ShaderProperty _Bloom_Params{"_Bloom_Params"};
  static inline const ShaderProperty _Bloom_RGBM{"_Bloom_RGBM"};
  static inline const ShaderProperty _Bloom_Texture{"_Bloom_Texture"};
  static inline const ShaderProperty _MainTexLowMip{"_MainTexLowMip"};

 protected:
  HBloomPassBase(std::string_view logged_name)
      : HPostProcessPass(HFeatureNameUtils::Bloom), m_LoggedName(logged_name) {}

  virtual const Ref<Shader>* BloomShader(const HPassRenderingInitData* data) const = 0;
  // The number of levels whose names are made.
  virtual int NamedLevels() const = 0;
  // Names the levels on the first call with fitting texture data, then decides whether bloom runs for this camera.
  bool SetupBloom(const RenderingData& data, HRenderTextureName first, HRenderTextureName second,
                  bool texture_data_fits);
  // The linear tint, as the uber shader adds it.
  static Vector4 LinearTint(const HBloom& bloom);

  std::shared_ptr<HBloomRenderSettingsData> m_BloomRenderSettingsData;
  Ref<Material> m_UberMaterial;
  Ref<Material> m_BloomMaterial;
  Ref<HBloom> m_Bloom;
  std::vector<RenderTargetIdentifier> m_BloomMipUpRTI, m_BloomMipDownRTI;
  std::vector<HRenderTextureNameVariant> m_BloomMipPingVariants, m_BloomMipPongVariants;
  int m_HQ_PyramidSize = 0;

 private:
  std::string_view m_LoggedName;
  bool m_LevelsNamed = false;
};

// Up to five levels, a separable Gaussian blur on the way down, and upsampling that blends in the coarser level.
class HBloomPass final : public HBloomPassBase {
 public:
  HBloomPass() : HBloomPassBase("HPPBloomPass") {}

  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

  bool doBloomHQ(CommandBuffer& cmd, const CameraData& camera_data, const HBloom& bloom,
                 const RenderTargetIdentifier& source, const Ref<Material>& uber_material, int width, int height);
  void doClassicTwoPassGaussianDownSample(CommandBuffer& cmd, int level, const HRenderTextureNameVariant& ping,
                                          const HRenderTextureNameVariant& pong);
  // The number of levels for a source of this size.
  int LevelCount(int width, int height) const;

 private:
  const Ref<Shader>* BloomShader(const HPassRenderingInitData* data) const override;
  int NamedLevels() const override { return m_HQ_PyramidSize; }

  const HBloomPassTextureData* m_TextureData = nullptr;
};

// At most three levels, one draw per level each way.
class HBloomLowPass final : public HBloomPassBase {
 public:
  HBloomLowPass() : HBloomPassBase("HBloomLowPass") {}

  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

  bool doBloomLQ(CommandBuffer& cmd, const HBloom& bloom, const RenderTargetIdentifier& source,
                 const CameraData& camera_data);
  void doBloomLQDownSample(CommandBuffer& cmd, int level, const HRenderTextureNameVariant& ping);
  // Into the pong variant, or into the named texture for the finest level.
  void doBloomLQUpSample(CommandBuffer& cmd, int level, int count, const HRenderTextureNameVariant& pong);
  void doBloomLQUpSample(CommandBuffer& cmd, int level, int count, HRenderTextureName target);

  int BlurIteratorNum() const { return m_LQ_BlurIteratorNum; }

 private:
  const Ref<Shader>* BloomShader(const HPassRenderingInitData* data) const override;
  int NamedLevels() const override { return m_LQ_BlurIteratorNum; }
  void UpSample(CommandBuffer& cmd, int level, int count, const RenderTargetIdentifier& target);

  const HBloomLowPassTextureData* m_TextureData = nullptr;
  int m_LQ_BlurIteratorNum = 0;
  RenderTextureDescriptor m_Descriptor;
};

}  // namespace tarvex::render
