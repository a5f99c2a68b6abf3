/*
 * Turns the grading volumes into shader constants, draws them into one table texture, and sets the
 * global state by which the uber shader applies it. Init must succeed first, since Setup refuses
 * the frame without both builder materials. ConfigureDescriptor then sizes the texture that
 * Execute fetches. Execute may skip the bake when a kept table will do, but it sends the uber
 * state each time. One writer packs the tone curve for both uses, and its callback decides whether
 * the vectors land on the builder or in global state.
 */
#include "render/post/color_grading_pass.h"

#include <cmath>
#include <functional>

namespace tarvex::render {
namespace {

using Keywords = HShaderKeywordUtils;

// Setup and FrameCleanup walk this list to switch tone keywords off, so it must hold each entry of
// kModeKeywords. A keyword missing here would stay on globally after its mode was left.
constexpr std::string_view kToneKeywords[] = {Keywords::_TONEMAP_NEUTRAL,        Keywords::_TONEMAP_UNCHARTED,
                                              Keywords::_TONEMAP_ACES,           Keywords::_TONEMAP_ACES_UNREAL,
                                              Keywords::_TONEMAP_ACES_NARKOWICZ, Keywords::_TONEMAP_ACES_HILL,
                                              Keywords::_TONEMAP_REINHARD,       Keywords::_TONEMAP_CUSTOM,
                                              Keywords::_TONEMAP_CE_EXP,         Keywords::_TONEMAP_NONE};

// The keyword of each tone mapping mode, by its number.
constexpr std::string_view kModeKeywords[] = {Keywords::_TONEMAP_NONE,      Keywords::_TONEMAP_ACES_UNREAL,
                                              Keywords::_TONEMAP_ACES,      Keywords::_TONEMAP_ACES_NARKOWICZ,
                                              Keywords::_TONEMAP_ACES_HILL, Keywords::_TONEMAP_CUSTOM,
                                              Keywords::_TONEMAP_NEUTRAL,   Keywords::_TONEMAP_UNCHARTED,
                                              Keywords::_TONEMAP_CE_EXP,    Keywords::_TONEMAP_REINHARD};

// The enumerator's number is the index, unchecked, so the order of kModeKeywords must follow
// HTonemappingMode and a new mode needs an entry at its own place.
std::string_view ModeKeyword(HTonemappingMode mode) { return kModeKeywords[static_cast<std::size_t>(mode)]; }

// White balance from the two sliders: the temperature moves the white along the daylight line, the tint across it.
Vector3 StandardWhiteBalance(float temperature, float tint) {
  const float t1 = temperature / 65, t2 = tint / 65;
  // The step is twice as long below zero: a temperature of -65 gives x = 0.41271, while 65 gives
  // 0.26271.
  const float x = 0.31271f - t1 * (t1 < 0 ? 0.1f : 0.05f);
  // The quadratic gives the daylight y for that x, about 0.3290 at x = 0.31271. With both sliders
  // at 0 the point nearly meets the reference white, so the returned ratio is close to 1 in each
  // component.
  const float y = 2.87f * x - 3 * x * x - 0.27509507f + t2 * 0.05f;
  return HPostProcessingUtils::CIExyToBradfordLMS(0.3127f, 0.329f) / HPostProcessingUtils::CIExyToBradfordLMS(x, y);
}

// A trackball, a colour and a ring (w), neutral at (1, 1, 1, 0), as a factor for each channel.
Vector4 TrackballFactor(const Vector4& ball) {
  // The ring shifts the three channels together, and the floor keeps a factor from turning
  // negative. A ball of (1.2, 1, 0.9, -0.1) gives (1.1, 0.9, 0.8).
  return {std::max(ball.x + ball.w, 0.0f), std::max(ball.y + ball.w, 0.0f), std::max(ball.z + ball.w, 0.0f), 0};
}

// As an offset for shadows, neutral at 0.
Vector4 TrackballLift(const Vector4& ball) {
  // Taking 1 off makes the neutral ball 0, and the quarter shortens the reach: 1.2 becomes 0.05.
  // There is no floor, so shadows can be lowered too.
  return {(ball.x - 1 + ball.w) * 0.25f, (ball.y - 1 + ball.w) * 0.25f, (ball.z - 1 + ball.w) * 0.25f, 0};
}

// As the exponent that the shader raises the colour to; above 1 on the ball brightens.
Vector4 TrackballGamma(const Vector4& ball) {
  const Vector4 factor = TrackballFactor(ball);
  // The floor prevents a division by zero and caps the exponent at 1000. A channel of 2 gives 0.5,
  // which raises values between 0 and 1.
  return {1 / std::max(factor.x, 1e-3f), 1 / std::max(factor.y, 1e-3f), 1 / std::max(factor.z, 1e-3f), 0};
}

Vector4 ToVector(const Color& color, float w = 0) { return {color.r, color.g, color.b, w}; }

// The coolest light that white balance corrects for.
constexpr float kMinTemperatureInK = 1000;

}  // namespace

// The builders are cleared before the checks, so a failed Init leaves them null and Setup then
// returns false. Both shaders are required, although a grading mode uses just one.
void HColorGradingPass::Init(const HPassRenderingInitData* data) {
  m_LutBuilderLdr = m_LutBuilderHdr = nullptr;
  m_TextureData = nullptr;
  const HPostProcessSettingsData* settings = FetchPostProcessSettings();
  const auto* init = dynamic_cast<const HColorGradingPassInitData*>(data);
  if (!init || !init->lutBuilderLdrShader || !init->lutBuilderHdrShader || !settings) return;
  // At least 16 keeps the division by n - 1 in RenderLut well away from zero; at most 65 bounds
  // the strip at 4225 by 65 texels.
  m_ColorGradingLutSize = std::clamp(settings->ColorGradingLutSize, k_MinLutSize, k_MaxLutSize);
  m_ColorGradingMode = settings->GradingMode;
  m_EnableLutCacheInternal = settings->EnableColorGradingLutCache;
  m_LutBuilderLdr = MakeMaterial(init->lutBuilderLdrShader);
  m_LutBuilderHdr = MakeMaterial(init->lutBuilderHdrShader);
  m_hableCurve = {};
}

bool HColorGradingPass::Setup(RenderContext& context, RenderingData& data,
                              const HPassRenderingTextureData* texture_data, const HPassRenderingSettingData*) {
  m_TextureData = dynamic_cast<const HColorGradingPassTextureData*>(texture_data);
  if (!m_TextureData) return Decline("textureData", "HColorGradingLutPass");
  {
    // Global keywords outlast the command buffer that set them. The inner scope ends before the
    // checks below, so the clearing does not depend on their result.
    CommandScope cmd(context);
    cmd->DisableShaderKeyword(Keywords::_TEMPERATURE_UNREAL);
    for (std::string_view keyword : kToneKeywords) cmd->DisableShaderKeyword(keyword);
  }
  if (!IsUsable() || !data.cameraData.postProcessEnabled || !m_LutBuilderLdr || !m_LutBuilderHdr) return false;
  m_EnableLutCacheInternal = PostProcessSettings()->EnableColorGradingLutCache;
  return true;
}

void HColorGradingPass::ConfigureDescriptor(RenderingData&) {
  HRenderTextureDescExt* desc = ResourceManager().TryGetRenderTextureDescExt(m_TextureData->internalGradingLut);
  if (!desc) return;
  desc->SetDescType(HRenderTextureDescType::FixedSize);
  desc->SetWidth(m_ColorGradingLutSize * m_ColorGradingLutSize);
  desc->SetHeight(m_ColorGradingLutSize);
  desc->SetIsGlobal(true);
  // Execute can skip a bake only if the texture outlives the frame, hence the persistent hold with
  // the cache on. Without it the table is drawn anew each time.
  desc->SetHoldType(m_EnableLutCacheInternal ? HRenderTextureHoldType::Persistent : HRenderTextureHoldType::Temporary);
}

const HPassOutputTargets& HColorGradingPass::Execute(RenderContext& context, RenderingData&) {
  HPostProcessSettingsData& settings = *MutablePostProcessSettings();
  {
    CommandScope cmd = Record(context);
    const HRenderTarget lut = ResourceManager().GetRT(*cmd, m_TextureData->internalGradingLut);
    m_InternalLutRTI = lut.rti;
    // A bake is needed without the cache, for a texture just created that holds no table yet, or
    // on request. Otherwise a changed volume does not show until ShouldUpdateLutOnce is set.
    if (!m_EnableLutCacheInternal || lut.isNew || settings.ShouldUpdateLutOnce) RenderLut(*cmd);
    // Needed even when the bake is skipped, because Setup and FrameCleanup switch these keywords
    // off.
    SetKeywordAndParamsForUber(*cmd);
  }
  // A frame whose Setup returns false does not get here, so its request is not used up.
  settings.ShouldUpdateLutOnce = false;
  return passOutputTargets.Set(m_TextureData->internalGradingLut);
}

void HColorGradingPass::FrameCleanup(CommandBuffer& cmd) {
  cmd.DisableShaderKeyword(Keywords::_HDR_GRADING);
  cmd.DisableShaderKeyword(Keywords::_HDR_GRADING_UNREAL);
  for (std::string_view keyword : kToneKeywords) cmd.DisableShaderKeyword(keyword);
}

void HColorGradingPass::RenderLut(CommandBuffer& cmd) {
  const bool hdr = m_ColorGradingMode == ColorGradingMode::HighDynamicRange;
  Material& builder = hdr ? *m_LutBuilderHdr : *m_LutBuilderLdr;
  // The material is kept between bakes, so the last one's tone and white balance keywords must go
  // before new ones are chosen.
  builder.ClearKeywords();

  const HWhiteBalance& white_balance = *GetVolumeComponent<HWhiteBalance>();
  Vector3 balance;
  if (white_balance.mode.Value() == HWhiteBalanceMode::Unreal) {
    builder.EnableKeyword(Keywords::_TEMPERATURE_UNREAL);
    // Below about 710 K the conversion's green passes through infinity and turns negative.
    balance = HPostProcessingUtils::ColorBalanceToBradfordLMSCoeffs(
        std::max(white_balance.temperatureinK.Value(), kMinTemperatureInK), white_balance.tintN.Value());
  } else {
    balance = StandardWhiteBalance(white_balance.temperature.Value(), white_balance.tint.Value());
  }
  const HColorAdjustments& adjustments = *GetVolumeComponent<HColorAdjustments>();
  // Hue is in turns and the other two are factors around 1: a shift of 180 gives 0.5, a saturation
  // of -100 gives 0, a contrast of 100 gives 2.
  const Vector4 hue_sat_con{adjustments.hueShift.Value() / 360, adjustments.saturation.Value() / 100 + 1,
                            adjustments.contrast.Value() / 100 + 1, 0};
  const HChannelMixer& mixer = *GetVolumeComponent<HChannelMixer>();
  // Percentages become weights: the default 100, 0, 0 turns into (1, 0, 0), which passes red
  // through unchanged.
  const Vector4 mixer_red =
      Vector4(mixer.redOutRedIn.Value(), mixer.redOutGreenIn.Value(), mixer.redOutBlueIn.Value(), 0) / 100.0f;
  const Vector4 mixer_green =
      Vector4(mixer.greenOutRedIn.Value(), mixer.greenOutGreenIn.Value(), mixer.greenOutBlueIn.Value(), 0) / 100.0f;
  const Vector4 mixer_blue =
      Vector4(mixer.blueOutRedIn.Value(), mixer.blueOutGreenIn.Value(), mixer.blueOutBlueIn.Value(), 0) / 100.0f;
  const HShadowsMidtonesHighlights& smh = *GetVolumeComponent<HShadowsMidtonesHighlights>();
  const Vector4 limits{smh.shadowsStart.Value(), smh.shadowsEnd.Value(), smh.highlightsStart.Value(),
                       smh.highlightsEnd.Value()};
  const HLiftGammaGain& lgg = *GetVolumeComponent<HLiftGammaGain>();
  const HSplitToning& split = *GetVolumeComponent<HSplitToning>();
  const HColorCurves& curves = *GetVolumeComponent<HColorCurves>();

  const auto n = static_cast<float>(m_ColorGradingLutSize);
  // For n = 32 the strip is 1024 by 32, so y and z are half a texel of its width and height, about
  // 0.000488 and 0.015625. The last term, 32/31, stretches the range 0 to 31/32 onto 0 to 1.
  builder.SetVector(ShaderConstants::_Lut_Params, {n, 0.5f / (n * n), 0.5f / n, n / (n - 1)});
  builder.SetVector(ShaderConstants::_ColorBalance, {balance, 0});
  builder.SetVector(ShaderConstants::_ColorFilter, ToVector(adjustments.colorFilter.Value().Linear()));
  builder.SetVector(ShaderConstants::_ChannelMixerRed, mixer_red);
  builder.SetVector(ShaderConstants::_ChannelMixerGreen, mixer_green);
  builder.SetVector(ShaderConstants::_ChannelMixerBlue, mixer_blue);
  builder.SetVector(ShaderConstants::_HueSatCon, hue_sat_con);
  builder.SetVector(ShaderConstants::_Lift, TrackballLift(lgg.lift.Value()));
  builder.SetVector(ShaderConstants::_Gamma, TrackballGamma(lgg.gamma.Value()));
  builder.SetVector(ShaderConstants::_Gain, TrackballFactor(lgg.gain.Value()));
  builder.SetVector(ShaderConstants::_Shadows, TrackballFactor(smh.shadows.Value()));
  builder.SetVector(ShaderConstants::_Midtones, TrackballFactor(smh.midtones.Value()));
  builder.SetVector(ShaderConstants::_Highlights, TrackballFactor(smh.highlights.Value()));
  builder.SetVector(ShaderConstants::_ShaHiLimits, limits);
  builder.SetVector(ShaderConstants::_SplitShadows, ToVector(split.shadows.Value(), split.balance.Value() / 100));
  builder.SetVector(ShaderConstants::_SplitHighlights, ToVector(split.highlights.Value()));
  builder.SetTexture(ShaderConstants::_CurveMaster, curves.master.Value().GetTexture());
  builder.SetTexture(ShaderConstants::_CurveRed, curves.red.Value().GetTexture());
  builder.SetTexture(ShaderConstants::_CurveGreen, curves.green.Value().GetTexture());
  builder.SetTexture(ShaderConstants::_CurveBlue, curves.blue.Value().GetTexture());
  builder.SetTexture(ShaderConstants::_CurveHueVsHue, curves.hueVsHue.Value().GetTexture());
  builder.SetTexture(ShaderConstants::_CurveHueVsSat, curves.hueVsSat.Value().GetTexture());
  builder.SetTexture(ShaderConstants::_CurveLumVsSat, curves.lumVsSat.Value().GetTexture());
  builder.SetTexture(ShaderConstants::_CurveSatVsSat, curves.satVsSat.Value().GetTexture());

  // In low dynamic range the curve is left out, since SetKeywordAndParamsForUber hands it to the
  // uber shader; baking it here as well would apply it twice.
  if (hdr) {
    const HTonemapping& tone = *GetVolumeComponent<HTonemapping>();
    const HTonemappingMode mode = tone.mode.Value();
    using enum HTonemappingMode;
    if (mode != None) builder.EnableKeyword(ModeKeyword(mode));
    WriteToneParams(tone, true, [&](const ShaderProperty& id, const Vector4& value) { builder.SetVector(id, value); });
  }

  cmd.SetRenderTarget(m_InternalLutRTI);
  cmd.Blit(m_InternalLutRTI, m_InternalLutRTI, hdr ? m_LutBuilderHdr : m_LutBuilderLdr, 0);
}

// Several modes share _CurveParams1 and _CurveParams2 with different meanings, so the order of the
// components must match the shader variant that ModeKeyword picks. A mode that does not use a
// vector leaves its earlier value in place.
void HColorGradingPass::WriteToneParams(const HTonemapping& tone, bool bake,
                                        const std::function<void(const ShaderProperty&, const Vector4&)>& set) {
  using enum HTonemappingMode;
  switch (tone.mode.Value()) {
    case None: break;
    case ACES_Unreal:
      set(ShaderConstants::_CurveParams1,
          {tone.filmToe.Value(), tone.filmShoulder.Value(), tone.filmBlackClip.Value(), tone.filmWhiteClip.Value()});
      // Blue correction needs the table's wide colour range.
      set(ShaderConstants::_CurveParams2, {tone.filmSlope.Value(), bake ? tone.blueCorrection.Value() : 0, 0, 0});
      break;
    case ACES:
      // The uber shader uses its own fit here.
      if (!bake) break;
      set(ShaderConstants::_CurveParams1,
          {tone.fitParamA.Value(), tone.fitParamB.Value(), tone.fitParamC.Value(), tone.fitParamD.Value()});
      set(ShaderConstants::_CurveParams2, {tone.fitParamE.Value(), 0, 0, 0});
      break;
    case ACES_Fast_Narkowicz:
      set(ShaderConstants::_CurveParams1, {tone.fitParamA_Nark.Value(), tone.fitParamB_Nark.Value(),
                                           tone.fitParamC_Nark.Value(), tone.fitParamD_Nark.Value()});
      set(ShaderConstants::_CurveParams2, {tone.fitParamE_Nark.Value(), 0, 0, 0});
      break;
    case ACES_Fast_Hill:
      set(ShaderConstants::_CurveParams1, {tone.fitParamA_Hill.Value(), tone.fitParamB_Hill.Value(),
                                           tone.fitParamC_Hill.Value(), tone.fitParamD_Hill.Value()});
      set(ShaderConstants::_CurveParams2, {tone.fitParamE_Hill.Value(), 0, 0, 0});
      break;
    case Custom: {
      m_hableCurve.Init(tone.toeStrength.Value(), tone.toeLength.Value(), tone.shoulderStrength.Value(),
                        tone.shoulderLength.Value(), tone.shoulderAngle.Value(), tone.gamma.Value());
      const std::array<Vector4, 7> uniforms = m_hableCurve.Uniforms();
      // The ids must stand in the order in which Uniforms() returns its vectors, since the loop
      // pairs them by index alone.
      const ShaderProperty* const ids[] = {&ShaderConstants::_CustomToneCurve, &ShaderConstants::_ToeSegmentA,
                                           &ShaderConstants::_ToeSegmentB,     &ShaderConstants::_MidSegmentA,
                                           &ShaderConstants::_MidSegmentB,     &ShaderConstants::_ShoSegmentA,
                                           &ShaderConstants::_ShoSegmentB};
      for (std::size_t i = 0; i < uniforms.size(); ++i) set(*ids[i], uniforms[i]);
      break;
    }
    case Neutral:
      set(ShaderConstants::_CurveParams1,
          {tone.neutralA.Value(), tone.neutralB.Value(), tone.neutralC.Value(), tone.neutralD.Value()});
      set(ShaderConstants::_CurveParams2, {tone.neutralE.Value(), tone.neutralF.Value(), tone.neutralWhiteLevel.Value(),
                                           tone.neutralWhiteClip.Value()});
      break;
    case Neutral_Uncharted2:
      set(ShaderConstants::_CurveParams1,
          {tone.unchartedA.Value(), tone.unchartedB.Value(), tone.unchartedC.Value(), tone.unchartedD.Value()});
      set(ShaderConstants::_CurveParams2, {tone.unchartedE.Value(), tone.unchartedF.Value(),
                                           tone.unchartedWhiteLevel.Value(), tone.adaptedLum.Value()});
      break;
    case CryEngine_Exp: set(ShaderConstants::_CurveParams2, {0, 0, 0, tone.adaptedLum.Value()}); break;
    case Reinhard: set(ShaderConstants::_CurveParams2, {0, 0, tone.middleGrey.Value(), tone.adaptedLum.Value()}); break;
  }
}

bool HColorGradingPass::SetKeywordAndParamsForUber(CommandBuffer& cmd) {
  const HTonemapping& tone = *GetVolumeComponent<HTonemapping>();
  const HTonemappingMode mode = tone.mode.Value();
  using enum HTonemappingMode;
  // The mode that the table was baked in: with the settings' current one a change would tone-map twice or never.
  if (m_ColorGradingMode == ColorGradingMode::HighDynamicRange) {
    // No vectors are sent, because the curve is already in the table. The modes other than
    // ACES_Unreal share _HDR_GRADING, None included, as the grading itself must still be applied.
    cmd.EnableShaderKeyword(mode == ACES_Unreal ? Keywords::_HDR_GRADING_UNREAL : Keywords::_HDR_GRADING);
    return true;
  }
  cmd.EnableShaderKeyword(ModeKeyword(mode));
  // With bake false, ACES sends no vectors and ACES_Unreal gets a blue correction of 0.
  WriteToneParams(tone, false, [&](const ShaderProperty& id, const Vector4& value) { cmd.SetGlobalVector(id, value); });
  return true;
}

// Answers from the settings passed in, not from the mode fixed at Init, and leaves the pass
// untouched. Nothing comes back for another component type, null settings, or None in low dynamic
// range.
std::optional<std::string> HColorGradingPass::ProcessShaderKeyword(const VolumeComponent* component,
                                                                   const HPostProcessSettingsData* settings) const {
  const auto* tone = dynamic_cast<const HTonemapping*>(component);
  if (!tone || !settings) return std::nullopt;
  const HTonemappingMode mode = tone->mode.Value();
  if (settings->GradingMode == ColorGradingMode::HighDynamicRange) {
    return std::string(mode == HTonemappingMode::ACES_Unreal ? Keywords::_HDR_GRADING_UNREAL : Keywords::_HDR_GRADING);
  }
  if (mode == HTonemappingMode::None) return std::nullopt;
  return std::string(ModeKeyword(mode));
}

}  // namespace tarvex::render
