#pragma once

#include <map>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

#include "render/core/manager.h"
#include "render/core/settings/settings_data.h"

namespace tarvex::render {

// For each renderer, the settings of its current quality level and those that scenes have registered, one object of
// each class. Lookups match the exact class and answer null for a miss.
class HSettingManager final : public HManager {
 public:
  static constexpr int MAX_SUPPORT_QUALITY_LEVEL_COUNT = 5;

  void Init() override;
  void Setup(RenderContext& context, RenderingData& data) override;
  void FinishRendering(CommandBuffer& cmd) override;
  void Dispose() override;

  // The level that every renderer follows from its next camera on.
  int CurrentQualityIndex() const { return m_CurrentQualityIndex; }
  void SetCurrentQualityIndex(int index) { m_CurrentQualityIndex = index; }

  // In these three, a negative index is the default renderer and null entries are ignored.
  void AddRendererDatas(std::span<const std::shared_ptr<HRendererSettingsData>> list, int renderer_index);
  void AddSceneData(const std::shared_ptr<HSceneSettingsData>& data, int renderer_index);
  // The data runs once more, for its renderer's next camera, and is then dropped.
  void RemoveSceneData(const std::shared_ptr<HSceneSettingsData>& data, int renderer_index);

  // A negative index is the renderer of the camera that is being drawn.
  template <std::derived_from<HRendererSettingsData> T>
  std::shared_ptr<T> GetActiveRendererData(int renderer_index = -1) const {
    return Find<T>(m_RendererDataDict, renderer_index < 0 ? m_CurrRendererIndex : renderer_index);
  }
  // A negative index is the default renderer.
  template <std::derived_from<HSceneSettingsData> T>
  std::shared_ptr<T> GetActiveSceneData(int renderer_index = -1) const {
    return Find<T>(m_SceneDataDict, OrDefaultRenderer(renderer_index));
  }

 private:
  // A renderer has a handful of entries, so they are searched, and they run in the order of registration.
  template <class Data>
  using Table = std::map<int, std::vector<std::shared_ptr<Data>>>;

  template <class T, class Data>
  static std::shared_ptr<T> Find(const Table<Data>& table, int renderer_index) {
    const auto entries = table.find(renderer_index);
    if (entries == table.end()) return nullptr;
    for (const std::shared_ptr<Data>& entry : entries->second) {
      if (const Data& data = *entry; typeid(data) == typeid(T)) return std::static_pointer_cast<T>(entry);
    }
    return nullptr;
  }

  int m_CurrRendererIndex = 0;
  int m_CurrentQualityIndex = 0;
  Table<HSceneSettingsData> m_SceneDataDict;
  Table<HRendererSettingsData> m_RendererDataDict;
};

}  // namespace tarvex::render
