#include "platform/ui/text/world_text.h"

#include <cmath>

#include "platform/core/text.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/resources/texture.h"
#include "platform/graphics/shared_state.h"
#include "platform/reflection/describe.h"
#include "platform/scene/transform.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/glyph_atlas.h"
#include "platform/ui/text/text_layout.h"

namespace tarvex {
namespace {

// Glyphs are drawn at this many pixels to the em, whatever the text's size in the world.
constexpr float kPixelsPerEm = 64;

int Quarters(float pixels) { return static_cast<int>(std::lround(pixels * 4)); }

}  // namespace

// What the mesh was built from.
struct WorldText::Look {
  bool Matches(const WorldText& label, int atlas_generation, const ui::UIFont* resolved_font) const {
    return text == label.text && font == label.font && size == label.size && bold == label.bold &&
           color == label.color && outlineColor == label.outlineColor && outline == label.outline &&
           generation == atlas_generation && resolved == resolved_font;
  }

  std::string text, font;
  float size = 0;
  bool bold = false;
  Color color, outlineColor;
  float outline = 0;
  int generation = 0;
  const ui::UIFont* resolved = nullptr;
};

// One material for all texts that were given none.
struct DefaultTextMaterial {
  Ref<Material> material = Material::Create("Text/World");
};

WorldText::WorldText() = default;
WorldText::~WorldText() = default;

Bounds WorldText::LocalBounds() {
  Refresh();
  return m_Mesh ? m_Mesh->LocalBounds() : Bounds();
}

void WorldText::CollectDraws(const Camera&, std::vector<DrawItem>& draws) {
  static const PropertyId kTexture("_MainTex"), kColor("_Color");
  Refresh();
  if (!m_Mesh || m_Mesh->VertexCount() == 0) return;
  float alpha = 1;
  for (Ref<Transform> at = &GetTransform(); at; at = at->Parent()) {
    const Ref<CanvasGroup> group = at->GetSceneObject().GetComponent<CanvasGroup>();
    if (group && group->Enabled()) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
  }
  if (alpha <= 0) return;
  if (!SharedMaterial()) SetSharedMaterial(detail::Shared<DefaultTextMaterial>().material);
  m_Values.SetTexture(kTexture, ui::GlyphAtlas::Get().GetTexture());
  m_Values.SetColor(kColor, {1, 1, 1, alpha});
  draws.push_back({m_Mesh.Get(), 0, SharedMaterial().Get(), &m_Values});
}

void WorldText::Refresh() {
  ui::GlyphAtlas& atlas = ui::GlyphAtlas::Get();
  ui::UIFont& resolved = ui::FontRegistry::Resolve(font);
  if (m_Built && m_Built->Matches(*this, atlas.Generation(), &resolved)) return;
  Look look{text, font, size, bold, color, outlineColor, outline, 0, &resolved};

  ui::FontFace& face = resolved.Face();
  const std::vector<ui::TextRun> runs{{DecodeUtf8(text)}};
  ui::TextLayout layout;
  layout.Compute(runs, {}, face, {.fontSize = kPixelsPerEm});

  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  std::vector<Vector2> uv;
  std::vector<int> indices;
  const float unit = size / kPixelsPerEm;
  const Vector2 middle = layout.size * 0.5f;
  const auto add_glyphs = [&](float outline_ems, const Color& tint) {
    for (const ui::TextLayout::Item& item : layout.items) {
      if (item.character <= U' ') continue;
      const ui::GlyphAtlas::Glyph glyph = atlas.Find(
          face.Find(item.character), {Quarters(kPixelsPerEm), Quarters(std::min(outline_ems, 1.0f) * kPixelsPerEm),
                                      bold, resolved.IsDistanceField()});
      if (glyph.box.width == 0) continue;
      // Layout and atlas count y down from the top; the world counts it up.
      const float centring = (layout.size.x - layout.lineWidths[item.line]) * 0.5f;
      const Vector2 corner = glm::round(item.position + Vector2(centring, 0)) + glyph.box.Position();
      const Rect box{corner.x, corner.y, glyph.box.width, glyph.box.height};
      const auto first = static_cast<int>(vertices.size());
      const Vector2 points[] = {{box.x, box.y}, {box.XMax(), box.y}, {box.XMax(), box.YMax()}, {box.x, box.YMax()}};
      const Vector2 texels[] = {{glyph.texels.x, glyph.texels.y},
                                {glyph.texels.XMax(), glyph.texels.y},
                                {glyph.texels.XMax(), glyph.texels.YMax()},
                                {glyph.texels.x, glyph.texels.YMax()}};
      for (int corner_index = 0; corner_index < 4; ++corner_index) {
        const Vector2 point = (points[corner_index] - middle) * unit;
        vertices.emplace_back(point.x, -point.y, 0);
        colors.push_back(tint);
        uv.push_back(texels[corner_index]);
      }
      indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
  };
  if (outline > 0) add_glyphs(outline, outlineColor);
  add_glyphs(0, color);
  // Making glyphs may have grown the atlas, which leaves them where they are.
  look.generation = atlas.Generation();

  if (!m_Mesh) m_Mesh = New<Mesh>();
  m_Mesh->Clear();
  m_Mesh->SetVertices(vertices);
  m_Mesh->SetColors(colors);
  m_Mesh->SetUV(uv);
  m_Mesh->SetTriangles(indices);
  m_Mesh->RecalculateBounds();
  m_Built = std::make_unique<Look>(std::move(look));
}

void RegisterWorldTextTypes(TypeRegistry& types) {
  types.Class<CanvasGroup, Component>("Engine.CanvasGroup").Field("alpha", &CanvasGroup::alpha);
  types.Class<WorldText, Renderer>("Engine.WorldText")
      .Field("text", &WorldText::text)
      .Field("font", &WorldText::font)
      .Field("size", &WorldText::size)
      .Field("bold", &WorldText::bold)
      .Field("color", &WorldText::color)
      .Field("outlineColor", &WorldText::outlineColor)
      .Field("outline", &WorldText::outline);
}

}  // namespace tarvex
