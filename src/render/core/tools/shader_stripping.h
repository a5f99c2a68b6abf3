#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/reflection/class_info.h"
#include "render/core/graph/frame_graph.h"

// What the pipeline offers a build step that decides which shaders and variants to keep. No frame uses it, and the
// keyword lists here never limit what is compiled.
namespace tarvex::render {

class HScriptableRenderPass;
struct HTonemapping;

enum class KeywordEnableType { STATIC, DYNAMIC };

struct FrameGraphConfigData {
  Ref<HFrameGraph> frameGraph;
  Ref<Shader> uberShader;
};

struct UberFeatureData {
  int featureNameValue = 0;
  std::string featureName;
  KeywordEnableType keywordEnableType = KeywordEnableType::STATIC;
  std::vector<PassNameData> passDataList;
};

struct HGlobalUberStrippingSettingsData {
  std::vector<std::string> profileSearchAssetPathList{"Assets"};
  std::vector<FrameGraphConfigData> frameGraphList;
  std::vector<UberFeatureData> featureConfigList;
};

class HGlobalShaderStrippingSettingsData {
 public:
  struct AlwaysStripShaderSettings {
    std::vector<Ref<Shader>> alwaysStripShaders;
    std::vector<Ref<ComputeShader>> alwaysStripComputeShaders;
  };
  struct AlwaysKeepShaderSettings {
    std::vector<Ref<Shader>> alwaysKeepShaders;
    std::vector<Ref<ComputeShader>> alwaysKeepComputeShaders;
  };

  std::shared_ptr<HGlobalUberStrippingSettingsData> uberStrippingSettings =
      std::make_shared<HGlobalUberStrippingSettingsData>();
  AlwaysStripShaderSettings alwaysStripShaderSettings;
  AlwaysKeepShaderSettings alwaysKeepShaderSettings;
};

struct HVariant {
  std::vector<std::string> keywords;
  std::int64_t coding = 0;
};

struct HUberVariantsData {
  std::string name;
  Ref<Shader> uberShader;
  std::vector<std::string> keywordsInCodingOrder;
  std::vector<HVariant> variants;
};

struct HUberVariantsCollectUtils {
  // By feature id.
  static const std::map<int, KeywordEnableType>& DefaultKeywordsConfig();

  // The default graphs of the quality levels' own pipeline assets, each once.
  static std::vector<Ref<HFrameGraph>> FindAllFrameGraphByQualitySettings();
  // Null without global settings.
  static std::shared_ptr<HGlobalShaderStrippingSettingsData> GetShaderStrippingSettings();
  static std::shared_ptr<HGlobalUberStrippingSettingsData> GetHUberStrippingSettings();

  // The keywords' codes, or-ed; -1 when one has none, unless it is a placeholder of one character or less.
  static std::int64_t GetEncodedVariant(const std::vector<std::string>& keywords,
                                        const std::map<std::string, std::int64_t>& keyword_coding);
  static std::string PrintStringList(const std::vector<std::string>& list);

  // By full name, in the program and in every loaded module. These three answer null for a miss.
  static const ClassInfo* GetTypeByName(std::string_view class_name);
  static std::shared_ptr<HScriptableRenderPass> CreatePassInstance(const ClassInfo* pass_type);
  // A new pass, when its class itself declares a volume component and keywords, which go to `uber_keywords`.
  static std::shared_ptr<HScriptableRenderPass> GetPassAttrUberShaderKeywords(std::string_view pass_full_name,
                                                                              std::vector<std::string>& uber_keywords);

  // Empty for no tone mapping.
  static std::string GetColorGradingAndToneMappingKeywords(const HTonemapping& tonemapping, bool hdr_grading);
  // For each of the graph's post-process settings, each keyword once.
  static std::vector<std::string> GetColorGradingAndToneMappingKeywords(const HTonemapping& tonemapping,
                                                                        const Ref<HFrameGraph>& frame_graph);

  // The Cartesian product, with the last set varying fastest. Throws without a set.
  template <class T>
  static std::vector<std::vector<T>> AllCombinationsOf(const std::vector<std::vector<T>>& sets) {
    if (sets.empty()) throw Error("There must be at least one set to combine.");
    std::vector<std::vector<T>> combinations(1);
    for (const std::vector<T>& set : sets) combinations = AddExtraSet(combinations, set);
    return combinations;
  }
  template <class T>
  static std::vector<std::vector<T>> AddExtraSet(const std::vector<std::vector<T>>& combinations,
                                                 const std::vector<T>& set) {
    std::vector<std::vector<T>> longer;
    for (const std::vector<T>& combination : combinations) {
      for (const T& element : set) longer.emplace_back(combination).push_back(element);
    }
    return longer;
  }
};

}  // namespace tarvex::render
