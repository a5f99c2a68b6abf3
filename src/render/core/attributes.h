#pragma once

#include <string>
#include <typeinfo>
#include <vector>

// What descriptions can say about the pipeline's classes and fields, for tools. A plain name goes to Mark or Attribute;
// a record goes to Attribute under its `kName`.
namespace tarvex::render {

// Marks of fields: a render-texture name, shader pass tags, a feature id.
inline constexpr const char* HRenderTextureNameDisplayAttribute = "HRenderTextureNameDisplay";
inline constexpr const char* HShaderTagNameAttribute = "HShaderTagName";
inline constexpr const char* HFeatureNameDisplayAttribute = "HFeatureNameDisplay";

// A class whose static integers name feature ids.
inline constexpr const char* HFeatureNameCollectionAttribute = "HFeatureNameCollection";
// A settings class that every frame graph needs.
inline constexpr const char* HBasicRendererSettingsDataAttribute = "HBasicRendererSettingsData";

// The settings classes that a pass reads.
struct HRequireRendererSettingsDataAttribute {
  static constexpr const char* kName = "HRequireRendererSettingsData";

  template <class... Settings>
  static HRequireRendererSettingsDataAttribute Of() {
    return {{&typeid(Settings)...}};
  }
  const std::vector<const std::type_info*>& SettingsDataTypeList() const { return m_SettingsDataTypeList; }

  std::vector<const std::type_info*> m_SettingsDataTypeList;
};

struct HUberEffectConfigData {
  const std::type_info* volumeComponent = nullptr;
  std::vector<std::string> uberKeywords;
};

// The volume component that drives a pass, and the keywords that the pass switches on the uber material.
class RequireHUberEffectData {
 public:
  static constexpr const char* kName = "RequireHUberEffectData";

  RequireHUberEffectData(const std::type_info* volume_component, std::vector<std::string> keywords)
      : m_Config{volume_component, std::move(keywords)} {}
  const HUberEffectConfigData& UberEffectConfigData() const { return m_Config; }

 private:
  HUberEffectConfigData m_Config;
};

// The name and the rank of a node class in a graph editor.
struct CustomNode {
  static constexpr const char* kName = "CustomNode";
  static constexpr int kDEFAULT_PRIORITY = 1000;

  std::string Name;
  int OrderPriority = kDEFAULT_PRIORITY;
};

}  // namespace tarvex::render
