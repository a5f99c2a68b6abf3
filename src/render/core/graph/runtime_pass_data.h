#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/core/pass_data.h"

namespace tarvex::render {

// What a node and a baked record both say of a pass. A copy shares the two lists and the three payloads.
struct HPassRecord {
  virtual ~HPassRecord() = default;

  std::string Name;
  int PassUID = 0;               // 0 is no pass.
  int CameraUsageTypeMask = -1;  // Bit u: the pass serves usage type u.
  std::string VantorClassFullName;
  std::string VantorClassAssemblyName;
  // The passes that this one needs, and those that need it.
  std::shared_ptr<std::vector<int>> DependentPassesUID = std::make_shared<std::vector<int>>();
  std::shared_ptr<std::vector<int>> BeDependentPassesUID = std::make_shared<std::vector<int>>();
  // An HPassRenderingInitData, HPassRenderingSettingData and HPassRenderingTextureData; or null, or HMissingTypeData.
  std::shared_ptr<HPassPayload> InitData;
  std::shared_ptr<HPassPayload> RSData;
  std::shared_ptr<HPassPayload> RTData;
};

// One baked pass. Despite their names, its two lists hold positions in the graph's runtime pass list.
struct HRuntimePassData final : HPassRecord {
  HRuntimePassData() = default;
  explicit HRuntimePassData(const HPassRecord& node) : HPassRecord(node) {}
};

}  // namespace tarvex::render
