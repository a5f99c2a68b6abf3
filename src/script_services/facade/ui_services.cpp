#include "platform/reflection/describe.h"
#include "platform/ui/stage.h"
#include "presentation/ui/ui_manager.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::services {
namespace {

constexpr float kMaxViewWidth = 2400;

}  // namespace

void UIServices::SetViewSize(ui::UIComponent& component) {
  const Vector2 root = ui::UIRoot::Instance().Size();
  component.SetSize({std::trunc(std::min(root.x, kMaxViewWidth)), root.y});
}

void UIServices::SetAnchorsPointSize(ui::UIComponent& component) {
  const Vector2 root = ui::UIRoot::Instance().Size();
  component.SetSize({std::min({root.x, presentation::UIManager::SafetyZone(), kMaxViewWidth}), root.y});
  component.Center();
  component.SetVisible(false);
  component.SetTouchable(false);
}

void UIServices::Describe(TypeRegistry&, FacadeBuilder& facade) {
  facade.StaticMethod("SetViewSize", &SetViewSize).StaticMethod("SetAnchorsPointSize", &SetAnchorsPointSize);
}

}  // namespace tarvex::services
