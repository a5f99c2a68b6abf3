#pragma once

#include "platform/ui/text/mesh_effect.h"

namespace tarvex::presentation {

// Letter spacing for the built-in text on the same object: each character after the first of a line moves right by
// `_textSpacing` units for every character before it in that line. Lines are counted in UTF-16 units of the text, as
// the text's mesh has one quad to a character. Main thread, inside the text's mesh rebuild.
class TextSpacingCustom final : public BaseMeshEffect {
 public:
  // The range of one line in the stream of six vertices to a character.
  class Line {
   public:
    Line(int start_vertex_index, int length)
        : _startVertexIndex(start_vertex_index),
          _endVertexIndex(start_vertex_index + length * 6 - 1),
          _vertexCount(length * 6) {}

    int StartVertexIndex() const { return _startVertexIndex; }
    int EndVertexIndex() const { return _endVertexIndex; }
    int VertexCount() const { return _vertexCount; }

   private:
    int _startVertexIndex;
    int _endVertexIndex;
    int _vertexCount;
  };

  float TextSpacing() const { return _textSpacing; }
  void SetTextSpacing(float spacing);

  void ModifyMesh(VertexHelper& helper) override;

  float _textSpacing = 1;
};

}  // namespace tarvex::presentation
