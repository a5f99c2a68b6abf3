#pragma once

#include "render/post/post_pass.h"

// Two atmosphere effects drawn over the camera's colour texture in place: exponential height fog, and light shafts
// that stream from the main light's place on the screen. Both run for cameras with post-processing while their volume
// component is active. Main thread only.
namespace tarvex::render {

struct HHeightFog final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return fogDensity.Value() > 0; }
  bool IsTileCompatible() const override { return false; }

  // The height at which the density is fogDensity; it halves with every 1 / fogHeightFallOff above it.
  FloatParameter fogHeight{this, 0, -10, 400};
  FloatParameter fogDensity{this, 0, 0, 5};
  FloatParameter fogHeightFallOff{this, 0.2f, 0, 2};
  // At most this share of a pixel becomes fog.
  FloatParameter fogMaxOpacity{this, 1, 0, 1};
  // Fog begins this far from the camera, and ends beyond the cutoff, unless that is 0.
  FloatParameter fogStartDistance{this, 0, 0, 500};
  FloatParameter fogCutoffDistance{this, 0, 0, 2000};
  ColorParameter fogColor{this, Color::White()};
};

struct HLightShaft final : VolumeComponent, IHPostProcessComponent {
  bool IsActive() const override { return lightShaftIntensity.Value() > 0; }
  bool IsTileCompatible() const override { return false; }

  FloatParameter lightShaftIntensity{this, 0, 0, 15};
  IntParameter samplesNum{this, 12, 1, 12};
  ColorParameter lightShaftColor{this, Color{1, 0.65f, 0.45f, 1}};
  // Pixels at least this bright send out shafts.
  FloatParameter lightShaftStepThreshold{this, 0.5f, 0, 1};
  // The view depths between which pixels count as open sky, which sends out shafts whatever its brightness.
  Vector2Parameter lightShaftOcculutionRng{this, Vector2(200, 100000)};
};

struct HHeightFogPassInitData final : HPassRenderingInitData {
  Ref<Shader> heightFogShader;
};

struct HHeightFogPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName depthRenderTexture{HRenderTextureNameUtils::_DepthRenderTexture};
  HRenderTextureName colorRenderTexture{HRenderTextureNameUtils::_ColorRenderTexture};
};

struct HLightShaftPassInitData final : HPassRenderingInitData {
  Ref<Shader> lightShaftShader;
  int maxRadialBlurSamplesNum = 12;
  float downScale = 0.5f;
};

struct HLightShaftPassTextureData final : HPassRenderingTextureData {
  HRenderTextureName tempColorRenderTextureCollection1{HRenderTextureNameUtils::_TempColorRenderTextureCollection1};
  HRenderTextureName tempColorRenderTextureCollection2{HRenderTextureNameUtils::_TempColorRenderTextureCollection2};
  HRenderTextureName colorRenderTexture{HRenderTextureNameUtils::_ColorRenderTexture};
};

// Blends fog into the colour texture, with the world-space view rays rebuilt from the far plane's corners.
class HHeightFogPass final : public HPostProcessPass {
 public:
  HHeightFogPass() : HPostProcessPass(HFeatureNameUtils::HeightFog) {}

  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

  // (2^(-fall-off * (camera height - fog height)) * density, fall-off, 0, start distance). The first term is the
  // density at the camera; it is kept within what a half float holds, for a camera far below the fog's height. High
  // above the fog it falls below what a float holds, so the shader works from the heights and the density at the
  // fog's height in powers of 2 instead.
  static Vector4 FogParams2(const HHeightFog& fog, float camera_height);
  // The largest finite half float.
  static constexpr float kMaxFogDensityAtCamera = 65504;

  static inline const ShaderProperty heightFogParams2{"_FogParams2"};
  static inline const ShaderProperty heightFogParams3{"_FogParams3"};
  static inline const ShaderProperty heightFogColor{"_FogColor"};
  static inline const ShaderProperty heightFogFrustumRay{"_FrustumRay"};

 private:
  const HHeightFogPassTextureData* m_TextureData = nullptr;
  Ref<Material> m_Material;
  Ref<HHeightFog> m_HeightFog;
  std::array<Vector3, 4> frustumCorners{};
};

// Extracts what shines near the main light into a small copy, blurs it twice towards the light, and adds it.
class HLightShaftPass final : public HPostProcessPass {
 public:
  HLightShaftPass() : HPostProcessPass(HFeatureNameUtils::LightShaft) {}

  void Init(const HPassRenderingInitData* data) override;
  bool Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData* texture_data,
             const HPassRenderingSettingData*) override;
  const HPassOutputTargets& Execute(RenderContext& context, RenderingData& data) override;

  static inline const ShaderProperty _LightPosAndDepthRng{"_LightPosAndDepthRng"};
  static inline const ShaderProperty _LightShaftParams{"_LightShaftParams"};
  static inline const ShaderProperty _PassIndex{"_PassIndex"};
  static inline const ShaderProperty _LightShaftCol{"_LightShaftCol"};

 private:
  const HLightShaftPassTextureData* m_TextureData = nullptr;
  std::optional<HRenderTextureNameVariant> m_TempColorTextureDown1_Ping_Variant;
  HRenderTextureNameVariant m_TempColorTextureDown1_Pong_Variant;
  float m_DownScale = 0.5f;
  int m_MaxRadialBlurSamplesNum = 12;
  Ref<Material> m_Material;
  Ref<HLightShaft> m_LightShaft;
  VisibleLight m_VisibleLight;
};

}  // namespace tarvex::render
