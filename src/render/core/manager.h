#pragma once

namespace tarvex {
class CommandBuffer;
class RenderContext;
}  // namespace tarvex

namespace tarvex::render {

struct RenderingData;
class HSettingManager;
class HLightManager;
class HResourceManager;
class HFeatureManager;
class HDecalManager;

// One of the five services that the pipeline calls around every camera. All of them exist before any Init runs.
class HManager {
 public:
  HManager(const HManager&) = delete;
  HManager& operator=(const HManager&) = delete;
  virtual ~HManager() = default;

  bool IsInited() const { return m_IsInited; }
  virtual void Init() = 0;
  // For each camera: before the passes are set up, and then before they execute.
  virtual void Setup(RenderContext& context, RenderingData& data) = 0;
  virtual void Execute(RenderContext&, RenderingData&) {}
  // After the last camera of a stack.
  virtual void FinishRendering(CommandBuffer&) {}
  virtual void Dispose() = 0;

 protected:
  HManager() = default;

  bool m_IsInited = false;
};

// How passes, renderers and components reach the managers.
class IHRenderPipelineWrapper {
 public:
  virtual int DefaultRendererIndex() const = 0;
  virtual int TotalRendererCount() const = 0;
  virtual void SetShouldUpdateVolumeOnce(bool update) = 0;
  virtual HSettingManager& SettingManager() = 0;
  virtual HLightManager& LightManager() = 0;
  virtual HResourceManager& ResourceManager() = 0;
  virtual HFeatureManager& FeatureManager() = 0;
  virtual HDecalManager& DecalManager() = 0;

 protected:
  ~IHRenderPipelineWrapper() = default;
};

// HybridRenderPipeline::wrapper; throws while there is no pipeline. Ask each time: a manager ends with its pipeline.
IHRenderPipelineWrapper& LivePipeline();

// A negative renderer index stands for the live pipeline's default renderer.
inline int OrDefaultRenderer(int renderer_index) {
  return renderer_index < 0 ? LivePipeline().DefaultRendererIndex() : renderer_index;
}

}  // namespace tarvex::render
