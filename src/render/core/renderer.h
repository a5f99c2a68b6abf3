#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/core/graph/frame_graph.h"
#include "render/core/passes/blit_passes.h"

namespace tarvex::render {

enum class HRendererType { Game, Scene, Preview, Preview64x64 };

struct HRenderingFeatures {
  bool IsCameraStacking = false;
};

// Draws a camera by running the active passes of its list in order, and sees to it that the last one's picture lands
// where it must. It follows the setting manager's quality level. A subclass fills the list and the mask.
class HScriptableRenderer {
 public:
  static constexpr int MAX_PASS_COUNT = 64;
  // The renderer of the camera that is being drawn, or null.
  static inline HScriptableRenderer* current = nullptr;

  virtual ~HScriptableRenderer() = default;

  // Registers the graph's textures, then for the pipeline's well-known names that have no description yet the default
  // ones, and takes the settings of the current quality level.
  virtual void Init(const Ref<HFrameGraph>& graph);
  virtual void SetupCullingParameters(CullingParameters&, const CameraData&) {}
  virtual void Setup(RenderContext&, RenderingData&) {}
  virtual void SetupLights(RenderContext&, RenderingData&) {}
  virtual void Execute(RenderContext& context, RenderingData& data);
  // For a camera that was executed as if later cameras of its stack were to follow, although it ends the stack: copies
  // its picture from the default colour target to the camera's target, and ends the stack as Execute would have.
  void ResolveToCameraTarget(RenderContext& context, RenderingData& data);
  virtual void FinishRendering(CommandBuffer&) {}
  // From then on no pass runs, not even for a camera that is under way.
  virtual void Dispose();
  void Clear(CameraRenderType) {}
  void DrawGizmos(RenderContext&, const Camera&, int /*gizmo_subset*/) {}

  // True when it has taken another level. An index outside the graph's levels warns and changes nothing, except that a
  // renderer without any level takes the nearest.
  bool SwitchQualityLevel();
  // Fills in the aspect ratio, the viewport flag and the render size.
  void SetRenderScale(CameraData& camera_data) const;
  static void SetCameraMatrices(CommandBuffer& cmd, const CameraData& camera_data, bool set_inverse_matrices);

  const std::string& Name() const { return m_Sampler.name; }
  int RendererIndex() const { return m_RendererIndex; }
  HRendererType RendererType() const { return HRendererType::Game; }
  const HRenderingFeatures& RenderingFeatures() const { return m_RenderingFeatures; }
  HRenderTextureName DefaultColorRenderTarget() const { return m_DefaultColorRenderTarget; }
  HRenderTextureName DefaultDepthRenderTarget() const { return m_DefaultDepthRenderTarget; }
  const std::vector<std::shared_ptr<HScriptableRenderPass>>& PassList() const { return m_PassList; }
  // Bit p: the pass at position p runs for the camera last set up.
  std::uint64_t PassBitMask() const { return m_PassBitMask; }
  // The time of whole cameras, while the asset's debug level asks for profiling; and that of the final copies.
  ProfilingSampler& CameraSampler() { return m_CameraSampler; }
  const ProfilingSampler& CopySampler() const { return m_BlitPass.Sampler(); }

 protected:
  HScriptableRenderer(const std::string& name, int renderer_index, HRenderingFeatures features);

  int QualityIndex() const { return m_CurrQualityIndex; }

  std::vector<std::shared_ptr<HScriptableRenderPass>> m_PassList;
  std::uint64_t m_PassBitMask = 0;

 private:
  void TakeQualityLevel(int level);
  template <class Visit>
  void ForEachActivePass(Visit visit);
  void MarkFinalPasses();
  void Copy(RenderContext& context, RenderingData& data, HRenderTextureName source, HRenderTextureName destination);
  void FinishCameraStack(CommandBuffer& cmd);

  int m_RendererIndex;
  HRenderingFeatures m_RenderingFeatures;
  ProfilingSampler m_Sampler;
  ProfilingSampler m_CameraSampler;
  HRenderTextureName m_DefaultColorRenderTarget{HRenderTextureNameUtils::_CameraTargetRT};
  HRenderTextureName m_DefaultDepthRenderTarget{HRenderTextureNameUtils::_CameraTargetRT};
  Ref<HFrameGraph> m_Graph;
  int m_CurrQualityIndex = -1;
  // Never null: a level without them gets the defaults.
  std::shared_ptr<HRenderSizeSettingsData> m_RenderSizeSettingData = std::make_shared<HRenderSizeSettingsData>();
  std::shared_ptr<HRenderTargetSettingsData> m_RenderTargetSettingsData = std::make_shared<HRenderTargetSettingsData>();
  HBlitPass m_BlitPass;
  HBlitPassTextureData m_BlitPassTextureData;
  // One of them may be the caller of Dispose, so they stay in memory as long as the renderer.
  std::vector<std::shared_ptr<HScriptableRenderPass>> m_DisposedPasses;
};

}  // namespace tarvex::render
