#pragma once

#include "platform/core/math.h"

namespace tarvex::world {

// Widens the vertical range of a camera boundary for the UI's scale, in place. Both heights that it weighs are the UI
// root's own, so the offset is zero and the corners come back as they went in; callers have always relied on that.
void ApplyBoundaryOffset(Vector2& min, Vector2& max);

}  // namespace tarvex::world
