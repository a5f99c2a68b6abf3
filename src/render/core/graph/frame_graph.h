#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/shading/compute.h"
#include "platform/graphics/shading/shader.h"
#include "render/core/graph/runtime_pass_data.h"
#include "render/core/settings/settings_data.h"

namespace tarvex::render {

class HConnectionData;
class HNodeData;

enum class GraphInspectorType : std::uint32_t {
  FrameGraphDetails,
  FrameGraphSettings,
  FrameGraphRTInfos,
  FrameGraphCameraSettings,
  FrameGraphFeatureSettings,
};

// The asset that describes one renderer; docs/rendering.md has the file form. A renderer reads it when it is made and
// when the quality level changes. The Find functions serve tools.
class HFrameGraph final : public Object {
 public:
  using NodeList = std::vector<std::shared_ptr<HNodeData>>;

  int QualityNum() const { return std::max(m_QualityNum, 1); }
  void SetQualityNum(int count) { m_QualityNum = count; }
  // One level's share of the two per-quality lists; empty for a level that lies outside them.
  std::span<const std::shared_ptr<HRendererSettingsData>> SettingsOfLevel(int quality_index) const;
  std::vector<bool> FeatureStatusOfLevel(int quality_index) const;

  // These two log an error for a miss, and answer false or empty base settings. The class must match exactly.
  bool FindConfigFeatureStatus(int quality_index, int feature_name) const;
  std::shared_ptr<HRendererSettingsData> FindTargetQualityRSData(int quality_index, const std::type_info& type) const;

  // Null for a miss and for 0.
  std::shared_ptr<HNodeData> FindTargetNodeByUID(int uid) const;
  NodeList FindTargetNodesByClassType(const std::type_info& type, bool is_pass_lists) const;
  NodeList FindTargetNodesByClassName(std::string_view class_name, bool is_pass_lists, bool is_full_matching) const;

  // What the nodes (with `is_in_used`, the pass nodes in use) and the settings reach through their stored fields, each
  // once and sorted by name. Lists are not entered.
  std::vector<Ref<Shader>> FindAllShadersInGraph(bool is_in_used) const;
  std::vector<Ref<ComputeShader>> FindAllComputeShadersInGraph(bool is_in_used) const;
  std::vector<std::string> FindAllShaderTagsInGraph(bool is_in_used) const;

  // What renderers read. The last two lists hold the same number of entries for each quality level, level after level.
  std::vector<std::shared_ptr<HRuntimePassData>> RuntimePassLists;
  std::vector<HRenderTextureInfo> RTInfoLists;
  // By usage type; the graph serves those that have a name.
  std::vector<std::optional<std::string>> CameraLists;
  std::vector<int> FeatureLists;
  std::vector<bool> FeatureStatusLists;
  std::vector<std::shared_ptr<HRendererSettingsData>> RendererSettingsDataList;

  // What an editor keeps.
  NodeList Nodes;
  std::vector<std::shared_ptr<HConnectionData>> Connections;
  NodeList PassLists;
  std::vector<std::string> UsedRTNameList;
  std::vector<std::string> RenderTextureLists;
  int PassUIDIndex = 0;
  int QualityIndex = 0;
  std::string LastModified;
  std::string GraphDescription;
  render::GraphInspectorType GraphInspectorType{};

 private:
  int m_QualityNum = 0;
};

}  // namespace tarvex::render
