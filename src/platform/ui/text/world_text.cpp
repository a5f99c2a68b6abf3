/*
 * Builds a mesh of textured quads for a text and offers it to the renderer as one draw.
 * LocalBounds and CollectDraws both call Refresh first, which does nothing while the stored Look
 * still matches the fields, the atlas generation and the resolved font. Otherwise it lays the text
 * out, makes quads for letters and outlines, lets the object's mesh effects change the letters,
 * moves the outlines along and refills the mesh. SetVerticesDirty drops the Look to force this.
 */
#include "platform/ui/text/world_text.h"

#include <cmath>

#include "platform/core/engine_log.h"
#include "platform/core/shared_state.h"
#include "platform/core/text.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/resources/texture.h"
#include "platform/reflection/describe.h"
#include "platform/scene/transform.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/glyph_atlas.h"
#include "platform/ui/text/mesh_effect.h"
#include "platform/ui/text/text_layout.h"

namespace tarvex {
namespace {

// Glyphs are drawn at this many pixels to the em, whatever the text's size in the world.
constexpr float kPixelsPerEm = 64;

// An outline of 0.05 em is 3.2 pixels, thus 12.8 quarters, rounded to 13.
int Quarters(float pixels) { return static_cast<int>(std::lround(pixels * 4)); }

}  // namespace

// What the mesh was built from.
struct WorldText::Look {
  // The fields are public and change without notice, so they are compared at each use. The
  // resolved font is compared besides its name, because the same name may come to stand for
  // another font.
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

// Both are defined here because the unique_ptr to Look needs the complete type, which the header
// only declares.
WorldText::WorldText() = default;
WorldText::~WorldText() = default;

void WorldText::SetVerticesDirty() { m_Built.reset(); }

Bounds WorldText::LocalBounds() {
  Refresh();
  return m_Mesh ? m_Mesh->LocalBounds() : Bounds();
}

void WorldText::CollectDraws(const Camera&, std::vector<DrawItem>& draws) {
  static const PropertyId kTexture("_MainTex"), kColor("_Color");
  Refresh();
  if (!m_Mesh || m_Mesh->VertexCount() == 0) return;
  // Groups of 0.5 on the object and on its parent give 0.25. Clamping keeps a group above 1 from
  // undoing the fade of another. The product goes into the draw's values and not into the
  // vertices, so fading never rebuilds the mesh.
  float alpha = 1;
  for (Ref<Transform> at = &GetTransform(); at; at = at->Parent()) {
    const Ref<CanvasGroup> group = at->GetSceneObject().GetComponent<CanvasGroup>();
    if (group && group->Enabled()) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
  }
  if (alpha <= 0) return;
  if (!SharedMaterial()) SetSharedMaterial(detail::Shared<DefaultTextMaterial>().material);
  m_Values.SetTexture(kTexture, ui::GlyphAtlas::Get().GetTexture());
  m_Values.SetColor(kColor, {1, 1, 1, alpha});
  // The draw item is given the address of a member, so one text has one set of values, and its
  // latest change is what the draw sees.
  draws.push_back({m_Mesh.Get(), 0, SharedMaterial().Get(), &m_Values});
}

void WorldText::Refresh() {
  ui::GlyphAtlas& atlas = ui::GlyphAtlas::Get();
  ui::UIFont& resolved = ui::FontRegistry::Resolve(font);
  if (m_Built && m_Built->Matches(*this, atlas.Generation(), &resolved)) return;
  // The generation is 0 for now and is filled in once the glyphs are made, since finding them can
  // change it.
  Look look{text, font, size, bold, color, outlineColor, outline, 0, &resolved};

  ui::FontFace& face = resolved.Face();
  const std::vector<ui::TextRun> runs{{DecodeUtf8(text)}};
  ui::TextLayout layout;
  layout.Compute(runs, {}, face, {.fontSize = kPixelsPerEm});
  // The layout is in pixels at 64 to the em. With a size of 2 a pixel is 2 / 64 = 0.03125 units,
  // so an em comes out 2 units high.
  const float unit = size / kPixelsPerEm;
  const Vector2 middle = layout.size * 0.5f;
  // One quad to a character, in the text's order, for the mesh effects; those without a glyph have no area. The
  // outline's quads follow, each with the character that it belongs to, and are drawn first.
  std::vector<UIVertex> letters;
  std::vector<UIVertex> outlines;
  std::vector<std::size_t> outlined;
  const auto add_glyphs = [&](float outline_ems, const Color& tint, std::vector<UIVertex>& quads) {
    for (std::size_t index = 0; index < layout.items.size(); ++index) {
      const ui::TextLayout::Item& item = layout.items[index];
      // Blanks and control characters never reach the atlas; they get an empty glyph. The outline
      // is capped at one em.
      const ui::GlyphAtlas::Glyph glyph =
          item.character <= U' '
              ? ui::GlyphAtlas::Glyph{}
              : atlas.Find(face.Find(item.character),
                           {Quarters(kPixelsPerEm), Quarters(std::min(outline_ems, 1.0f) * kPixelsPerEm), bold,
                            resolved.IsDistanceField()});
      const bool empty = glyph.box.width == 0;
      if (empty && outline_ems > 0) continue;
      if (outline_ems > 0) outlined.push_back(index);
      // Layout and atlas count y down from the top; the world counts it up.
      const float centring = (layout.size.x - layout.lineWidths[item.line]) * 0.5f;
      const Vector2 corner = glm::round(item.position + Vector2(centring, 0)) + glyph.box.Position();
      const Rect box{corner.x, corner.y, glyph.box.width, glyph.box.height};
      const Vector2 points[] = {{box.x, box.y}, {box.XMax(), box.y}, {box.XMax(), box.YMax()}, {box.x, box.YMax()}};
      const Vector2 texels[] = {{glyph.texels.x, glyph.texels.y},
                                {glyph.texels.XMax(), glyph.texels.y},
                                {glyph.texels.XMax(), glyph.texels.YMax()},
                                {glyph.texels.x, glyph.texels.YMax()}};
      for (int corner_index = 0; corner_index < 4; ++corner_index) {
        // In a layout of 128 by 64 at size 1, the top right corner (128, 0) becomes (64, -32) from
        // the middle, then (1, 0.5) in the world.
        const Vector2 point = (points[corner_index] - middle) * unit;
        quads.push_back({{point.x, -point.y, 0}, tint, texels[corner_index]});
      }
    }
  };
  if (outline > 0) add_glyphs(outline, outlineColor, outlines);
  add_glyphs(0, color, letters);
  // Making glyphs may have grown the atlas, which leaves them where they are.
  look.generation = atlas.Generation();

  VertexHelper helper(letters);
  for (const Ref<BaseMeshEffect>& effect : GetSceneObject().GetComponents<BaseMeshEffect>()) {
    RunLogged([&] { effect->ModifyMesh(helper); });
  }
  // An outline goes where the effects moved its character.
  const std::vector<UIVertex>& moved = helper.Vertices();
  // If an outline quad belongs to character 5, it takes the shift of vertex 20, that character's
  // first corner. All four corners get this one shift, so the quad moves but does not turn or
  // stretch. Effects may have left fewer vertices than there were, hence the check; such an
  // outline stays where it was.
  for (std::size_t quad = 0; quad < outlined.size(); ++quad) {
    const std::size_t first = outlined[quad] * 4;
    if (first >= moved.size() || first >= letters.size()) continue;
    const Vector3 shift = moved[first].position - letters[first].position;
    for (std::size_t corner = 0; corner < 4; ++corner) outlines[quad * 4 + corner].position += shift;
  }

  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  std::vector<Vector2> uv;
  std::vector<int> indices;
  const auto add_quads = [&](const std::vector<UIVertex>& quads) {
    for (const UIVertex& vertex : quads) {
      vertices.push_back(vertex.position);
      colors.push_back(vertex.color);
      uv.push_back(vertex.uv0);
    }
  };
  add_quads(moved);
  add_quads(outlines);
  const auto add_triangles = [&](std::size_t from, std::size_t count) {
    for (auto first = static_cast<int>(from); first < static_cast<int>(from + count); first += 4) {
      indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
  };
  // The vertices hold the letters first, but the indices name the outlines first, which puts them
  // underneath. With 8 letter vertices the outlines' triangles start at vertex 8.
  add_triangles(moved.size(), outlines.size());
  // Effects may leave a count that is not a multiple of four; of 10 vertices the first 8 are used.
  add_triangles(0, moved.size() / 4 * 4);

  if (!m_Mesh) m_Mesh = New<Mesh>();
  m_Mesh->Clear();
  m_Mesh->SetVertices(vertices);
  m_Mesh->SetColors(colors);
  m_Mesh->SetUV(uv);
  m_Mesh->SetTriangles(indices);
  m_Mesh->RecalculateBounds();
  // Stored last, so that a build that throws is tried again by the next Refresh while the fields
  // stay as they are.
  m_Built = std::make_unique<Look>(std::move(look));
}

void RegisterWorldTextTypes(TypeRegistry& types) {
  types.Class<BaseMeshEffect, Component>("Engine.BaseMeshEffect");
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
