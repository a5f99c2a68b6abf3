#include "harness.h"
#include "platform/assets/asset_bundle.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/glyph_atlas.h"

using namespace tarvex;
using ui::GlyphAtlas;

namespace {

// Latin, a blank, Chinese, a character that few fonts have, and one past the last plane.
constexpr char32_t kCharacters[] = {U'A', U'g', U' ', U'中', U'\U0001F600', 0x110000};
constexpr GlyphAtlas::Style kStyles[] = {
    {.size = 64}, {.size = 160, .outline = 8, .bold = true}, {.size = 96, .distanceField = true}};

void Draw(ui::FontFace& face) {
  static_cast<void>(face.Ascent() + face.Descent());
  for (const char32_t character : kCharacters) {
    const ui::FontFace::Character& found = face.Find(character);
    for (const GlyphAtlas::Style& style : kStyles) GlyphAtlas::Get().Find(found, style);
  }
}

}  // namespace

// A bundle of fonts: each native and distance-field font in it loaded, and its glyphs drawn into the atlas in the
// styles that text fields ask for.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::Run(data, size, [](ByteView input) {
    const Ref<AssetBundle> bundle = AssetBundle::LoadFromMemory(ToBytes(input));
    if (!bundle) return;
    const ScopeExit unload([&] {
      bundle->Unload(true);
      GlyphAtlas::Get().Clear();
      fuzz::StepFrames();
    });
    for (const std::string& name : bundle->AssetNames()) {
      try {
        for (const Ref<Object>& asset : bundle->LoadAssetWithSubAssets(name)) {
          if (const auto font = asset.As<ui::FontAsset>()) Draw(font->Face());
        }
      } catch (const Error&) {
      }
    }
  });
}
