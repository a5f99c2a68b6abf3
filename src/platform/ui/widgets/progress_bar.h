#pragma once

#include "platform/ui/ui_component.h"

namespace tarvex::ui {

// A component whose child "bar" is as wide as the value's share of the maximum; in the package the child has its full
// width. A text field "title", when there is one, shows the percentage.
class ProgressBar final : public UIComponent {
 public:
  float Value() const { return m_Value; }
  void SetValue(float value);
  float Max() const { return m_Max; }
  void SetMax(float max);

 private:
  void ShowValue();
  void OnConstructed() override;
  void OnResized(const Vector2&) override { ShowValue(); }

  Ref<UIObject> m_Bar;
  // How much narrower the full bar is than the component.
  float m_Margin = 0;
  float m_Value = 0;
  float m_Max = 100;
};

}  // namespace tarvex::ui
