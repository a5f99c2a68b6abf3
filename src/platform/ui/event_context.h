#pragma once

#include <memory>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/reflection/any.h"

namespace tarvex::ui {

class UIObject;

// What a UI listener is told. It is always held by a shared pointer, so that a script may keep it.
class EventContext : public std::enable_shared_from_this<EventContext> {
 public:
  // Keeps a touch event from the sender's ancestors.
  void StopPropagation() { m_Stopped = true; }
  bool IsStopped() const { return m_Stopped; }
  void PreventDefault() { m_Prevented = true; }
  bool IsDefaultPrevented() const { return m_Prevented; }

  // During a touch: sends its moves and its end to `captor`, by default the sender, wherever the finger goes.
  void CaptureTouch(const Ref<UIObject>& captor = {});
  // During a touch: its end will be no click.
  void CancelClick();

  // Whose listener is running, and where the event arose.
  Ref<UIObject> sender;
  Ref<UIObject> initiator;
  Any data;
  // Of a touch event, in stage pixels.
  Vector2 position;
  int touchId = 0;

 private:
  bool m_Stopped = false;
  bool m_Prevented = false;
};

using UIEvent = Event<EventContext&>;

// Raises `event` with one data value, and answers whether a listener prevented the default. What leaves a listener is
// logged.
bool Raise(const UIEvent& event, const Ref<UIObject>& sender = {}, Any data = {});

}  // namespace tarvex::ui
