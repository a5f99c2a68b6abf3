/*
 * Moves the two corners apart vertically by one common offset, min down and max up, and leaves
 * both x values alone.
 */
#include "world/boundary_offset.h"

#include "platform/ui/stage.h"
#include "presentation/ui/ui_manager.h"

namespace tarvex::world {

void ApplyBoundaryOffset(Vector2& min, Vector2& max) {
  const float height = ui::UIRoot::Instance().Height();
  const float offset = (height - height) / 55 * (1 - presentation::UIManager::UIScale) * 0.5f;
  min.y -= offset;
  max.y += offset;
}

}  // namespace tarvex::world
