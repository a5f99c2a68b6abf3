#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/graphics/resources/mesh.h"
#include "platform/graphics/resources/texture.h"

namespace tarvex {

class SpriteAtlas;
class TypeRegistry;

// A rectangle of a texture with a pivot and a size in the world. A ".png" has one over the whole picture as a
// sub-asset; a ".sprite" file describes any other.
class Sprite : public Object {
 public:
  static void Describe(TypeRegistry& types);
  // `rect` is in pixels from the bottom left, all zeros for the whole texture; `pivot` is in 0..1 of it.
  static Ref<Sprite> Create(const Ref<Texture2D>& texture, const Rect& rect, const Vector2& pivot = {0.5f, 0.5f},
                            float pixels_per_unit = 100);

  // A sprite that names an atlas tag in place of a texture asks for the atlas when this is first read, and has no
  // texture until it comes.
  const Ref<Texture2D>& GetTexture();
  const Rect& PixelRect() const { return m_Rect; }
  const Vector2& Pivot() const { return m_Pivot; }
  float PixelsPerUnit() const { return m_PixelsPerUnit; }
  Bounds LocalBounds() const;
  // The rectangle in texture coordinates.
  Rect UVRect();
  // The sprite's quad around its pivot, facing -z; none while there is no texture.
  const Ref<Mesh>& GetMesh();

 private:
  void Validate();
  void BindTo(const Ref<SpriteAtlas>& atlas);

  Ref<Texture2D> m_Texture;
  Rect m_Rect;
  Vector2 m_Pivot{0.5f, 0.5f};
  float m_PixelsPerUnit = 100;
  std::string m_AtlasTag;
  bool m_AtlasRequested = false;
  Ref<Mesh> m_Mesh;
};

// Named sprites on one texture. Imported from ".spriteatlas".
class SpriteAtlas : public Object {
 public:
  using Receiver = Callback<void(Ref<SpriteAtlas>)>;
  // Raised with the tag when a sprite needs its atlas. The handler calls the receiver, at once or later.
  static Event<const std::string&, Receiver>& AtlasRequested();

  // The atlas's name unless it was given another.
  const std::string& Tag() const { return m_Tag.empty() ? Name() : m_Tag; }
  void SetTag(std::string tag) { m_Tag = std::move(tag); }
  const std::vector<Ref<Sprite>>& Sprites() const { return m_Sprites; }
  void Add(Ref<Sprite> sprite) { m_Sprites.push_back(std::move(sprite)); }
  // None when there is no sprite of that name.
  Ref<Sprite> GetSprite(std::string_view name) const;

 private:
  std::string m_Tag;
  std::vector<Ref<Sprite>> m_Sprites;
};

}  // namespace tarvex
