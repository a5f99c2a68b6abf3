/*
 * Opens the one graphics device, ties drawing and presenting to the frame loop, and offers static
 * calls that act on that device. Open sets the screen size, title and shader root, makes the
 * context and device, and then registers the hooks that render, paint the GUI, bind the screen and
 * present in every frame. Shut-down resets the holder and so destroys the device together with its
 * context.
 */
#include "platform/graphics/graphics.h"

#include "platform/core/frame_loop.h"
#include "platform/graphics/gl/contexts.h"
#include "platform/graphics/gui/gui.h"
#include "platform/graphics/pipeline/draw_batch.h"
#include "platform/graphics/pipeline/render_pipeline.h"
#include "platform/graphics/pipeline/target_state.h"
#include "platform/input/input.h"

namespace tarvex {
namespace {

// Members are built in order and destroyed in reverse, so the context exists before the device is
// made and outlives it.
struct OpenDevice {
  std::unique_ptr<gl::Context> context;
  gl::Device device;
};

std::unique_ptr<OpenDevice>& TheDevice() {
  // Never destructed: at the program's exit the driver may be gone already.
  static auto* const device = new std::unique_ptr<OpenDevice>;
  return *device;
}

std::unique_ptr<gl::Context> MakeContext(const GraphicsOptions& options) {
  if (options.headless) return std::make_unique<gl::HeadlessContext>();
  return std::make_unique<gl::DesktopWindow>(options.title, options.width, options.height);
}

// Without a window there is no image to show, so a headless frame only flushes the commands given
// so far.
void Present() {
  if (gl::DesktopWindow* window = gl::DesktopWindow::Current()) return window->Present(Screen::Target()->DeviceImage());
  gl::Device::Get().Flush();
}

}  // namespace

void Graphics::Open(const GraphicsOptions& options) {
  if (IsOpen()) throw Error("The graphics device is open already.");
  Screen::SetResolution(options.width, options.height);
  Window::SetTitle(options.title);
  if (!options.shaderPath.empty()) Shader::SetRoot(options.shaderPath);
  // If making the context or device throws, no hook has been added to the frame loop yet.
  TheDevice().reset(new OpenDevice{MakeContext(options)});

  if (!options.headless) Input::SetSource([] { gl::DesktopWindow::Current()->PollEvents(); });
  FrameLoop::Hook(FramePhase::Render, &RenderPipelineManager::RenderFrame);
  FrameLoop::Hook(FramePhase::Render, &Gui::RunFrame);
  FrameLoop::Hook(FramePhase::Render, [] { TargetState::Get().BindScreen(); });
  FrameLoop::Hook(FramePhase::Present, &Present);
  FrameLoop::AtShutdown(FrameLoop::Stage::Devices, [] { TheDevice().reset(); });
}

bool Graphics::IsOpen() { return gl::Device::Current() != nullptr; }

void Graphics::Blit(const Ref<Texture>& source, const Ref<RenderTexture>& destination) {
  Blit(source, destination, {});
}

void Graphics::Blit(const Ref<Texture>& source, const Ref<RenderTexture>& destination, const Ref<Material>& material,
                    int pass) {
  // DrawBatch::Blit is told no destination, so the target has to be made active first.
  RenderTexture::SetActive(destination);
  DrawBatch::Blit(source, material, pass);
}

void Graphics::Clear(bool depth, bool color, const Color& background) {
  TargetState::Get().Clear(depth, color, background, 1);
}

void Graphics::Finish() { gl::Device::Get().Finish(); }
const GraphicsCounters& Graphics::Counters() { return gl::Device::Get().Counters(); }
std::string Graphics::TakeError() { return gl::Device::Get().TakeError(); }

}  // namespace tarvex
