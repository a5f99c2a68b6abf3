/*
 * Draws one camera with a list of passes and a 64-bit mask that says which of them run. Init
 * stores the graph, and until then SwitchQualityLevel does nothing; taking a level fills in the
 * size settings that SetRenderScale reads and the default targets that the copies use. Execute
 * uploads the shader values, walks the active passes, cleans them up and, for the camera that
 * resolves the final target, ends the stack. Every walk reads the shared mask, so Dispose stops
 * one under way by clearing it.
 */
#include "render/core/renderer.h"

#include <bit>

#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "render/core/pipeline.h"
#include "render/core/tools/pass_times.h"

namespace tarvex::render {
namespace {

// The last two components are one plus the texel size: 1920 by 1080 gives about (1920, 1080,
// 1.00052, 1.00093).
Vector4 ScreenParams(const Vector2& size) { return {size, 1.0f + 1.0f / size}; }

// Shaders get linear eye depth from a raw depth d as 1 / (z * d + w). With near 0.5 and far 1000,
// b is 2000 and a is -1999, so z is -1.999 and w is 2: d = 0 gives 0.5 and d = 1 gives 1000.
Vector4 ZBufferParams(const Camera& camera) {
  // A plane at zero yields 0 here, which keeps infinities out of the shader constants.
  const auto inverse = [](float plane) { return Approximately(plane, 0) ? 0 : 1 / plane; };
  const float inverse_far = inverse(camera.farClipPlane);
  const float b = camera.farClipPlane * inverse(camera.nearClipPlane);
  const float a = 1 - b;
  // Reversed depth stores 1 - d, and a * (1 - d) + b equals -a * d + (a + b), hence the changed
  // signs and sums.
  if (GraphicsInfo::Get().usesReversedZBuffer) return {-a, b + a, -a * inverse_far, b * inverse_far + a * inverse_far};
  return {a, b, a * inverse_far, b * inverse_far};
}

// Reads the render size and the aspect ratio, so SetRenderScale must have run for this camera.
void SetPerCameraShaderVariables(CommandBuffer& cmd, const CameraData& data) {
  const Camera& camera = *data.camera;
  const float size = camera.orthographicSize;
  cmd.SetGlobalVector(HShaderUtils::_WorldSpaceCameraPos, {camera.GetTransform().Position(), 0});
  cmd.SetGlobalVector(HShaderUtils::_ScreenParams, ScreenParams(data.pixelRect.Size()));
  cmd.SetGlobalVector(HShaderUtils::_ScaledScreenParams, ScreenParams({data.renderWidth, data.renderHeight}));
  cmd.SetGlobalVector(HShaderUtils::_ZBufferParams, ZBufferParams(camera));
  cmd.SetGlobalVector(HShaderUtils::_OrthoParams, {size * data.aspectRatio, size, 0, camera.orthographic ? 1 : 0});
}

void SetShaderTimeValues(CommandBuffer& cmd, float time, float delta, float smooth_delta) {
  using Id = HybridRenderPipeline::PerFrameBuffer;
  // Four speeds for the sine and cosine vectors: at time 4 the phases are 0.5, 1, 2 and 4.
  const Vector4 phases = time * Vector4(0.125f, 0.25f, 0.5f, 1);
  cmd.SetGlobalVector(Id::_Time, time * Vector4(0.05f, 1, 2, 3));
  cmd.SetGlobalVector(Id::_SinTime, glm::sin(phases));
  cmd.SetGlobalVector(Id::_CosTime, glm::cos(phases));
  cmd.SetGlobalVector(Id::_DeltaTime, {delta, 1 / delta, smooth_delta, 1 / smooth_delta});
  cmd.SetGlobalVector(Id::_TimeParameters, {time, std::sin(time), std::cos(time), 0});
}

// The share of `full` pixels that a viewport from `start` over `extent`, both in 0..1, leaves on the screen.
int CutToViewport(int full, float start, float extent) {
  const auto size = static_cast<float>(full);
  // A negative start cuts off as much as a positive one: -0.25 with extent 1 leaves 1440 of 1920
  // pixels. With start 0.75 and extent 0.5, the 480 pixels that remain win over the 960 asked for.
  const float available = size - std::min(std::abs(start), 1.0f) * size;
  return CeilToInt(std::min(available, Clamp01(extent) * size));
}

template <class T>
std::shared_ptr<T> SettingsOrDefault(int renderer_index) {
  const std::shared_ptr<T> settings = LivePipeline().SettingManager().GetActiveRendererData<T>(renderer_index);
  return settings ? settings : std::make_shared<T>();
}

// Only logs, and Init carries on afterwards. Three features over two quality levels need six
// statuses.
void ReportGaps(const HFrameGraph& graph) {
  if (graph.FeatureStatusLists.size() < graph.FeatureLists.size() * graph.QualityNum()) {
    EngineLog::Error(Format("[ERROR] FrameGraph {0} lacks feature statuses for some quality levels !!!", graph.Name()));
  }
  if (std::ranges::count(graph.RendererSettingsDataList, nullptr) > 0) {
    EngineLog::Error(Format("[ERROR] FrameGraph {0} has empty entries among its renderer settings !!!", graph.Name()));
  }
}

}  // namespace

HScriptableRenderer::HScriptableRenderer(const std::string& name, int renderer_index, HRenderingFeatures features)
    : m_RendererIndex(renderer_index), m_RenderingFeatures(features), m_Sampler(name), m_CameraSampler(name) {
  m_BlitPass.AddRef();
}

void HScriptableRenderer::Init(const Ref<HFrameGraph>& graph) {
  ReportGaps(*graph);
  m_Graph = graph;
  // Forgets the level of an earlier graph; otherwise an equal index in the new graph would count
  // as unchanged and its settings would not be loaded.
  m_CurrQualityIndex = -1;
  HResourceManager& resources = LivePipeline().ResourceManager();
  for (const HRenderTextureInfo& info : graph->RTInfoLists) {
    resources.AddRenderTextureDescExt(info.renderTextureName.NameID(), info.renderTextureDesc);
  }
  // A graph that leaves a name out would otherwise get a plain 8-bit texture, even for the fog's volumes.
  for (const auto& [name, desc] : HRenderTextureNameUtils::CreateRenderTextureDescs()) {
    const int id = HRenderTextureName(name).NameID();
    if (!resources.TryGetRenderTextureDescExt(id)) resources.AddRenderTextureDescExt(id, desc);
  }
  SwitchQualityLevel();
}

void HScriptableRenderer::Dispose() {
  // Cleared before the list is emptied, because a walk under way uses the mask's bits as positions
  // in that list.
  m_PassBitMask = 0;
  // The list is emptied before the first pass is disposed, so a nested call to Dispose finds
  // nothing left to do.
  for (std::shared_ptr<HScriptableRenderPass>& pass : std::exchange(m_PassList, {})) {
    RunLogged([&] { pass->Dispose(); });
    m_DisposedPasses.push_back(std::move(pass));
  }
}

bool HScriptableRenderer::SwitchQualityLevel() {
  if (!m_Graph) return false;
  const int wanted = LivePipeline().SettingManager().CurrentQualityIndex();
  const int highest = m_Graph->QualityNum() - 1;
  const int level = Clamp(wanted, 0, highest);
  if (level != wanted) {
    EngineLog::Warning(Format(
        "[Vantor-WARN] SettingManager.CurrentQualityIndex : {0}, FrameGraph : {1}, FrameGraph MaxQualityIndex : {2}",
        wanted, Name(), highest));
    // With three levels and index 5 wanted, a renderer already on level 1 stays there, while one
    // that has none goes on with level 2.
    if (m_CurrQualityIndex >= 0) return false;
  }
  if (level == m_CurrQualityIndex) return false;

  EngineLog::Info(
      Format("[Vantor-INFO] Current Used Quality Index : {0}, FrameGraph : {1}, FrameGraph MaxQualityIndex : {2}",
             level, Name(), highest));
  TakeQualityLevel(level);
  return true;
}

void HScriptableRenderer::TakeQualityLevel(int level) {
  m_CurrQualityIndex = level;
  // Must come before the lookups below, which search the settings stored here.
  LivePipeline().SettingManager().AddRendererDatas(m_Graph->SettingsOfLevel(level), m_RendererIndex);
  LivePipeline().FeatureManager().AddDefaultFeatureStatus(m_Graph->FeatureLists, m_Graph->FeatureStatusOfLevel(level),
                                                          m_RendererIndex);
  m_RenderSizeSettingData = SettingsOrDefault<HRenderSizeSettingsData>(m_RendererIndex);
  m_RenderTargetSettingsData = SettingsOrDefault<HRenderTargetSettingsData>(m_RendererIndex);
  m_DefaultColorRenderTarget = m_RenderTargetSettingsData->DefaultColorRenderTarget;
  m_DefaultDepthRenderTarget = m_RenderTargetSettingsData->DefaultDepthRenderTarget;
}

// The camera and its pixel size must already be filled in.
void HScriptableRenderer::SetRenderScale(CameraData& data) const {
  const Rect& viewport = data.camera->rect;
  const HRenderSizeSettingsData& settings = *m_RenderSizeSettingData;
  data.aspectRatio = static_cast<float>(data.pixelWidth) / static_cast<float>(data.pixelHeight);
  data.isDefaultViewport =
      viewport.x == 0 && viewport.y == 0 && std::abs(viewport.width) >= 1 && std::abs(viewport.height) >= 1;
  data.renderSizeType = settings.RenderSizeType;
  // Scales less than 0.05 away from 1 snap to 1: 0.97 becomes 1, while 0.9 stays.
  data.renderFixedScale = std::abs(1 - settings.RenderFixedScale) < 0.05f ? 1 : settings.RenderFixedScale;
  data.renderFixedSize = settings.RenderFixedSize;
  // FixedScale starts from the camera's own pixel size, so only the types that start from the
  // fixed size are cut. A viewport over the right half turns 1920 by 1080 into 960 by 1080.
  if (data.renderSizeType != HRenderSizeType::FixedScale && !data.isDefaultViewport) {
    data.renderFixedSize = {CutToViewport(settings.RenderFixedSize.x, viewport.x, viewport.width),
                            CutToViewport(settings.RenderFixedSize.y, viewport.y, viewport.height)};
  }
  // Last, since it reads the type, scale and fixed size set above.
  data.CalcRenderSize();
}

void HScriptableRenderer::SetCameraMatrices(CommandBuffer& cmd, const CameraData& data, bool set_inverse_matrices) {
  if (data.isStereoEnabled) return;
  HRenderingUtils::RestoreCameraMatrices(cmd, data);
  if (!set_inverse_matrices) return;
  // Negates the z row of the view matrix, so the direction of the z axis in camera space is
  // reversed.
  const Matrix4x4 world_to_camera = Trs({}, {}, {1, 1, -1}) * data.GetViewMatrix();
  cmd.SetGlobalMatrix(HShaderUtils::_WorldToCamera, world_to_camera);
  cmd.SetGlobalMatrix(HShaderUtils::_CameraToWorld, glm::inverse(world_to_camera));
  // Built from the jittered device projection, so it undoes the same transform that
  // GetGPUProjectionMatrix and the view matrix make together.
  cmd.SetGlobalMatrix(HShaderUtils::_MatrixInvVP, glm::inverse(data.GetGPUProjectionMatrix() * data.GetViewMatrix()));
}

// The mask is read again after each pass, because a pass's callbacks may have the renderer disposed.
template <class Visit>
void HScriptableRenderer::ForEachActivePass(Visit visit) {
  // Clears the lowest set bit each round: mask 1011 visits positions 0, 1 and 3. A bit that is set
  // during the walk is not picked up, as `left` can only lose bits.
  for (std::uint64_t left = m_PassBitMask; left != 0; left &= (left - 1) & m_PassBitMask) {
    visit(*m_PassList[std::countr_zero(left)]);
  }
}

// Must run for each camera before its passes execute, since the mask may differ from the last one.
// If the pass at the end of the list is inactive, no active pass gets IsFinalPass; the other flag
// goes to the last active pass that is not Miscellaneous.
void HScriptableRenderer::MarkFinalPasses() {
  HScriptableRenderPass* last = nullptr;
  ForEachActivePass([&](HScriptableRenderPass& pass) {
    pass.IsFinalPass = &pass == m_PassList.back().get();
    pass.isFinalFeatureOrRequiredPass = false;
    if (pass.FeatureType() != HPassFeatureType::Miscellaneous) last = &pass;
  });
  if (last) last->isFinalFeatureOrRequiredPass = true;
}

void HScriptableRenderer::Copy(RenderContext& context, RenderingData& data, HRenderTextureName source,
                               HRenderTextureName destination) {
  m_BlitPassTextureData.srcRenderTexture = source;
  m_BlitPassTextureData.dstRenderTexture = destination;
  m_BlitPass.Setup(context, data, &m_BlitPassTextureData, nullptr);
  m_BlitPass.Execute(context, data);
}

void HScriptableRenderer::Execute(RenderContext& context, RenderingData& data) {
  const CameraData& camera_data = data.cameraData;
  CommandScope cmd(context, m_Sampler);
  SetPerCameraShaderVariables(*cmd, camera_data);
  SetShaderTimeValues(*cmd, static_cast<float>(Clock::Time()), Clock::DeltaTime(), Clock::SmoothDeltaTime());
  // Flushed so that the values above reach the context ahead of whatever SetupLights adds to it.
  cmd.Flush();
  SetupLights(context, data);
  context.SetupCameraProperties(*camera_data.camera);
  // Follows SetupCameraProperties so that the matrices held in CameraData are the ones set last.
  SetCameraMatrices(*cmd, camera_data, true);
  cmd.Flush();

  // Without passes nothing below would copy the picture, so the default colour target is copied to
  // the camera's target here.
  if (m_PassList.empty() && camera_data.resolveFinalTarget) {
    Copy(context, data, m_DefaultColorRenderTarget, LivePipeline().ResourceManager().CameraTargetRTName());
  }
  MarkFinalPasses();
  ForEachActivePass([&](HScriptableRenderPass& pass) {
    const HPassTimes::Scope timing(*this, pass);
    const HRenderTextureName written = pass.Execute(context, data).ColorTarget();
    // Just one pass per camera carries this flag, so at most one copy is made, and none when that
    // pass reports no valid colour target.
    if (pass.isFinalFeatureOrRequiredPass && written.IsValid()) {
      Copy(context, data, written, pass.GetCameraColorRenderTarget(camera_data));
    }
  });
  // A separate walk, so no pass is cleaned up before all of them have run and the final copy is
  // done.
  ForEachActivePass([&](HScriptableRenderPass& pass) { pass.FrameCleanupInternal(*cmd); });
  if (camera_data.resolveFinalTarget) FinishCameraStack(*cmd);
}

void HScriptableRenderer::ResolveToCameraTarget(RenderContext& context, RenderingData& data) {
  // Set before the copy, so that the blit pass sees a camera that ends its stack.
  data.cameraData.resolveFinalTarget = true;
  Copy(context, data, m_DefaultColorRenderTarget, LivePipeline().ResourceManager().CameraTargetRTName());
  CommandScope cmd(context, m_Sampler);
  FinishCameraStack(*cmd);
}

// The passes hear of the end before the subclass's FinishRendering. After Dispose the mask is
// empty, and only FinishRendering still runs.
void HScriptableRenderer::FinishCameraStack(CommandBuffer& cmd) {
  ForEachActivePass([&](HScriptableRenderPass& pass) { pass.OnFinishCameraStackRendering(cmd); });
  FinishRendering(cmd);
}

}  // namespace tarvex::render
