#pragma once

#include "platform/core/event.h"
#include "platform/core/math.h"

namespace tarvex {

// World-space lines for development tools. The game's picture never shows them; a tool that wants them subscribes.
struct DebugLine {
  static Event<const DebugLine&>& Drawn() {
    static Event<const DebugLine&> event;
    return event;
  }

  Vector3 start;
  Vector3 end;
  Color color;
  float seconds = 0;
};

}  // namespace tarvex
