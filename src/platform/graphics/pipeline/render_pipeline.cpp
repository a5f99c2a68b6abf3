/*
 * Keeps one current pipeline, made from the current asset, and drives it to draw cameras.
 * RenderFrame sorts the enabled cameras and passes them to Render, which gets the pipeline from
 * PreparePipeline, lets it draw and then runs the image hooks that are still due. The shared Host
 * holds the asset, the pipeline and the flags, and its `rendering` flag puts off a disposal and
 * refuses a nested Render until the current one is over. The settings at the end decide which
 * asset is wanted.
 */
#include "platform/graphics/pipeline/render_pipeline.h"

#include <algorithm>

#include "platform/core/engine_log.h"
#include "platform/core/shared_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/pipeline/target_state.h"
#include "platform/graphics/screen.h"

namespace tarvex {
namespace {

struct Host {
  Host() {
    FrameLoop::AtShutdown(FrameLoop::Stage::Scenes, [this] { Retire(); });
  }

  // Clearing `asked` lets PreparePipeline ask the asset again. The pipeline is moved out before
  // Dispose runs, so CurrentPipeline is already null by then and a nested call finds nothing to
  // dispose twice.
  void DisposePipeline() {
    // A pipeline must not end under its own Render.
    if (rendering) {
      disposePending = true;
      return;
    }
    disposePending = asked = false;
    if (const std::unique_ptr<RenderPipeline> ending = std::move(pipeline)) RunLogged([&] { ending->Dispose(); });
  }

  // The asset must still be set while OnDisable runs, because the base version disposes only the
  // pipeline of the host's asset. The second DisposePipeline covers an override that throws or
  // does not call the base.
  void Retire() {
    if (const Ref<RenderPipelineAsset> ending = asset) RunLogged([&] { ending->OnDisable(); });
    DisposePipeline();
    asset = nullptr;
  }

