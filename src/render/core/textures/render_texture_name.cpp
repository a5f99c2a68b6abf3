/*
 * Writes a variant's scale into its texture name in millionths, and treats variants of one
 * collection as equal when their scales nearly match.
 */
#include "render/core/textures/render_texture_name.h"

#include "platform/core/format.h"

namespace tarvex::render {

std::string HRenderTextureNameVariant::ToString() const {
  return Format("{0}_{1}_{2}", CollectionName.Name(), RoundToInt(Scale.x * 1e6f), RoundToInt(Scale.y * 1e6f));
}

bool HRenderTextureNameVariant::operator==(const HRenderTextureNameVariant& other) const {
  return CollectionName == other.CollectionName && IsSameScale(Scale, other.Scale);
}

}  // namespace tarvex::render
