/*
 * Shows a package picture, a package component or an external picture, fitted to the loader's
 * rectangle. SetUrl picks the path: package items replace the content at once, while external ones
 * go through LoadExternal and come back in OnExternalLoadSuccess. Pictures land in m_Image and
 * components in m_Object, and Arrange fits whichever is in use. m_WantsExternal and
 * m_ShowsExternal decide which release hook is called.
 */
#include "platform/ui/widgets/ui_loader.h"

#include <algorithm>

#include "platform/assets/built_in_resources.h"
#include "platform/core/engine_log.h"
#include "platform/graphics/resources/texture.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/text/text_field.h"

namespace tarvex::ui {

UILoader::UILoader() : m_Image(New<UIImage>()) {
  m_Image->SetTouchable(false);
  Attach(m_Image, 0);
}

void UILoader::SetUrl(std::string url) {
  // The empty address gets through even when it is already set, since SetTexture shows pictures
  // without an address; a failed address is tried again.
  if (url == m_Url && !url.empty() && !m_Error) return;
  m_Url = std::move(url);
  if (m_Url.empty() || m_Url.starts_with(UIPackage::kScheme)) {
    ClearContent();
    if (!m_Url.empty()) m_Error = !RunLogged([this] { LoadFromPackage(); });
  } else {
    m_WantsExternal = true;
    LoadExternal();
  }
}

void UILoader::SetTexture(const Ref<UITexture>& texture) {
  SetUrl({});
  Show(texture);
}

void UILoader::LoadFromPackage() {
  const Ref<UITexture> picture = UIPackage::GetPicture(m_Url);
  if (!picture) {
    m_Object = UIPackage::CreateObjectFromUrl(m_Url);
    Attach(m_Object, static_cast<int>(Children().size()));
  }
  Show(picture);
}

void UILoader::LoadExternal() {
  const Ref<Texture> texture = BuiltInResources::Load<Texture>(m_Url);
  ClearContentForExternalLoad();
  // Clearing resets the error state, so the result is recorded after it.
  m_Error = !texture;
  if (texture) OnExternalLoadSuccess(New<UITexture>(texture));
}

void UILoader::ClearContent() {
  // Lowering m_ShowsExternal first keeps the next call from reporting the texture as merely
  // replaced; FreeExternal gets it instead.
  const Ref<UITexture> external = std::exchange(m_ShowsExternal, false) ? GetTexture() : nullptr;
  ClearContentForExternalLoad();
  if (std::exchange(m_WantsExternal, false)) FreeExternal(external);
}

void UILoader::ClearContentForExternalLoad() {
  m_Error = false;
  const Ref<UITexture> shown = GetTexture();
  m_Image->SetTexture({});
  tarvex::DestroyImmediate(std::exchange(m_Object, {}));
  if (std::exchange(m_ShowsExternal, false)) FreeExterNalExtension(shown);
}

void UILoader::OnExternalLoadSuccess(const Ref<UITexture>& texture) {
  m_ShowsExternal = true;
  Show(texture);
}

void UILoader::Show(const Ref<UITexture>& texture) {
  m_Image->SetTexture(texture);
  Arrange();
  if (const Ref<RichTextField> field = InlineField()) field->InvalidateLayout();
}

Vector2 UILoader::ContentSize() const {
  if (m_Object) return m_Object->Size();
  const Ref<UITexture> texture = GetTexture();
  return texture ? texture->Region().Size() : Vector2();
}

void UILoader::Arrange() {
  const Vector2 own = ContentSize();
  if (own.x <= 0 || own.y <= 0) return;
  // A 200 by 100 loader with 100 by 100 content has a zoom of (2, 1): Scale takes 1, Cover takes
  // 2, and ScaleFree keeps both.
  Vector2 zoom = Size() / own;
  if (m_Fill == FillMode::None || Size() == Vector2()) {
    zoom = {1, 1};
  } else if (m_Fill != FillMode::ScaleFree) {
    zoom = Vector2(m_Fill == FillMode::Scale ? std::min(zoom.x, zoom.y) : std::max(zoom.x, zoom.y));
  }
  UIObject& content = m_Object ? *m_Object : *m_Image;
  m_Object ? content.SetScale(zoom) : content.SetSize(own * zoom);
  // Under Cover the spare room can be negative, and the alignment then divides the overhang.
  const Vector2 spare = Size() == Vector2() ? Vector2() : Size() - own * zoom;
  content.SetPosition(spare * Vector2(Fraction(m_AlignX), Fraction(m_AlignY)) + content.Pivot() * own * zoom);
  Invalidate();
}

void UILoader::SetFill(FillMode fill) {
  m_Fill = fill;
  Arrange();
}

void UILoader::SetAlignX(Align align) {
  m_AlignX = align;
  Arrange();
}

void UILoader::SetAlignY(Align align) {
  m_AlignY = align;
  Arrange();
}

Ref<RichTextField> UILoader::InlineField() const { return Parent().As<RichTextField>(); }

void UILoader::Dismantle() {
  // A script may have disposed of the content image.
  if (std::exchange(m_WantsExternal, false)) FreeExternal(m_ShowsExternal && m_Image ? GetTexture() : nullptr);
  UIObject::Dismantle();
}

}  // namespace tarvex::ui
