#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/resources/texture.h"

namespace tarvex {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct GuiStyle {
  float LineHeight() const { return static_cast<float>(fontSize); }

  int fontSize = 16;
  bool bold = false;
  bool wordWrap = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color textColor = Color::White();
  Ref<Texture> background;  // stretched over the rectangle; none draws nothing
};

enum class GuiEventType { Repaint, MouseDrag, ScrollWheel };

struct GuiEvent {
  GuiEventType type = GuiEventType::Repaint;
  Vector2 mousePosition;
  // Pixels for a drag; for the wheel, notches, y positive towards the player.
  Vector2 delta;
};

// The immediate-mode GUI for development overlays, drawn over the cameras' picture in a Latin font. Call it from a
// component's OnGui, which runs once in each frame for Repaint, and before that for a drag and for a turn of the wheel,
// during which the widgets do nothing. Rectangles are pixels from the top left of the current group. Of overlapping
// widgets, the first takes the click.
class Gui {
 public:
  static const GuiEvent& CurrentEvent();

  static void Label(const Rect& rect, std::string_view text, const GuiStyle& style = {});
  // True in the frame in which a click on it ends.
  static bool Button(const Rect& rect, std::string_view text, const GuiStyle& style = {});
  // One line; the cursor has the text's colour. True when the player has changed `text`.
  static bool TextField(const Rect& rect, std::string& text, const GuiStyle& style = {});
  // Moves the origin and clips, until EndGroup.
  static void BeginGroup(const Rect& rect, const GuiStyle& style = {});
  static void EndGroup();

  // For the device: runs the components' OnGui and draws the result on the screen.
  static void RunFrame();
};

}  // namespace tarvex
