#pragma once

#include <memory>

#include "platform/scene/scene_object.h"
#include "render/core/settings/settings_data.h"

namespace tarvex::render {

// Keeps its settings registered with the default renderer while it is enabled, across pipelines.
class HSceneSettingsComponentBase : public Component {
 public:
  virtual void AddData(int renderer_index);
  virtual void RemoveData();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  virtual std::shared_ptr<HSceneSettingsData> Data() const = 0;
  void OnPipelineCreated() { AddData(m_RendererIndex); }
  void OnPipelineDisposed() { RemoveData(); }

  int m_RendererIndex = -1;
};

template <std::derived_from<HSceneSettingsData> T>
class HSceneSettingsDataComponent : public HSceneSettingsComponentBase {
 public:
  // Shared with the settings manager, which runs it once more after the component has gone.
  std::shared_ptr<T> data = std::make_shared<T>();

 private:
  std::shared_ptr<HSceneSettingsData> Data() const final { return data; }
};

// Chooses the quality level of every renderer.
class HQualityLevelSettingsData final : public HSceneSettingsData {
 public:
  bool Setup(CommandBuffer& cmd) override;

  int qualityLevel = 0;
};

class HQualityLevelSettingsComponent final : public HSceneSettingsDataComponent<HQualityLevelSettingsData> {};

class HComponentUtils {
 public:
  // Puts a T on the scene object "RenderSettings", which is made when missing, unless it has one.
  template <std::derived_from<HSceneSettingsComponentBase> T>
  static void CreateSceneSettingsDataComponent() {
    const Ref<SceneObject> holder = SettingsObject();
    if (holder->GetComponent<T>()) return LogAlreadyThere(typeid(T));
    holder->AddComponent<T>();
  }

 private:
  static Ref<SceneObject> SettingsObject();
  static void LogAlreadyThere(const std::type_info& type);
};

}  // namespace tarvex::render
