/*
 * Turns volume and camera settings into shader inputs for a later draw. Setup decides whether a
 * pass runs for the camera and, where the effect has a volume component, stores it; Execute reads
 * that component unchecked, so it may only follow a Setup that returned true. The vignette writes
 * global vectors, while the other passes work on the uber or FXAA material taken in Init. Keywords
 * are only switched on here, so they stay on the material until something else clears them.
 */
#include "render/post/screen_effects.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/random.h"

namespace tarvex::render {

// The intensity is signed, so its size is tested: -0.5 is active. One multiplier above 0 is
// enough, as SetupLensDistortion lifts the other off zero.
bool HLensDistortion::IsActive() const {
  return std::abs(intensity.Value()) > 1e-6f && (xMultiplier.Value() > 0 || yMultiplier.Value() > 0);
}

bool HFilmGrain::IsActive() const {
  return intensity.Value() > 0 && (type.Value() != HFilmGrainLookup::Custom || texture.Value());
}

void HUberEffectPass::Init(const HPassRenderingInitData*) {
  // Cleared first, so that a repeated Init that finds no settings makes CanRun answer false
  // instead of keeping old materials.
  m_UberMaterial = m_FXAAMaterial = nullptr;
  const HPostProcessSettingsData* settings = FetchPostProcessSettings();
  if (!settings) return;
  m_UberMaterial = ResourceManager().GetUberMaterial(settings->UberPostShader);
  if (UsesFXAAMaterial()) m_FXAAMaterial = ResourceManager().GetFXAAMaterial(settings->FXAAShader);
}

bool HUberEffectPass::CanRun(const RenderingData& data) const {
  // Film grain is held back by a missing FXAA material even where FXAA does not apply, because
  // NeedsFXAAMaterial follows UsesFXAAMaterial by default. Dithering overrides that.
  return IsUsable() && data.cameraData.postProcessEnabled && m_UberMaterial && (!NeedsFXAAMaterial() || m_FXAAMaterial);
}

const Ref<Material>& HUberEffectPass::GrainTarget() const {
  return FeatureManager().ApplyFXAAPass() && m_FXAAMaterial ? m_FXAAMaterial : m_UberMaterial;
}

void HVignettePass::Init(const HPassRenderingInitData*) {
  m_Vignette = nullptr;
  FetchPostProcessSettings();
}

bool HVignettePass::Setup(RenderContext& context, RenderingData& data, const HPassRenderingTextureData*,
                          const HPassRenderingSettingData*) {
  if (!IsUsable() || !data.cameraData.postProcessEnabled) return false;
  m_Vignette = GetVolumeComponent<HVignette>();
  // An inactive vignette still has to write its vector, where an intensity of 0 gives a strength
  // of 0. An active one leaves the writing to Execute.
  if (m_Vignette->IsActive()) return true;
  CommandScope cmd(context);
  cmd->SetGlobalVector(_Vignette_Params2_PropID,
                       {0.5f, 0.5f, m_Vignette->intensity.Value() * 3, m_Vignette->smoothness.Value() * 5});
  return false;
}

const HPassOutputTargets& HVignettePass::Execute(RenderContext& context, RenderingData&) {
  CommandScope cmd = Record(context);
  const HVignette& vignette = *m_Vignette;
  // The aspect stays 1 unless the vignette is rounded; 1920 by 1080 then gives 1.78. A height of 0
  // keeps the 1.
  float aspect = 1;
  if (vignette.rounded.Value()) {
    const RenderTextureDescriptor& base = ResourceManager().BaseRenderTextureDescriptor();
    if (base.height > 0) aspect = static_cast<float>(base.width) / static_cast<float>(base.height);
  }
  const Color& color = vignette.color.Value();
  cmd->SetGlobalVector(_Vignette_Params1_PropID, {color.r, color.g, color.b, aspect});
  const Vector2 center = vignette.center.Value();
  // Intensity 0.4 becomes 1.2 and smoothness 0.2 becomes 1. Setup fills the same vector, so
  // factors and order must match there.
  cmd->SetGlobalVector(_Vignette_Params2_PropID,
                       {center.x, center.y, vignette.intensity.Value() * 3, vignette.smoothness.Value() * 5});
  return passOutputTargets.SetNull();
}

void HVignettePass::FrameCleanup(CommandBuffer& cmd) {
  // Global values outlast the camera that set them, so the strength returns to 0 before anything
  // else draws. The 1 equals the default smoothness after scaling.
  cmd.SetGlobalVector(_Vignette_Params2_PropID, {0.5f, 0.5f, 0, 1});
}

bool HChromaticAberrationPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData*,
                                     const HPassRenderingSettingData*) {
  if (!CanRun(data)) return false;
  m_ChromaticAberration = GetVolumeComponent<HChromaticAberration>();
  return m_ChromaticAberration->IsActive();
}

