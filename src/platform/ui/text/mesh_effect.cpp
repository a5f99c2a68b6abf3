/*
 * Expands a text's quads into a triangle list and lets an effect ask the WorldText on its object
 * to rebuild its mesh.
 */
#include "platform/ui/text/mesh_effect.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/text/world_text.h"

namespace tarvex {

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(m_Vertices.size() / 4 * 6);
  // Vertices after the last full four are left out.
  for (std::size_t quad = 0; quad + 3 < m_Vertices.size(); quad += 4) {
    for (const std::size_t corner : {0u, 1u, 2u, 2u, 3u, 0u}) stream.push_back(m_Vertices[quad + corner]);
  }
}

void BaseMeshEffect::SetVerticesDirty() {
  if (const Ref<WorldText> text = GetSceneObject().GetComponent<WorldText>()) text->SetVerticesDirty();
}

}  // namespace tarvex
