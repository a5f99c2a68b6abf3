/*
 * Carries a text through three stages: runs, layout and glyph quads. New text is parsed into runs;
 * changes of text, format or size mark the layout stale, and EnsureLayout computes it when it is
 * next needed, or at once if the field sizes itself or has children. Build then turns the laid-out
 * characters into quads from the glyph atlas. The rich field parses markup and keeps a child
 * loader for each picture, and a list of live fields lets fonts and global settings refresh them.
 */
#include "platform/ui/text/text_field.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/text.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/glyph_atlas.h"
#include "platform/ui/widgets/ui_loader.h"

namespace tarvex::ui {
namespace {

// Pixels to the em of a distance field, and the most that a plain glyph gets; larger text is magnified.
constexpr float kDistanceFieldSize = 48;
constexpr float kLargestGlyphSize = 256;
// Sideways shift for each unit of height.
constexpr float kItalicLean = 0.2f;

bool g_DynamicLetterSpacing = false;
bool g_LineMayStartWithBlank = false;

// By instance id.
std::map<int, TextField*>& LiveFields() {
  static std::map<int, TextField*> fields;
  return fields;
}

// Rounding lets nearly equal sizes share a glyph in the atlas: 12.1 pixels give 48.4, so 48.
int Quarters(float pixels) { return static_cast<int>(std::lround(pixels * 4)); }

}  // namespace

TextField::TextField() : UIDrawable(kTextShader) { LiveFields().emplace(InstanceId(), this); }

void TextField::Dismantle() {
  // The list holds plain pointers, so a field left in it would still be reached by RefreshAll
  // after its end.
  LiveFields().erase(InstanceId());
  UIDrawable::Dismantle();
}

bool TextField::DynamicLetterSpacing() { return g_DynamicLetterSpacing; }
bool TextField::LineMayStartWithBlank() { return g_LineMayStartWithBlank; }

void TextField::SetDynamicLetterSpacing(bool on) {
  if (std::exchange(g_DynamicLetterSpacing, on) != on) RefreshAll();
}

void TextField::SetLineMayStartWithBlank(bool on) {
  if (std::exchange(g_LineMayStartWithBlank, on) != on) RefreshAll();
}

std::vector<Ref<TextField>> TextField::DistanceFieldTextFields() {
  std::vector<Ref<TextField>> fields;
  for (const auto& [id, field] : LiveFields()) {
    if (field->Font().IsDistanceField()) fields.emplace_back(field);
  }
  return fields;
}

void TextField::RefreshAll() {
  for (const auto& [id, field] : LiveFields()) field->InvalidateLayout();
}

UIFont& TextField::Font() const { return FontRegistry::Resolve(m_Format.font); }

void TextField::SetText(std::string text) {
  if (text == m_Text) return;
  m_Text = std::move(text);
  Reparse();
}

void TextField::SetSpecialNewLine(bool on) {
  if (std::exchange(m_SpecialNewLine, on) != on) Reparse();
}

void TextField::SetFormat(const TextFormat& format) {
  // Written as a negation so that NaN is refused too. AddGlyphs divides by this size.
  if (!(format.size > 0 && std::isfinite(format.size))) throw Error("A font size must be above 0.");
  if (format == m_Format) return;
  m_Format = format;
  InvalidateLayout();
}

std::vector<TextRun> TextField::Parse(std::string_view text) { return {{DecodeUtf8(text)}}; }

void TextField::Reparse() {
  m_Runs = m_SpecialNewLine ? Parse(ReplaceAll(m_Text, "\\n", "\n")) : Parse(m_Text);
  InvalidateLayout();
  OnParsed();
}

void TextField::InvalidateLayout() {
  m_LayoutStale = true;
  InvalidateGeometry();
  // Others read the size that comes of it.
  if (m_Format.autoSize != AutoSize::None || !Children().empty()) EnsureLayout();
}

void TextField::EnsureLayout() {
  // The flag falls before the work starts, so a call that comes back here during it returns at
  // once.
  if (!std::exchange(m_LayoutStale, false)) return;
  // With AutoSize::Both the width follows from the text and so cannot limit its lines.
  const bool wraps = m_Format.wrap && m_Format.autoSize != AutoSize::Both;
  m_Layout.Compute(m_Runs, PictureSizes(), Font().Face(),
                   {m_Format.size, wraps ? std::optional(Width()) : std::nullopt, m_Format.letterSpacing,
                    m_Format.lineSpacing, g_DynamicLetterSpacing, g_LineMayStartWithBlank});
  if (m_Format.autoSize != AutoSize::None) {
    const Vector2 needed = glm::ceil(m_Layout.size);
    // Tells OnResized that the layout caused this change; otherwise the new size would mark the
    // layout stale and start it over.
    m_SizingItself = true;
    SetSize({m_Format.autoSize == AutoSize::Both ? needed.x : Width(), needed.y});
    m_SizingItself = false;
  }
  OnLaidOut();
}

void TextField::OnResized(const Vector2&) { m_SizingItself ? InvalidateGeometry() : InvalidateLayout(); }

Vector2 TextField::TextSize() {
  EnsureLayout();
  return m_Layout.size;
}

int TextField::LineCount() {
  EnsureLayout();
  return static_cast<int>(m_Layout.lineWidths.size());
}

float TextField::MeasureAdvance(std::string_view text) const {
  FontFace& face = Font().Face();
  float ems = 0;
  // Counts bare advances at the format's size: letter spacing and kerning between lines of runs
  // play no part, and markup is measured as written.
  for (const char32_t character : DecodeUtf8(text)) ems += face.Find(character).advance;
  return ems * m_Format.size;
}

Vector2 TextField::Place(const TextLayout::Item& item) const {
  // The spare width is the line's own, the spare height that of the whole text. In a field 200
  // wide, a line of 120 with a fraction of 0.5 moves 40 to the right.
  const Vector2 spare = Size() - Vector2(m_Layout.lineWidths[item.line], m_Layout.size.y);
  return item.position + spare * Vector2(Fraction(m_Format.alignX), Fraction(m_Format.alignY));
}

void TextField::Build(Geometry& geometry, float density) {
  EnsureLayout();
  // Set first, because AddGlyphs reads it to choose the kind of glyph.
  geometry.paint = Font().IsDistanceField() ? Paint::DistanceGlyph : Paint::Glyph;
  const float outline = m_Format.outlineWidth > 0 ? m_Format.outlineWidth : 0;
  // The shadow takes the outline's width too, so that it matches the full shape of the text.
  if (m_Format.shadowColor.a > 0) AddGlyphs(geometry, density, m_Format.shadowOffset, outline, &m_Format.shadowColor);
  if (outline > 0) AddGlyphs(geometry, density, {}, outline, &m_Format.outlineColor);
  AddGlyphs(geometry, density, {}, 0, nullptr);
}

// Without a colour the glyphs have their own.
void TextField::AddGlyphs(Geometry& geometry, float density, const Vector2& offset, float outline, const Color* color) {
  FontFace& face = Font().Face();
  const bool distance_field = geometry.paint == Paint::DistanceGlyph;
  for (const TextLayout::Item& item : m_Layout.items) {
    const TextRun& run = m_Runs[item.run];
    if (item.character <= U' ' || run.picture) continue;
    const float em = run.style.size.value_or(m_Format.size);
    // Atlas pixels for each unit of the field. A distance field with an em of 24 gets 48 / 24 = 2;
    // a plain glyph with an em of 200 at density 2 gets 256 / 200 = 1.28. Box sizes are divided by
    // it to get back to the field's units.
    const float zoom = distance_field ? kDistanceFieldSize / em : std::min(density, kLargestGlyphSize / em);
    const GlyphAtlas::Glyph glyph = GlyphAtlas::Get().Find(
        face.Find(item.character),
        {Quarters(em * zoom), Quarters(std::min(outline, em) * zoom), m_Format.bold || run.style.bold, distance_field});
    if (glyph.box.width == 0) continue;

    // The pen stands on whole pixels, where a glyph is sharpest.
    const Vector2 corner = glm::round((Place(item) + offset) * density) / density + glyph.box.Position() / zoom;
    const Vector2 size = glyph.box.Size() / zoom;
    // The slant turns about the baseline: a glyph whose lower edge is 5 below it has that edge
    // moved 5 * 0.2 = 1 to the left.
    const float lean = m_Format.italic || run.style.italic ? kItalicLean : 0;
    geometry.AddQuad({corner.x - lean * glyph.box.YMax() / zoom, corner.y, size.x, size.y}, glyph.texels,
                     color ? *color : run.style.color.value_or(GetColor()), lean * size.y);
  }
}

std::vector<TextRun> RichTextField::Parse(std::string_view text) {
  std::vector<TextRun> runs = ParseMarkup(text);
  // The list is emptied before the loaders are destroyed, so nothing that runs meanwhile finds
  // them in it.
  for (const Ref<UILoader>& image : std::exchange(m_Images, {})) tarvex::DestroyImmediate(image);
  // Makes one loader for each picture run, in the same order. The methods below pair the two by
  // counting pictures.
  for (const TextRun& run : runs) {
    if (!run.picture) continue;
    m_Images.push_back(UIObjectFactory::NewLoader());
    Attach(m_Images.back(), static_cast<int>(Children().size()));
  }
  return runs;
}

// A picture may arrive at once, and whoever hears of it may give the field another text.
void RichTextField::OnParsed() {
  std::vector<std::pair<Ref<UILoader>, std::string>> wanted;
  for (const TextRun& run : m_Runs) {
    // The loaders and addresses are gathered before the first SetUrl, since a new text would
    // replace both m_Runs and m_Images.
    if (run.picture) wanted.emplace_back(m_Images[wanted.size()], run.picture->url);
  }
  for (auto& [image, url] : wanted) {
    if (image) image->SetUrl(std::move(url));
  }
}

std::vector<Vector2> RichTextField::PictureSizes() const {
  std::vector<Vector2> sizes;
  for (const TextRun& run : m_Runs) {
    if (!run.picture) continue;
    const Ref<UILoader>& image = m_Images[sizes.size()];
    const Vector2 content = image ? image->ContentSize() : Vector2();
    // Until the picture has a size, it counts as a square of one em. Both sides are above 0 either
    // way, so they can be divided by.
    const Vector2 own = content.x > 0 && content.y > 0 ? content : Vector2(run.style.size.value_or(Format().size));
    // One given side keeps the picture's proportions.
    const auto& [url, width, height] = *run.picture;
    // A picture of 200 by 100 with a width of 50 gets a zoom of 0.25 and so a height of 25. If
    // both sides are given, the zoom has no effect.
    const float zoom = width ? *width / own.x : height ? *height / own.y : 1;
    sizes.emplace_back(width.value_or(own.x * zoom), height.value_or(own.y * zoom));
  }
  return sizes;
}

void RichTextField::OnLaidOut() {
  auto image = m_Images.begin();
  for (const TextLayout::Item& item : m_Layout.items) {
    if (!m_Runs[item.run].picture) continue;
    // The iterator moves on even when a loader is gone, which keeps the later pictures paired.
    if (const Ref<UILoader>& loader = *image++) {
      // The item's position is on the baseline, so the ascent is taken off to reach the picture's
      // top.
      loader->SetPosition(Place(item) - Vector2(0, item.ascent));
      loader->SetSize({item.advance, item.ascent + item.descent});
    }
  }
}

}  // namespace tarvex::ui
