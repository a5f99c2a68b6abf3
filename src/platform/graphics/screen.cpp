/*
 * Keeps the size, mode, title and render target of the screen in one shared state, with or without
 * a desktop window. A new size, asked for directly or made by dragging a border, goes through
 * SetResolution, which updates the window, the stored size and the target before it tells
 * listeners. Questions about the desktop go to the current window if there is one, and are
 * otherwise answered from the stored state.
 */
#include "platform/graphics/screen.h"

#include "platform/core/shared_state.h"
#include "platform/graphics/gl/contexts.h"
#include "platform/graphics/resources/texture.h"
#include "platform/io/file.h"

namespace tarvex {
namespace {

struct ScreenState {
  Vector2Int size{GraphicsOptions().width, GraphicsOptions().height};
  Vector2Int headlessOrigin;
  bool fullScreen = false;
  std::string title;
  Ref<RenderTexture> target;
  Event<> resized;
  Event<WindowEdge, WindowRect&> borderDragged;
};

ScreenState& State() { return detail::Shared<ScreenState>(); }

// Reads the stored size, so SetResolution has to store the new one before it calls this.
RenderTextureDescriptor TargetDescriptor() {
  return {.width = State().size.x, .height = State().size.y, .depthBufferBits = 32, .sRGB = true};
}

}  // namespace

int Screen::Width() { return State().size.x; }
int Screen::Height() { return State().size.y; }
bool Screen::FullScreen() { return State().fullScreen; }
void Screen::SetFullScreen(bool full_screen) { SetResolution(Width(), Height(), full_screen); }
Event<>& Screen::Resized() { return State().resized; }

Vector2Int Screen::CurrentResolution() {
  const gl::DesktopWindow* window = gl::DesktopWindow::Current();
  return window ? window->DisplaySize() : State().size;
}

// The size check comes first, so that a bad size throws before anything has changed.
void Screen::SetResolution(int width, int height, bool full_screen) {
  Texture::CheckSize(width, height);
  ScreenState& state = State();
  state.fullScreen = full_screen;
  if (gl::DesktopWindow* window = gl::DesktopWindow::Current()) window->SetMode(width, height, full_screen);
  // Stores the new size and compares the old one. If they are equal, as when just the full-screen
  // flag changes, the target stays as it is and no event is raised.
  if (std::exchange(state.size, {width, height}) == Vector2Int(width, height)) return;
  if (state.target) state.target->SetDescriptor(TargetDescriptor());
  state.resized();
}

Ref<RenderTexture> Screen::Target() {
  Ref<RenderTexture>& target = State().target;
  if (!target) {
    target = New<RenderTexture>(TargetDescriptor());
    target->SetName("Screen");
  }
  return target;
}

Ref<Texture2D> Screen::Capture() {
  const Ref<Texture2D> picture = New<Texture2D>(Width(), Height(), TextureFormat::RGB24);
  // Target() makes the texture if nothing has drawn yet. Its size matches the picture because
  // SetResolution resizes both together.
  picture->SetPixels(Target()->ReadColors());
  return picture;
}

void Screen::SaveScreenshot(const std::filesystem::path& file) {
  // Into a folder that is there: a mistyped path should not leave folders behind.
  File(file, FileMode::Create).Write(Capture()->EncodeToPNG());
}

const std::string& Window::Title() { return State().title; }
Event<WindowEdge, WindowRect&>& Window::BorderDragged() { return State().borderDragged; }

void Window::SetTitle(const std::string& title) {
  State().title = title;
  if (gl::DesktopWindow* window = gl::DesktopWindow::Current()) window->SetTitle(title);
}

WindowRect Window::ClientRect() {
  if (const gl::DesktopWindow* window = gl::DesktopWindow::Current()) return window->ClientRect();
  const Vector2Int origin = State().headlessOrigin;
  return {origin.x, origin.y, origin.x + Screen::Width(), origin.y + Screen::Height()};
}

WindowRect Window::OuterRect() {
  const gl::DesktopWindow* window = gl::DesktopWindow::Current();
  return window ? window->OuterRect() : ClientRect();
}

void Window::DragBorder(WindowEdge edge, WindowRect proposed) {
  BorderDragged()(edge, proposed);
  const WindowRect outer = OuterRect();
  const WindowRect client = ClientRect();
  // The borders are measured as the gap between outer and client rectangle, and taken off the
  // proposal. With outer 0,0,816,639, client 8,31,808,631 and a proposed right side of 1016, the
  // origin is 8,31, the end 1008,631 and the size 1000 x 600. Headless, the gaps are zero.
  const Vector2Int origin(proposed.left + client.left - outer.left, proposed.top + client.top - outer.top);
  const Vector2Int end(proposed.right + client.right - outer.right, proposed.bottom + client.bottom - outer.bottom);
  // A proposal smaller than the borders gives a negative difference; it becomes 1 here, so that
  // SetResolution does not throw.
  const Vector2Int size = glm::clamp(end - origin, 1, Texture::kMaxSize);

  // Set before SetResolution, so that a Resized handler that asks for ClientRect headless gets the
  // new place.
  State().headlessOrigin = origin;
  gl::DesktopWindow* window = gl::DesktopWindow::Current();
  if (window && origin != Vector2Int(client.left, client.top)) window->MoveTo(origin.x, origin.y);
  Screen::SetResolution(size.x, size.y, Screen::FullScreen());
}

}  // namespace tarvex
