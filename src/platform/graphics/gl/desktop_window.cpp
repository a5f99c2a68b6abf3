/*
 * Opens an SDL window with an OpenGL ES 3.1 context, puts pictures on it, and turns SDL's events
 * into calls on Input, Application and Window. PollEvents drains the queue through HandleEvent,
 * which passes window and finger events on to their own handlers. Present and ToScreen share
 * PictureArea: one draws into that rectangle, the other maps pointer positions back out of it, so
 * a click lands on the pixel that was shown there. m_SettledRect carries the outer rectangle from
 * one poll to the next, so that a resize can be compared with it.
 */
#include <SDL.h>
#include <fmt/core.h>

#include <algorithm>

#include "platform/core/application.h"
#include "platform/device/device.h"
#include "platform/graphics/gl/contexts.h"
#include "platform/input/input.h"

namespace tarvex::gl {
namespace {

// SDL numbers most of these keys by scancode with bit 30 set, far above the characters, so
// ToKeyCode cannot cast them. Keypad Enter and the back key share the codes of Return and Escape.
constexpr std::pair<SDL_Keycode, KeyCode> kNamedKeys[] = {{SDLK_UP, KeyCode::UpArrow},
                                                          {SDLK_DOWN, KeyCode::DownArrow},
                                                          {SDLK_RIGHT, KeyCode::RightArrow},
                                                          {SDLK_LEFT, KeyCode::LeftArrow},
                                                          {SDLK_INSERT, KeyCode::Insert},
                                                          {SDLK_HOME, KeyCode::Home},
                                                          {SDLK_END, KeyCode::End},
                                                          {SDLK_PAGEUP, KeyCode::PageUp},
                                                          {SDLK_PAGEDOWN, KeyCode::PageDown},
                                                          {SDLK_LSHIFT, KeyCode::LeftShift},
                                                          {SDLK_RSHIFT, KeyCode::RightShift},
                                                          {SDLK_LCTRL, KeyCode::LeftControl},
                                                          {SDLK_RCTRL, KeyCode::RightControl},
                                                          {SDLK_LALT, KeyCode::LeftAlt},
                                                          {SDLK_RALT, KeyCode::RightAlt},
                                                          {SDLK_KP_ENTER, KeyCode::Return},
                                                          {SDLK_AC_BACK, KeyCode::Escape}};

// Codes from 1 to SDLK_DELETE, 127, pass through by value, so SDLK_a stays 97. F1 to F12 are
// consecutive in SDL and are moved by their distance from F1, so SDLK_F5 becomes KeyCode::F1 + 4.
// Both steps need KeyCode to be numbered the same way. A key found nowhere becomes None.
KeyCode ToKeyCode(SDL_Keycode key) {
  if (key > 0 && key <= SDLK_DELETE) return static_cast<KeyCode>(key);
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + key - SDLK_F1);
  const auto named = std::ranges::find(kNamedKeys, key, &std::pair<SDL_Keycode, KeyCode>::first);
  return named == std::end(kNamedKeys) ? KeyCode::None : named->second;
}

// SDL counts left, middle, right as 1, 2, 3, while the result is 0 for left, 1 for right and 2 for
// middle. Further buttons give -1.
int ToMouseButton(int button) {
  return button == SDL_BUTTON_LEFT ? 0 : button == SDL_BUTTON_RIGHT ? 1 : button == SDL_BUTTON_MIDDLE ? 2 : -1;
}

std::string ReadClipboard() {
  // SDL hands over a copy that the caller must release with SDL_free. The returned string is built
  // before the pointer releases it.
  const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), &SDL_free);
  return text ? text.get() : "";
}

// The window system tells only of the new rectangle, so the edge is the one that moved.
WindowEdge MovedEdge(const WindowRect& before, const WindowRect& after) {
  // An unchanged height means a side was dragged: from 100..500 to 80..500 across, the left edge
  // moved, so Left. Two equal rectangles come out as Right.
  const bool left = after.left != before.left;
  const bool top = after.top != before.top;
  if (after.bottom - after.top == before.bottom - before.top) return left ? WindowEdge::Left : WindowEdge::Right;
  if (after.right - after.left == before.right - before.left) return top ? WindowEdge::Top : WindowEdge::Bottom;
  if (top) return left ? WindowEdge::TopLeft : WindowEdge::TopRight;
  return left ? WindowEdge::BottomLeft : WindowEdge::BottomRight;
}

}  // namespace

