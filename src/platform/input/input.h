#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace tarvex {

class TypeRegistry;

// Keys that type an ASCII character have its lower-case code. The phone's back button is Escape.
enum class KeyCode {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = '0',
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 'a',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  UpArrow,
  DownArrow,
  RightArrow,
  LeftArrow,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Mouse0,
  Mouse1,
  Mouse2,  // left, right, middle
};
inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Mouse2) + 1;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// The keys, mouse and touches as they are in this frame. Positions are screen pixels from the bottom left. The first
// finger also acts as the mouse and its left button. Main thread only.
class Input {
 public:
  // Held; went down in this frame; went up in this frame. An unknown key or button is never any of these.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetMouseButton(int button) { return GetKey(MouseKey(button)); }
  static bool GetMouseButtonDown(int button) { return GetKeyDown(MouseKey(button)); }
  static bool GetMouseButtonUp(int button) { return GetKeyUp(MouseKey(button)); }

  // z is 0.
  static Vector3 MousePosition();
  static Vector2 MouseDelta();
  // In notches; y is positive away from the player.
  static Vector2 MouseScrollDelta();
  // What was typed in this frame.
  static const std::string& InputString();

  // In the order in which they began. A touch is listed for the last time as Ended or Canceled.
  static std::span<const Touch> Touches();
  static int TouchCount() { return static_cast<int>(Touches().size()); }
  // Throws for a bad index.
  static Touch GetTouch(int index);

  // The window and tests feed these; they take effect in order from the next frame on. A key or finger goes down or up
  // only once in a frame, so a press and a release that are injected together take two frames, and neither is missed.
  static void InjectKey(KeyCode key, bool down);
  static void InjectMouseMove(const Vector2& position);
  static void InjectMouseButton(int button, bool down) { InjectKey(MouseKey(button), down); }
  static void InjectScroll(const Vector2& notches);
  static void InjectText(std::string_view text);
  static void InjectTouch(int finger_id, TouchPhase phase, const Vector2& position);
  // A move, a press and a release of the left button.
  static void InjectClick(const Vector2& position);

  // For the window: `poll` runs at the start of each frame, and what it injects counts for that frame.
  static void SetSource(void (*poll)());

 private:
  static KeyCode MouseKey(int button) {
    return button < 0 || button > 2 ? KeyCode::None : static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
  }
};

void RegisterInputTypes(TypeRegistry& types);

}  // namespace tarvex