const HPassOutputTargets& HChromaticAberrationPass::Execute(RenderContext&, RenderingData&) {
  m_UberMaterial->SetFloat(_Chroma_Params, m_ChromaticAberration->intensity.Value() * 0.05f);
  m_UberMaterial->EnableKeyword(HShaderKeywordUtils::_CHROMATIC_ABERRATION);
  return passOutputTargets.SetNull();
}

bool HLensDistortionPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData*,
                                const HPassRenderingSettingData*) {
  if (!CanRun(data)) return false;
  m_LensDistortion = GetVolumeComponent<HLensDistortion>();
  return m_LensDistortion->IsActive();
}

const HPassOutputTargets& HLensDistortionPass::Execute(RenderContext&, RenderingData&) {
  SetupLensDistortion();
  m_UberMaterial->EnableKeyword(HShaderKeywordUtils::_DISTORTION);
  return passOutputTargets.SetNull();
}

// Needs the component stored by Setup. At intensity 0.5 the amount is 1.6 * 50 = 80 degrees, so
// theta is about 1.396 radians and sigma, twice the tangent of half that angle, about 1.678.
void HLensDistortionPass::SetupLensDistortion() {
  const HLensDistortion& lens = *m_LensDistortion;
  const float intensity = lens.intensity.Value();
  // The floor of 1 keeps the angle at 1.6 degrees or more, so 1 / theta stays finite for a tiny
  // intensity.
  const float amount = 1.6f * std::max(std::abs(intensity * 100), 1.0f);
  // The cap keeps the half angle at 80 degrees or less, short of the 90 where the tangent has no
  // bound.
  const float theta = std::min(160.0f, amount) * 0.017453292f;
  const float sigma = 2 * std::tan(theta / 2);
  const Vector2 center = lens.center.Value() * 2.0f - Vector2(1);
  m_UberMaterial->SetVector(_Distortion_Params1_PropID, {center.x, center.y, std::max(lens.xMultiplier.Value(), 1e-4f),
                                                         std::max(lens.yMultiplier.Value(), 1e-4f)});
  // The sign picks the first value: 0.5 sends theta, 1.396, and -0.5 its inverse, 0.716. The last
  // value carries the sign along, as 50 or -50.
  m_UberMaterial->SetVector(_Distortion_Params2_PropID,
                            {intensity >= 0 ? theta : 1 / theta, sigma, 1 / lens.scale.Value(), intensity * 100});
}

void HFilmGrainPass::Init(const HPassRenderingInitData* data) {
  HUberEffectPass::Init(data);
  // Data of another type, or none, gives an empty list: custom grain still works, but the built-in
  // types find no picture.
  const auto* init = dynamic_cast<const HFilmGrainPassInitData*>(data);
  m_FilmGrainTex = init ? init->filmGrainTex : std::vector<Ref<Texture2D>>();
  m_FilmGrain = nullptr;
}

bool HFilmGrainPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData*,
                           const HPassRenderingSettingData*) {
  if (!CanRun(data)) return false;
  m_FilmGrain = GetVolumeComponent<HFilmGrain>();
  return m_FilmGrain->IsActive();
}

const HPassOutputTargets& HFilmGrainPass::Execute(RenderContext& context, RenderingData& data) {
  CommandScope cmd = Record(context);
  Material& target = *GrainTarget();
  target.EnableKeyword(HShaderKeywordUtils::_FILM_GRAIN);
  ConfigureFilmGrain(*m_FilmGrain, data.cameraData.pixelWidth, data.cameraData.pixelHeight, target);
  return passOutputTargets.SetNull();
}

void HFilmGrainPass::ConfigureFilmGrain(const HFilmGrain& settings, int pixel_width, int pixel_height,
                                        Material& target) {
  Ref<Texture> texture;
  // The enum's number is the list index, so the pictures must follow the enum's order, from Thin1
  // at 0 to Large02 at 9.
  if (settings.type.Value() == HFilmGrainLookup::Custom) {
    texture = settings.texture.Value();
  } else if (const auto index = static_cast<std::size_t>(settings.type.Value()); index < m_FilmGrainTex.size()) {
    // A short list is a broken graph: no grain rather than a read past its end.
    texture = m_FilmGrainTex[index];
  }
  // New offsets on each call keep the grain from standing still.
  const float r1 = Random::Range(0.0f, 1.0f), r2 = Random::Range(0.0f, 1.0f);
  // Screen size over picture size: 1920 by 1080 with a 256 pixel square picture gives 7.5 and
  // 4.22.
  Vector4 tiling{};
  if (texture) {
    tiling = {static_cast<float>(pixel_width) / static_cast<float>(texture->Width()),
              static_cast<float>(pixel_height) / static_cast<float>(texture->Height()), r1, r2};
  }
  target.SetTexture(_Grain_Texture, texture);
  target.SetVector(_Grain_Params, {settings.intensity.Value() * 4, settings.response.Value(), 0, 0});
  target.SetVector(_Grain_TilingParams, tiling);
}

