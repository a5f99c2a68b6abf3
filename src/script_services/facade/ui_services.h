#pragma once

#include "script_services/facade/topic.h"

namespace tarvex::ui {
class UIComponent;
}

namespace tarvex::services {

// What scripts need of the UI beyond the toolkit's own binding.
struct UIServices {
  static void Describe(TypeRegistry& types, FacadeBuilder& facade);

  // The root's size, in whole units of width and at most 2400.
  static void SetViewSize(ui::UIComponent& component);
  // Makes the component a hidden, untouchable frame of the safe zone, for others to be anchored to.
  static void SetAnchorsPointSize(ui::UIComponent& component);
};

}  // namespace tarvex::services
