/*
 * Turns touches into a pressed and a selected state and shows them through the controller "state".
 * The constructor's listeners lead to Press and Click; Click changes the selection through
 * SetSelected, and both paths end in ShowState. Title and icon are kept here and passed on to the
 * children "title" and "icon" where these exist.
 */
#include "platform/ui/widgets/ui_button.h"

#include "platform/ui/text/text_field.h"
#include "platform/ui/widgets/ui_loader.h"

namespace tarvex::ui {

UIButton::UIButton() {
  opaque = true;
  onTouchBegin.Add([this](EventContext& context) {
    // Captured, so that the release comes back here whatever a child's listener does with it.
    context.CaptureTouch();
    Press(true);
  });
  onTouchEnd.Add([this](EventContext&) { Press(false); });
  onClick.Add([this](EventContext&) { Click(); });
}

Ref<UIButton> UIButton::SelectedIn(const UIComponent& group) {
  for (const Ref<UIObject>& child : group.Children()) {
    const Ref<UIButton> button = child.As<UIButton>();
    if (button && button->IsShown() && button->Selected()) return button;
  }
  return {};
}

void UIButton::SetTitle(std::string title) {
  m_Title = std::move(title);
  if (const auto label = GetChild("title").As<TextField>()) label->SetText(m_Title);
}

void UIButton::SetIcon(std::string url) {
  m_Icon = std::move(url);
  if (const auto loader = GetChild("icon").As<UILoader>()) loader->SetUrl(m_Icon);
}

void UIButton::SetSelected(bool selected) {
  // Raises no event: onChanged comes from Click alone, so neither code that selects a button nor a
  // sibling switched off below triggers it.
  if (std::exchange(m_Selected, selected) == selected) return;
  if (const Ref<UIObject> group = Parent(); group && selected && mode == ButtonMode::Radio) {
    // Walks a copy, since a sibling's page change may alter the group's children.
    for (const Ref<UIObject>& sibling : std::vector(group->Children())) {
      const Ref<UIButton> other = sibling.As<UIButton>();
      if (other && other != this && other->mode == ButtonMode::Radio) other->SetSelected(false);
    }
  }
  ShowState();
}

void UIButton::Press(bool down) {
  m_Down = down;
  Invalidate();
  ShowState();
}

void UIButton::Click() {
  // A click on a selected radio button does nothing, so clicking cannot leave its group without a
  // selection.
  if (!changeStateOnClick || mode == ButtonMode::Common || (mode == ButtonMode::Radio && m_Selected)) return;
  SetSelected(!m_Selected);
  Raise(onChanged, this);
}

void UIButton::ShowState() {
  const Ref<Controller> state = GetController("state");
  if (!state) return;
  // Falls through pages that are missing: pressed and selected without a "down" page shows
  // "selected". If "up" is missing too, the page stays.
  int page = m_Down ? state->PageIndex("down") : -1;
  if (page < 0 && m_Selected) page = state->PageIndex("selected");
  if (page < 0) page = state->PageIndex("up");
  if (page >= 0) state->SetSelectedIndex(page);
}

// What the package set before the children were there wins over the children's own.
void UIButton::OnConstructed() {
  const auto label = GetChild("title").As<TextField>();
  const auto icon = GetChild("icon").As<UILoader>();
  // Also copies the child's own text into m_Title when none was set.
  if (label) SetTitle(m_Title.empty() ? label->Text() : m_Title);
  if (icon) SetIcon(m_Icon.empty() ? icon->Url() : m_Icon);
  ShowState();
}

void UIButton::Dismantle() {
  // The base class clears only the touch and click events.
  onChanged.Clear();
  UIComponent::Dismantle();
}

}  // namespace tarvex::ui
