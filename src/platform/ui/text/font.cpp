/*
 * Keeps fonts in a table by name and turns the name that a text field holds into a font object. A
 * font points at an asset, an asset wraps a face of outlines, and a font without an asset uses the
 * system's face. Registering a font, naming the default or swapping an asset ends in
 * TextField::RefreshAll, so that live fields lay their text out again.
 */
#include "platform/ui/text/font.h"

#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/core/text.h"
#include "platform/ui/text/glyph_atlas.h"
#include "platform/ui/text/text_field.h"

namespace tarvex::ui {
namespace {

// Dropped at shut-down.
struct Registry {
  TextMap<Ref<UIFont>> fonts;
  Ref<UIFont> system;
  std::string defaultFont;
};

Registry& Fonts() { return detail::Shared<Registry>(); }

}  // namespace

NativeFont::NativeFont(Bytes file) : FontAsset(std::make_shared<FontFace>(std::move(file))) {}

// Shares the source's face instead of opening the file again, so both assets use one character
// table and one face id in the atlas.
DistanceFieldFontAsset::DistanceFieldFontAsset(const Ref<NativeFont>& source)
    : FontAsset(source ? source->m_Face : FontFace::System()) {}

void DistanceFieldFontAsset::ClearGlyphData() { GlyphAtlas::Get().Clear(); }

UIFont::UIFont(std::string name, Ref<FontAsset> asset) : m_Asset(std::move(asset)) { SetName(std::move(name)); }

FontFace& UIFont::Face() const { return m_Asset ? m_Asset->Face() : *FontFace::System(); }

void UIFont::SetAsset(Ref<FontAsset> asset) {
  m_Asset = std::move(asset);
  TextField::RefreshAll();
}

void FontRegistry::Register(const Ref<UIFont>& font, std::string_view name) {
  const std::string& own_name = font->Name();
  Fonts().fonts.insert_or_assign(name.empty() ? own_name : std::string(name), font);
  TextField::RefreshAll();
}

Ref<UIFont> FontRegistry::Find(std::string_view name) {
  const auto found = Fonts().fonts.find(name);
  return found == Fonts().fonts.end() ? nullptr : found->second;
}

UIFont& FontRegistry::Resolve(std::string_view name) {
  if (const Ref<UIFont> named = Find(name)) return *named;
  if (const Ref<UIFont> usual = Find(DefaultFont())) return *usual;
  // Made once and kept here, since callers get a bare reference.
  if (!Fonts().system) Fonts().system = New<DynamicFont>("System");
  return *Fonts().system;
}

const std::string& FontRegistry::DefaultFont() { return Fonts().defaultFont; }

void FontRegistry::SetDefaultFont(std::string name) {
  Fonts().defaultFont = std::move(name);
  TextField::RefreshAll();
}

}  // namespace tarvex::ui
