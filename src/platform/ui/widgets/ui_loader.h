#pragma once

#include <string>

#include "platform/ui/widgets/ui_image.h"

namespace tarvex::ui {

class RichTextField;

// None keeps the content's size, Scale fits it inside and Cover over the loader, ScaleFree stretches it.
enum class FillMode { None, Scale, Cover, ScaleFree };

// Shows what an address names: a picture or component of a package ("ui://Package/Item"), or an external picture.
// Make loaders with UIObjectFactory::NewLoader.
class UILoader : public UIObject {
 public:
  UILoader();

  const std::string& Url() const { return m_Url; }
  // The picture shown stays until an external one has arrived. The empty address clears the loader. A missing package
  // item is logged and puts the loader in the error state.
  void SetUrl(std::string url);
  bool HasError() const { return m_Error; }

  // The image that shows pictures; always there.
  UIImage& Content() const { return *m_Image; }
  // The component shown, if the address names one.
  Ref<UIObject> ContentObject() const { return m_Object; }
  // Before it is fitted; zero while there is no content.
  Vector2 ContentSize() const;
  Ref<UITexture> GetTexture() const { return m_Image->GetTexture(); }
  // Clears the address and shows a texture that the caller owns.
  void SetTexture(const Ref<UITexture>& texture);
  const Color& GetColor() const { return m_Image->GetColor(); }
  void SetColor(const Color& color) { m_Image->SetColor(color); }

  FillMode Fill() const { return m_Fill; }
  void SetFill(FillMode fill);
  Align AlignX() const { return m_AlignX; }
  Align AlignY() const { return m_AlignY; }
  void SetAlignX(Align align);
  void SetAlignY(Align align);

  // The rich text of which this is an inline picture; else empty.
  Ref<RichTextField> InlineField() const;

 protected:
  // Fetches the picture of Url() and, sooner or later, shows it with OnExternalLoadSuccess. This one looks among the
  // built-in resources.
  virtual void LoadExternal();
  // The loader no longer wants any external picture, shown or on its way: it was cleared, given a package item, or
  // disposed of. `texture` is empty when none had arrived.
  virtual void FreeExternal(const Ref<UITexture>& /*texture*/) {}
  // The external picture `texture` is making way for the next one.
  virtual void FreeExterNalExtension(const Ref<UITexture>& /*texture*/) {}

  // Clears the error state and the present content.
  void ClearContentForExternalLoad();
  void OnExternalLoadSuccess(const Ref<UITexture>& texture);
  void Dismantle() override;

 private:
  void LoadFromPackage();
  void ClearContent();
  void Show(const Ref<UITexture>& texture);
  void Arrange();
  void OnResized(const Vector2&) override { Arrange(); }
  bool TakesTouch(const Vector2&) const override { return true; }
  bool ClipsChildren() const override { return m_Fill == FillMode::Cover; }

  std::string m_Url;
  Ref<UIImage> m_Image;
  Ref<UIObject> m_Object;
  FillMode m_Fill = FillMode::Scale;
  Align m_AlignX = Align::Center;
  Align m_AlignY = Align::Center;
  bool m_WantsExternal = false;
  bool m_ShowsExternal = false;
  bool m_Error = false;
};

}  // namespace tarvex::ui
