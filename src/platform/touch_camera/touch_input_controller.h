#pragma once

#include <optional>

#include "platform/core/event.h"
#include "platform/scene/scene_object.h"

namespace tarvex {

// Turns the mouse and fingers into clicks, drags and pinches, in its OnUpdate and only while it is enabled. Positions
// are screen pixels with z 0. It does not ask whether a touch is on the UI.
class TouchInputController final : public Component {
 public:
  // Forgets the gesture under way, and tells nobody. Subscribers stay. Disabling does the same.
  void Initialize();
  bool IsDragging() const { return m_Gesture == Gesture::Drag; }
  bool IsPressed() const { return m_Gesture != Gesture::None; }

  // Position, is double click, is long tap. A drag or a pinch gives no click.
  Event<const Vector3&, bool, bool> OnInputClick;
  // Where the press began, is long tap.
  Event<const Vector3&, bool> OnDragStart;
  // Start, current, correction; in every frame of a drag. The correction is the way that the pointer had come when
  // the drag was recognised.
  Event<const Vector3&, const Vector3&, const Vector3&> OnDragUpdate;
  // Position, momentum in pixels a second.
  Event<const Vector3&, const Vector3&> OnDragStop;
  // The fingers' centre, and their distance over that of the frame before. The wheel counts as a pinch.
  Event<const Vector3&, float> OnPinchUpdate;

  float dragThreshold = 10;  // pixels
  float longTapSeconds = 0.7f;
  float doubleClickSeconds = 0.3f;
  float pinchPerWheelNotch = 1.1f;

 private:
  enum class Gesture { None, Press, Drag, Pinch };

  void OnUpdate() override;
  void OnDisable() override { Initialize(); }
  void Press(const Vector3& position);
  void Hold(const Vector3& position);
  void Release(const Vector3& position);
  void Pinch();
  bool IsLongTap() const;

  Gesture m_Gesture = Gesture::None;
  Vector3 m_Start;
  Vector3 m_Last;
  Vector3 m_Correction;
  Vector3 m_Momentum;
  float m_FingerDistance = 0;
  double m_PressTime = 0;
  std::optional<double> m_ClickTime;
};

}  // namespace tarvex
