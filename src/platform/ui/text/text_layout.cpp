/*
 * Turns runs of styled characters and pictures into items placed on lines. Compute first has
 * Measure make one item for each character or picture, then cuts the items greedily into lines
 * with Fitting and hands each line to PlaceLine, which sets positions and grows `size` and
 * `lineWidths`. The lines are spans into `items`, so that vector must not grow or shrink once
 * Measure is done.
 */
#include "platform/ui/text/text_layout.h"

#include <algorithm>
#include <span>

#include "platform/ui/text/glyph_atlas.h"

namespace tarvex::ui {
namespace {

using Item = TextLayout::Item;

constexpr char32_t kPicture = U'\ufffc';
constexpr std::u32string_view kNeverFirst = U"，。、；：？！）》」』】”’…,.;:?!)]%";
constexpr std::u32string_view kNeverLast = U"（《「『【“‘([";
// A field that was sized to its text must not wrap it over a rounding error.
constexpr float kWidthSlack = 0.01f;

bool IsBlank(char32_t character) { return character == U' ' || character == U'\t'; }
// Chinese and Japanese characters, and pictures, are words by themselves.
bool StandsAlone(char32_t character) { return character >= 0x2e80 && !(character >= 0xac00 && character <= 0xd7af); }

// Among blanks the one break is before the first: "a  b" may break after "a", never between the
// blanks or before "b". The blanks thus lead the next line, where Compute can drop them.
bool MayBreakBetween(char32_t before, char32_t after) {
  if (IsBlank(before) || IsBlank(after)) return IsBlank(after) && !IsBlank(before);
  if (kNeverFirst.find(after) != kNeverFirst.npos || kNeverLast.find(before) != kNeverLast.npos) return false;
  return before == U'-' || StandsAlone(before) || StandsAlone(after);
}

// How many of `items` go on one line: at least one, and none beyond a line feed.
std::size_t Fitting(std::span<const Item> items, const TextLayout::Options& options) {
  std::size_t last_break = 0;
  float x = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const char32_t character = items[i].character;
    if (character == U'\n') return i + 1;
    if (i > 0 && MayBreakBetween(items[i - 1].character, character)) last_break = i;
    // With a width of 100 and three items of 40, the third would end at 120, so the line ends at
    // the last break, or before that item if there was none. Blanks may hang over the edge.
    // Testing `i > 0` keeps one item on the line even when it is too wide; without it Compute
    // would never finish.
    if (i > 0 && options.wrapWidth && !IsBlank(character) && x + items[i].advance > *options.wrapWidth + kWidthSlack) {
      return last_break > 0 ? last_break : i;
    }
    x += items[i].advance + options.letterSpacing;
  }
  return items.size();
}

}  // namespace

void TextLayout::Compute(const std::vector<TextRun>& runs, const std::vector<Vector2>& picture_sizes, FontFace& face,
                         const Options& options) {
  Measure(runs, picture_sizes, face, options.fontSize);
  lineWidths.clear();
  size = {};
  std::span<Item> rest = items;
  while (!rest.empty()) {
    const std::span<Item> line = rest.first(Fitting(rest, options));
    rest = rest.subspan(line.size());
    const bool wrapped = !rest.empty() && line.back().character != U'\n';
    PlaceLine(line, wrapped, options);
    while (wrapped && !options.keepLeadingBlanks && !rest.empty() && IsBlank(rest.front().character)) {
      rest = rest.subspan(1);
    }
  }
}

void TextLayout::Measure(const std::vector<TextRun>& runs, const std::vector<Vector2>& picture_sizes, FontFace& face,
                         float font_size) {
  items.clear();
  auto picture_size = picture_sizes.begin();
  for (std::size_t run = 0; run < runs.size(); ++run) {
    const float em = runs[run].style.size.value_or(font_size);
    if (runs[run].picture) {
      // Centred on the middle of a Chinese character.
      const Vector2 box = *picture_size++;
      const float ascent = box.y / 2 + 0.35f * em;
      items.push_back({kPicture, run, 0, {}, box.x, ascent, box.y - ascent});
    }
    for (const char32_t character : runs[run].characters) {
      // A line feed has no width, but it keeps the font's ascent and descent, which give an empty
      // line its height.
      const float advance = character == U'\t' ? 4 * face.Find(U' ').advance
                            : character < U' ' ? 0
                                               : face.Find(character).advance;
      items.push_back({character, run, 0, {}, advance * em, face.Ascent() * em, face.Descent() * em});
    }
  }
}

void TextLayout::PlaceLine(std::span<Item> line, bool wrapped, const Options& options) {
  const std::size_t letters = line.size() - (line.back().character == U'\n');
  float width = 0, ascent = 0, descent = 0;
  for (const Item& item : line) {
    width += item.advance;
    ascent = std::max(ascent, item.ascent);
    descent = std::max(descent, item.descent);
  }
  const float gaps = letters > 1 ? static_cast<float>(letters - 1) : 0;
  float spacing = options.letterSpacing;
  if (wrapped && options.fillWrappedLines && gaps > 0) {
    // Ten letters that are 91 wide in a width of 100 miss 9, so each of the 9 gaps grows by 1.
    // `wrapWidth` is set here, since a line only wraps when it is.
    const float missing = *options.wrapWidth - width - gaps * spacing;
    if (missing > 0 && missing < options.fontSize) spacing += missing / gaps;
  }

  if (!lineWidths.empty()) size.y += options.lineSpacing;
  float x = 0;
  for (Item& item : line) {
    item.line = lineWidths.size();
    item.position = {x, size.y + ascent};
    x += item.advance + spacing;
  }
  lineWidths.push_back(width + gaps * spacing);
  size = {std::max(size.x, lineWidths.back()), size.y + ascent + descent};
}

}  // namespace tarvex::ui
