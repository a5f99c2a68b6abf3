#pragma once

#include <memory>
#include <optional>

#include "platform/ui/ui_component.h"

namespace tarvex {
class Camera;
}

namespace tarvex::ui {

class Batcher;
class TouchRouter;

enum class MatchMode { None = 0, MatchWidth = 1, MatchHeight = 2 };

// Decides how many stage pixels a UI unit is.
class ContentScaler {
 public:
  // Throws unless both sides are above 0. Applies the change.
  void SetDesignResolution(int width, int height, MatchMode mode);
  // Works the factor out for the screen's present size.
  void ApplyChange();
  float Factor() const { return m_Factor; }
  // The screen in UI units. A side within 0.01 of a whole number is that number.
  Vector2 ScreenSize() const;

 private:
  Vector2 m_Design;
  MatchMode m_Mode = MatchMode::None;
  float m_Factor = 1;
};

// The parent of the game's screens. It is placed in stage pixels; its size and all below it are in UI units.
class UIRoot final : public UIComponent {
 public:
  static UIRoot& Instance();

  // Sets the scaler and applies its factor.
  void SetContentScaleFactor(int design_width, int design_height, MatchMode mode);
  // Takes the scaler's factor as scale and the screen as size.
  void ApplyContentScaleFactor();

 private:
  friend class Stage;

  UIRoot() = default;
  bool CanBeDestroyed() const override;
};

// The top of the display tree, as large as the screen and in its pixels. It is made on first use, with the root and
// the camera "Stage Camera" (tag "UICamera", layer "UI"), and lasts until shut-down. It hands touches out before the
// components' update, and draws after their late update.
class Stage final : public UIComponent {
 public:
  static Stage& Instance();
  // Null before first use and after shut-down.
  static Stage* Existing();

  UIRoot& Root() const { return *m_Root; }
  ContentScaler& Scaler() { return m_Scaler; }
  Ref<Camera> GetCamera() const { return m_Camera; }

  // Where the latest touch, or else the mouse, is or last was, in stage pixels.
  Vector2 TouchPosition() const;
  // A touch that began on a UI object is down, or ended in this frame.
  bool IsTouchOnUI() const;
  // The object at a stage point; the stage itself when there is none.
  Ref<UIObject> ObjectAt(const Vector2& point, bool for_touch = true);
  // Whether an object other than the stage takes a touch at a screen point (origin bottom left).
  bool IsUIAtScreenPoint(const Vector2& screen_point);

  // Plays a pointer for the UI alone, from the next frame on, at a screen point (origin bottom left).
  void InjectInput(const Vector2& screen_point, bool pressed);

  // The stage is drawn anew in this frame.
  void RequestRedraw() { m_NeedsRedraw = true; }
  // Draw calls that the stage took when it was last drawn.
  int BatchCount() const;

  // While off, a second finger is ignored.
  bool multiTouchEnabled = true;
  // Unless a listener prevents the default, the scaler and the root then follow the new size.
  UIEvent onResized;
  // Before each press, move and release is handed out.
  Event<> onBeforeInput;

  ~Stage() override;

 private:
  friend class EventContext;
  friend class UIRoot;

  Stage();
  void Open();
  void FitScreen();
  void FollowScreen();
  void Update();
  void Draw();
  bool CanBeDestroyed() const override { return m_Closing; }
  void Dismantle() override;

  Ref<UIRoot> m_Root;
  Ref<Camera> m_Camera;
  ContentScaler m_Scaler;
  std::unique_ptr<TouchRouter> m_Touches;
  Ref<Batcher> m_Batcher;
  bool m_NeedsRedraw = true;
  bool m_Closing = false;
};

}  // namespace tarvex::ui
