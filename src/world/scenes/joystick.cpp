/*
 * Turns touches on a view into a direction and hands it to movers. Create looks up the child
 * widgets and hooks the touch listeners; a touch then sets the drag's origin, moves are measured
 * from that origin and raise onMove, and the lift raises onEnd and starts a one-shot timer that
 * puts the stick back at rest. JoystickMain listens to both events and forwards plain numbers
 * through a static event that its instances share. The handlers are linked by the stored origin,
 * rest place and timer action, so a move is meaningful only after a begin.
 */
#include "world/scenes/joystick.h"

#include <cmath>
#include <numbers>

#include "platform/core/engine_log.h"
#include "platform/reflection/describe.h"
#include "platform/ui/event_context.h"
#include "platform/ui/ui_timers.h"
#include "script_host/session/global_data_mgr.h"

namespace tarvex::world {
namespace {

constexpr float kDegrees = 180 / std::numbers::pi_v<float>;
constexpr float kReturnSeconds = 0.3f;

}  // namespace

std::shared_ptr<JoystickModule> JoystickModule::Create(const Ref<ui::UIComponent>& view) {
  if (!view) throw MissingReferenceError("JoystickModule needs a view");
  std::shared_ptr<JoystickModule> module(new JoystickModule());
  module->_mainView = view;
  module->_button = view->RequireChild<ui::UIButton>("joystick");
  module->_button->changeStateOnClick = false;
  module->_touchArea = view->RequireChild("joystick_touch");
  module->_thumb = module->_button->RequireChild("thumb");
  module->_center = view->RequireChild("joystick_center");
  module->_joyIcon = view->RequireChild("joyIcon");
  // The rest place is read once, here. Return goes back to it and OnTouchBegin measures the
  // thumb's first angle from it, so a later change of layout is not picked up.
  module->_InitX = module->_center->X();
  module->_InitY = module->_center->Y();
  // The touch area's listeners own the module, so that it lives as long as the view.
  module->_touchArea->onTouchBegin.Add({CallbackId::Of(module.get(), &JoystickModule::OnTouchBegin),
                                        [module](ui::EventContext& context) { module->OnTouchBegin(context); }});
  module->_touchArea->onTouchMove.Add({CallbackId::Of(module.get(), &JoystickModule::OnTouchMove),
                                       [module](ui::EventContext& context) { module->OnTouchMove(context); }});
  module->_touchArea->onTouchEnd.Add({CallbackId::Of(module.get(), &JoystickModule::OnTouchEnd),
                                      [module](ui::EventContext& context) { module->OnTouchEnd(context); }});
  // Built once and kept, so that the action OnTouchBegin removes is the one OnTouchEnd added.
  module->m_Return = Bind(module, &JoystickModule::Return);
  return module;
}

JoystickModule::~JoystickModule() = default;

void JoystickModule::Trigger(ui::EventContext& context) { OnTouchBegin(context); }

void JoystickModule::SetJoystickCenterState(bool visible) { _center->SetVisible(visible); }

void JoystickModule::OnTouchBegin(ui::EventContext& context) {
  _beginFlag = true;
  // A return still pending from the last drag would otherwise pull the knob back to rest in the
  // middle of this one.
  ui::UITimers::Remove(m_Return);
  const Vector2 local = _mainView->GlobalToLocal(context.position);
  _button->SetSelected(true);
  _button->SetVisible(true);
  _center->SetVisible(true);

  // The origin is held between 0 and the touch area's width across, and between the touch area's
  // top and the view's height down. With a width of 400, a touch at x 450 starts the drag at 400.
  float bx = local.x;
  if (local.x < 0) {
    bx = 0;
  } else if (local.x > _touchArea->Width()) {
    bx = _touchArea->Width();
  }
  float by = local.y;
  if (local.y > _mainView->Height()) {
    by = _mainView->Height();
  } else if (local.y < _touchArea->Y()) {
    by = _touchArea->Y();
  }
  _startStageX = bx;
  _startStageY = by;
  _center->SetAlpha(1);
  _joyIcon->SetVisible(true);
  _center->SetPosition({bx, by});
  _button->SetPosition({bx, by});
  _thumb->SetRotation(std::atan2(by - _InitY, bx - _InitX) * kDegrees + 90);
  context.CaptureTouch(_touchArea);
}

void JoystickModule::OnTouchMove(ui::EventContext& context) {
  const Vector2 local = _mainView->GlobalToLocal(context.position);
  float dx = local.x - _startStageX;
  float dy = local.y - _startStageY;
  const float angle = std::atan2(dy, dx);
  float degrees = angle * kDegrees;
  if (degrees <= -180) degrees += 360;  // straight left is 180, never -180
  _thumb->SetRotation(degrees + 90);
  _joyIcon->SetRotation(degrees + 90);
  // mx and my are the offset at full radius in the finger's direction, so putting them in for dx
  // and dy shortens the offset without turning it. With radius 100, an offset of (300, 400)
  // becomes (60, 80), while (30, 40) stays.
  const float mx = radius * std::cos(angle);
  const float my = radius * std::sin(angle);
  if (std::abs(dx) > std::abs(mx)) dx = mx;
  if (std::abs(dy) > std::abs(my)) dy = my;
  _button->SetPosition({std::max(_startStageX + dx, 0.0f), std::min(_startStageY + dy, _mainView->Height())});
  ui::Raise(onMove, {}, degrees);
}

void JoystickModule::OnTouchEnd(ui::EventContext&) {
  if (_beginFlag) {
    _thumb->SetRotation(_thumb->Rotation() + 180);
    _center->SetVisible(false);
    _joyIcon->SetVisible(false);
    _button->SetVisible(false);
    _beginFlag = false;
  }
  // Outside the check above, so the timer and onEnd also run for an end without a begin. Return
  // later shows the knob and the ring again, but not the arrow.
  ui::UITimers::Add(kReturnSeconds, 1, m_Return);
  ui::Raise(onEnd);
}

void JoystickModule::Return() {
  if (!_mainView) return;
  _button->SetSelected(false);
  _button->SetVisible(true);
  _thumb->SetRotation(0);
  _center->SetVisible(true);
  _center->SetAlpha(0.7f);
  _center->SetPosition({_InitX, _InitY});
  _button->SetPosition({_InitX, _InitY});
}

void JoystickMain::SetData(const Ref<ui::UIComponent>& view) {
  _joystick = JoystickModule::Create(view);
  _joystick->onMove.Add(Bind(this, &JoystickMain::OnMove));
  _joystick->onEnd.Add(Bind(this, &JoystickMain::OnEnd));
}

void JoystickMain::OnMove(ui::EventContext& context) {
  // Reads the float that OnTouchMove raised, so the two types must stay the same. With the switch
  // off, subscribers are still called, with 0.
  const float degrees = host::GlobalDataMgr::IsJoystickCanMove ? context.data.As<float>() : 0.0f;
  if (!OnJoyStickMoveDelegate) {
    EngineLog::Warning("JoystickMain OnJoyStickMoveDelegate未注册事件!");
    return;
  }
  OnJoyStickMoveDelegate(degrees);
}

void JoystickMain::OnEnd(ui::EventContext&) {
  if (OnJoyStickMoveDelegate) OnJoyStickMoveDelegate(0);
}

void DescribeJoystick(TypeRegistry& types) {
  types.Class<JoystickModule>("Tarvex.Joystick.JoystickModule")
      .ConstructedBy(&JoystickModule::Create)
      .Field("radius", &JoystickModule::radius)
      .Field("_InitX", &JoystickModule::_InitX)
      .Field("_InitY", &JoystickModule::_InitY)
      .Field("_startStageX", &JoystickModule::_startStageX)
      .Field("_startStageY", &JoystickModule::_startStageY)
      .Field("_beginFlag", &JoystickModule::_beginFlag)
      .Method("Trigger", &JoystickModule::Trigger)
      .Method("SetJoystickCenterState", &JoystickModule::SetJoystickCenterState)
      .Event("onMove", &JoystickModule::onMove)
      .Event("onEnd", &JoystickModule::onEnd);
  types.Class<JoystickMain, Component>("Tarvex.Joystick.JoystickMain")
      .Field("_joystick", &JoystickMain::_joystick)
      .Method("SetData", &JoystickMain::SetData)
      .StaticEvent("OnJoyStickMoveDelegate", &JoystickMain::OnJoyStickMoveDelegate);
}

}  // namespace tarvex::world