  Ref<RenderPipelineAsset> asset;
  std::unique_ptr<RenderPipeline> pipeline;
  bool asked = false;  // The asset was asked for a pipeline, though it may have made none.
  bool rendering = false;
  bool disposePending = false;
  std::vector<Ref<Camera>> cameras;
  // The cameras of this Render whose image hooks have run.
  std::vector<const Camera*> served;
  Event<std::span<const Ref<Camera>>> frameBegan, frameEnded;
  Event<Camera&> cameraBegan, cameraEnded;
};

Host& TheHost() { return detail::Shared<Host>(); }

void DisposePipelineOf(const RenderPipelineAsset& asset) {
  // Reads the slot instead of calling TheHost(), since without a host there is no pipeline to
  // dispose.
  Host* host = detail::SharedSlot<Host>().get();
  if (host && host->asset == &asset) host->DisposePipeline();
}

// `image` none is the camera's target.
void RunHooks(Camera& subject, const RenderTargetIdentifier& image, const RenderTargetIdentifier& depth) {
  static const PropertyId kCameraDepthTexture("_CameraDepthTexture");
  Host& host = TheHost();
  // A camera is marked as served only once its target is known. If a pipeline passes an `image`
  // that names no texture, the camera stays unmarked and gets its hooks after Render, on its own
  // target.
  if (std::ranges::find(host.served, &subject) != host.served.end()) return;
  const Ref<Camera> camera = &subject;
  if (!camera || !camera->HasImageEffects()) return;
  TargetState& state = TargetState::Get();
  Ref<RenderTexture> target = camera->targetTexture ? camera->targetTexture : Screen::Target();
  // Both identifiers have to be resolved before BindScreen below: CameraTarget and CurrentActive
  // depend on the camera and the binding that it replaces.
  if (image != RenderTargetIdentifier()) target = state.Resolve(image).As<RenderTexture>();
  if (!target) return;
  host.served.push_back(&subject);
  // The pipeline may go on with the camera that is being drawn.
  const Ref<Camera> drawn = state.CurrentCamera();
  const Ref<RenderTexture> camera_depth = state.Resolve(depth).As<RenderTexture>();
  Ref<RenderTexture> depth_copy;
  if (camera_depth && IsDepthFormat(camera_depth->Format())) {
    // Hooks sample depth as an ordinary one-channel float texture of the same size. Without a
    // depth the global is set to null, so that no hook reads an earlier camera's.
    depth_copy =
        RenderTexture::GetTemporary(camera_depth->Width(), camera_depth->Height(), 0, RenderTextureFormat::RFloat);
    Graphics::Blit(camera_depth, depth_copy);
  }
  state.BindScreen();
  Shader::Globals().SetTexture(kCameraDepthTexture, depth_copy);
  // By index and through a reference, because a hook may add, remove or destroy components.
  const Ref<SceneObject> owner = &camera->GetSceneObject();
  for (std::size_t i = 0; camera && i < owner->Components().size(); ++i) {
    const Ref<Component> component = owner->Components()[i];
    auto* hook = component && component->IsActiveAndEnabled() ? dynamic_cast<IRenderImage*>(&*component) : nullptr;
    if (!hook || !hook->ChangesImage()) continue;
    // A hook cannot read the texture it draws to, so it reads a copy and writes to the target.
    // With two hooks the target is copied, the first writes it, it is copied again, and the second
    // thus starts from the first one's result.
    const Ref<RenderTexture> source = RenderTexture::GetTemporary(
        {.width = target->Width(), .height = target->Height(), .graphicsFormat = target->Format()});
    Graphics::Blit(target, source);
    // A hook that throws is logged, so the copy is still released and the next hook still runs.
    RunLogged([&] { hook->OnRenderImage(source, target); });
    RenderTexture::ReleaseTemporary(source);
  }
  Shader::Globals().SetTexture(kCameraDepthTexture, nullptr);
  RenderTexture::ReleaseTemporary(depth_copy);
  // BindScreen also drops the current camera, so the camera is put back after it. The pipeline's
  // own targets are not restored: it has to bind them again before it draws more.
  state.BindScreen();
  state.SetCurrentCamera(drawn);
}

}  // namespace

void RenderPipeline::BeginFrameRendering(std::span<const Ref<Camera>> cameras) { TheHost().frameBegan(cameras); }
void RenderPipeline::EndFrameRendering(std::span<const Ref<Camera>> cameras) { TheHost().frameEnded(cameras); }
void RenderPipeline::EndCameraRendering(Camera& camera) { TheHost().cameraEnded(camera); }

void RenderPipeline::RunImageEffects(Camera& camera, const RenderTargetIdentifier& image,
                                     const RenderTargetIdentifier& depth) {
  RunHooks(camera, image, depth);
}

void RenderPipeline::BeginCameraRendering(Camera& camera) {
  // Set before the event, so that listeners already find this camera current. EndCameraRendering
  // leaves it current, until another camera begins or BindScreen runs.
  TargetState::Get().SetCurrentCamera(&camera);
  TheHost().cameraBegan(camera);
}

void RenderPipelineAsset::OnValidate() { DisposePipelineOf(*this); }
void RenderPipelineAsset::OnDisable() { DisposePipelineOf(*this); }

RenderPipeline* RenderPipelineManager::CurrentPipeline() { return TheHost().pipeline.get(); }
Event<std::span<const Ref<Camera>>>& RenderPipelineManager::FrameBegan() { return TheHost().frameBegan; }
Event<std::span<const Ref<Camera>>>& RenderPipelineManager::FrameEnded() { return TheHost().frameEnded; }
Event<Camera&>& RenderPipelineManager::CameraBegan() { return TheHost().cameraBegan; }
Event<Camera&>& RenderPipelineManager::CameraEnded() { return TheHost().cameraEnded; }

RenderPipeline* RenderPipelineManager::PreparePipeline() {
  Host& host = TheHost();
  // While cameras are being drawn the pipeline in use is the answer, even if the settings now name
  // another asset; the swap waits for the next call.
  if (host.rendering) return host.pipeline.get();
  if (const Ref<RenderPipelineAsset> wanted = GraphicsSettings::CurrentRenderPipeline(); wanted != host.asset) {
    host.Retire();
    host.asset = wanted;
  }
  // `asked` turns true before the call, so an asset that returns null or throws is not asked again
  // in every frame.
  if (host.asset && !std::exchange(host.asked, true)) host.pipeline = host.asset->CreatePipeline();
  return host.pipeline.get();
}

void RenderPipelineManager::Render(std::span<Ref<Camera>> cameras) {
  Host& host = TheHost();
  if (host.rendering) throw Error("A camera cannot be drawn while cameras are being drawn.");
  RenderPipeline* pipeline = PreparePipeline();
  if (!pipeline) return;

  const Ref<RenderTexture> active = RenderTexture::Active();
  host.rendering = true;
  // Runs on an exception too. `rendering` has to be false first, or DisposePipeline would only
  // postpone itself again. The caller's active texture comes last because BindScreen replaces it.
  const ScopeExit finish([&] {
    host.rendering = false;
    if (host.disposePending) host.DisposePipeline();
    TargetState::Get().BindScreen();
    RenderTexture::SetActive(active);
  });
  host.served.clear();
  RenderContext context;
  pipeline->Render(context, cameras);
  TargetState::Get().BindScreen();
  // `rendering` is still true here, so a hook that calls Render gets an exception, and a pipeline
  // whose asset is edited by a hook lives on until the loop is done.
  for (const Ref<Camera>& camera : cameras) {
    if (camera) RunHooks(*camera, {}, {});
  }
}

void RenderPipelineManager::RenderFrame() {
  std::vector<Ref<Camera>>& cameras = TheHost().cameras;
  // Lets go of the cameras even on an exception, while the vector keeps its capacity for the next
  // frame.
  const ScopeExit forget([&cameras] { cameras.clear(); });
  for (const Ref<Camera>& camera : Camera::All()) {
    // Inserting before the first strictly deeper camera keeps equal depths in the order of
    // Camera::All: depths 0, -1, 0 become -1, first 0, second 0.
    const auto deeper =
        std::ranges::find_if(cameras, [&](const Ref<Camera>& other) { return other->depth > camera->depth; });
    cameras.insert(deeper, camera);
  }
  const auto draws_screen = [](const Ref<Camera>& camera) { return camera && !camera->targetTexture; };
  // Without a pipeline, or when each camera draws to a texture, the screen would keep its old
  // picture. Render still follows, for the cameras with textures.
  if (!PreparePipeline() || std::ranges::none_of(cameras, draws_screen)) {
    TargetState::Get().BindScreen();
    Graphics::Clear(true, true, Color::Black());
  }
  Render(cameras);
}

GraphicsSettings& GraphicsSettings::Get() { return detail::Shared<GraphicsSettings>(); }
QualitySettings& QualitySettings::Get() { return detail::Shared<QualitySettings>(); }
RenderSettings& RenderSettings::Get() { return detail::Shared<RenderSettings>(); }

Ref<RenderPipelineAsset> GraphicsSettings::CurrentRenderPipeline() {
  const Ref<RenderPipelineAsset> own = QualitySettings::Get().RenderPipelineAt(QualitySettings::Get().Level());
  return own ? own : Get().renderPipelineAsset;
}

void QualitySettings::SetLevel(int level) {
  // The lower bound is applied last, so an empty list gives 0 and not -1. With four levels 9
  // becomes 3 and -2 becomes 0.
  m_Level = std::max(std::min(level, static_cast<int>(levels.size()) - 1), 0);
}

Ref<RenderPipelineAsset> QualitySettings::RenderPipelineAt(int level) const {
  return level >= 0 && level < std::ssize(levels) ? levels[static_cast<std::size_t>(level)].renderPipeline : nullptr;
}

void RenderSettings::SetAmbientLight(const Color& color) {
  const Color linear = color.Linear();
  // Only the first coefficient of each colour is set, and the other eight become zero. That first
  // one is the constant term, which does not vary with direction.
  ambientProbe.coefficients = {{{linear.r}, {linear.g}, {linear.b}}};
}

}  // namespace tarvex
