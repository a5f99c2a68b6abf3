/*
 * Draws the frame's cameras and manages the life of the pipeline's managers. Render sets the
 * shader globals, sorts the cameras and sends game cameras through the stack path, others straight
 * to the single-camera path. Both paths meet in the private RenderSingleCamera, which culls and
 * then runs the managers and the renderer. The flag m_IsStackOpen goes up there and comes down in
 * FinishStack, so the managers end a stack once, however it ends. Creation takes over `wrapper`
 * and some engine-wide settings, which Dispose resets if this pipeline still holds `wrapper`.
 */
#include "render/core/pipeline.h"

#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/device/device.h"
#include "render/core/camera/additional_camera_data.h"
#include "render/core/command_scope.h"
#include "render/core/decals.h"
#include "render/core/feature_manager.h"
#include "render/core/renderer.h"
#include "render/core/settings/setting_manager.h"
#include "render/core/textures/resource_manager.h"
#include "render/core/utils/rendering_utils.h"
#include "render/lighting/light_manager.h"
#include "render/lighting/shader_data.h"

namespace tarvex::render {
namespace {

bool IsGles2() { return GraphicsInfo::Get().deviceType == GraphicsDeviceType::OpenGLES2; }
bool IsLinear() { return GraphicsInfo::Get().activeColorSpace == ColorSpace::Linear; }

// Fills one record per light up to the shorter of the two spans: with three lights and two
// records, the third light gets none.
void DeclineBaking(LightFalloffType falloff, std::span<const Ref<Light>> lights, std::span<LightBakeRecord> records) {
  for (std::size_t i = 0; i < std::min(lights.size(), records.size()); ++i) {
    records[i] = {lights[i]->InstanceId(), false, falloff};
  }
  EngineLog::Warning("Realtime GI is not supported in Vantor Pipeline.");
}

// The add-on of a stack entry that is to be drawn.
Ref<HybridAdditionalCameraData> ActiveOverlay(const Ref<Camera>& camera) {
  // A null result stands for a missing or inactive camera, one without an add-on, or one that is
  // no overlay. Survey and the drawing loop both go by this test, so they agree on what counts.
  if (!camera || !camera->IsActiveAndEnabled()) return {};
  const Ref<HybridAdditionalCameraData> add_on = HCameraUtils::FindAdditionalData(camera);
  return add_on && add_on->renderType() == CameraRenderType::Overlay ? add_on : nullptr;
}

struct StackSurvey {
  int lastActiveOverlay = -1;
  bool anyPostProcessing = false;
};

StackSurvey Survey(const HybridAdditionalCameraData::CameraList& stack) {
  StackSurvey survey;
  for (int i = 0; i < std::ssize(stack); ++i) {
    if (const Ref<HybridAdditionalCameraData> overlay = ActiveOverlay(stack[i])) {
      // The index is overwritten while the flag accumulates. A stack of overlay, inactive camera,
      // overlay gives lastActiveOverlay = 2, and post-processing on the first overlay alone still
      // sets the flag.
      survey = {i, survey.anyPostProcessing || overlay->renderPostProcessing()};
    } else if (stack[i] && stack[i]->IsActiveAndEnabled()) {
      EngineLog::Warning(Format("Stack can only contain Overlay cameras. {0} will skip rendering.", stack[i]->Name()));
    }
  }
  return survey;
}

}  // namespace

IHRenderPipelineWrapper& LivePipeline() { return Require(HybridRenderPipeline::wrapper, "the render pipeline"); }

// The event is built on the first call, so code that subscribes during static initialisation finds
// it ready.
Event<>& HybridRenderPipeline::OnPipelineCreated() {
  static Event<> event;
  return event;
}

Event<>& HybridRenderPipeline::OnPipelineDisposed() {
  static Event<> event;
  return event;
}

Ref<HybridRenderPipelineAsset> HybridRenderPipeline::asset() {
  return GraphicsSettings::CurrentRenderPipeline().As<HybridRenderPipelineAsset>();
}

int HybridRenderPipeline::maxPerObjectLights() { return IsGles2() ? 4 : 8; }

int HybridRenderPipeline::maxVisibleAdditionalLights() {
  const GraphicsDeviceType type = GraphicsInfo::Get().deviceType;
  const bool is_gl = type == GraphicsDeviceType::OpenGLCore || type == GraphicsDeviceType::OpenGLES3 || IsGles2();
  // Android gets the lower limit under any graphics API: 32 with Vulkan, where a desktop gets 256.
  return is_gl || Device::IsAndroid() ? k_MaxVisibleAdditionalLightsMobile : k_MaxVisibleAdditionalLightsNonMobile;
}

HybridRenderPipeline::HybridRenderPipeline(HybridRenderPipelineAsset& asset)
    : m_DefaultRendererIndex(asset.defaultRendererIndex()),
      m_TotalRendererCount(asset.totalRendererCount()),
      m_PipelineAsset(&asset),
      m_GlobalSettings(asset.GlobalSettings()),
      m_SettingManager(std::make_unique<HSettingManager>()),
      m_LightManager(std::make_unique<HLightManager>()),
      m_ResourceManager(std::make_unique<HResourceManager>()),
      m_FeatureManager(std::make_unique<HFeatureManager>()),
      m_DecalManager(std::make_unique<HDecalManager>()) {
  constexpr std::string_view kRule = "====================================";
  EngineLog::Info(kRule);
  EngineLog::Info("======= Create HybridRenderPipeline : " + asset.Name() + " ========");
  EngineLog::Info(kRule);

  HRenderingUtils::ClearSystemInfoCache();
  // Set ahead of the managers' Init, so that they can already reach the pipeline through it.
  IHRenderPipelineWrapper* const earlier = std::exchange(wrapper, this);
  try {
    for (HManager* manager : Managers()) manager->Init();
  } catch (...) {
    // No destructor runs for an object whose constructor throws, so `wrapper` would be left
    // pointing at a dead pipeline.
    wrapper = earlier;
    throw;
  }

  int& samples = QualitySettings::Get().antiAliasing;
  // The engine may say 0 where the asset says 1, both meaning no multisampling. With 0 against 1
  // nothing is written; with 0 against 4 the setting becomes 4.
  if (std::max(samples, 1) != asset.msaaSampleCount()) samples = asset.msaaSampleCount();
  GraphicsSettings& settings = GraphicsSettings::Get();
  settings.globalRenderPipeline = k_ShaderTagName;
  settings.lightmapperRequest = std::bind_front(DeclineBaking, asset.lightFalloffTypeForLightmap());
  settings.cameraCaptureBridgeEnabled = true;
  // Raised last, so that subscribers find the managers and the shared settings in place.
  RunLogged(OnPipelineCreated());
}

HybridRenderPipeline::~HybridRenderPipeline() {
  // An exception that left a destructor would end the program, so it is logged here.
  RunLogged([this] { Dispose(); });
}

void HybridRenderPipeline::Dispose() {
  // Disposal clears this reference below, so a second call, such as the destructor's after an
  // explicit Dispose, stops here.
  if (!m_PipelineAsset.IsSet()) return;
  // A pipeline that a newer one has replaced leaves the shared state to that one.
  if (wrapper == this) {
    RunLogged(OnPipelineDisposed());
    // Passes may use the managers while they are disposed.
    if (m_PipelineAsset) m_PipelineAsset->DestroyRenderers();
    // Cleared after the renderers are destroyed, because their passes may reach the managers
    // through it.
    wrapper = nullptr;
    GraphicsSettings& settings = GraphicsSettings::Get();
    settings.globalRenderPipeline.clear();
    settings.lightmapperRequest = nullptr;
    settings.cameraCaptureBridgeEnabled = false;
    ShaderData::instance().Dispose();
  }
  m_PipelineAsset = nullptr;
  // Outside the branch, because these managers belong to this pipeline alone and must go even when
  // a newer one is live.
  for (HManager* manager : Managers()) manager->Dispose();
}

// This order holds for Init, Setup, Execute, FinishRendering and Dispose alike.
std::array<HManager*, 5> HybridRenderPipeline::Managers() const {
  return {m_SettingManager.get(), m_LightManager.get(), m_ResourceManager.get(), m_FeatureManager.get(),
          m_DecalManager.get()};
}

void HybridRenderPipeline::SortCameras(std::span<Ref<Camera>> cameras) {
  // By insertion: the list is short and nearly sorted, and the library's stable sort allocates.
  const auto rank = [](const Ref<Camera>& camera) { return camera ? std::trunc(camera->depth) : 0.0f; };
  // Depths 0.9, 0.2, -1.5 rank as 0, 0, -1 and end as -1.5, 0.9, 0.2. The strict comparison keeps
  // equal ranks in order, and an empty entry ranks as 0.
  for (std::size_t i = 1; i < cameras.size(); ++i) {
    for (std::size_t j = i; j > 0 && rank(cameras[j]) < rank(cameras[j - 1]); --j)
      std::swap(cameras[j], cameras[j - 1]);
  }
}

bool HybridRenderPipeline::IsGameCamera(const Ref<Camera>& camera) {
  const CameraType type = Require(camera, "camera").cameraType;
  return type == CameraType::Game || type == CameraType::VR;
}

bool HybridRenderPipeline::IsStereoEnabled(const Ref<Camera>& camera) {
  constexpr bool kPlatformRendersXR = false;
  // The camera is tested first, so a missing one still throws although the constant decides the
  // answer.
  return IsGameCamera(camera) && kPlatformRendersXR;
}

void HybridRenderPipeline::UpdateVolumeFramework(const Camera& camera, const HybridAdditionalCameraData* add_on) {
  const HCameraUtils::VolumeSource source = HCameraUtils::GetVolumeLayerMaskAndTrigger(camera, add_on);
  VolumeManager::Update(source.trigger, source.layerMask);
}

void HybridRenderPipeline::SetupPerFrameShaderConstants() const {
  const RenderSettings& scene = RenderSettings::Get();
  const auto& probe = scene.ambientProbe.coefficients;
  // The first coefficient of each channel is the constant term of the spherical harmonics, so this
  // is the ambient light without its direction.
  const Color glossy = Color{probe[0][0], probe[1][0], probe[2][0], 1} * scene.reflectionIntensity;
  const Color& shadow = scene.subtractiveShadowColor;
  // The glossy colour is converted for gamma output and the shadow colour for linear output, so
  // both reach the shaders in the active colour space.
  Shader::Globals().SetVector(PerFrameBuffer::_GlossyEnvironmentColor,
                              (IsLinear() ? glossy : glossy.Gamma()).ToVector());
  Shader::Globals().SetVector(PerFrameBuffer::_SubtractiveShadowColor,
                              (IsLinear() ? shadow.Linear() : shadow).ToVector());
}

template <class Draw>
void HybridRenderPipeline::WithCameraEvents(const Ref<Camera>& camera, const HybridAdditionalCameraData* add_on,
                                            Draw draw) {
  // A subscriber may destroy the camera; its memory lasts until the frame ends.
  Camera& subject = *camera;
  BeginCameraRendering(subject);
  // Tested again after the event: a destroyed camera is not drawn, but its end event is still
  // raised to match the begin event.
  if (camera) {
    UpdateVolumeFramework(subject, add_on);
    draw();
  }
  EndCameraRendering(subject);
}

void HybridRenderPipeline::Render(RenderContext& context, std::span<Ref<Camera>> cameras) {
  BeginFrameRendering(cameras);
  GraphicsSettings::Get().lightsUseLinearIntensity = IsLinear();
  GraphicsSettings::Get().useScriptableRenderPipelineBatching = m_PipelineAsset->useSRPBatcher();
  SetupPerFrameShaderConstants();
  // Reorders the caller's own span, so the end-of-frame event sees the sorted order.
  SortCameras(cameras);
  for (const Ref<Camera>& camera : cameras) {
    // An entry can also become empty during the loop, when a subscriber to an earlier camera's
    // events destroys it.
    if (!camera) continue;
    // The stack path raises the events itself for the base and every overlay it draws, so the
    // wrapping here is for other camera types.
    if (IsGameCamera(camera)) {
      RenderCameraStack(context, camera);
    } else {
      WithCameraEvents(camera, nullptr, [&] { RenderSingleCamera(context, camera); });
    }
  }
  EndFrameRendering(cameras);
}

void HybridRenderPipeline::RenderCameraStack(RenderContext& context, const Ref<Camera>& base_camera) {
  const Ref<HybridAdditionalCameraData> base = HCameraUtils::FindAdditionalData(base_camera);
  // An overlay is drawn as part of its base's stack, and drawing it here as well would repeat it.
  if (!base || base->renderType() == CameraRenderType::Overlay) return;

  const std::shared_ptr<HybridAdditionalCameraData::CameraList> stack = base->cameraStack();
  // Done before the survey, whose result holds an index into this list.
  if (stack) base->UpdateCameraStack();
  const StackSurvey survey = stack ? Survey(*stack) : StackSurvey();
  const bool any_post_processing = survey.anyPostProcessing || (base->renderPostProcessing() && !IsGles2());

  // The camera that was to end the stack may be skipped, or throw.
  const ScopeExit finish([&] { RunLogged([&] { FinishStack(context); }); });
  CameraData base_data;
  WithCameraEvents(base_camera, base.Get(), [&] {
    // With no active overlay the base resolves to the final target itself; otherwise that is left
    // to the overlay at lastActiveOverlay.
    base_data = InitializeCameraData(base_camera, base.Get(), survey.lastActiveOverlay < 0);
    RenderSingleCamera(context, base_data, any_post_processing);
  });
  // An unset camera means that the base was destroyed in its begin event and never drawn, so the
  // overlays have no picture to go on.
  if (survey.lastActiveOverlay < 0 || !base_data.camera.IsSet()) return;

  // By index and through copies, because subscribers of the camera events may edit the stack.
  for (int i = 0; i < std::ssize(*stack); ++i) {
    const Ref<Camera> camera = (*stack)[i];
    const Ref<HybridAdditionalCameraData> overlay = ActiveOverlay(camera);
    // Asked afresh, as a subscriber may have disabled the camera since the survey.
    if (!overlay) continue;
    WithCameraEvents(camera, overlay.Get(), [&] {
      // Each overlay starts from a new copy of the base's record, so its changes do not carry over
      // to the next one.
      CameraData overlay_data = base_data;
      InitializeAdditionalCameraData(camera, overlay.Get(), i == survey.lastActiveOverlay, overlay_data);
      RenderSingleCamera(context, overlay_data, any_post_processing);
    });
  }
}

void HybridRenderPipeline::RenderSingleCamera(RenderContext& context, const Ref<Camera>& camera) {
  const Ref<HybridAdditionalCameraData> add_on =
      IsGameCamera(camera) ? HCameraUtils::FindAdditionalData(camera) : nullptr;
  if (add_on && add_on->renderType() != CameraRenderType::Base) {
    EngineLog::Warning("Only Base cameras can be rendered with standalone RenderSingleCamera. Camera will be skipped.");
    return;
  }
  // Treats the camera as a stack of one. If the draw throws, the managers still finish; if it has
  // already closed the stack, this does nothing.
  const ScopeExit finish([&] { RunLogged([&] { FinishStack(context); }); });
  CameraData camera_data = InitializeCameraData(camera, add_on.Get(), true);
  RenderSingleCamera(context, camera_data, camera_data.postProcessEnabled);
}

// The early returns come before `current` is set and the stack is opened, so a skipped camera
// leaves nothing to undo.
void HybridRenderPipeline::RenderSingleCamera(RenderContext& context, CameraData& camera_data,
                                              bool any_post_processing_enabled) {
  if (!camera_data.renderer) {
    EngineLog::Warning(Format("Trying to render {0} with an invalid renderer. Camera rendering will be skipped.",
                              camera_data.camera->Name()));
    return;
  }
  CullingParameters culling;
  if (!camera_data.camera->TryGetCullingParameters(culling)) return;

  HScriptableRenderer& renderer = *camera_data.renderer;
  HScriptableRenderer::current = &renderer;
  // Runs on an exception too. Being declared before the profiling scope, it runs after that scope
  // has closed, which keeps the submit out of the sample.
  const ScopeExit leave([&] {
    HScriptableRenderer::current = nullptr;
    context.Submit();
  });
  const bool by_renderer = m_PipelineAsset->debugLevel() >= PipelineDebugLevel::Profiling;
  const ProfilingScope profiling(by_renderer ? renderer.CameraSampler() : m_CameraProfilingSampler);

  renderer.Clear(camera_data.renderType);
  // Must come before the Cull call below, which takes the parameters as the renderer has adjusted
  // them.
  renderer.SetupCullingParameters(culling, camera_data);
  RenderingData data =
      InitializeRenderingData(*m_PipelineAsset, camera_data, context.Cull(culling), any_post_processing_enabled);
  // A camera with image hooks that ends its stack draws as one in mid-stack does, so that its hooks get the picture in
  // the colour texture's own format; its renderer copies the result to the target after them.
  const bool resolves_after_effects = camera_data.resolveFinalTarget && camera_data.camera->HasImageEffects();
  // Changes the record in `data` alone; `camera_data` keeps the original wish, which the last line
  // needs to finish the stack.
  if (resolves_after_effects) data.cameraData.resolveFinalTarget = false;
  // Raised before the first Setup, so that a manager that throws there still gets its
  // FinishRendering.
  m_IsStackOpen = true;
  // In both phases the managers go ahead of the renderer, so its passes find their work for this
  // camera done.
  for (HManager* manager : Managers()) manager->Setup(context, data);
  renderer.Setup(context, data);
  for (HManager* manager : Managers()) manager->Execute(context, data);
  renderer.Execute(context, data);
  // An exception from a hook is logged, so the resolve and the end of the stack still follow.
  RunLogged([&] { RunCameraEffects(renderer, data.cameraData); });
  if (resolves_after_effects) renderer.ResolveToCameraTarget(context, data);
  // A camera in mid-stack leaves the stack open, because the next one draws on the same
  // temporaries.
  if (camera_data.resolveFinalTarget) FinishStack(context);
}

void HybridRenderPipeline::RunCameraEffects(const HScriptableRenderer& renderer, const CameraData& camera_data) {
  if (!camera_data.camera || !camera_data.camera->HasImageEffects()) return;
  // The stack's temporaries, among them the picture so far and its depth, are still there.
  const HResourceManager& resources = ResourceManager();
  const std::optional<RenderTargetIdentifier> image_rti = resources.TryGetRT(renderer.DefaultColorRenderTarget());
  // Without a colour target there is no picture to work on, whereas a missing depth target is
  // replaced by a default identifier and the hooks still run.
  if (!image_rti) return;
  const RenderTargetIdentifier depth =
      resources.TryGetRT(renderer.DefaultDepthRenderTarget()).value_or(RenderTargetIdentifier());
  RunImageEffects(*camera_data.camera, *image_rti, depth);
}

void HybridRenderPipeline::FinishStack(RenderContext& context) {
  // The flag drops before the managers run, so a later call from a scope exit does not run them
  // again, even if one of them throws.
  if (!std::exchange(m_IsStackOpen, false)) return;
  CommandScope cmd(context);
  for (HManager* manager : Managers()) manager->FinishRendering(*cmd);
}

}  // namespace tarvex::render
