#pragma once

#include <string>

#include "platform/core/event.h"

namespace tarvex::boot {

// Raised, with the reason, when the start cannot go on without the player, or not at all. An unattended run ends on it.
inline Event<const std::string&>& StartUpStalled() {
  static Event<const std::string&> event;
  return event;
}

}  // namespace tarvex::boot
