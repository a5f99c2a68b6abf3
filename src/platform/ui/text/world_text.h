#pragma once

#include <string>

#include "platform/graphics/components/renderer.h"

namespace tarvex {

// Fades the world texts on and below its object. Nested groups multiply; one to an object counts.
class CanvasGroup final : public Component {
 public:
  float alpha = 1;
};

// Plain text in its object's XY plane, the built-in text of the world and of canvases, its lines centred on the origin
// and read from -z. Its fields may be changed at any time. Without a material of its own it draws with "Text/World",
// which takes the glyphs' coverage as alpha.
class WorldText final : public Renderer {
 public:
  WorldText();
  ~WorldText() override;

  Bounds LocalBounds() override;
  void CollectDraws(const Camera& camera, std::vector<DrawItem>& draws) override;
  // Rebuilds the mesh before it is next drawn or measured, as a BaseMeshEffect on the object asks.
  void SetVerticesDirty();

  std::string text;
  // A name in the UI's font registry; empty for the default font.
  std::string font;
  float size = 1;  // of an em, in the object's units
  bool bold = false;
  Color color = Color::White();
  Color outlineColor = Color::Black();
  float outline = 0;  // in ems

 private:
  struct Look;

  void Refresh();

  Ref<Mesh> m_Mesh;
  MaterialPropertyBlock m_Values;
  std::unique_ptr<Look> m_Built;
};

void RegisterWorldTextTypes(TypeRegistry& types);

}  // namespace tarvex
