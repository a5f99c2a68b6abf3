#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_object.h"

namespace tarvex::ui {

class FontFace;

// How a run of characters differs from its field's format.
struct RunStyle {
  std::optional<Color> color;
  std::optional<float> size;
  bool bold = false;
  bool italic = false;
};

// A text, cut into runs of one style. A run with a picture stands for that picture alone.
struct TextRun {
  struct Picture {
    std::string url;
    std::optional<float> width, height;
  };

  std::u32string characters;
  RunStyle style;
  std::optional<Picture> picture;
};

// Understands <b>, <i>, <font color size>, <br>, <img src width height> and character entities. Anything else stays as
// it was written.
std::vector<TextRun> ParseMarkup(std::string_view markup);

struct TextLayout {
  struct Options {
    float fontSize = 0;
    // Lines wrap at this width when it is set.
    std::optional<float> wrapWidth;
    float letterSpacing = 0;
    float lineSpacing = 0;
    bool fillWrappedLines = false;
    bool keepLeadingBlanks = false;
  };
  // A character or a picture. `position` is its left end on the baseline, before the line is aligned.
  struct Item {
    char32_t character = 0;
    std::size_t run = 0;
    std::size_t line = 0;
    Vector2 position;
    float advance = 0;
    float ascent = 0;
    float descent = 0;
  };

  // `picture_sizes` has one entry for each run with a picture.
  void Compute(const std::vector<TextRun>& runs, const std::vector<Vector2>& picture_sizes, FontFace& face,
               const Options& options);

  std::vector<Item> items;
  std::vector<float> lineWidths;
  Vector2 size;

 private:
  void Measure(const std::vector<TextRun>& runs, const std::vector<Vector2>& picture_sizes, FontFace& face,
               float font_size);
  void PlaceLine(std::span<Item> line, bool wrapped, const Options& options);
};

}  // namespace tarvex::ui
