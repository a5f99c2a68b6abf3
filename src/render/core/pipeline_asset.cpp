/*
 * Turns a pipeline asset's list of frame graphs into renderers and hands them out by index.
 * CreatePipeline builds the pipeline and fills m_Renderers, which runs parallel to
 * m_FrameGraphList; GetRenderer and defaultRenderer read it through RendererAt, which rebuilds the
 * whole list when it is dirty or incomplete. Validation, disabling and each rebuild go through
 * DestroyRenderers, so renderers handed out earlier are disposed by then. Upgrade moves older
 * stored data into the current fields.
 */
#include "render/core/pipeline_asset.h"

#include <numeric>

#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "render/core/frame_graph_renderer.h"
#include "render/core/pipeline.h"
#include "render/core/utils/rendering_utils.h"
#include "render/core/utils/shader_utils.h"

namespace tarvex::render {

Ref<HybridRenderPipelineGlobalSettings> HybridRenderPipelineGlobalSettings::Instance() {
  static Ref<HybridRenderPipelineGlobalSettings> instance;
  return KeepUntilShutdown(instance, [] {
    const Ref<HybridRenderPipelineAsset> asset = HybridRenderPipeline::asset();
    return asset ? asset->GlobalSettings() : nullptr;
  });
}

std::unique_ptr<RenderPipeline> HybridRenderPipelineAsset::CreatePipeline() {
  // Slot 0 must hold a graph even when the default index points at another slot.
  if (!GetFrameGraph(0) || !defaultFrameGraph()) {
    if (k_AssetVersion == k_AssetPreviousVersion || GetFrameGraph(0)) {
      const Ref<RenderPipelineAsset> current = GraphicsSettings::CurrentRenderPipeline();
      EngineLog::Error(
          "Default Renderer is missing, make sure there is a Renderer assigned as the default on the current Vantor "
          "asset:" +
          (current ? current->Name() : Name()));
    }
    return nullptr;
  }
  // Renderers left from an earlier pipeline go first, so that the emptiness check below sees only
  // those made during construction.
  DestroyRenderers();
  auto pipeline = std::make_unique<HybridRenderPipeline>(*this);
  // A subscriber of OnPipelineCreated may have asked for a renderer, and so made them all.
  if (m_Renderers.empty()) CreateRenderers();
  return pipeline;
}

// Nothing is rebuilt here: with the list empty, the next RendererAt finds it shorter than the
// graph list and makes all renderers from the edited data.
void HybridRenderPipelineAsset::OnValidate() {
  DestroyRenderers();
  RenderPipelineAsset::OnValidate();
}

void HybridRenderPipelineAsset::OnDisable() {
  DestroyRenderers();
  RenderPipelineAsset::OnDisable();
}

void HybridRenderPipelineAsset::CreateRenderers() {
  DestroyRenderers();
  // An empty slot still gets a null entry, which keeps both lists aligned: graphs {A, none, B}
  // give three entries, and B's renderer stays at index 2.
  for (int i = 0; i < totalRendererCount(); ++i) m_Renderers.push_back(GetFrameGraph(i) ? MakeRenderer(i) : nullptr);
}

void HybridRenderPipelineAsset::DestroyRenderers() {
  for (RendererPtr& renderer : m_Renderers) DestroyRenderer(renderer);
  m_Renderers.clear();
  for (RendererPtr* lazy : {&m_SceneViewRenderer, &m_PreviewRenderer, &m_PreviewRenderer64x64}) DestroyRenderer(*lazy);
}

void HybridRenderPipelineAsset::DestroyRenderer(RendererPtr& renderer) {
  // The owner's pointer is null before Dispose runs, while the temporary keeps the renderer alive
  // until Dispose returns. A null pointer is skipped, so repeated calls do no harm.
  if (renderer) std::exchange(renderer, nullptr)->Dispose();
}

// The slot must hold a graph, since its name is read without a check.
HybridRenderPipelineAsset::RendererPtr HybridRenderPipelineAsset::MakeRenderer(int index) const {
  const Ref<HFrameGraph> graph = GetFrameGraph(index);
  auto renderer = std::make_shared<HFrameGraphRenderer>(graph->Name() + "_Renderer", index);
  renderer->Init(graph);
  return renderer;
}

bool HybridRenderPipelineAsset::CanRender() const {
  if (!defaultFrameGraph()) {
    EngineLog::Error("Default renderer is missing from the current Pipeline Asset.");
    return false;
  }
  return HybridRenderPipeline::wrapper != nullptr;
}

HybridRenderPipelineAsset::RendererPtr HybridRenderPipelineAsset::RendererAt(int index) {
  // The size test comes before the element access, which would otherwise read past the end of an
  // emptied list. Callers check first that the index has a graph; an empty slot would trigger a
  // full rebuild on each call.
  if (isGraphDirty || std::ssize(m_Renderers) < totalRendererCount() || !m_Renderers[index]) {
    CreateRenderers();
    isGraphDirty = false;
  }
  return m_Renderers[index];
}

HybridRenderPipelineAsset::RendererPtr HybridRenderPipelineAsset::GetRenderer(int index) {
  // Tested first, so that a request without a live pipeline returns quietly, with neither warning
  // nor error.
  if (!HybridRenderPipeline::wrapper) return nullptr;
  if (index == -1) return defaultRenderer();
  if (GetFrameGraph(index)) return RendererAt(index);
  if (const Ref<HFrameGraph> fallback = defaultFrameGraph()) {
    EngineLog::Warning(
        Format("Renderer at index {0} is missing, falling back to Default Renderer {1}", index, fallback->Name()));
  }
  return defaultRenderer();
}

HybridRenderPipelineAsset::RendererPtr HybridRenderPipelineAsset::defaultRenderer() {
  return CanRender() ? RendererAt(m_DefaultRendererIndex) : nullptr;
}

HybridRenderPipelineAsset::RendererPtr HybridRenderPipelineAsset::LazyRenderer(RendererPtr& renderer) {
  // The parameter refers to the member itself, so the new renderer is kept there until
  // DestroyRenderers resets it.
  if (!renderer && CanRender()) renderer = MakeRenderer(m_DefaultRendererIndex);
  return renderer;
}

std::vector<int> HybridRenderPipelineAsset::rendererIndexList() const {
  // One extra entry makes room for -1: three graphs give -1, 0, 1, 2.
  std::vector<int> indices(m_FrameGraphList.size() + 1);
  std::iota(indices.begin(), indices.end(), -1);
  return indices;
}

Ref<HFrameGraph> HybridRenderPipelineAsset::GetFrameGraph(int index) const {
  // The default index is substituted before the range check, so a stored default outside the list
  // also gives null.
  if (index == -1) index = m_DefaultRendererIndex;
  return index >= 0 && index < totalRendererCount() ? m_FrameGraphList[index] : nullptr;
}

Ref<Shader> HybridRenderPipelineAsset::defaultShader() {
  // A lookup that finds nothing is not remembered; the next call tries again.
  if (!m_DefaultShader) m_DefaultShader = Shader::Find(HShaderUtils::GetShaderPath(ShaderPathID::Lit));
  return m_DefaultShader;
}

int HybridRenderPipelineAsset::ValidatePerObjectLights(int value) {
  return Clamp(value, 0, HybridRenderPipeline::maxPerObjectLights());
}

float HybridRenderPipelineAsset::ValidateShadowBias(float value) {
  return Clamp(value, 0.0f, HybridRenderPipeline::maxShadowBias);
}

float HybridRenderPipelineAsset::ValidateRenderScale(float value) {
  return Clamp(value, HybridRenderPipeline::minRenderScale, HybridRenderPipeline::maxRenderScale);
}

bool HybridRenderPipelineAsset::ValidateRendererDataList(bool partial) const {
  const auto missing = std::ranges::count_if(m_FrameGraphList, [](const Ref<HFrameGraph>& graph) { return !graph; });
  // For {A, none}, one is missing: false with `partial`, true without (1 < 2). An empty list gives
  // the reverse, true with `partial` and false without.
  return partial ? missing == 0 : missing < totalRendererCount();
}

void HybridRenderPipelineAsset::Upgrade() {
  // Records the version just left: data at version 2 passes through 3 and 4 to 5, and ends with 4
  // as the previous version.
  const auto step_to = [this](int version) { k_AssetPreviousVersion = std::exchange(k_AssetVersion, version); };
  // Guarantees the slot 0 that the last step writes to.
  if (m_FrameGraphList.empty()) m_FrameGraphList.resize(1);
  // The steps must stay in ascending order, each testing the version anew, so that old data runs
  // through all later steps and newer data skips those already done.
  if (k_AssetVersion < 3) {
    m_SoftShadowsSupported = m_ShadowType == ShadowQuality::SoftShadows;
    step_to(3);
  }
  if (k_AssetVersion < 4) {
    m_AdditionalLightShadowsSupported = m_LocalShadowsSupported;
    m_AdditionalLightsShadowmapResolution = m_LocalShadowsAtlasResolution;
    m_AdditionalLightsPerObjectLimit = m_MaxPixelLights;
    m_MainLightShadowmapResolution = m_ShadowAtlasResolution;
    step_to(4);
  }
  if (k_AssetVersion < 5) {
    m_FrameGraphList[0] = m_FrameGraph;
    step_to(5);
  }
}

}  // namespace tarvex::render
