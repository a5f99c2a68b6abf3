#pragma once

#include <string>
#include <string_view>

#include "platform/ui/draw/geometry.h"
#include "platform/ui/ui_object.h"

namespace tarvex {
class Material;
class Texture;
}  // namespace tarvex

namespace tarvex::ui {

inline constexpr std::string_view kImageShader = "UIToolkit/Image";
inline constexpr std::string_view kTextShader = "UIToolkit/Text";
// Stock UI shaders draw pictures and glyphs that nothing blurs with this keyword on.
inline constexpr std::string_view kSharpKeyword = "UI_SHARP";

// A UI object that has pixels of its own.
class UIDrawable : public UIObject {
 public:
  // A graph's fill, a picture's tint, a text's colour.
  const Color& GetColor() const { return m_Color; }
  void SetColor(const Color& color) { Restyle(m_Color, color); }

  const std::string& ShaderName() const { return m_ShaderName; }
  // Also drops the object's own material.
  void SetShaderName(std::string name);
  // The object's own material, made from its shader on first use. An object that has one is drawn by itself.
  Ref<Material> GetMaterial();
  void SetMaterial(const Ref<Material>& material);

 protected:
  explicit UIDrawable(std::string_view shader) : m_ShaderName(shader) {}

  template <class T>
  void Restyle(T& member, const T& value) {
    if (member == value) return;
    member = value;
    InvalidateGeometry();
  }
  void InvalidateGeometry();
  void OnResized(const Vector2&) override { InvalidateGeometry(); }
  bool TakesTouch(const Vector2&) const override { return true; }

 private:
  friend class Batcher;

  // `density` is screen pixels per unit of this object.
  virtual void Build(Geometry& geometry, float density) = 0;
  // What vertices of Paint::Picture show.
  virtual Ref<Texture> PictureTexture() const;
  UIDrawable* AsDrawable() override { return this; }

  Color m_Color = Color::White();
  std::string m_ShaderName;
  Ref<Material> m_Material;
  Geometry m_Geometry;
  // What the geometry was built for; a density of 0 marks it stale.
  float m_Density = 0;
  int m_AtlasGeneration = 0;
};

}  // namespace tarvex::ui