DesktopWindow::DesktopWindow(const std::string& title, int width, int height) {
  // The hints precede SDL_InitSubSystem because SDL reads some of them while it starts video. The
  // first two ask for a native ES driver through EGL, on X11 too. Touches must not arrive as mouse
  // events as well, since HandleFinger injects them itself, and the click that focuses the window
  // still counts as a click.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    // These attributes apply to a window made afterwards, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    for (SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE}) SDL_GL_SetAttribute(channel, 8);
    m_Window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  }
  if (m_Window) m_Context = SDL_GL_CreateContext(m_Window);
  // A failure of video, window or context leaves m_Context null, so one test covers the three. The
  // reason is copied before Close makes further SDL calls, and Close is called by hand because a
  // constructor that throws does not run its destructor.
  if (!m_Context) {
    const std::string reason = SDL_GetError();
    Close();
    throw Error(fmt::format("No window with OpenGL ES 3.1 can be opened: {}", reason));
  }
  m_SettledRect = OuterRect();
  s_Current = this;
  // The qualification is needed: inside this namespace plain Device is the graphics device.
  tarvex::Device::ConnectClipboard(&ReadClipboard, [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
}

DesktopWindow::~DesktopWindow() { Close(); }

// Also cleans up after a failed constructor, so either handle may be null. The context goes before
// its window, and SDL_Quit comes last because it shuts down every SDL subsystem.
void DesktopWindow::Close() {
  s_Current = nullptr;
  tarvex::Device::ConnectClipboard({}, {});
  if (m_Context) SDL_GL_DeleteContext(m_Context);
  if (m_Window) SDL_DestroyWindow(m_Window);
  SDL_Quit();
}

void DesktopWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(m_Window, title.c_str()); }

