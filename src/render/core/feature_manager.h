#pragma once

#include <bitset>
#include <vector>

#include "render/core/feature_names.h"
#include "render/core/manager.h"

namespace tarvex::render {

// The feature switches of every renderer: the frame graph's defaults, and the active values that the game may override.
// Writers ignore an id outside 0..511, take a negative renderer index for the default renderer, and throw for an index
// beyond the renderers.
class HFeatureManager final : public HManager {
 public:
  void Init() override;
  void Setup(RenderContext& context, RenderingData& data) override;
  void Dispose() override;

  // For the renderer of the camera that is being drawn. An id outside 0..511 is off.
  bool GetActiveFeatureStatus(int feature_name) const;
  // An override lasts until it is removed, or until a change of quality loads a default for the feature.
  void AddSceneFeatureStatus(int feature_name, bool enable, int renderer_index);
  void RemoveSceneFeatureStatus(int feature_name, int renderer_index);
  // Does nothing for lists of unequal length.
  void AddDefaultFeatureStatus(const std::vector<int>& feature_list, const std::vector<bool>& status_list,
                               int renderer_index);

  bool ApplyFXAAPass() const { return m_ApplyFXAAPass; }
  const std::vector<bool>& IsFeatureStatusChangedArray() const { return m_IsFeatureStatusChangedArray; }

 private:
  using Switches = std::bitset<HFeatureNameUtils::MAX_FEATURE_ID + 1>;

  // The renderer's place in the arrays, marked as changed.
  std::size_t Touch(int renderer_index);

  std::vector<bool> m_IsFeatureStatusChangedArray;
  std::vector<Switches> m_ActiveFeatureStatusArray;
  std::vector<Switches> m_DefaultFeatureStatusArray;
  int m_CurrentRendererIndex = 0;
  bool m_ApplyFXAAPass = false;
};

}  // namespace tarvex::render