void HDitheringPass::Init(const HPassRenderingInitData* data) {
  HUberEffectPass::Init(data);
  const auto* init = dynamic_cast<const HDitheringPassInitData*>(data);
  m_blueNoise16LTex = init ? init->blueNoise16LTex : std::vector<Ref<Texture2D>>();
  // ConfigureDithering advances before it picks, so with several pictures the first one used after
  // Init is number 1, not 0.
  m_DitheringTextureIndex = 0;
}

bool HDitheringPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData*,
                           const HPassRenderingSettingData*) {
  return CanRun(data) && data.cameraData.isDitheringEnabled;
}

const HPassOutputTargets& HDitheringPass::Execute(RenderContext& context, RenderingData& data) {
  CommandScope cmd = Record(context);
  Material& target = *GrainTarget();
  target.EnableKeyword(HShaderKeywordUtils::_DITHERING);
  m_DitheringTextureIndex =
      ConfigureDithering(m_DitheringTextureIndex, data.cameraData.pixelWidth, data.cameraData.pixelHeight, target);
  return passOutputTargets.SetNull();
}

int HDitheringPass::ConfigureDithering(int index, int pixel_width, int pixel_height, Material& target) {
  if (m_blueNoise16LTex.empty()) return 0;
  const float r1 = Random::Range(0.0f, 1.0f), r2 = Random::Range(0.0f, 1.0f);
  const int count = static_cast<int>(m_blueNoise16LTex.size());
  // With three pictures 0 leads to 1, 1 to 2 and 2 back to 0; a single picture is used each time.
  index = index + 1 < count ? index + 1 : 0;
  const Ref<Texture2D>& noise = m_blueNoise16LTex[static_cast<std::size_t>(index)];
  target.SetTexture(_BlueNoise_Texture, noise);
  // A missing picture in the list leaves the noise off rather than dividing by a size of nothing.
  Vector4 params{};
  if (noise) {
    params = {static_cast<float>(pixel_width) / static_cast<float>(noise->Width()),
              static_cast<float>(pixel_height) / static_cast<float>(noise->Height()), r1, r2};
  }
  target.SetVector(_Dithering_Params, params);
  return index;
}

bool HGlitchPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData*,
                        const HPassRenderingSettingData*) {
  if (!CanRun(data)) return false;
  m_Glitch = GetVolumeComponent<HGlitch>();
  return m_Glitch->IsActive();
}

const HPassOutputTargets& HGlitchPass::Execute(RenderContext&, RenderingData&) {
  static const ShaderProperty glitch_params("_GlitchParams"), glitch_params2("_GlitchParams2");
  const HGlitch& glitch = *m_Glitch;
  // Wrapped so that single precision keeps its steps small after a long session.
  const auto time = static_cast<float>(std::fmod(Clock::RealTime() / 10, 100.0));
  // A real time of 1234 becomes 123.4, wraps to 23.4, and a speed of 0.5 makes it 11.7. The wrap
  // comes every 1000 units of the clock.
  m_UberMaterial->SetVector(
      glitch_params, {time * glitch.Speed.Value(), glitch.Amount.Value(), glitch.GlitchEffectIntensity.Value(), 0});
  m_UberMaterial->SetVector(glitch_params2, {glitch.BlockScaleX.Value(), glitch.BlockScaleY.Value(), 0, 0});
  m_UberMaterial->EnableKeyword(HShaderKeywordUtils::_GLITCH);
  return passOutputTargets.SetNull();
}

bool HBlackScreenPass::Setup(RenderContext&, RenderingData& data, const HPassRenderingTextureData*,
                             const HPassRenderingSettingData*) {
  if (!CanRun(data)) return false;
  m_BlackScreen = GetVolumeComponent<HBlackScreen>();
  return m_BlackScreen->IsActive();
}

const HPassOutputTargets& HBlackScreenPass::Execute(RenderContext&, RenderingData&) {
  m_UberMaterial->EnableKeyword(HShaderKeywordUtils::_BLACKSCREEN);
  // Passed on without scaling or a limit, so values above 1 reach the shader too.
  m_UberMaterial->SetFloat(_BlackScreenPercent, m_BlackScreen->m_BlackScreenPercent.Value());
  m_UberMaterial->SetColor(_BlackScreenColor, m_BlackScreen->m_BlackScreenColor.Value());
  return passOutputTargets.SetNull();
}

}  // namespace tarvex::render
