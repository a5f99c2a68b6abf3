/*
 * Opens fonts with FreeType and draws their glyphs on demand into one shared texture.
 * FontFace::Find maps a character to a glyph index and to the face that has it; GlyphAtlas::Find
 * takes that answer with a style and returns the cached place or has the glyph drawn. Drawing goes
 * through the face's single glyph slot, after which Reserve finds room on a shelf, growing or
 * clearing the atlas if there is none. Clearing raises the generation, and places handed out
 * before it no longer hold.
 */
#include "platform/ui/text/glyph_atlas.h"

#include <freetype/freetype.h>
#include <freetype/ftadvanc.h>
#include <freetype/ftglyph.h>
#include <freetype/ftoutln.h>
#include <freetype/ftstroke.h>

#include <algorithm>
#include <cstring>

#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/graphics/resources/texture.h"

namespace tarvex::ui {
namespace {

constexpr const char* kSystemFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/system/fonts/NotoSansCJK-Regular.ttc",
};
constexpr int kFirstAtlasSide = 512;
constexpr int kLargestAtlasSide = 4096;
// Keeps filtering from reaching a neighbour.
constexpr int kPadding = 1;

// Shared by the faces, so that it outlives the last of them.
std::shared_ptr<FT_LibraryRec_> Library() {
  static const std::shared_ptr<FT_LibraryRec_> library = [] {
    FT_Library opened = nullptr;
    if (FT_Init_FreeType(&opened) != 0) throw Error("FreeType could not be started.");
    return std::shared_ptr<FT_LibraryRec_>(opened, FT_Done_FreeType);
  }();
  return library;
}

using OwnedGlyph = std::unique_ptr<FT_GlyphRec, decltype(&FT_Done_Glyph)>;

// Makes the slot's outline the outer edge of a stroke along it. The answer owns the new points.
OwnedGlyph Stroke(FT_GlyphSlot slot, FT_Fixed radius) {
  FT_Glyph glyph = nullptr;
  FT_Stroker stroker = nullptr;
  if (FT_Get_Glyph(slot, &glyph) == 0 && FT_Stroker_New(slot->library, &stroker) == 0) {
    FT_Stroker_Set(stroker, radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    if (FT_Glyph_StrokeBorder(&glyph, stroker, false, true) == 0) {
      slot->outline = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    }
    FT_Stroker_Done(stroker);
  }
  return {glyph, &FT_Done_Glyph};
}

// Leaves the glyph's picture in the face's slot; false when it has none.
bool Rasterise(FT_Face face, unsigned index, const GlyphAtlas::Style& style) {
  // Style sizes are quarters of a pixel and FreeType counts in 64ths, hence 16: a size of 80, or
  // 20 pixels, gives an em of 1280. At 72 dpi a point is a pixel.
  constexpr int kUnitsPerQuarter = 16;
  const FT_GlyphSlot slot = face->glyph;
  const int em = style.size * kUnitsPerQuarter;
  if (FT_Set_Char_Size(face, 0, em, 72, 72) != 0 ||
      FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 || slot->outline.n_points == 0) {
    return false;
  }
  // Comes before the stroke, so that an outline runs around the thickened shape. An em of 1280
  // gains 49 units across and 32 up, about 0.77 and 0.5 pixels.
  if (style.bold) FT_Outline_EmboldenXY(&slot->outline, em / 26, em / 40);
  // Must live until the renders below are done, because the slot's outline points into it.
  const OwnedGlyph stroked =
      style.outline > 0 ? Stroke(slot, style.outline * kUnitsPerQuarter) : OwnedGlyph(nullptr, &FT_Done_Glyph);
  // A distance field is measured from the picture, because measuring the outline goes wrong where contours overlap.
  return FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
         (!style.distanceField || FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) == 0);
}

}  // namespace

struct FontFace::Native {
  // Runs before the members are destroyed, so the face closes while its library and the bytes that
  // it reads in place still exist.
  ~Native() { FT_Done_Face(face); }

  std::shared_ptr<FT_LibraryRec_> library = Library();
  Bytes file;
  FT_Face face = nullptr;
};

FontFace::FontFace() : m_Native(std::make_unique<Native>()) {
  // Ids are not reused, so glyphs cached for a face that is gone are not taken for those of a
  // later one.
  static int count = 0;
  m_Id = ++count;
}

FontFace::FontFace(Bytes file) : FontFace() {
  Native& native = *m_Native;
  native.file = std::move(file);
  if (FT_New_Memory_Face(native.library.get(), native.file.data(), std::ssize(native.file), 0, &native.face) != 0 ||
      !FT_IS_SCALABLE(native.face)) {
    throw FormatError("The file is not a scalable font.");
  }
  ReadMetrics();
}

FontFace::~FontFace() = default;

const std::shared_ptr<FontFace>& FontFace::System() {
  static const std::shared_ptr<FontFace> system = [] {
    const std::shared_ptr<FontFace> font(new FontFace());
    for (const char* path : kSystemFonts) {
      if (FT_New_Face(font->m_Native->library.get(), path, 0, &font->m_Native->face) != 0) continue;
      font->ReadMetrics();
      return font;
    }
    EngineLog::Error("No font with Chinese glyphs is installed, so text without a font of its own stays blank.");
    return font;
  }();
  return system;
}

void FontFace::ReadMetrics() {
  const FT_Face face = m_Native->face;
  m_Ascent = static_cast<float>(face->ascender) / face->units_per_EM;
  m_Descent = static_cast<float>(-face->descender) / face->units_per_EM;
}

