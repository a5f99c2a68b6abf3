/*
 * Spreads the characters of a finished text mesh by splitting the text at its line breaks and
 * moving vertices by their place in the line. A new spacing marks the mesh dirty, and the change
 * shows once the rebuild calls ModifyMesh.
 */
#include "presentation/ui/text_spacing_custom.h"

#include <string_view>
#include <vector>

#include "platform/core/engine_log.h"
#include "platform/core/text.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text/world_text.h"

namespace tarvex::presentation {

void TextSpacingCustom::SetTextSpacing(float spacing) {
  _textSpacing = spacing;
  SetVerticesDirty();
}

void TextSpacingCustom::ModifyMesh(VertexHelper& helper) {
  if (!IsActiveAndEnabled() || helper.currentVertCount() == 0) return;
  const Ref<WorldText> text = GetSceneObject().GetComponent<WorldText>();
  if (!text) {
    EngineLog::Error("Missing Text component");
    return;
  }

  std::vector<UIVertex> stream;
  helper.GetUIVertexStream(stream);
  std::vector<std::string_view> pieces;
  for (std::string_view rest = text->text;;) {
    const std::size_t end = rest.find('\n');
    pieces.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }

  // Each line but the last has its line break's quad too; the first has one even when it is the only line.
  std::vector<Line> lines;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto characters = static_cast<int>(Utf16Length(pieces[i]));
    const bool last = i + 1 == pieces.size() && i > 0;
    // For "AB\nCD" the first line gets 3 quads, vertices 0 to 17, and the second gets 2, vertices
    // 18 to 29.
    const int start = i == 0 ? 0 : lines.back().EndVertexIndex() + 1;
    lines.emplace_back(start, last ? characters : characters + 1);
  }

  const auto length = static_cast<int>(stream.size());
  for (const Line& line : lines) {
    for (int k = line.StartVertexIndex() + 6; k <= line.EndVertexIndex(); ++k) {
      // The text can count more characters than the mesh has quads, so indices past the stream are
      // skipped.
      if (k < 0 || k >= length) continue;
      UIVertex& vertex = stream[static_cast<std::size_t>(k)];
      vertex.position += Vector3(_textSpacing * static_cast<float>((k - line.StartVertexIndex()) / 6), 0, 0);
      // A quad's six stream vertices are two triangles that share two corners, so 3 and 5 repeat
      // ones already written. Stream vertex 28 is quad 4, corner 4, and goes to mesh vertex 19.
      const int quad = k / 6, corner = k % 6;
      if (corner <= 2) helper.SetUIVertex(vertex, quad * 4 + corner);
      if (corner == 4) helper.SetUIVertex(vertex, quad * 4 + 3);
    }
  }
}

}  // namespace tarvex::presentation
