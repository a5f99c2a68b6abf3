#pragma once

#include <map>

#include "render/core/renderer.h"

namespace tarvex::render {

// Makes its passes from a frame graph's baked records, and culls them for each camera by reference counting.
//
// A pass starts a camera with one reference of its own (none when it is Miscellaneous) and one for each pass of the
// camera's usage type that depends on it. A pass that declines or whose feature is off is removed; so are all that
// depend on it, and all that lose their last reference by that.
class HFrameGraphRenderer final : public HScriptableRenderer {
 public:
  HFrameGraphRenderer(const std::string& name, int renderer_index)
      : HScriptableRenderer(name, renderer_index, {.IsCameraStacking = true}) {}

  void Init(const Ref<HFrameGraph>& graph) override;
  void SetupCullingParameters(CullingParameters& parameters, const CameraData& camera_data) override;
  void Setup(RenderContext& context, RenderingData& data) override;
  void Dispose() override;

  // Null for a usage type that the graph does not serve.
  const PassInitStateData* FindPassState(int camera_usage_type) const;

 private:
  struct PassSource {
    std::shared_ptr<HRuntimePassData> record;
    int qualityIndex = -1;  // that the pass was initialised for
  };

  void CreatePasses(const HFrameGraph& graph);
  void InitPass(int position);
  void InitPassState(const HFrameGraph& graph);
  bool SetupPass(int position, RenderContext& context, RenderingData& data);
  void Remove(HScriptableRenderPass& pass);

  std::vector<PassSource> m_PassSources;  // beside m_PassList
  std::map<int, PassInitStateData> m_InitPassIndexDict;
};

}  // namespace tarvex::render
