/*
 * Turns a pixel rectangle of a texture into a quad with bounds and texture coordinates, and finds
 * that texture through an atlas when the sprite only has a tag. GetTexture raises the request,
 * BindTo takes over the packed sprite's texture and rectangle when the atlas comes, and GetMesh
 * then builds the quad and keeps it. UVRect and GetMesh call GetTexture before they use the
 * rectangle, since an atlas that answers at once changes it.
 */
#include "platform/graphics/resources/sprite.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/core/engine_log.h"
#include "platform/core/shared_state.h"

namespace tarvex {

Ref<Sprite> Sprite::Create(const Ref<Texture2D>& texture, const Rect& rect, const Vector2& pivot,
                           float pixels_per_unit) {
  Require(texture, "a sprite's texture");
  const Ref<Sprite> sprite = New<Sprite>();
  sprite->m_Texture = texture;
  sprite->m_Rect = rect;
  sprite->m_Pivot = pivot;
  sprite->m_PixelsPerUnit = pixels_per_unit;
  sprite->Validate();
  return sprite;
}

void Sprite::Validate() {
  // Written as a negation so that NaN is refused too.
  if (!(m_PixelsPerUnit > 0)) throw Error("A sprite's pixels per unit must be above 0.");
  if (!m_Texture) return;
  const Vector2 size(m_Texture->Width(), m_Texture->Height());
  if (m_Rect == Rect()) m_Rect = {0, 0, size.x, size.y};
  const bool inside = m_Rect.x >= 0 && m_Rect.y >= 0 && m_Rect.width >= 0 && m_Rect.height >= 0 &&
                      m_Rect.XMax() <= size.x && m_Rect.YMax() <= size.y;
  if (!inside) throw Error(fmt::format("A sprite's rectangle leaves its texture of {} x {}.", size.x, size.y));
}

const Ref<Texture2D>& Sprite::GetTexture() {
  if (m_Texture || m_AtlasTag.empty() || m_AtlasRequested || !SpriteAtlas::AtlasRequested()) return m_Texture;
  // Set before the event is raised: a handler may call the receiver at once, and BindTo then
  // clears the flag, which a later assignment would undo. While there is no handler the flag stays
  // clear, so a later read tries again.
  m_AtlasRequested = true;
  SpriteAtlas::Receiver receiver = WhileAlive(this, [this](const Ref<SpriteAtlas>& atlas) { BindTo(atlas); });
  SpriteAtlas::AtlasRequested()(m_AtlasTag, receiver);
  return m_Texture;
}

void Sprite::BindTo(const Ref<SpriteAtlas>& atlas) {
  const Ref<Sprite> packed = atlas ? atlas->GetSprite(Name()) : nullptr;
  // A miss leaves m_AtlasRequested set, so that further reads do not repeat the request and this
  // warning.
  if (!packed || !packed->m_Texture) {
    return EngineLog::Warning(fmt::format("The atlas '{}' has no sprite '{}'.", m_AtlasTag, Name()));
  }
  m_Texture = packed->m_Texture;
  m_Rect = packed->m_Rect;
  m_Mesh = nullptr;
  // Should the atlas be unloaded, it is asked for again.
  m_AtlasRequested = false;
}

Bounds Sprite::LocalBounds() const {
  const Vector2 size = m_Rect.Size() / m_PixelsPerUnit;
  // Centre, then half size. For 200 x 100 pixels at 100 per unit with pivot (0, 0), the size is
  // (2, 1), the centre (1, 0.5) and the lower left corner falls on the origin.
  return {Vector3((0.5f - m_Pivot) * size, 0), Vector3(size * 0.5f, 0)};
}

Rect Sprite::UVRect() {
  if (!GetTexture()) return {};
  const Vector2 size(m_Texture->Width(), m_Texture->Height());
  return {m_Rect.x / size.x, m_Rect.y / size.y, m_Rect.width / size.x, m_Rect.height / size.y};
}

const Ref<Mesh>& Sprite::GetMesh() {
  if (!GetTexture()) {
    m_Mesh = nullptr;
  } else if (!m_Mesh) {
    const Vector3 min = LocalBounds().Min();
    const Vector3 max = LocalBounds().Max();
    const Rect uv = UVRect();
    m_Mesh = New<Mesh>();
    // Order: bottom left, top left, bottom right, top right. The UV list follows it, and the
    // triangles 0-1-2 and 2-1-3 rely on it to run clockwise as seen from -z.
    m_Mesh->SetVertices(std::array<Vector3, 4>{min, {min.x, max.y, 0}, {max.x, min.y, 0}, max});
    m_Mesh->SetNormals(std::array{-kForward, -kForward, -kForward, -kForward});
    m_Mesh->SetUV(std::array<Vector2, 4>{{{uv.x, uv.y}, {uv.x, uv.YMax()}, {uv.XMax(), uv.y}, {uv.XMax(), uv.YMax()}}});
    m_Mesh->SetTriangles(std::array{0, 1, 2, 2, 1, 3});
  }
  return m_Mesh;
}

Event<const std::string&, SpriteAtlas::Receiver>& SpriteAtlas::AtlasRequested() {
  return detail::Shared<Event<const std::string&, Receiver>>();
}

Ref<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  // Null entries are skipped, and the first of several sprites with the same name wins.
  const auto found = std::ranges::find_if(m_Sprites, [name](const Ref<Sprite>& s) { return s && s->Name() == name; });
  return found == m_Sprites.end() ? nullptr : *found;
}

}  // namespace tarvex
