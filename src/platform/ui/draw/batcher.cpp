/*
 * Turns the display tree into one mesh and a list of draws. Rebuild walks the tree depth first,
 * parents before children, and passes matrix, clip, opacity and blur down in a Scope. Add
 * refreshes an object's cached geometry when its density or the atlas changed, then appends a
 * transformed copy to the shared vertex arrays. BatchFor decides whether that copy extends the
 * last run or starts a new one, and Upload moves the result into the mesh. CollectDraws relies on
 * a finished Rebuild, as its items point into the batches.
 */
#include "platform/ui/draw/batcher.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine_log.h"
#include "platform/graphics/graphics.h"
#include "platform/ui/text/glyph_atlas.h"

namespace tarvex::ui {
namespace {

// (left, top, right, bottom) of a box after a transformation.
Vector4 BoxOnStage(const glm::mat3& matrix, const Vector2& min, const Vector2& max) {
  const Vector2 center = matrix * Vector3((min + max) / 2.0f, 1);
  const Vector2 half = (max - min) / 2.0f;
  // The absolute matrix columns give the furthest extent on each axis, so the result is the
  // upright box around a turned one. A 10 by 10 box turned by 45 degrees reaches 7.07 to each side
  // of its centre, not 5.
  const Vector2 reach = glm::abs(Vector2(matrix[0])) * half.x + glm::abs(Vector2(matrix[1])) * half.y;
  return {center - reach, center + reach};
}

Vector4 Overlap(const Vector4& a, const Vector4& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

// Nudges an upright object so that its edges lie between pixels, where they are sharp and meet their neighbours.
glm::mat3 OnWholePixels(glm::mat3 matrix, const Vector2& size) {
  if (matrix[0].y != 0) return matrix;
  for (const int axis : {0, 1}) {
    const float start = std::round(matrix[2][axis]);
    const float end = std::round(matrix[2][axis] + size[axis] * matrix[axis][axis]);
    // With a start of 10.4 and a length of 20.3 the edges go to 10 and 31, so the scale becomes 21
    // / 20.3. When both edges round to the same pixel the scale stays, which keeps a thin object
    // from collapsing and avoids a division by a size of 0.
    if (end != start) matrix[axis][axis] = (end - start) / size[axis];
    matrix[2][axis] = start;
  }
  return matrix;
}

// Written as a negation so that a box with a NaN edge counts as empty too.
bool IsEmpty(const Vector4& box) { return !(box.x < box.z && box.y < box.w); }

}  // namespace

void UIDrawable::SetShaderName(std::string name) {
  m_ShaderName = std::move(name);
  SetMaterial({});
}

Ref<Material> UIDrawable::GetMaterial() {
  if (!m_Material) SetMaterial(Material::Create(m_ShaderName));
  return m_Material;
}

void UIDrawable::SetMaterial(const Ref<Material>& material) {
  m_Material = material;
  Invalidate();
}

Ref<Texture> UIDrawable::PictureTexture() const { return {}; }

void UIDrawable::InvalidateGeometry() {
  m_Density = 0;
  Invalidate();
}

Batcher::Batcher() : m_Mesh(New<Mesh>()) { shadowCastingMode = ShadowCastingMode::Off; }

bool Batcher::IsStale() const {
  return m_AtlasGeneration != GlyphAtlas::Get().Generation() ||
         std::any_of(m_Batches.begin(), m_Batches.begin() + Count(), [](const Batch& batch) {
           // Set yet null means that the object has gone. A batch of solid shapes has an unset
           // texture and is not stale for it.
           return (batch.texture.IsSet() && !batch.texture) || (batch.material.IsSet() && !batch.material);
         });
}

void Batcher::Rebuild(UIObject& stage, float base_density) {
  m_BaseDensity = base_density;
  // A glyph that finds the atlas full clears it, which spoils the text before it; the second walk has a fresh atlas.
  for (int walk = 0; walk < 2; ++walk) {
    m_AtlasGeneration = GlyphAtlas::Get().Generation();
    m_Count = 0;
    m_Positions.clear();
    m_Colors.clear();
    m_UV.clear();
    m_Paints.clear();
    Visit(stage, {glm::mat3(1), Vector4(0, 0, stage.Size())});
    if (m_AtlasGeneration == GlyphAtlas::Get().Generation()) break;
  }
  // Taken again because the second walk may have cleared the atlas as well; with the older number
  // IsStale would answer true at once.
  m_AtlasGeneration = GlyphAtlas::Get().Generation();
  Upload();
}

void Batcher::Visit(UIObject& object, const Scope& parent) {
  if (!object.IsShown() || object.Alpha() <= 0) return;
  // Opacity multiplies, so 0.5 inside 0.5 gives 0.25. Blur does not add up: an object's own filter
  // replaces the inherited one, and a filter of size 0 switches it off for the subtree.
  Scope scope{parent.matrix * object.LocalToParent(), parent.clip, parent.alpha * object.Alpha(),
              object.Filter() ? std::max(object.Filter()->blurSize, 0.0f) : parent.blur};
  // Added before the clip is narrowed and before the children are visited, so the object lies
  // beneath its children and is not cut by its own clipping.
  if (UIDrawable* drawable = object.AsDrawable()) Add(*drawable, scope);
  if (object.ClipsChildren()) {
    scope.clip = Overlap(scope.clip, glm::round(BoxOnStage(scope.matrix, {}, object.Size())));
    if (IsEmpty(scope.clip)) return;
  }
  for (std::size_t i = 0; i < object.Children().size(); ++i) Visit(*object.Children()[i], scope);
}

void Batcher::Add(UIDrawable& object, const Scope& scope) {
  const float scale = std::sqrt(std::abs(glm::determinant(glm::mat2(scope.matrix))));
  // A scale of 0 would make the logarithm below infinite. The test is phrased to turn away NaN as
  // well.
  if (!(scale > 1e-6f && scale < 1e6f)) return;
  // In half octaves, so that an object whose scale is animated is not rebuilt, nor its glyphs made anew, at every step.
  const float density = m_BaseDensity * std::exp2(std::round(2 * std::log2(scale / m_BaseDensity)) / 2);

  Geometry& geometry = object.m_Geometry;
  GlyphAtlas& atlas = GlyphAtlas::Get();
  // The geometry is in the object's own units, so moving or fading the object does not rebuild it.
  // With a base density of 1, scales from about 0.84 to 1.19 share density 1, and the next step is
  // 1.41.
  if (object.m_Density != density || object.m_AtlasGeneration != atlas.Generation()) {
    // Noted before Build, which may clear the atlas. The object then holds an old generation and
    // is built again on the next walk.
    object.m_AtlasGeneration = atlas.Generation();
    geometry.Clear();
    object.Build(geometry, density);
    geometry.Measure();
    object.m_Density = density;
  }
  const Paint paint = geometry.paint;
  // Glyphs already fit the pixels, and must not be stretched.
  const bool is_text = paint == Paint::Glyph || paint == Paint::DistanceGlyph;
  const glm::mat3 matrix = OnWholePixels(scope.matrix, is_text ? Vector2() : object.Size());
  if (geometry.indices.empty() || IsEmpty(Overlap(scope.clip, BoxOnStage(matrix, geometry.min, geometry.max)))) return;

  const Ref<Texture> texture = paint == Paint::Solid     ? nullptr
                               : paint == Paint::Picture ? object.PictureTexture()
                                                         : atlas.GetTexture();
  if (paint == Paint::Picture && !texture) return;

  // A solid shape takes no texel, so only pictures and glyphs under a blur need the blurring variant.
  Batch& batch = BatchFor(object, texture, scope.clip, paint == Paint::Solid || scope.blur <= 0);
  const auto first = static_cast<std::uint32_t>(m_Positions.size());
  // The object numbers its vertices from 0, but the mesh is shared: after 40 earlier vertices,
  // index 3 becomes 43.
  for (const std::uint32_t index : geometry.indices) batch.indices.push_back(static_cast<int>(first + index));
  for (const Geometry::Vertex& vertex : geometry.vertices) {
    const Vector3 point = matrix * Vector3(vertex.position, 1);
    // Stage y grows downwards and mesh y upwards.
    m_Positions.emplace_back(point.x, -point.y, 0);
    m_Colors.push_back({vertex.color.r, vertex.color.g, vertex.color.b, vertex.color.a * scope.alpha});
    m_UV.push_back(vertex.uv);
  }
  // resize fills only the new entries, so earlier objects keep their values. x marks a solid
  // shape, y a distance glyph, and z is the blur.
  m_Paints.resize(m_Positions.size(), Vector4(paint == Paint::Solid, paint == Paint::DistanceGlyph, scope.blur, 0));
}

// Both stock shaders can draw solid shapes, so a shape between two texts does not end their batch.
Batcher::Batch& Batcher::BatchFor(UIDrawable& object, const Ref<Texture>& texture, const Vector4& clip, bool sharp) {
  const std::string& shader = object.ShaderName();
  const bool stock = !object.m_Material && (shader == kImageShader || shader == kTextShader);
  const Ref<Material> material = object.m_Material ? object.m_Material : SharedMaterialOf(shader, sharp);

  // Only the last batch may grow. Joining an earlier one would draw this object beneath those that
  // came in between.
  if (m_Count > 0 && m_Batches[m_Count - 1].clip == clip) {
    Batch& last = m_Batches[m_Count - 1];
    if (last.material == material && last.texture == texture) return last;
    if (stock && last.stock && !texture) return last;
    // The last batch holds only solid shapes, so it can take over the newcomer's material and
    // texture. Under one clip, a shape, a stock text and another shape thus end up in a single
    // batch.
    if (stock && last.stock && !last.texture) {
      last.material = material;
      last.texture = texture;
      return last;
    }
  }
  // Growing the vector may move the batches, so the returned reference holds only until the next
  // call.
  if (m_Count == m_Batches.size()) m_Batches.emplace_back();
  Batch& batch = m_Batches[m_Count++];
  batch.material = material;
  batch.texture = texture;
  batch.clip = clip;
  batch.stock = stock;
  batch.indices.clear();
  return batch;
}

Ref<Material> Batcher::SharedMaterialOf(const std::string& shader, bool sharp) {
  // Layout and touches work without a device.
  if (!Graphics::IsOpen()) return {};
  TextMap<Ref<Material>>& materials = sharp ? m_SharpMaterials : m_ShaderMaterials;
  // The entry stays even when no material comes of it, so a failing shader is tried once per map
  // and not at every rebuild.
  const auto [entry, added] = materials.try_emplace(shader);
  if (added) {
    RunLogged([&, &material = entry->second] {
      material = Material::Create(shader);
      // A shader that does not declare the keyword ignores it.
      if (sharp) material->EnableKeyword(kSharpKeyword);
    });
  }
  return entry->second;
}

void Batcher::Upload() {
  static const int kMainTex = PropertyToID("_MainTex");
  static const int kClipRect = PropertyToID("_ClipRect");

  m_Mesh->Clear();
  m_Mesh->SetVertices(m_Positions);
  m_Mesh->SetColors(m_Colors);
  m_Mesh->SetUV(m_UV);
  m_Mesh->SetUV1(m_Paints);
  m_Mesh->SetSubMeshCount(std::max(Count(), 1));
  for (std::size_t i = 0; i < m_Batches.size(); ++i) {
    Batch& batch = m_Batches[i];
    batch.properties.Clear();
    // Batches left over from a fuller rebuild let go of their material and texture but keep their
    // index storage.
    if (i >= m_Count) {
      batch.material = nullptr;
      batch.texture = nullptr;
      continue;
    }
    m_Mesh->SetTriangles(batch.indices, static_cast<int>(i));
    batch.properties.SetVector(kClipRect, batch.clip);
    if (batch.texture) batch.properties.SetTexture(kMainTex, batch.texture);
  }
}

void Batcher::CollectDraws(const Camera&, std::vector<DrawItem>& draws) {
  for (int i = 0; i < Count(); ++i) {
    const Batch& batch = m_Batches[static_cast<std::size_t>(i)];
    draws.push_back({m_Mesh.Get(), i, batch.material.Get(), &batch.properties, i});
  }
}

}  // namespace tarvex::ui
