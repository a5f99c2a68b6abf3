#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/bytes.h"
#include "platform/core/object.h"

namespace tarvex::ui {

class FontFace;

// The outlines of a font file. Characters that it lacks come from the system's font, which has Chinese.
class FontAsset : public Object {
 public:
  FontFace& Face() const { return *m_Face; }

 protected:
  explicit FontAsset(std::shared_ptr<FontFace> face) : m_Face(std::move(face)) {}

 private:
  friend class DistanceFieldFontAsset;

  std::shared_ptr<FontFace> m_Face;
};

// A ".ttf", ".otf" or ".ttc" file. Its glyphs are drawn anew for each size on the screen.
class NativeFont final : public FontAsset {
 public:
  // Throws FormatError for a file that is no scalable font.
  explicit NativeFont(Bytes file);
};

// A ".sdffont" file. Each glyph is kept once, as a distance field that stays sharp at any size.
class DistanceFieldFontAsset final : public FontAsset {
 public:
  // Without a source it has the system font's outlines.
  explicit DistanceFieldFontAsset(const Ref<NativeFont>& source = {});

  // Forgets the glyphs made so far, keeping the atlas's size. Those still shown are made again.
  void ClearGlyphData();
};

// What a text field names as its font. While it has no asset it shows the system's font.
class UIFont : public Object {
 public:
  FontFace& Face() const;
  virtual bool IsDistanceField() const = 0;

 protected:
  UIFont(std::string name, Ref<FontAsset> asset);
  void SetAsset(Ref<FontAsset> asset);

  Ref<FontAsset> m_Asset;
};

class DynamicFont final : public UIFont {
 public:
  explicit DynamicFont(std::string name, const Ref<NativeFont>& font = {}) : UIFont(std::move(name), font) {}

  Ref<NativeFont> GetNativeFont() const { return m_Asset.As<NativeFont>(); }
  void SetNativeFont(const Ref<NativeFont>& font) { SetAsset(font); }
  bool IsDistanceField() const override { return false; }
};

class DistanceFieldFont final : public UIFont {
 public:
  explicit DistanceFieldFont(std::string name, const Ref<DistanceFieldFontAsset>& asset = {})
      : UIFont(std::move(name), asset) {}

  Ref<DistanceFieldFontAsset> GetFontAsset() const { return m_Asset.As<DistanceFieldFontAsset>(); }
  void SetFontAsset(const Ref<DistanceFieldFontAsset>& asset) { SetAsset(asset); }
  bool IsDistanceField() const override { return true; }
};

// Fonts by name. Every change shows in the existing text fields at once.
class FontRegistry {
 public:
  // Under `name`, or else under the font's own; replaces an earlier one.
  static void Register(const Ref<UIFont>& font, std::string_view name = {});
  // Empty for a miss.
  static Ref<UIFont> Find(std::string_view name);
  // The font of that name, else the default font, else the system's.
  static UIFont& Resolve(std::string_view name);

  static const std::string& DefaultFont();
  static void SetDefaultFont(std::string name);
};

}  // namespace tarvex::ui
