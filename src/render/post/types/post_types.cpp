/*
 * Describes the post-processing types to a TypeRegistry: settings, volume components,
 * enumerations, render passes and the data the passes use. RegisterPostTypes is the way in and
 * runs the local helpers in turn, calling the lens, game-effect, blur and screen registrations
 * between and after them. The registry is the only state that they share, and each helper adds its
 * types to it. Members are tied to their names by pairs of a string and a member pointer; the
 * compiler checks the pointer only, so a rename has to be carried into the string by hand.
 */
#include "render/post/types/post_types.h"

#include "platform/graphics/volumes/describe_parameter.h"
#include "render/core/types/describe_pass.h"
#include "render/post/bloom.h"
#include "render/post/color_grading.h"
#include "render/post/color_grading_pass.h"
#include "render/post/screen_effects.h"
#include "render/post/smaa_pass.h"
#include "render/post/stop_nan_pass.h"
#include "render/post/temporal_anti_aliasing_pass.h"
#include "render/post/types/describe_component.h"
#include "render/post/uber_blit_pass.h"

namespace tarvex::render {
namespace {

// This runs first in RegisterPostTypes, ahead of the many passes that name
// HPostProcessSettingsData as their settings type.
void DescribeSettingsAndUtilities(TypeRegistry& types) {
  // No volume parameter goes with this enumeration, unlike the modes of white balance and tone
  // mapping, which are also parameters of a component.
  types.Enum<ColorGradingMode>(Qualified("ColorGradingMode"),
                               {{"LowDynamicRange", ColorGradingMode::LowDynamicRange},
                                {"HighDynamicRange", ColorGradingMode::HighDynamicRange}});
  using Settings = HPostProcessSettingsData;
  // Settings go through StoredMembers, so their members are added with Stored where components and
  // init data use Field. HBloomRenderSettingsData below is handled in the same way, and a new
  // settings member should follow it.
  StoredMembers(DescribeSettings<Settings>(types, "HPostProcessSettingsData"))
      .Stored("UberPostShader", &Settings::UberPostShader)
      .Stored("FXAAShader", &Settings::FXAAShader)
      .Stored("BlitCopyShader", &Settings::BlitCopyShader)
      .Stored("GradingMode", &Settings::GradingMode)
      .Stored("ColorGradingLutSize", &Settings::ColorGradingLutSize)
      .Stored("EnableColorGradingLutCache", &Settings::EnableColorGradingLutCache)
      .Stored("ShouldUpdateLutOnce", &Settings::ShouldUpdateLutOnce);

  using Utils = HPostProcessingUtils;
  // The class is registered without a base, and its functions with StaticMethod, because they are
  // called without an object.
  types.Class<Utils>(Qualified("HPostProcessingUtils"))
      .StaticMethod("ColorBalanceToBradfordLMSCoeffs", &Utils::ColorBalanceToBradfordLMSCoeffs)
      .StaticMethod("D_IlluminantChromaticity", &Utils::D_IlluminantChromaticity)
      .StaticMethod("PlanckianLocusChromaticity", &Utils::PlanckianLocusChromaticity)
      .StaticMethod("PlanckianIsothermal", &Utils::PlanckianIsothermal)
      .StaticMethod("CIExyToBradfordLMS", &Utils::CIExyToBradfordLMS);
}

// These components hold parameters only, so no pass is described beside them; the pass for grading
// has its own helper, DescribeColorGradingPass.
void DescribeGradingComponents(TypeRegistry& types) {
  // The nine entries run output by output, with the red, green and blue inputs in turn inside
  // each, so a gap or a swapped pair is easy to spot.
  DescribeComponent<HChannelMixer>(types, "HChannelMixer")
      .Field("redOutRedIn", &HChannelMixer::redOutRedIn)
      .Field("redOutGreenIn", &HChannelMixer::redOutGreenIn)
      .Field("redOutBlueIn", &HChannelMixer::redOutBlueIn)
      .Field("greenOutRedIn", &HChannelMixer::greenOutRedIn)
      .Field("greenOutGreenIn", &HChannelMixer::greenOutGreenIn)
      .Field("greenOutBlueIn", &HChannelMixer::greenOutBlueIn)
      .Field("blueOutRedIn", &HChannelMixer::blueOutRedIn)
      .Field("blueOutGreenIn", &HChannelMixer::blueOutGreenIn)
      .Field("blueOutBlueIn", &HChannelMixer::blueOutBlueIn);
  // DescribeComponent has already added IsActive and IsTileCompatible by the time the first Field
  // is reached, so adding either again here would register it twice.
  DescribeComponent<HColorAdjustments>(types, "HColorAdjustments")
      .Field("postExposure", &HColorAdjustments::postExposure)
      .Field("contrast", &HColorAdjustments::contrast)
      .Field("colorFilter", &HColorAdjustments::colorFilter)
      .Field("hueShift", &HColorAdjustments::hueShift)
      .Field("saturation", &HColorAdjustments::saturation);
  // The first four are the master and per-channel curves; the other four are named as one quantity
  // against another, such as hueVsSat.
  DescribeComponent<HColorCurves>(types, "HColorCurves")
      .Field("master", &HColorCurves::master)
      .Field("red", &HColorCurves::red)
      .Field("green", &HColorCurves::green)
      .Field("blue", &HColorCurves::blue)
      .Field("hueVsHue", &HColorCurves::hueVsHue)
      .Field("hueVsSat", &HColorCurves::hueVsSat)
      .Field("satVsSat", &HColorCurves::satVsSat)
      .Field("lumVsSat", &HColorCurves::lumVsSat);
  // The name gamma is also used by a float of HTonemapping. Each builder belongs to one class, so
  // the two entries stay apart.
  DescribeComponent<HLiftGammaGain>(types, "HLiftGammaGain")
      .Field("lift", &HLiftGammaGain::lift)
      .Field("gamma", &HLiftGammaGain::gamma)
      .Field("gain", &HLiftGammaGain::gain);
  // The three tonal members come first, followed by the start and end of the shadows and then of
  // the highlights. The midtones have no limits of their own in this list.
  DescribeComponent<HShadowsMidtonesHighlights>(types, "HShadowsMidtonesHighlights")
      .Field("shadows", &HShadowsMidtonesHighlights::shadows)
      .Field("midtones", &HShadowsMidtonesHighlights::midtones)
      .Field("highlights", &HShadowsMidtonesHighlights::highlights)
      .Field("shadowsStart", &HShadowsMidtonesHighlights::shadowsStart)
      .Field("shadowsEnd", &HShadowsMidtonesHighlights::shadowsEnd)
      .Field("highlightsStart", &HShadowsMidtonesHighlights::highlightsStart)
      .Field("highlightsEnd", &HShadowsMidtonesHighlights::highlightsEnd);
  // Here shadows and highlights are members of HSplitToning, not those of the component above, so
  // the pointers must name this class.
  DescribeComponent<HSplitToning>(types, "HSplitToning")
      .Field("shadows", &HSplitToning::shadows)
      .Field("highlights", &HSplitToning::highlights)
      .Field("balance", &HSplitToning::balance);

  // The enumeration, its volume parameter and then the component that uses it: tone mapping and
  // film grain keep the same order.
  types.Enum<HWhiteBalanceMode>(Qualified("HWhiteBalanceMode"),
                                {{"Default", HWhiteBalanceMode::Default}, {"Unreal", HWhiteBalanceMode::Unreal}});
  DescribeVolumeParameter<HWhiteBalanceMode>(types, Qualified("HWhiteBalanceModeParameter"));
  // Each mode has a pair of its own in the list, temperature with tint and temperatureinK with
  // tintN. All four are registered whatever the mode is.
  DescribeComponent<HWhiteBalance>(types, "HWhiteBalance")
      .Field("mode", &HWhiteBalance::mode)
      .Field("temperature", &HWhiteBalance::temperature)
      .Field("tint", &HWhiteBalance::tint)
      .Field("temperatureinK", &HWhiteBalance::temperatureinK)
      .Field("tintN", &HWhiteBalance::tintN);

  // Of the grading components here, this is the only one with a method beyond the two that
  // DescribeComponent adds.
  DescribeComponent<HColorLookup>(types, "HColorLookup")
      .Field("texture", &HColorLookup::texture)
      .Field("contribution", &HColorLookup::contribution)
      .Method("ValidateLUT", &HColorLookup::ValidateLUT);
}

// The enumerators are brought into this function's scope alone. HFilmGrainLookup also has a
// Custom, so the same declaration for both enumerations in one scope would not compile.
void DescribeTonemapping(TypeRegistry& types) {
  using enum HTonemappingMode;
  // The list holds all ten modes in the order of the enumeration, and a mode added there has to be
  // added here too.
  types.Enum<HTonemappingMode>(Qualified("HTonemappingMode"), {{"None", None},
                                                               {"ACES_Unreal", ACES_Unreal},
                                                               {"ACES", ACES},
                                                               {"ACES_Fast_Narkowicz", ACES_Fast_Narkowicz},
                                                               {"ACES_Fast_Hill", ACES_Fast_Hill},
                                                               {"Custom", Custom},
                                                               {"Neutral", Neutral},
                                                               {"Neutral_Uncharted2", Neutral_Uncharted2},
                                                               {"CryEngine_Exp", CryEngine_Exp},
                                                               {"Reinhard", Reinhard}});
  DescribeVolumeParameter<HTonemappingMode>(types, Qualified("HTonemappingModeParameter"));
  using T = HTonemapping;
  // The builder is kept in a variable, not used as one long chain, because the loop below adds the
  // float members to it one at a time.
  ClassBuilder<T> tonemapping = DescribeComponent<T>(types, "HTonemapping");
  // The array type admits only FloatParameter members, so the entries can share one loop. It
  // covers all 45 of them in the order of the struct, from editorCurveGraphXScale to middleGrey. A
  // float added to HTonemapping still compiles without an entry here but is then not registered.
  const std::pair<const char*, FloatParameter T::*> floats[] = {
      {"editorCurveGraphXScale", &T::editorCurveGraphXScale},
      {"neutralA", &T::neutralA},
      {"neutralB", &T::neutralB},
      {"neutralC", &T::neutralC},
      {"neutralD", &T::neutralD},
      {"neutralE", &T::neutralE},
      {"neutralF", &T::neutralF},
      {"neutralWhiteLevel", &T::neutralWhiteLevel},
      {"neutralWhiteClip", &T::neutralWhiteClip},
      {"unchartedA", &T::unchartedA},
      {"unchartedB", &T::unchartedB},
      {"unchartedC", &T::unchartedC},
      {"unchartedD", &T::unchartedD},
      {"unchartedE", &T::unchartedE},
      {"unchartedF", &T::unchartedF},
      {"unchartedWhiteLevel", &T::unchartedWhiteLevel},
      {"fitParamA", &T::fitParamA},
      {"fitParamB", &T::fitParamB},
      {"fitParamC", &T::fitParamC},
      {"fitParamD", &T::fitParamD},
      {"fitParamE", &T::fitParamE},
      {"fitParamA_Nark", &T::fitParamA_Nark},
      {"fitParamB_Nark", &T::fitParamB_Nark},
      {"fitParamC_Nark", &T::fitParamC_Nark},
      {"fitParamD_Nark", &T::fitParamD_Nark},
      {"fitParamE_Nark", &T::fitParamE_Nark},
      {"fitParamA_Hill", &T::fitParamA_Hill},
      {"fitParamB_Hill", &T::fitParamB_Hill},
      {"fitParamC_Hill", &T::fitParamC_Hill},
      {"fitParamD_Hill", &T::fitParamD_Hill},
      {"fitParamE_Hill", &T::fitParamE_Hill},
      {"filmSlope", &T::filmSlope},
      {"filmToe", &T::filmToe},
      {"filmShoulder", &T::filmShoulder},
      {"filmBlackClip", &T::filmBlackClip},
      {"filmWhiteClip", &T::filmWhiteClip},
      {"blueCorrection", &T::blueCorrection},
      {"toeStrength", &T::toeStrength},
      {"toeLength", &T::toeLength},
      {"shoulderStrength", &T::shoulderStrength},
      {"shoulderLength", &T::shoulderLength},
      {"shoulderAngle", &T::shoulderAngle},
      {"gamma", &T::gamma},
      {"adaptedLum", &T::adaptedLum},
      {"middleGrey", &T::middleGrey},
  };
  // The mode is a VolumeParameter of the enumeration, not a FloatParameter, so it cannot go in the
  // table. Adding it first keeps the order of the struct.
  tonemapping.Field("mode", &T::mode);
  // With the mode, this brings the component to 46 registered parameters. The binding is by
  // reference, so the pairs are not copied.
  for (const auto& [name, member] : floats) tonemapping.Field(name, member);
}

// This helper covers the final blit and FXAA, two passes that have no volume component described
// next to them.
void DescribePasses(TypeRegistry& types) {
  // The uber step and the final blit are separate methods of one pass, so both are listed on it.
  DescribePass<HUberBlitPass, HPostProcessSettingsData>(types, "HUberBlitPass")
      .Method("DoUberPostProcess", &HUberBlitPass::DoUberPostProcess)
      .Method("DoFinalBlit", &HUberBlitPass::DoFinalBlit);
  // Only the final blit shader is in the init data; UberPostShader is a member of
  // HPostProcessSettingsData, the settings type named above.
  DescribeInitData<HUberBlitPassInitData>(types, "HUberBlitPassInitData")
      .Field("finalBlitShader", &HUberBlitPassInitData::finalBlitShader);
  DescribeTextureData<HUberBlitPassTextureData>(
      types, "HUberBlitPassTextureData",
      {{"postProcessRenderTexture", &HUberBlitPassTextureData::postProcessRenderTexture}});
  // No init data is described for this pass. Its settings type, HPostProcessSettingsData, has the
  // FXAAShader member.
  DescribePass<HFXAAPass, HPostProcessSettingsData>(types, "HFXAAPass");
}

// The lookup-table pass is kept apart from the grading components, whose parameters
// DescribeGradingComponents registers.
void DescribeColorGradingPass(TypeRegistry& types) {
  using Pass = HColorGradingPass;
  // LutSize is a property of the pass and is distinct from ColorGradingLutSize, the stored member
  // of the settings.
  DescribePass<Pass, HPostProcessSettingsData>(types, "HColorGradingPass")
      .Method("RenderLut", &Pass::RenderLut)
      .Method("SetKeywordAndParamsForUber", &Pass::SetKeywordAndParamsForUber)
      .Property("LutSize", &Pass::LutSize);
  // There are two builder shaders, one for low and one for high dynamic range, in line with the
  // two values of ColorGradingMode.
  DescribeInitData<HColorGradingPassInitData>(types, "HColorGradingPassInitData")
      .Field("lutBuilderLdrShader", &HColorGradingPassInitData::lutBuilderLdrShader)
      .Field("lutBuilderHdrShader", &HColorGradingPassInitData::lutBuilderHdrShader);
  DescribeTextureData<HColorGradingPassTextureData>(
      types, "HColorGradingPassTextureData",
      {{"internalGradingLut", &HColorGradingPassTextureData::internalGradingLut}});
}

// Bloom has one component and two alternative sets of pass, init data and texture data, so a
// change to one set often has a counterpart in the other.
void DescribeBloom(TypeRegistry& types) {
  // IsOverrideAndActive is registered in addition to IsActive, and the two are separate questions
  // under separate names.
  DescribeComponent<HBloom>(types, "HBloom")
      .Method("IsOverrideAndActive", &HBloom::IsOverrideAndActive)
      .Field("threshold", &HBloom::threshold)
      .Field("intensity", &HBloom::intensity)
      .Field("bloomSoftKnee", &HBloom::bloomSoftKnee)
      .Field("scatter", &HBloom::scatter)
      .Field("clamp", &HBloom::clamp)
      .Field("tint", &HBloom::tint)
      .Field("dirtIntensity", &HBloom::dirtIntensity);
  using Scales = HBloomRenderSettingsData;
  // These settings are described here, just before the two passes that name them, and not with the
  // general settings at the top.
  StoredMembers(DescribeSettings<Scales>(types, "HBloomRenderSettingsData"))
      .Stored("PyramidScalesList", &Scales::PyramidScalesList);

  // A pass may name more than one settings type: both bloom passes list the general
  // post-processing settings and then the bloom ones.
  DescribePass<HBloomPass, HPostProcessSettingsData, HBloomRenderSettingsData>(types, "HBloomPass")
      .Method("LevelCount", &HBloomPass::LevelCount);
  DescribeInitData<HBloomPassInitData>(types, "HBloomPassInitData")
      .Field("bloomShader", &HBloomPassInitData::bloomShader);
  using HighTextures = HBloomPassTextureData;
  // The first entry differs from that of the low pass, which has bloomColorTextureDown1 instead;
  // the two texture collections have the same names in both.
  DescribeTextureData<HighTextures>(
      types, "HBloomPassTextureData",
      {{"bloomColorTextureInUber", &HighTextures::bloomColorTextureInUber},
       {"tempColorRenderTextureCollection1", &HighTextures::tempColorRenderTextureCollection1},
       {"tempColorRenderTextureCollection2", &HighTextures::tempColorRenderTextureCollection2}});

  // This pass exposes BlurIteratorNum as a property where HBloomPass exposes LevelCount as a
  // method, so callers reach the two in different ways.
  DescribePass<HBloomLowPass, HPostProcessSettingsData, HBloomRenderSettingsData>(types, "HBloomLowPass")
      .Property("BlurIteratorNum", &HBloomLowPass::BlurIteratorNum);
  DescribeInitData<HBloomLowPassInitData>(types, "HBloomLowPassInitData")
      .Field("bloomShader", &HBloomLowPassInitData::bloomShader);
  using LowTextures = HBloomLowPassTextureData;
  DescribeTextureData<LowTextures>(
      types, "HBloomLowPassTextureData",
      {{"bloomColorTextureDown1", &LowTextures::bloomColorTextureDown1},
       {"tempColorRenderTextureCollection1", &LowTextures::tempColorRenderTextureCollection1},
       {"tempColorRenderTextureCollection2", &LowTextures::tempColorRenderTextureCollection2}});
}

// The six components come first and their passes after them. Dithering has a pass but no component
// here, which makes seven passes.
void DescribeScreenEffects(TypeRegistry& types) {
  DescribeComponent<HVignette>(types, "HVignette")
      .Field("color", &HVignette::color)
      .Field("center", &HVignette::center)
      .Field("intensity", &HVignette::intensity)
      .Field("smoothness", &HVignette::smoothness)
      .Field("rounded", &HVignette::rounded);
  DescribeComponent<HChromaticAberration>(types, "HChromaticAberration")
      .Field("intensity", &HChromaticAberration::intensity);
  // The lens distortion centre and the vignette centre share the name center but belong to
  // different classes, so each pointer has to name its own component.
  DescribeComponent<HLensDistortion>(types, "HLensDistortion")
      .Field("intensity", &HLensDistortion::intensity)
      .Field("xMultiplier", &HLensDistortion::xMultiplier)
      .Field("yMultiplier", &HLensDistortion::yMultiplier)
      .Field("center", &HLensDistortion::center)
      .Field("scale", &HLensDistortion::scale);
  using enum HFilmGrainLookup;
  // The strings follow the enumerators exactly, so the large grains are Large01 and Large02 with a
  // zero, while the thin and medium ones have none.
  types.Enum<HFilmGrainLookup>(Qualified("HFilmGrainLookup"), {{"Thin1", Thin1},
                                                               {"Thin2", Thin2},
                                                               {"Medium1", Medium1},
                                                               {"Medium2", Medium2},
                                                               {"Medium3", Medium3},
                                                               {"Medium4", Medium4},
                                                               {"Medium5", Medium5},
                                                               {"Medium6", Medium6},
                                                               {"Large01", Large01},
                                                               {"Large02", Large02},
                                                               {"Custom", Custom}});
  DescribeVolumeParameter<HFilmGrainLookup>(types, Qualified("HFilmGrainLookupParameter"));
  // Both a lookup type and a texture are parameters, and the enumeration has a Custom entry beside
  // its ten named grains.
  DescribeComponent<HFilmGrain>(types, "HFilmGrain")
      .Field("type", &HFilmGrain::type)
      .Field("intensity", &HFilmGrain::intensity)
      .Field("response", &HFilmGrain::response)
      .Field("texture", &HFilmGrain::texture);
  // These members start with capitals, unlike those of the components above, and the registered
  // names keep them that way.
  DescribeComponent<HGlitch>(types, "HGlitch")
      .Field("GlitchEffectIntensity", &HGlitch::GlitchEffectIntensity)
      .Field("Speed", &HGlitch::Speed)
      .Field("Amount", &HGlitch::Amount)
      .Field("BlockScaleX", &HGlitch::BlockScaleX)
      .Field("BlockScaleY", &HGlitch::BlockScaleY);
  // The m_ prefix is part of the registered names, so a lookup has to include it.
  DescribeComponent<HBlackScreen>(types, "HBlackScreen")
      .Field("m_BlackScreenPercent", &HBlackScreen::m_BlackScreenPercent)
      .Field("m_BlackScreenColor", &HBlackScreen::m_BlackScreenColor);

  // All seven passes name the general settings type. Those with neither members nor init data
  // listed, such as this one, need just the single call.
  DescribePass<HVignettePass, HPostProcessSettingsData>(types, "HVignettePass");
  DescribePass<HChromaticAberrationPass, HPostProcessSettingsData>(types, "HChromaticAberrationPass");
  DescribePass<HLensDistortionPass, HPostProcessSettingsData>(types, "HLensDistortionPass")
      .Method("SetupLensDistortion", &HLensDistortionPass::SetupLensDistortion);
  DescribePass<HFilmGrainPass, HPostProcessSettingsData>(types, "HFilmGrainPass");
  // Film grain and dithering are the two passes in this group with init data, and each holds its
  // texture field there.
  DescribeInitData<HFilmGrainPassInitData>(types, "HFilmGrainPassInitData")
      .Field("filmGrainTex", &HFilmGrainPassInitData::filmGrainTex);
  // The texture index is a property of the pass, while the noise texture field itself is in the
  // init data.
  DescribePass<HDitheringPass, HPostProcessSettingsData>(types, "HDitheringPass")
      .Property("DitheringTextureIndex", &HDitheringPass::DitheringTextureIndex);
  DescribeInitData<HDitheringPassInitData>(types, "HDitheringPassInitData")
      .Field("blueNoise16LTex", &HDitheringPassInitData::blueNoise16LTex);
  DescribePass<HGlitchPass, HPostProcessSettingsData>(types, "HGlitchPass");
  DescribePass<HBlackScreenPass, HPostProcessSettingsData>(types, "HBlackScreenPass");
}

// The passes in this group name no settings type. What they are set up with is in their init data,
// including the level and sharpness of temporal anti-aliasing.
void DescribeAntiAliasing(TypeRegistry& types) {
  using enum TemporalAALevel;
  // The leading underscore belongs to the enumerators and is kept in the strings. No volume
  // parameter is registered, as the level is a field of the init data and not of a component.
  types.Enum<TemporalAALevel>(Qualified("TemporalAALevel"), {{"_TemporalAA_LOW", _TemporalAA_LOW},
                                                             {"_TemporalAA_MEDIUM", _TemporalAA_MEDIUM},
                                                             {"_TemporalAA_HIGH", _TemporalAA_HIGH}});
  using Taa = HTemporalAntiAliasingPass;
  // The two helpers for the jitter are static and can be called without a pass, whereas
  // TAAFrameIndex belongs to a pass object.
  DescribePass<Taa>(types, "HTemporalAntiAliasingPass")
      .StaticMethod("GetHaltonSequence", &Taa::GetHaltonSequence)
      .StaticMethod("GetJitteredPerspectiveProjectionMatrix", &Taa::GetJitteredPerspectiveProjectionMatrix)
      .Property("TAAFrameIndex", &Taa::TAAFrameIndex);
  using TaaInit = HTemporalAntiAliasingPassInitData;
  DescribeInitData<TaaInit>(types, "HTemporalAntiAliasingPassInitData")
      .Field("temporalAAShader", &TaaInit::temporalAAShader)
      .Field("temporalAALevel", &TaaInit::temporalAALevel)
      .Field("jitterScale", &TaaInit::jitterScale)
      .Field("sharpness", &TaaInit::sharpness)
      .Field("motionAABBScale", &TaaInit::motionAABBScale);
  using TaaTextures = HTemporalAntiAliasingPassTextureData;
  // The cached colour and depth have entries separate from the current ones, so the similar names
  // must not be crossed: a swapped pointer of the same type would still compile.
  DescribeTextureData<TaaTextures>(types, "HTemporalAntiAliasingPassTextureData",
                                   {{"colorRenderTexture", &TaaTextures::colorRenderTexture},
                                    {"gBuffer2RenderTexture", &TaaTextures::gBuffer2RenderTexture},
                                    {"cachedColorRenderTexture", &TaaTextures::cachedColorRenderTexture},
                                    {"postProcessRenderTexture", &TaaTextures::postProcessRenderTexture},
                                    {"cachedDepthRenderTexture", &TaaTextures::cachedDepthRenderTexture},
                                    {"depthRenderTexture", &TaaTextures::depthRenderTexture}});

  // Unlike the other passes in this helper, this one has its edge and blend textures registered as
  // fields of the pass. Only the depth texture is in its texture data.
  DescribePass<HSMAAPass>(types, "HSMAAPass")
      .Method("DoSubpixelMorphologicalAntialiasing", &HSMAAPass::DoSubpixelMorphologicalAntialiasing)
      .Field("edgeTexture", &HSMAAPass::edgeTexture)
      .Field("blendTexture", &HSMAAPass::blendTexture);
  // The area and search textures are init data, next to the shader and the stencil bit, and are
  // separate from the edge and blend textures of the pass.
  DescribeInitData<HSMAAPassInitData>(types, "HSMAAPassInitData")
      .Field("subpixelMorphologicalAntialiasingPS", &HSMAAPassInitData::subpixelMorphologicalAntialiasingPS)
      .Field("smaaAreaTex", &HSMAAPassInitData::smaaAreaTex)
      .Field("smaaSearchTex", &HSMAAPassInitData::smaaSearchTex)
      .Field("stencilBit", &HSMAAPassInitData::stencilBit);
  DescribeTextureData<HSMAAPassTextureData>(types, "HSMAAPassTextureData",
                                            {{"depthRenderTexture", &HSMAAPassTextureData::depthRenderTexture}});

  // This pass needs only a shader, so it has init data but no texture data entry.
  DescribePass<HStopNaNPass>(types, "HStopNaNPass");
  DescribeInitData<HStopNaNPassInitData>(types, "HStopNaNPassInitData")
      .Field("stopNaNShader", &HStopNaNPassInitData::stopNaNShader);
}

}  // namespace

// The settings come first because passes in later steps refer to them. Every helper has to be
// called from here exactly once: one left out would leave its types unregistered, and one called
// twice would describe them again.
void RegisterPostTypes(TypeRegistry& types) {
  DescribeSettingsAndUtilities(types);
  DescribeGradingComponents(types);
  DescribeTonemapping(types);
  DescribePasses(types);
  DescribeColorGradingPass(types);
  DescribeBloom(types);
  // The lens and blur types are described in their own source files, with helpers local to each,
  // so these calls are the only link to them from here.
  RegisterLensTypes(types);
  RegisterGameEffectTypes(types);
  DescribeScreenEffects(types);
  DescribeAntiAliasing(types);
  RegisterBlurTypes(types);
  RegisterScreenTypes(types);
}

}  // namespace tarvex::render
