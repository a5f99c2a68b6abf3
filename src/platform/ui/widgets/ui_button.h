#pragma once

#include <string>

#include "platform/ui/ui_component.h"

namespace tarvex::ui {

// A click toggles a Check button. It selects a Radio button, which deselects the radio buttons beside it.
enum class ButtonMode { Common, Check, Radio };

// A component that answers to presses. It uses these when it has them: the text field "title", the loader "icon", and
// the controller "state" with the pages "up", "down" and "selected".
class UIButton final : public UIComponent {
 public:
  UIButton();

  // The first child of `group` that is a shown, selected button; empty when there is none.
  static Ref<UIButton> SelectedIn(const UIComponent& group);

  const std::string& Title() const { return m_Title; }
  void SetTitle(std::string title);
  const std::string& Icon() const { return m_Icon; }
  void SetIcon(std::string url);
  bool Selected() const { return m_Selected; }
  void SetSelected(bool selected);

  ButtonMode mode = ButtonMode::Common;
  bool changeStateOnClick = true;
  // The button's scale while it is held down.
  float pressScale = 0.96f;
  // A click changed Selected.
  UIEvent onChanged;

 private:
  void Press(bool down);
  void Click();
  void ShowState();
  void OnConstructed() override;
  void Dismantle() override;
  float Emphasis() const override { return m_Down ? pressScale : 1; }

  std::string m_Title;
  std::string m_Icon;
  bool m_Selected = false;
  bool m_Down = false;
};

}  // namespace tarvex::ui
