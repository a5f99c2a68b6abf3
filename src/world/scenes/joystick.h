#pragma once

#include <memory>

#include "platform/core/event.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_component.h"
#include "platform/ui/widgets/ui_button.h"

namespace tarvex::world {

// The on-screen stick: touches on a view become a direction in degrees. The view holds the knob "joystick" (a button
// with the pointer "thumb"), the touch area "joystick_touch", the base ring "joystick_center" and the arrow "joyIcon".
// The knob shows where the finger lands, follows it within `radius`, and goes back to its rest place 0.3 s after the
// finger lifts. Main thread only. The module keeps itself alive while its view lives.
class JoystickModule : public std::enable_shared_from_this<JoystickModule> {
 public:
  // Throws when the view or one of its children is missing.
  static std::shared_ptr<JoystickModule> Create(const Ref<ui::UIComponent>& view);
  JoystickModule(const JoystickModule&) = delete;
  ~JoystickModule();

  // Starts a drag as a touch on the touch area would, capturing the touch.
  void Trigger(ui::EventContext& context);
  void SetJoystickCenterState(bool visible);
  float radius = 100;

  // Raised with the direction (float degrees, -180 to 180, 0 to the right, 90 down the view) on each move of a drag.
  ui::UIEvent onMove;
  // Raised without data when the finger lifts.
  ui::UIEvent onEnd;

  float _InitX = 0;
  float _InitY = 0;
  float _startStageX = 0;
  float _startStageY = 0;
  Ref<ui::UIComponent> _mainView;
  Ref<ui::UIButton> _button;
  Ref<ui::UIObject> _touchArea;
  Ref<ui::UIObject> _thumb;
  Ref<ui::UIObject> _center;
  Ref<ui::UIObject> _joyIcon;
  bool _beginFlag = false;

 private:
  JoystickModule() = default;
  void OnTouchBegin(ui::EventContext& context);
  void OnTouchMove(ui::EventContext& context);
  void OnTouchEnd(ui::EventContext& context);
  void Return();

  Action m_Return;
};

// The scene component that scripts hand the view to. It passes each direction of its stick to every subscriber of
// OnJoyStickMoveDelegate, as 0 while the session's joystick switch is off, and 0 when the finger lifts.
class JoystickMain final : public Component {
 public:
  using DelegateJoyStickMove = Callback<void(float)>;

  // Builds a new stick on the view; an earlier one keeps working on its own view.
  void SetData(const Ref<ui::UIComponent>& view);

  // Movers add and remove themselves here.
  static inline Event<float> OnJoyStickMoveDelegate;
  std::shared_ptr<JoystickModule> _joystick;

 private:
  void OnMove(ui::EventContext& context);
  void OnEnd(ui::EventContext& context);
};

void DescribeJoystick(TypeRegistry& types);

}  // namespace tarvex::world
