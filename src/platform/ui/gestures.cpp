/*
 * Follows one touch at a time on a host and raises onAction once it amounts to a gesture. The base
 * class keeps a copy of the starting event in m_Press, and subclasses judge the touch in Begin,
 * Move and End. Recognise closes the press, so a touch yields at most one action.
 */
#include "platform/ui/gestures.h"

#include <cmath>

#include "platform/ui/ui_timers.h"

namespace tarvex::ui {

Gesture::Gesture(const Ref<UIObject>& host) {
  host->onTouchBegin.Add(Bind(this, &Gesture::OnTouchBegin));
  host->onTouchMove.Add(Bind(this, &Gesture::OnTouchMove));
  host->onTouchEnd.Add(Bind(this, &Gesture::OnTouchEnd));
}

void Gesture::OnTouchBegin(EventContext& context) {
  if (m_Press) return;
  context.CaptureTouch();
  m_Press = context;
  Begin();
}

void Gesture::OnTouchMove(EventContext& context) {
  if (m_Press && m_Press->touchId == context.touchId) Move(context);
}

void Gesture::OnTouchEnd(EventContext& context) {
  if (!m_Press || m_Press->touchId != context.touchId) return;
  m_Press.reset();
  End();
}

Vector2 Gesture::Travel(const EventContext& context) const {
  // Measured in the sender's own units: 100 stage pixels on a host scaled by 2 are 50.
  return context.sender->GlobalToLocal(context.position) - context.sender->GlobalToLocal(m_Press->position);
}

void Gesture::Recognise(Any data) {
  // Emptied before listeners run; the touch's later moves and end are then ignored.
  std::optional<EventContext> press = std::exchange(m_Press, std::nullopt);
  if (!press || !press->sender) return;
  press->CancelClick();
  Raise(onAction, press->sender, std::move(data));
}

void LongPressGesture::Begin() { UITimers::Add(seconds, 1, Bind(this, &LongPressGesture::Fire)); }
void LongPressGesture::End() { UITimers::Remove(Bind(this, &LongPressGesture::Fire)); }

void LongPressGesture::Move(EventContext& context) {
  // m_Press stays set, so returning within the radius does not restart the timer.
  if (glm::length(Travel(context)) > radius) End();
}

void SwipeGesture::Move(EventContext& context) {
  const Vector2 travel = Travel(context);
  // The longer axis wins and x wins ties: (-40, 30) becomes (-1, 0).
  const int axis = std::abs(travel.x) >= std::abs(travel.y) ? 0 : 1;
  if (std::abs(travel[axis]) < distance) return;
  Vector2 direction;
  direction[axis] = travel[axis] > 0 ? 1 : -1;
  Recognise(direction);
}

}  // namespace tarvex::ui
