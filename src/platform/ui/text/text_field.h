#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/draw/ui_drawable.h"
#include "platform/ui/text/text_layout.h"

namespace tarvex::ui {

class UIFont;
class UILoader;

// Height wraps the lines and grows downwards; Both never wraps.
enum class AutoSize { None, Height, Both };

struct TextFormat {
  bool operator==(const TextFormat&) const = default;

  // A name in the FontRegistry; empty for the default font.
  std::string font;
  float size = 28;
  bool bold = false;
  bool italic = false;
  Align alignX = Align::Start;
  Align alignY = Align::Start;
  AutoSize autoSize = AutoSize::None;
  bool wrap = true;
  float letterSpacing = 0;
  float lineSpacing = 0;
  float outlineWidth = 0;
  Color outlineColor = Color::Black();
  Color shadowColor = Color::Clear();
  Vector2 shadowOffset{0, 2};
};

// Plain text. Lines break at "\n", between words, and between Chinese characters.
class TextField : public UIDrawable {
 public:
  TextField();

  const std::string& Text() const { return m_Text; }
  void SetText(std::string text);
  const TextFormat& Format() const { return m_Format; }
  void SetFormat(const TextFormat& format);
  // While on, a backslash followed by "n" breaks the line too, as language files write it.
  bool SpecialNewLine() const { return m_SpecialNewLine; }
  void SetSpecialNewLine(bool on);

  // Of the lines as they are laid out, whatever the field's size.
  Vector2 TextSize();
  int LineCount();
  // The sum of the advances of `text` in this field's font and size.
  float MeasureAdvance(std::string_view text) const;
  UIFont& Font() const;

  // Whether the letters of a wrapped line are spread so that it ends flush, when less than a letter is missing.
  static bool DynamicLetterSpacing();
  static void SetDynamicLetterSpacing(bool on);
  // Whether the blanks at which a line wraps begin the next line, instead of vanishing.
  static bool LineMayStartWithBlank();
  static void SetLineMayStartWithBlank(bool on);
  // The fields whose font is a distance-field font, oldest first.
  static std::vector<Ref<TextField>> DistanceFieldTextFields();
  // Lays every field out again.
  static void RefreshAll();

 protected:
  virtual std::vector<TextRun> Parse(std::string_view text);
  virtual std::vector<Vector2> PictureSizes() const { return {}; }
  virtual void OnParsed() {}
  virtual void OnLaidOut() {}
  void InvalidateLayout();
  // Where an item's left end meets its baseline.
  Vector2 Place(const TextLayout::Item& item) const;
  void Dismantle() override;

  std::vector<TextRun> m_Runs;
  TextLayout m_Layout;

 private:
  void Reparse();
  void EnsureLayout();
  void OnResized(const Vector2& old_size) override;
  void Build(Geometry& geometry, float density) override;
  void AddGlyphs(Geometry& geometry, float density, const Vector2& offset, float outline, const Color* color);

  std::string m_Text;
  TextFormat m_Format;
  bool m_SpecialNewLine = false;
  bool m_LayoutStale = true;
  bool m_SizingItself = false;
};

// Text with a little HTML; see ParseMarkup.
class RichTextField final : public TextField {
 public:
  // The loaders of the <img> elements, in their order. They end when the text changes.
  const std::vector<Ref<UILoader>>& Images() const { return m_Images; }

 private:
  friend class UILoader;

  std::vector<TextRun> Parse(std::string_view text) override;
  std::vector<Vector2> PictureSizes() const override;
  void OnParsed() override;
  void OnLaidOut() override;

  std::vector<Ref<UILoader>> m_Images;
};

}  // namespace tarvex::ui
