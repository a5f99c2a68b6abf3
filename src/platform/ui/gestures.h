#pragma once

#include "platform/ui/ui_object.h"

// Gestures watch the touches of a host object, from their making until they or the host are destroyed. One that is
// recognised cancels the touch's click.
namespace tarvex::ui {

class Gesture : public Object {
 public:
  // Its sender is the host.
  UIEvent onAction;

 protected:
  explicit Gesture(const Ref<UIObject>& host);

  virtual void Begin() {}
  virtual void Move(EventContext& /*context*/) {}
  virtual void End() {}
  // Of the finger since its press, in the host's units.
  Vector2 Travel(const EventContext& context) const;
  void Recognise(Any data = {});
  void Dismantle() override { onAction.Clear(); }

 private:
  void OnTouchBegin(EventContext& context);
  void OnTouchMove(EventContext& context);
  void OnTouchEnd(EventContext& context);

  // The press that is being watched. Only then does the gesture hold its host, whose listeners hold the gesture.
  std::optional<EventContext> m_Press;
};

// A finger that rests on the host.
class LongPressGesture final : public Gesture {
 public:
  explicit LongPressGesture(const Ref<UIObject>& host) : Gesture(host) {}

  float seconds = 0.6f;
  // How far the finger may stray.
  float radius = 20;

 private:
  void Begin() override;
  void Move(EventContext& context) override;
  void End() override;
  void Fire() { Recognise(); }
};

// A finger that travels across the host. The action's data is the direction, as a unit vector along the main axis.
class SwipeGesture final : public Gesture {
 public:
  explicit SwipeGesture(const Ref<UIObject>& host) : Gesture(host) {}

  float distance = 80;

 private:
  void Move(EventContext& context) override;
};

}  // namespace tarvex::ui
