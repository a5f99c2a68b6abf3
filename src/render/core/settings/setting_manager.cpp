/*
 * Keeps per-renderer settings in two tables and runs the scene entries at each camera's Setup.
 * Removal only marks an entry inactive, and the next Setup for its renderer runs it once more
 * before erasing it.
 */
#include "render/core/settings/setting_manager.h"

#include "render/core/command_scope.h"
#include "render/core/rendering_data.h"

namespace tarvex::render {
namespace {

template <class Data>
void Store(std::vector<std::shared_ptr<Data>>& entries, const std::shared_ptr<Data>& added) {
  const Data& data = *added;
  for (std::shared_ptr<Data>& entry : entries) {
    // Compares the dynamic classes through references to the objects. A match is replaced in
    // place, so the entry keeps its turn in the running order.
    if (const Data& stored = *entry; typeid(stored) != typeid(data)) continue;
    entry = added;
    return;
  }
  entries.push_back(added);
}

}  // namespace

void HSettingManager::Init() {
  m_IsInited = true;
  m_CurrRendererIndex = LivePipeline().DefaultRendererIndex();
}

void HSettingManager::Setup(RenderContext& context, RenderingData& data) {
  m_CurrRendererIndex = data.cameraData.rendererIndex;
  const auto found = m_SceneDataDict.find(m_CurrRendererIndex);
  if (found == m_SceneDataDict.end()) return;

  CommandScope cmd(context);
  auto& entries = found->second;
  // By index and through a copy, because one entry's Setup may register another.
  for (std::size_t i = 0; i < entries.size(); ++i) std::shared_ptr(entries[i])->Setup(*cmd);
  // Erased only after the loop, so the indices above stay valid while entries run.
  std::erase_if(entries, [](const auto& entry) { return !entry->IsActive(); });
}

void HSettingManager::FinishRendering(CommandBuffer&) { m_CurrRendererIndex = 0; }

void HSettingManager::Dispose() {
  m_SceneDataDict.clear();
  m_RendererDataDict.clear();
  m_IsInited = false;
  m_CurrRendererIndex = 0;
}

void HSettingManager::AddRendererDatas(std::span<const std::shared_ptr<HRendererSettingsData>> list,
                                       int renderer_index) {
  auto& entries = m_RendererDataDict[OrDefaultRenderer(renderer_index)];
  // Drops the previous level's settings, so a class that the new level lacks is no longer found.
  entries.clear();
  for (const auto& data : list) {
    if (data) Store(entries, data);
  }
}

void HSettingManager::AddSceneData(const std::shared_ptr<HSceneSettingsData>& data, int renderer_index) {
  if (!data) return;
  // Also cancels a removal that is still waiting for the next Setup.
  data->SetIsActive(true);
  Store(m_SceneDataDict[OrDefaultRenderer(renderer_index)], data);
}

void HSettingManager::RemoveSceneData(const std::shared_ptr<HSceneSettingsData>& data, int) {
  if (data) data->SetIsActive(false);
}

}  // namespace tarvex::render
