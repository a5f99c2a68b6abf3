#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/graphics/gl/device.h"
#include "platform/graphics/screen.h"

struct SDL_Window;
union SDL_Event;

// The two ways to an OpenGL ES 3.1 context. Making one makes it current, or throws.
namespace tarvex::gl {

class Context {
 public:
  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  virtual ~Context() = default;
};

class HeadlessContext final : public Context {
 public:
  HeadlessContext();
  ~HeadlessContext() override;

 private:
  void* m_Display = nullptr;
  void* m_Context = nullptr;
};

// Feeds its events to Input, Screen and Application.
class DesktopWindow final : public Context {
 public:
  DesktopWindow(const std::string& title, int width, int height);
  ~DesktopWindow() override;
  // Null when headless.
  static DesktopWindow* Current() { return s_Current; }

  void SetTitle(const std::string& title);
  void SetMode(int width, int height, bool full_screen);
  void MoveTo(int left, int top);
  WindowRect ClientRect() const;
  WindowRect OuterRect() const;
  Vector2Int DisplaySize() const;

  void Present(Image& picture);
  void PollEvents();

 private:
  // Where the screen's picture lies in the window: as large as fits, and centred.
  Area PictureArea() const;
  Vector2 ToScreen(const Vector2& window_point) const;
  void HandleEvent(const SDL_Event& event);
  void HandleWindowEvent(const SDL_Event& event);
  void HandleFinger(const SDL_Event& event);
  void HandleResize(int width, int height);
  void Close();

  static inline DesktopWindow* s_Current = nullptr;

  SDL_Window* m_Window = nullptr;
  void* m_Context = nullptr;
  WindowRect m_SettledRect;  // The outer rectangle before the current drag step.
  int m_SwapInterval = -1;
  bool m_Paused = false;
};

}  // namespace tarvex::gl
