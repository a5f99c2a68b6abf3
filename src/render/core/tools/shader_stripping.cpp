/*
 * Gathers, for a build step, which uber shader keywords the project can ask for and encodes
 * keyword sets as bit masks. The global settings, the quality levels' pipeline assets and the
 * attributes on pass classes are its sources. Nothing is kept between calls except one constant
 * table, so the functions can be called in any order. Missing settings, graphs or classes come
 * back as null or an empty list rather than as an exception.
 */
#include "render/core/tools/shader_stripping.h"

#include "render/core/attributes.h"
#include "render/core/graph/class_lookup.h"
#include "render/core/pipeline_asset.h"
#include "render/core/render_pass.h"
#include "render/post/post_process_settings.h"
#include "render/post/tonemapping.h"

namespace tarvex::render {
namespace {

// Keeps the order of first appearance, which a set would lose. The search is linear, which suits
// the short lists built here.
template <class T>
void AddOnce(std::vector<T>& list, const T& item) {
  if (std::ranges::count(list, item) == 0) list.push_back(item);
}

std::string_view ToneMappingKeyword(HTonemappingMode mode) {
  using enum HTonemappingMode;
  using Keyword = HShaderKeywordUtils;
  // None has no case of its own and reaches the default, as would a mode added to the enum without
  // a line here.
  switch (mode) {
    case ACES_Unreal: return Keyword::_TONEMAP_ACES_UNREAL;
    case ACES: return Keyword::_TONEMAP_ACES;
    case ACES_Fast_Narkowicz: return Keyword::_TONEMAP_ACES_NARKOWICZ;
    case ACES_Fast_Hill: return Keyword::_TONEMAP_ACES_HILL;
    case Custom: return Keyword::_TONEMAP_CUSTOM;
    case Neutral: return Keyword::_TONEMAP_NEUTRAL;
    case Neutral_Uncharted2: return Keyword::_TONEMAP_UNCHARTED;
    case CryEngine_Exp: return Keyword::_TONEMAP_CE_EXP;
    case Reinhard: return Keyword::_TONEMAP_REINHARD;
    default: return Keyword::NONE;
  }
}

}  // namespace

const std::map<int, KeywordEnableType>& HUberVariantsCollectUtils::DefaultKeywordsConfig() {
  // Built on the first call and never changed, so the returned reference stays valid for later
  // callers.
  static const std::map<int, KeywordEnableType> config{{HFeatureNameUtils::Dithering, KeywordEnableType::DYNAMIC}};
  return config;
}

std::vector<Ref<HFrameGraph>> HUberVariantsCollectUtils::FindAllFrameGraphByQualitySettings() {
  std::vector<Ref<HFrameGraph>> graphs;
  for (const QualityLevel& level : QualitySettings::Get().levels) {
    const Ref<HybridRenderPipelineAsset> asset = level.renderPipeline.As<HybridRenderPipelineAsset>();
    // A level whose pipeline is of another type, or whose asset has no default graph, adds
    // nothing. Levels that share a graph yield it once.
    if (asset && asset->defaultFrameGraph()) AddOnce(graphs, asset->defaultFrameGraph());
  }
  return graphs;
}

std::shared_ptr<HGlobalShaderStrippingSettingsData> HUberVariantsCollectUtils::GetShaderStrippingSettings() {
  const Ref<HybridRenderPipelineGlobalSettings> settings = HybridRenderPipelineGlobalSettings::Instance();
  return settings ? settings->ShaderStrippingSettingsData : nullptr;
}

std::shared_ptr<HGlobalUberStrippingSettingsData> HUberVariantsCollectUtils::GetHUberStrippingSettings() {
  const auto settings = GetShaderStrippingSettings();
  return settings ? settings->uberStrippingSettings : nullptr;
}

std::int64_t HUberVariantsCollectUtils::GetEncodedVariant(const std::vector<std::string>& keywords,
                                                          const std::map<std::string, std::int64_t>& keyword_coding) {
  std::int64_t mask = 0;
  for (const std::string& keyword : keywords) {
    // With codes A = 1 and B = 4, the list A, "_", B gives 1 | 4 = 5, since the unknown "_" is a
    // single character and is skipped. An unknown "_FOO" ends the loop with -1. That value has
    // every bit set, so callers must compare against it before testing bits.
    if (const auto code = keyword_coding.find(keyword); code != keyword_coding.end()) {
      mask |= code->second;
    } else if (keyword.size() > 1) {
      return -1;
    }
  }
  return mask;
}

std::string HUberVariantsCollectUtils::PrintStringList(const std::vector<std::string>& list) {
  // The "_" for an empty list is short enough for GetEncodedVariant to take it as a placeholder.
  return list.empty() ? "_" : Join(list, "  ") + "  ";
}

const ClassInfo* HUberVariantsCollectUtils::GetTypeByName(std::string_view class_name) {
  return FindClassByFullName(class_name);
}

std::shared_ptr<HScriptableRenderPass> HUberVariantsCollectUtils::CreatePassInstance(const ClassInfo* pass_type) {
  return CreateInstance<HScriptableRenderPass>(pass_type);
}

std::shared_ptr<HScriptableRenderPass> HUberVariantsCollectUtils::GetPassAttrUberShaderKeywords(
    std::string_view pass_full_name, std::vector<std::string>& uber_keywords) {
  // Cleared before any check, so a null result always comes with an empty list and never with the
  // keywords of an earlier call.
  uber_keywords.clear();
  const ClassInfo* type = GetTypeByName(pass_full_name);
  if (!type) return nullptr;
  const auto attribute = type->attributes.find(RequireHUberEffectData::kName);
  if (attribute == type->attributes.end()) return nullptr;
  const HUberEffectConfigData& config = attribute->second.As<RequireHUberEffectData>().UberEffectConfigData();
  if (!config.volumeComponent || config.uberKeywords.empty()) return nullptr;

  std::shared_ptr<HScriptableRenderPass> pass = CreatePassInstance(type);
  // The keywords are handed over only once the pass exists; a class that cannot be instantiated
  // leaves the list empty.
  if (pass) uber_keywords = config.uberKeywords;
  return pass;
}

std::string HUberVariantsCollectUtils::GetColorGradingAndToneMappingKeywords(const HTonemapping& tonemapping,
                                                                             bool hdr_grading) {
  const HTonemappingMode mode = tonemapping.mode.Value();
  // Without tone mapping the grading mode makes no difference. With HDR grading the single curves
  // are no longer told apart: Neutral and Reinhard both give _HDR_GRADING, and only ACES_Unreal
  // has a keyword of its own.
  if (mode == HTonemappingMode::None || !hdr_grading) return std::string(ToneMappingKeyword(mode));
  return std::string(mode == HTonemappingMode::ACES_Unreal ? HShaderKeywordUtils::_HDR_GRADING_UNREAL
                                                           : HShaderKeywordUtils::_HDR_GRADING);
}

std::vector<std::string> HUberVariantsCollectUtils::GetColorGradingAndToneMappingKeywords(
    const HTonemapping& tonemapping, const Ref<HFrameGraph>& frame_graph) {
  std::vector<std::string> keywords;
  if (!frame_graph) return keywords;
  for (const std::shared_ptr<HRendererSettingsData>& settings : frame_graph->RendererSettingsDataList) {
    // Other kinds of settings, and null entries, fail the cast and are skipped. Two post-process
    // settings with the same grading mode produce one keyword.
    if (const auto* post = dynamic_cast<const HPostProcessSettingsData*>(settings.get())) {
      AddOnce(keywords, GetColorGradingAndToneMappingKeywords(tonemapping,
                                                              post->GradingMode == ColorGradingMode::HighDynamicRange));
    }
  }
  return keywords;
}

}  // namespace tarvex::render
