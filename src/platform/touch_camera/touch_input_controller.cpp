/*
 * Reads the input once in each OnUpdate and drives one state, m_Gesture, from which the events
 * follow. The wheel raises a pinch event at once, without touching that state. Two or more fingers
 * go to Pinch; otherwise the mouse button leads through Press, Hold and Release. Handlers run in
 * the middle of these steps and may call Initialize, so the state is set before an event is
 * raised.
 */
#include "platform/touch_camera/touch_input_controller.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/input/input.h"

namespace tarvex {

void TouchInputController::Initialize() {
  m_Gesture = Gesture::None;
  m_Start = m_Last = m_Correction = m_Momentum = {};
  m_FingerDistance = 0;
  m_PressTime = 0;
  m_ClickTime.reset();
}

void TouchInputController::OnUpdate() {
  if (const float notches = Input::MouseScrollDelta().y; notches != 0) {
    OnPinchUpdate(Input::MousePosition(), std::pow(pinchPerWheelNotch, notches));
  }
  int fingers = 0;
  for (const Touch& touch : Input::Touches()) {
    fingers += touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
  }
  if (fingers >= 2) {
    Pinch();
    return;
  }
  // The first finger also drives the mouse, so one pointer covers both.
  const Vector3 position = Input::MousePosition();
  if (Input::GetMouseButtonDown(0)) {
    Press(position);
  } else if (Input::GetMouseButton(0)) {
    Hold(position);
  } else if (Input::GetMouseButtonUp(0) || m_Gesture != Gesture::None) {
    // Also ends a gesture whose button-up went by unseen, for instance while two fingers were
    // still counted.
    Release(position);
  }
}

void TouchInputController::Press(const Vector3& position) {
  m_Gesture = Gesture::Press;
  m_Start = m_Last = position;
  m_Correction = m_Momentum = {};
  m_PressTime = Clock::UnscaledTime();
}

void TouchInputController::Hold(const Vector3& position) {
  // The button may already be down when the component is enabled or after Initialize; the press
  // then begins here.
  if (m_Gesture == Gesture::None) Press(position);
  if (m_Gesture == Gesture::Pinch) return;  // Lifting one of two fingers ends nothing until the last is up.
  if (const float seconds = Clock::UnscaledDeltaTime(); seconds > 0) {
    // A running average in which each frame counts half: a finger that stops lets 800 fall to 400,
    // then 200. Frames of no length are left out, as they would divide by 0.
    m_Momentum = (m_Momentum + (position - m_Last) / seconds) * 0.5f;
  }
  m_Last = position;
  if (m_Gesture == Gesture::Press) {
    if (glm::distance(position, m_Start) <= dragThreshold) return;
    m_Gesture = Gesture::Drag;
    m_Correction = position - m_Start;
    // Events pass references, so a copy keeps the value steady if a handler calls Initialize.
    const Vector3 start = m_Start;
    OnDragStart(start, IsLongTap());
    if (m_Gesture != Gesture::Drag) return;  // A handler started afresh.
  }
  const Vector3 start = m_Start, correction = m_Correction;
  OnDragUpdate(start, position, correction);
}

// The gesture is closed first, so IsDragging is already false for the handlers of OnDragStop. The
// end of a pinch raises nothing.
void TouchInputController::Release(const Vector3& position) {
  const Gesture gesture = std::exchange(m_Gesture, Gesture::None);
  if (gesture == Gesture::Drag) {
    const Vector3 momentum = m_Momentum;
    OnDragStop(position, momentum);
  } else if (gesture == Gesture::Press) {
    const double now = Clock::UnscaledTime();
    const bool long_tap = now - m_PressTime >= longTapSeconds;
    const bool double_click = m_ClickTime && now - *m_ClickTime <= doubleClickSeconds;
    // A third click starts a new pair.
    if (double_click) {
      m_ClickTime.reset();
    } else {
      m_ClickTime = now;
    }
    OnInputClick(position, double_click, long_tap);
  }
}

void TouchInputController::Pinch() {
  const Touch first = Input::GetTouch(0);
  const Touch second = Input::GetTouch(1);
  const float distance = glm::distance(first.position, second.position);
  const Vector3 center(0.5f * (first.position + second.position), 0);
  if (m_Gesture == Gesture::Drag) {
    m_Gesture = Gesture::Pinch;
    // No momentum is passed on, so a drag that turns into a pinch leaves no glide.
    OnDragStop(m_Last, Vector3());
  }
  if (std::exchange(m_Gesture, Gesture::Pinch) != Gesture::Pinch || m_FingerDistance <= 0) {
    m_FingerDistance = distance;
    return;
  }
  const float factor = distance / m_FingerDistance;
  m_FingerDistance = distance;
  // A distance of 0 is stored but not reported; the next frame then only measures, instead of
  // dividing by it.
  if (distance > 0) OnPinchUpdate(center, factor);
}

bool TouchInputController::IsLongTap() const { return Clock::UnscaledTime() - m_PressTime >= longTapSeconds; }

}  // namespace tarvex