const FontFace::Character& FontFace::Find(char32_t character) {
  // The record goes in first, with index 0 and no advance; that is also the answer when no font
  // file is open. References to it stay good, because the map does not move its elements.
  const auto [entry, added] = m_Characters.try_emplace(character, Character{this});
  Character& found = entry->second;
  const FT_Face face = m_Native->face;
  if (!added || !face) return found;
  found.index = FT_Get_Char_Index(face, character);
  // Copies the system's record with its face, so the atlas draws from that font. The system's own
  // face must not come here, or it would call itself without end.
  if (found.index == 0 && this != System().get()) return found = System()->Find(character);
  FT_Fixed advance = 0;
  FT_Get_Advance(face, found.index, FT_LOAD_NO_SCALE, &advance);
  found.advance = static_cast<float>(advance) / face->units_per_EM;
  return found;
}

GlyphAtlas::GlyphAtlas() = default;

GlyphAtlas& GlyphAtlas::Get() {
  static GlyphAtlas atlas;
  // The texture goes with the graphics device at every shut-down.
  static bool started = false;
  detail::OncePerStart(started,
                       [] { FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] { atlas.m_Texture = nullptr; }); });
  return atlas;
}

GlyphAtlas::Glyph GlyphAtlas::Find(const FontFace::Character& character, const Style& style) {
  const Key key{character.face->m_Id, character.index, style};
  if (const auto found = m_Glyphs.find(key); found != m_Glyphs.end()) return found->second;
  // Draw may clear m_Glyphs through Reserve, so the glyph is stored only afterwards. Glyphs
  // without ink are stored too, which saves trying them again.
  const Glyph glyph = Draw(character, style);
  m_Glyphs.emplace(key, glyph);
  return glyph;
}

void GlyphAtlas::Clear() {
  m_Glyphs.clear();
  m_Shelves.clear();
  ++m_Generation;
  if (!m_Texture) return;
  // Draw writes only a glyph's own texels, so old ones would otherwise show in the padding of new
  // glyphs.
  std::ranges::fill(m_Texture->RawData(), 0);
  m_Texture->Apply();
}

// Glyphs lie upside down in the texture, so that its rows count like the UI's.
GlyphAtlas::Glyph GlyphAtlas::Draw(const FontFace::Character& character, const Style& style) {
  const FT_Face face = character.face->m_Native->face;
  if (!face || !Rasterise(face, character.index, style)) return {};
  const FT_GlyphSlotRec& image = *face->glyph;
  const Vector2Int size(image.bitmap.width, image.bitmap.rows);
  // The limit also lets Reserve end: 2048 and the padding make 2050, rounded up to a shelf of
  // 2056, which fits an empty atlas of 4096.
  if (size.x == 0 || size.y == 0 || std::max(size.x, size.y) > kLargestAtlasSide / 2) return {};

  const Vector2Int place = Reserve(size + 2 * kPadding);
  for (int row = 0; row < size.y; ++row) {
    // Goes row by row because the bitmap's pitch may differ from its width. In an atlas 512 wide,
    // row 0 of a glyph placed at (10, 16) starts at 17 * 512 + 11 = 8715.
    std::memcpy(&m_Texture->RawData()[(place.y + kPadding + row) * m_Texture->Width() + place.x + kPadding],
                image.bitmap.buffer + row * image.bitmap.pitch, size.x);
  }
  m_Texture->Apply();
  // FreeType counts bitmap_top upwards from the baseline, the box downwards: a top of 12 gives -12
  // - 1 = -13, padding included.
  const Vector2 corner(image.bitmap_left - kPadding, -image.bitmap_top - kPadding);
  const Vector2 padded = size + 2 * kPadding;
  return {{corner.x, corner.y, padded.x, padded.y},
          {static_cast<float>(place.x), static_cast<float>(place.y), padded.x, padded.y}};
}

Vector2Int GlyphAtlas::Reserve(const Vector2Int& size) {
  if (!m_Texture) m_Texture = New<Texture2D>(kFirstAtlasSide, kFirstAtlasSide, TextureFormat::R8);
  // Rounding up to a multiple of 8, such as 21 to 24, lets glyphs of similar height share a shelf.
  const int height = (size.y + 7) / 8 * 8;
  // A round either returns or makes room for the next one to try again.
  while (true) {
    const int side = m_Texture->Width();
    for (Shelf& shelf : m_Shelves) {
      if (shelf.height == height && shelf.used + size.x <= side) {
        return {std::exchange(shelf.used, shelf.used + size.x), shelf.y};
      }
    }
    const int top = m_Shelves.empty() ? 0 : m_Shelves.back().y + m_Shelves.back().height;
    if (top + height <= side && size.x <= side) {
      m_Shelves.push_back({top, height, 0});
    } else if (side < kLargestAtlasSide) {
      Grow();
    } else {
      Clear();
    }
  }
}

// Glyphs keep their texels, so nothing that was built from them is lost.
void GlyphAtlas::Grow() {
  const int side = m_Texture->Width();
  const Bytes old = ToBytes(m_Texture->RawData());
  m_Texture->Resize(2 * side, 2 * side);
  // The row length doubles, so rows must move apart: at a side of 512, row 3 goes from offset 1536
  // to 3072. Places in pixels stay the same, so shelves and cached glyphs still hold.
  for (int row = 0; row < side; ++row) std::memcpy(&m_Texture->RawData()[row * 2 * side], &old[row * side], side);
}

}  // namespace tarvex::ui
