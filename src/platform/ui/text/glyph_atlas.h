#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace tarvex {
class Texture2D;
}

namespace tarvex::ui {

// One font file's outlines. Lengths are in ems.
class FontFace {
 public:
  struct Character {
    // This face, or the system's when this one lacks the character.
    FontFace* face = nullptr;
    unsigned index = 0;
    float advance = 0;
  };

  // Throws FormatError for a file that is no scalable font.
  explicit FontFace(Bytes file);
  ~FontFace();
  // An installed font with Chinese glyphs. Without one it logs an error and has no glyphs.
  static const std::shared_ptr<FontFace>& System();

  const Character& Find(char32_t character);
  float Ascent() const { return m_Ascent; }
  float Descent() const { return m_Descent; }

 private:
  friend class GlyphAtlas;
  struct Native;

  FontFace();
  void ReadMetrics();

  std::unique_ptr<Native> m_Native;
  std::unordered_map<char32_t, Character> m_Characters;
  float m_Ascent = 0.9f;
  float m_Descent = 0.25f;
  int m_Id;
};

// The one texture that holds the glyphs of all fonts. It grows when it is full, and starts afresh at its largest size.
class GlyphAtlas {
 public:
  // Sizes are in quarters of a pixel.
  struct Style {
    auto operator<=>(const Style&) const = default;

    int size = 0;
    int outline = 0;
    bool bold = false;
    bool distanceField = false;
  };
  // In pixels; `box` is relative to the pen on the baseline. Both are empty for a glyph without ink.
  struct Glyph {
    Rect box;
    Rect texels;
  };

  static GlyphAtlas& Get();

  Glyph Find(const FontFace::Character& character, const Style& style);
  Ref<Texture2D> GetTexture() const { return m_Texture; }
  // Rises whenever glyphs that were handed out become invalid.
  int Generation() const { return m_Generation; }
  void Clear();

 private:
  struct Key {
    auto operator<=>(const Key&) const = default;

    int face;
    unsigned index;
    Style style;
  };
  // A row of glyphs of about one height.
  struct Shelf {
    int y, height, used;
  };

  GlyphAtlas();
  Glyph Draw(const FontFace::Character& character, const Style& style);
  Vector2Int Reserve(const Vector2Int& size);
  void Grow();

  Ref<Texture2D> m_Texture;
  std::map<Key, Glyph> m_Glyphs;
  std::vector<Shelf> m_Shelves;
  int m_Generation = 0;
};

}  // namespace tarvex::ui
