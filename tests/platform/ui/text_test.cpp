/*
 * Checks line breaking, automatic sizing and markup parsing of text, mostly by turning the result
 * into a short string that can be compared as a whole. Expected widths rely on a Chinese character
 * being as wide as the font size.
 */
#include "platform/core/text.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/text_field.h"
#include "ui_fixture.h"

namespace tarvex::testing {
namespace {

using namespace ui;

// The lines of a text in a box so many Chinese characters wide, joined by "|".
std::string Wrapped(std::string_view text, float ems, bool keep_blanks = false) {
  TextLayout layout;
  layout.Compute({{DecodeUtf8(text)}}, {}, FontRegistry::Resolve("").Face(),
                 {.fontSize = 10, .wrapWidth = 10 * ems, .keepLeadingBlanks = keep_blanks});
  std::u32string lines;
  std::size_t line = 0;
  for (const TextLayout::Item& item : layout.items) {
    // Newlines and items left at the zero position, such as a blank dropped at a break, add no
    // character of their own.
    if (item.position == Vector2() || item.character == U'\n') continue;
    lines.append(item.line - std::exchange(line, item.line), U'|') += item.character;
  }
  return EncodeUtf8(lines);
}

TEST(UIText, BreaksBetweenWordsAndChineseCharacters) {
  EXPECT_EQ(Wrapped("one two three", 4.2f), "one two|three");
  EXPECT_EQ(Wrapped("one two three", 4.2f, true), "one two| three");
  EXPECT_EQ(Wrapped("健康游戏忠告", 4), "健康游戏|忠告");
  // The comma may not begin a line, so the character before it moves down as well.
  EXPECT_EQ(Wrapped("健康游戏，忠告", 4), "健康游|戏，忠告");
  EXPECT_EQ(Wrapped("a\n\nb", 9), "a||b");
  // A width of zero still puts one character on each line, which lets the layout advance.
  EXPECT_EQ(Wrapped("WWW", 0), "W|W|W");
}

TEST(UIText, SizesItselfAndFollowsTheGlobalSwitches) {
  const auto field = New<TextField>();
  field->SetFormat({.size = 20, .autoSize = AutoSize::Both});
  // The text holds a backslash and an n, not a newline; the switch decides whether the pair breaks
  // the line.
  field->SetText("健康\\n游戏忠告");
  EXPECT_EQ(field->LineCount(), 1);
  field->SetSpecialNewLine(true);
  EXPECT_EQ(field->LineCount(), 2);
  EXPECT_EQ(field->Width(), 80);
  EXPECT_EQ(field->MeasureAdvance("游戏"), 40);

  field->SetFormat({.size = 20, .autoSize = AutoSize::Height});
  const float two_lines = field->Height();
  field->SetWidth(70);
  // At width 70 three characters of 20 fit, so the second line splits in two and two lines become
  // three.
  EXPECT_NEAR(field->Height(), two_lines * 1.5f, 1.5f);
  EXPECT_EQ(field->TextSize().x, 60);
  TextField::SetDynamicLetterSpacing(true);
  // Wrapped lines are now spread from 60 to the full 70, also in a field that existed before the
  // switch.
  EXPECT_EQ(field->TextSize().x, 70);
}

TEST(UIText, MarkupThatIsNotUnderstoodStaysAsWritten) {
  // Writes a picture as [url width] and a run as (flags text), with * for bold, # for a colour and
  // ^ for a size.
  const auto describe = [](std::string_view markup) {
    std::string text;
    for (const TextRun& run : ParseMarkup(markup)) {
      text += run.picture ? fmt::format("[{} {}]", run.picture->url, run.picture->width.value_or(0))
                          : fmt::format("({}{}{}{})", run.style.bold ? "*" : "", run.style.color ? "#" : "",
                                        run.style.size ? "^" : "", EncodeUtf8(run.characters));
    }
    return text;
  };
  // Closing the outer b also ends the font tag opened inside it, so d is plain.
  EXPECT_EQ(describe("a<B>b<font color='red' size=30>c</b>d"), "(a)(*b)(*#^c)(d)");
  EXPECT_EQ(describe("<img width=\"20\" src='http://x/a b?c=d'/>&lt;&#x4e2d;"), "[http://x/a b?c=d 20](<中)");
  EXPECT_EQ(describe("1 < 2 <u>&nope; &#0; </b> <"), "(1 < 2 <u>&nope; &#0; </b> <)");
  // The tags are recognised and removed, but their unusable values leave the style unchanged.
  EXPECT_EQ(describe("<font size=nan color=#12>x<font size='1e9>y"), "(x)(y)");
}

TEST(UIText, AFileThatIsNoFontIsRefused) { EXPECT_THROW(New<NativeFont>(ToBytes("not a font")), FormatError); }

}  // namespace
}  // namespace tarvex::testing
