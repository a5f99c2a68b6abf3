#pragma once

#include "platform/graphics/components/renderer.h"
#include "platform/graphics/resources/sprite.h"

namespace tarvex {

// Draws a sprite with "_MainTex", "_RendererColor" and "_Flip" set. Starts with the default sprite material.
class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer();

  Bounds LocalBounds() override;
  void CollectDraws(const Camera& camera, std::vector<DrawItem>& draws) override;

  Ref<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

 private:
  void OnCreate() override;
  Vector2 Flip() const { return {flipX ? -1 : 1, flipY ? -1 : 1}; }

  MaterialPropertyBlock m_Values;
};

}  // namespace tarvex