// Full screen keeps the desktop's resolution, so width and height count only for a window. The
// mode changes first, so that the size is compared after leaving full screen.
void DesktopWindow::SetMode(int width, int height, bool full_screen) {
  SDL_SetWindowFullscreen(m_Window, full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  const WindowRect client = ClientRect();
  if (!full_screen && (client.right - client.left != width || client.bottom - client.top != height)) {
    SDL_SetWindowSize(m_Window, width, height);
  }
}

void DesktopWindow::MoveTo(int left, int top) { SDL_SetWindowPosition(m_Window, left, top); }

WindowRect DesktopWindow::ClientRect() const {
  Vector2Int position, size;
  SDL_GetWindowPosition(m_Window, &position.x, &position.y);
  SDL_GetWindowSize(m_Window, &size.x, &size.y);
  return {position.x, position.y, position.x + size.x, position.y + size.y};
}

WindowRect DesktopWindow::OuterRect() const {
  WindowRect border;
  // SDL gives zeros when it cannot tell the borders; the outer rectangle then equals the client's.
  SDL_GetWindowBordersSize(m_Window, &border.top, &border.left, &border.bottom, &border.right);
  const WindowRect client = ClientRect();
  return {client.left - border.left, client.top - border.top, client.right + border.right,
          client.bottom + border.bottom};
}

Vector2Int DesktopWindow::DisplaySize() const {
  SDL_DisplayMode mode{};
  SDL_GetDesktopDisplayMode(std::max(SDL_GetWindowDisplayIndex(m_Window), 0), &mode);
  return {mode.w, mode.h};
}

// A 1280x720 picture in a 1920x1200 window fits 1.5 times across and 1.67 times down; the smaller
// factor gives 1920x1080 at (0, 60). The minimum of one pixel keeps ToScreen from dividing by
// zero.
Area DesktopWindow::PictureArea() const {
  Vector2Int window;
  SDL_GetWindowSize(m_Window, &window.x, &window.y);
  const Vector2 picture(Screen::Width(), Screen::Height());
  const Vector2 fit = Vector2(window) / picture;
  const Vector2Int size = glm::max(Vector2Int(glm::round(picture * std::min(fit.x, fit.y))), 1);
  return {(window - size) / 2, size};
}

// In that same window the point (960, 600) lies (960, 540) into the picture, which scales to (640,
// 360). Window rows count downwards and screen rows upwards, so y becomes 720 - 1 - 360 = 359.
// Points on the black bands give coordinates outside the screen.
Vector2 DesktopWindow::ToScreen(const Vector2& window_point) const {
  const Vector4 area = PictureArea();
  const Vector2 size(Screen::Width(), Screen::Height());
  const Vector2 point = (window_point - Vector2(area)) * size / Vector2(area.z, area.w);
  return {point.x, size.y - 1 - point.y};
}

void DesktopWindow::Present(Image& picture) {
  // Any vSyncCount above zero means an interval of 1. m_SwapInterval starts at -1, so the first
  // call sets it either way.
  const int interval = Application::Settings().vSyncCount > 0;
  if (std::exchange(m_SwapInterval, interval) != interval) SDL_GL_SetSwapInterval(interval);
  Device::Get().Present(picture, PictureArea());
  SDL_GL_SwapWindow(m_Window);
}

void DesktopWindow::PollEvents() {
  // The two flags should be opposites; when they are equal, SDL is out of step with the setting.
  if (const bool awake = Application::Settings().neverSleep; awake == (SDL_IsScreenSaverEnabled() == SDL_TRUE)) {
    awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
  }
  bool moved = false;
  for (SDL_Event event; SDL_PollEvent(&event);) {
    moved |= event.type == SDL_WINDOWEVENT;
    HandleEvent(event);
  }
  // The rectangle is renewed after the whole queue, so resizes within one poll are measured from
  // the same start. Plain moves renew it too, and so are not taken for a dragged border later.
  if (moved) m_SettledRect = OuterRect();
}

void DesktopWindow::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: return Application::Quit();
    case SDL_APP_LOWMEMORY: return Application::LowMemory()();
    case SDL_WINDOWEVENT: return HandleWindowEvent(event);
    case SDL_KEYDOWN:
    case SDL_KEYUP: return Input::InjectKey(ToKeyCode(event.key.keysym.sym), event.type == SDL_KEYDOWN);
    case SDL_TEXTINPUT: return Input::InjectText(event.text.text);
    case SDL_MOUSEMOTION: return Input::InjectMouseMove(ToScreen({event.motion.x, event.motion.y}));
    case SDL_MOUSEWHEEL: return Input::InjectScroll({event.wheel.x, event.wheel.y});
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The position goes in before the button, so that the press or release happens where the
      // event says.
      Input::InjectMouseMove(ToScreen({event.button.x, event.button.y}));
      return Input::InjectMouseButton(ToMouseButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: return HandleFinger(event);
  }
}

void DesktopWindow::HandleWindowEvent(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_RESIZED: return HandleResize(event.window.data1, event.window.data2);
    case SDL_WINDOWEVENT_FOCUS_GAINED: return Application::FocusChanged()(true);
    case SDL_WINDOWEVENT_FOCUS_LOST: return Application::FocusChanged()(false);
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      // A restore also follows a maximized window, where nothing was paused; the exchange keeps
      // such an event from being announced.
      const bool paused = event.window.event == SDL_WINDOWEVENT_MINIMIZED && !Application::Settings().runInBackground;
      if (std::exchange(m_Paused, paused) != paused) Application::PauseChanged()(paused);
  }
}

// SDL gives finger positions as fractions of the window, so they are scaled to window points
// before ToScreen: (0.5, 0.5) of 1920x1200 is (960, 600).
void DesktopWindow::HandleFinger(const SDL_Event& event) {
  const WindowRect client = ClientRect();
  const Vector2 size(client.right - client.left, client.bottom - client.top);
  const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
  Input::InjectTouch(static_cast<int>(event.tfinger.fingerId), phase,
                     ToScreen(Vector2(event.tfinger.x, event.tfinger.y) * size));
}

void DesktopWindow::HandleResize(int width, int height) {
  if (Screen::FullScreen() || (width == Screen::Width() && height == Screen::Height())) return;
  // SDL has already resized the window here, so OuterRect is the new proposal and m_SettledRect
  // the rectangle before it.
  const WindowRect proposed = OuterRect();
  Window::DragBorder(MovedEdge(m_SettledRect, proposed), proposed);
}

}  // namespace tarvex::gl
