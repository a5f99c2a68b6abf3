#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/ui/ui_component.h"

namespace tarvex::ui {

// A scene component that shows one component of a package for as long as it lives and is enabled. The view lies behind
// the root, in UI units, and its origin is the screen's corner however the root is placed.
class UIPanel final : public Component {
 public:
  // Made on first use, or in the first frame when both names are set. Throws when the package lacks the component.
  Ref<UIComponent> View();

  std::string packageName;
  std::string componentName;
  // Gives the view the screen's width and centres it vertically, when it is made and whenever the screen changes.
  bool fitWidthAndCenter = false;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;
  void OnDestroy() override;
  void Fit();

  Ref<UIComponent> m_Holder;
  Ref<UIComponent> m_View;
  bool m_Tried = false;
};

}  // namespace tarvex::ui
