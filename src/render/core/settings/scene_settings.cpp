/*
 * Ties scene components to the settings manager of whichever pipeline is live. Enabling a
 * component subscribes it to pipeline creation and disposal and registers its data; disabling
 * undoes both.
 */
#include "render/core/settings/scene_settings.h"

#include "platform/core/engine_log.h"
#include "platform/reflection/type_registry.h"
#include "render/core/pipeline.h"
#include "render/core/settings/setting_manager.h"

namespace tarvex::render {

void HSceneSettingsComponentBase::OnEnable() {
  HybridRenderPipeline::OnPipelineCreated().Add(Bind(this, &HSceneSettingsComponentBase::OnPipelineCreated));
  HybridRenderPipeline::OnPipelineDisposed().Add(Bind(this, &HSceneSettingsComponentBase::OnPipelineDisposed));
  AddData(-1);
}

void HSceneSettingsComponentBase::OnDisable() {
  HybridRenderPipeline::OnPipelineCreated().Remove(Bind(this, &HSceneSettingsComponentBase::OnPipelineCreated));
  HybridRenderPipeline::OnPipelineDisposed().Remove(Bind(this, &HSceneSettingsComponentBase::OnPipelineDisposed));
  RemoveData();
}

void HSceneSettingsComponentBase::AddData(int renderer_index) {
  m_RendererIndex = renderer_index;
  // With no pipeline yet, only the index is remembered, and OnPipelineCreated registers the data
  // with it later.
  if (HybridRenderPipeline::wrapper) LivePipeline().SettingManager().AddSceneData(Data(), m_RendererIndex);
}

void HSceneSettingsComponentBase::RemoveData() {
  if (HybridRenderPipeline::wrapper) LivePipeline().SettingManager().RemoveSceneData(Data(), m_RendererIndex);
}

// Runs from the settings manager's Setup. It only records the wanted level; a renderer takes it at
// its next SwitchQualityLevel call.
bool HQualityLevelSettingsData::Setup(CommandBuffer&) {
  LivePipeline().SettingManager().SetCurrentQualityIndex(qualityLevel);
  return true;
}

Ref<SceneObject> HComponentUtils::SettingsObject() {
  constexpr const char* kName = "RenderSettings";
  // Found by name, so components created one after another share one holder.
  const Ref<SceneObject> found = SceneObject::Find(kName);
  return found ? found : SceneObject::Create(kName);
}

void HComponentUtils::LogAlreadyThere(const std::type_info& type) {
  EngineLog::Info("[INFO] " + FullTypeName(type) + " is already exist !!!");
}

}  // namespace tarvex::render
