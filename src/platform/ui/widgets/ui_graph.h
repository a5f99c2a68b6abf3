#pragma once

#include "platform/ui/draw/ui_drawable.h"

namespace tarvex::ui {

// A filled shape, with an optional gradient, border and soft shadow. It takes touches inside its outline, even when it
// is transparent.
class UIGraph final : public UIDrawable {
 public:
  UIGraph() : UIDrawable(kImageShader) {}

  const ShapeStyle& Style() const { return m_Style; }
  void SetStyle(const ShapeStyle& style) { Restyle(m_Style, style); }

 private:
  void Build(Geometry& geometry, float density) override {
    AddShape(geometry, Size(), GetColor(), m_Style, 1 / density);
  }
  bool TakesTouch(const Vector2& local) const override { return ShapeContains(Size(), m_Style, local); }

  ShapeStyle m_Style;
};

}  // namespace tarvex::ui
