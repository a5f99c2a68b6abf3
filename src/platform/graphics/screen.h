#pragma once

#include <filesystem>
#include <string>

#include "platform/core/event.h"
#include "platform/core/math.h"

namespace tarvex {

class RenderTexture;
class Texture2D;

// The picture that the player sees. It has a size with or without a device, so layout can be tested without one.
class Screen {
 public:
  static int Width();
  static int Height();
  // The size of the whole display; headless, that of the screen.
  static Vector2Int CurrentResolution();
  static bool FullScreen();
  static void SetFullScreen(bool full_screen);
  // Takes effect at once. Throws for a side outside 1..16384.
  static void SetResolution(int width, int height, bool full_screen = false);
  // Raised after Width or Height has changed.
  static Event<>& Resized();

  // The sRGB texture, with depth and stencil, that cameras draw into and that is shown at the end of the frame.
  static Ref<RenderTexture> Target();
  // What the target holds now, as a readable opaque texture.
  static Ref<Texture2D> Capture();
  // Writes Capture() as a PNG file, in a folder that exists. Throws when it cannot.
  static void SaveScreenshot(const std::filesystem::path& file);
};

// A rectangle of the desktop in pixels, y down.
struct WindowRect {
  bool operator==(const WindowRect&) const = default;

  int left = 0, top = 0, right = 0, bottom = 0;
};

enum class WindowEdge { Left = 1, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

// The desktop window. Headless, it is a borderless one that nobody sees.
class Window {
 public:
  static const std::string& Title();
  static void SetTitle(const std::string& title);
  // With and without the borders.
  static WindowRect OuterRect();
  static WindowRect ClientRect();

  // Raised when the player drags a border, with the proposed outer rectangle, which a handler may change.
  static Event<WindowEdge, WindowRect&>& BorderDragged();
  // Acts as if the player had dragged `edge` so that the outer rectangle became `proposed`.
  static void DragBorder(WindowEdge edge, WindowRect proposed);
};

}  // namespace tarvex
