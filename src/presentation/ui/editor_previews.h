#pragma once

#include <string>

#include "platform/scene/component.h"

// Components that only an editor uses. They are here so that scenes which carry them load.
namespace tarvex::presentation {

class UIToolkitNodePreview final : public Component {};
class UIToolkitPanelPreview final : public Component {};

class UIToolkitPanelTransitionGroup final : public Component {
 public:
  struct UIToolkitPanelTransitionItem {
    std::string m_path;
    int m_times = 0;
    float m_delay = 0;
    bool m_reverse = false;
  };
};

}  // namespace tarvex::presentation
