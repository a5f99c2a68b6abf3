/*
 * Serves scripts with UI work: packages, language, touch locks, background images, screen
 * captures, shaders, colours, fonts and text clean-up. Many calls pass straight to UIManager,
 * RootTouchHelper or CaptureHelper, while the rest work directly on the UI objects they are given.
 * Shader and colour changes walk down a tree of objects and choose by exact type. Some calls
 * belong in pairs: a preloaded background has to be unloaded with the same URL and callback, and a
 * capture is dropped by ClearCapture. Describe publishes the services and the four shader names to
 * scripts.
 */
#include "script_services/facade/ui_services.h"

#include <cmath>
#include <typeinfo>

#include "platform/assets/asset_bundle.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/text.h"
#include "platform/graphics/resources/texture.h"
#include "platform/graphics/shading/material.h"
#include "platform/io/file.h"
#include "platform/reflection/describe.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/stage.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/text_field.h"
#include "platform/ui/widgets/ui_loader.h"
#include "presentation/capture/capture_helper.h"
#include "presentation/ui/g_loader_extensions.h"
#include "presentation/ui/root_touch_helper.h"
#include "presentation/ui/ui_manager.h"
#include "presentation/ui/url_loader.h"
#include "resource_runtime/config/language_config.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::services {
namespace {

using presentation::CaptureHelper;
using presentation::UIManager;

// The widest that SetViewSize and SetAnchorsPointSize make a view, in the units of the UI root's
// size.
constexpr float kMaxViewWidth = 2400;

// True for the type itself and not for classes derived from it, because typeid on a polymorphic
// reference gives the dynamic type. A cast would accept the derived classes too.
template <class T>
bool IsExactly(const ui::UIObject& object) {
  return typeid(object) == typeid(T);
}

// Accepts both a null pointer and an empty action, so an update screen that has set no handler is
// passed over quietly.
void Invoke(const Action* action) {
  if (action && *action) (*action)();
}

// The shared layout of CreateUILoader and ResetBgLoad; a change here alters both.
void Stretch(ui::UILoader& loader) {
  loader.SetAlignX(ui::Align::Center);
  loader.SetAlignY(ui::Align::Center);
  loader.SetFill(ui::FillMode::ScaleFree);
}

}  // namespace

void UIServices::LoadUIList(std::vector<std::string> ui_list, Action on_all_finished) {
  UIManager::LoadUIList(std::move(ui_list), std::move(on_all_finished));
}
void UIServices::UnLoadUI(const std::string& package_name) { UIManager::UnLoadUI(package_name); }
void UIServices::UnLoadUIList(const std::vector<std::string>& ui_list) { UIManager::UnLoadUIList(ui_list); }
void UIServices::UIReset() { UIManager::Reset(); }

Ref<ui::UIObject> UIServices::CreateObject(std::string_view package_name, std::string_view component_name) {
  return UIManager::CreateObject(package_name, component_name);
}

void UIServices::SetExtension(std::string_view url, int, Callback<void(const Ref<ui::UIComponent>&)> function) {
  ui::UIObjectFactory::SetExtension(url, std::move(function));
}

void UIServices::SetIpadMask() { UIManager::SetIpadMask(); }
float UIServices::GetSafetyZone() { return UIManager::SafetyZone(); }
float UIServices::GetNotchHeight() { return static_cast<float>(UIManager::GetNotchHeight()); }

void UIServices::SetUIMultiTouchEnabled(std::string_view name, bool enable) {
  UIManager::SetUIMultiTouchEnabled(name, enable);
}

void UIServices::SetLanguage(std::string language, int language_index, const Action& call_back) {
  UIManager::SetLanguage(std::move(language), language_index, call_back);
}

void UIServices::SetLanguageFont(std::string_view font_res_name, std::string_view font_name) {
  UIManager::SetLanguageFont(font_res_name, font_name);
}

std::string UIServices::GetGameLanguageByDeviceLanguage(std::string_view device_language, bool force_load) {
  return runtime::S_LanguageConfig::GetLNameByDName(device_language, force_load);
}

std::string UIServices::GetDiskSpaceNotEnoughTip() { return runtime::S_LanguageConfig::Instance()->DiskSpaceNotEnough; }

void UIServices::OnLoginClickAction() { Invoke(updateScreen.onLoginClick); }
void UIServices::OnLoginFinishAction() { Invoke(updateScreen.onLoginFinish); }
void UIServices::OnShowLoginMain() { Invoke(updateScreen.onShowLoginMain); }

void UIServices::SetRootTouchable(std::string_view name, bool enable, float lock_time) {
  presentation::RootTouchHelper::SetRootTouchable(name, enable, lock_time);
}
void UIServices::ClearRootTouchLock() { presentation::RootTouchHelper::ClearRootTouchLock(); }
void UIServices::IgnoreLock(bool ignore) { presentation::RootTouchHelper::IgnoreLock(ignore); }

void UIServices::PreLoadExtensionBG(const std::string& url, Callback<void(const Ref<ui::UITexture>&)> callback) {
  const std::shared_ptr<presentation::UrlLoader> loader = presentation::UrlLoader::GetUrlLoader(url);
  // Keeps a hold on the loader, which UnLoadExtensionBG gives back with Release. Taken before
  // Load, so that it is in place even if the callback comes at once. Each preload needs its own
  // unload.
  loader->Retain();
  loader->Load(std::move(callback));
}

void UIServices::UnLoadExtensionBG(const std::string& url, const Callback<void(const Ref<ui::UITexture>&)>& callback) {
  const std::shared_ptr<presentation::UrlLoader> loader = presentation::UrlLoader::GetUrlLoader(url);
  // The callback is withdrawn before the hold is released, so that a load still under way does not
  // call a listener that has lost interest.
  loader->RemoveComplete(callback);
  loader->Release();
}

void UIServices::GetCaptureAndBlur(const Ref<ui::UILoader>& loader) {
  // The capture is taken even when the loader is null; only showing it is skipped.
  const Ref<RenderTexture> texture = CaptureHelper::CaptureNow(1, loader, true);
  if (!loader || !texture) return;
  const auto width = static_cast<float>(texture->Width()), height = static_cast<float>(texture->Height());
  // Cuts equal strips from the top and bottom of the capture when the UI scale is below 1. With a
  // scale of 0.8 and a height of 1000, the offset is 0.2 * 0.5 * 1000 = 100 and the rectangle
  // keeps the middle 800 rows. A scale of 1 keeps the full height.
  const float offset = (1 - UIManager::UIScale) * 0.5f * height;
  ui::UIImage& content = loader->Content();
  // LeaveToOwner because the render texture comes from CaptureHelper: the UI texture that wraps it
  // must not destroy it.
  content.SetTexture(
      New<ui::UITexture>(texture, ui::DestroyMode::LeaveToOwner, Rect{0, offset, width, height - 2 * offset}));
  // The cropped picture is spread over the whole UI root, whatever the loader's own size.
  content.SetSize(ui::UIRoot::Instance().Size());
}

void UIServices::SetCaptureAndBlur() {
  // Drops the earlier capture before a new one is taken.
  ClearCapture();
  CaptureHelper::CaptureNow(0, nullptr, true);
}

void UIServices::ClearCapture() { CaptureHelper::CaptureClear(); }

void UIServices::SetViewSize(ui::UIComponent& component) {
  const Vector2 root = ui::UIRoot::Instance().Size();
  // The width is capped and then loses its fraction, while the height is kept as it is: a root of
  // 2560 by 1080 gives 2400 by 1080, and a width of 1919.6 gives 1919.
  component.SetSize({std::trunc(std::min(root.x, kMaxViewWidth)), root.y});
}

void UIServices::SetAnchorsPointSize(ui::UIComponent& component) {
  const Vector2 root = ui::UIRoot::Instance().Size();
  // The narrowest of root, safety zone and cap wins: with 2600, 2300 and 2400 the width is 2300.
  // Unlike SetViewSize, it keeps the fraction.
  component.SetSize({std::min({root.x, UIManager::SafetyZone(), kMaxViewWidth}), root.y});
  // Follows SetSize, since the centred position depends on the size.
  component.Center();
  // The component is left hidden and untouchable, so the caller has to switch both on to show it.
  component.SetVisible(false);
  component.SetTouchable(false);
}

void UIServices::SetUITop(const Ref<ui::UIObject>& object, bool is_top) { ChangeChildShader(object, is_top); }

// Handles the object itself and then everything below it, depth first. A null object changes
// nothing: ChangeShader returns early and the cast finds no container.
void UIServices::ChangeChildShader(const Ref<ui::UIObject>& object, bool is_top) {
  ChangeShader(object, is_top);
  if (const Ref<ui::UIComponent> container = object.As<ui::UIComponent>()) {
    // A copy, so that a child that a shader change removes does not break the walk.
    const std::vector<Ref<ui::UIObject>> children = container->Children();
    for (const Ref<ui::UIObject>& child : children) ChangeChildShader(child, is_top);
  }
}

void UIServices::ChangeShader(const Ref<ui::UIObject>& object, bool is_top) {
  if (!object) return;
  // Stays null for types that have no top or normal shader here, containers among them, and those
  // are left alone. Subclasses of the three types are left alone too.
  const std::string* wanted = nullptr;
  if (IsExactly<ui::TextField>(*object)) {
    wanted = is_top ? &topTextShaderPath : &normalTextShaderPath;
  } else if (IsExactly<ui::UIImage>(*object) || IsExactly<ui::MovieClip>(*object)) {
    wanted = is_top ? &topImgShaderPath : &normalImgShaderPath;
  }
  const Ref<ui::UIDrawable> drawable = object.As<ui::UIDrawable>();
  // Testing `wanted` first also guards the drawable, which is only used for the three types
  // matched above. The name is compared so that an object already on the right shader is not set
  // again.
  if (wanted && drawable->ShaderName() != *wanted) drawable->SetShaderName(*wanted);
}

void UIServices::SetComColor(const Ref<ui::UIObject>& object, const Color& color) {
  // A hidden object ends the walk, so its whole subtree keeps its colours, even children that are
  // visible themselves.
  if (!object || !object->Visible()) return;
  if (const Ref<ui::UIComponent> component = object.As<ui::UIComponent>()) {
    // Walks a copy of the list, as ChangeChildShader does.
    const std::vector<Ref<ui::UIObject>> children = component->Children();
    for (const Ref<ui::UIObject>& child : children) SetComColor(child, color);
  }
  // Loaders are matched by cast, so derived loaders are coloured too, whereas texts and images
  // must be of the exact type. Movie clips keep their colour, although ChangeShader does handle
  // them.
  if (const Ref<presentation::GLoaderExtensions> loader = object.As<presentation::GLoaderExtensions>()) {
    loader->SetColor(color);
  } else if (IsExactly<ui::TextField>(*object) || IsExactly<ui::UIImage>(*object)) {
    object.As<ui::UIDrawable>()->SetColor(color);
  }
}

void UIServices::SetBlurFilterForUIComponent(const Ref<ui::UIObject>& object, float blur_size) {
  if (blur_size <= 0 && object->Filter()) {
    object->SetFilter(std::nullopt);
  } else {
    object->SetFilter(ui::BlurFilter{blur_size});
  }
}

Ref<ui::UILoader> UIServices::CreateUILoader() {
  const Ref<ui::UILoader> loader = ui::UIObjectFactory::NewLoader();
  loader->SetSize(ui::UIRoot::Instance().Size());
  Stretch(*loader);
  return loader;
}

void UIServices::ResetBgLoad(const Ref<ui::UILoader>& loader) { Stretch(*loader); }

void UIServices::ResetRichTextFieldLoaderFill(const Ref<ui::RichTextField>& field) {
  for (const Ref<ui::UILoader>& image : field->Images()) image->SetFill(ui::FillMode::ScaleFree);
}

Ref<Material> UIServices::OpenMaterialKeyWord(const Ref<ui::UILoader>& loader, std::string_view keyword) {
  // The keyword is set on a clone, so the loader's own material stays unchanged. The clone is only
  // returned: the caller has to assign it for it to show.
  const Ref<Material> material = loader->Content().GetMaterial()->Clone();
  material->EnableKeyword(keyword);
  return material;
}

void UIServices::SetMaterialTexture(const Ref<ui::UILoader>& loader, std::string_view property,
                                    const Ref<Texture>& texture, std::string_view keyword) {
  if (!loader) return;
  ui::UIImage& content = loader->Content();
  // Works on the content's material directly, not on a clone as OpenMaterialKeyWord does, and then
  // assigns it back to the content.
  const Ref<Material> material = content.GetMaterial();
  material->SetTexture(property, texture);
  material->EnableKeyword(keyword);
  content.SetMaterial(material);
}

bool UIServices::GetTexturePixel(const Ref<ui::UILoader>& loader) {
  const ui::UIImage& content = loader->Content();
  // Uses the stage's current touch position, so the answer belongs to the moment of the call.
  const Vector2 local = content.GlobalToLocal(ui::Stage::Instance().TouchPosition());
  // The point is local to the content, so the rectangle is too, wherever the loader stands in its parent.
  const Rect rect{0, 0, loader->Width(), loader->Height()};
  // Tested before the scaling below, so a touch beside the loader never reaches the pixel lookup.
  if (!rect.Contains(local)) return false;
  const Ref<ui::UITexture> picture = content.GetTexture();
  // A missing picture, or one whose native texture is not a Texture2D, such as a render texture,
  // counts as not hit.
  const Ref<Texture2D> texture = picture ? picture->NativeTexture().As<Texture2D>() : nullptr;
  if (!texture) return false;
  // Scales from the loader's size to the texture's: on a loader 200 wide with a texture 400 wide,
  // a touch at x = 50 reads column 50 * 400 / 200 = 100.
  const auto column = static_cast<int>(std::floor(local.x * static_cast<float>(texture->Width()) / rect.width));
  const auto row = static_cast<int>(std::floor(local.y * static_cast<float>(texture->Height()) / rect.height));
  return texture->GetPixel(column, row).a > 0;
}

Ref<ui::FontAsset> UIServices::LoadFont(std::string_view asset_path, std::string_view bundle_path) {
  const std::string bundle_name = ToLower(bundle_path);
  // Checked before the name is joined to the package folder, because a script supplies it and it
  // must not lead outside that folder.
  if (!IsContainedPath(bundle_name)) {
    EngineLog::Error(fmt::format("LoadFont: the bundle path \"{}\" leaves the resource area", bundle_path));
    return nullptr;
  }
  // The lowercased name goes below the "AB" folder: "Font/Main" becomes "AB/font/main". The asset
  // path is lowercased in the same way below.
  const std::string file = (Application::Settings().packagePath / "AB").generic_string() + "/" + bundle_name;
  const Ref<AssetBundle> bundle = AssetBundle::LoadFromFile(file);
  if (!bundle) return nullptr;
  const Ref<ui::FontAsset> font = bundle->LoadAsset(ToLower(asset_path)).As<ui::FontAsset>();
  // Comes after the font has been taken out, since the bundle must still be loaded for that. It
  // also lets the same file be loaded again by a later call.
  bundle->Unload(false);
  return font;
}

void UIServices::ReleaseDistanceFieldFont(std::string_view font_name) {
  const Ref<ui::DistanceFieldFont> font = ui::FontRegistry::Find(font_name).As<ui::DistanceFieldFont>();
  if (!font) return;
  // The glyphs go first, so that the fields refreshed below ask for them anew.
  if (const Ref<ui::DistanceFieldFontAsset> asset = font->GetFontAsset()) asset->ClearGlyphData();
  // Goes through the whole list of distance field texts, whichever font they use.
  for (const Ref<ui::TextField>& field : ui::TextField::DistanceFieldTextFields()) {
    if (!field) continue;
    // A copy, because the field's text is emptied before it is put back. Emptying it first makes
    // the second call a real change of text.
    std::string text = field->Text();
    field->SetText("");
    field->SetText(std::move(text));
  }
}

std::string UIServices::ChatChangeText(const std::string& text, std::string_view search, std::string_view replacement) {
  // An empty search text would match at every position without moving on, and the loop below would
  // not end.
  if (text.empty() || search.empty()) return text;
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = text.find(search); at != std::string::npos; at = text.find(search, from)) {
    result.append(text, from, at - from).append(replacement);
    // Continues after the match in the source text, so replacements are not searched again and
    // matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba".
    from = at + search.size();
  }
  return result.append(text, from);
}

std::string UIServices::FilterEmoji(std::string_view text) {
  std::u32string characters = DecodeUtf8(text);
  // Drops characters beyond the basic plane, such as U+1F600, and the replacement character
  // U+FFFD. Symbols inside the basic plane, such as U+2764, stay, while rare ideographs from
  // U+20000 upwards go as well.
  std::erase_if(characters, [](char32_t c) { return c > 0xFFFF || c == 0xFFFD; });
  return EncodeUtf8(characters);
}

void UIServices::Describe(TypeRegistry&, FacadeBuilder& facade) {
  // Scripts can set these fields. ChangeShader reads them on each call, so a new name counts from
  // the next call on and does not touch objects changed earlier.
  facade.StaticField("topTextShaderPath", &topTextShaderPath)
      .StaticField("topImgShaderPath", &topImgShaderPath)
      .StaticField("normalTextShaderPath", &normalTextShaderPath)
      .StaticField("normalImgShaderPath", &normalImgShaderPath)
      .StaticMethod("LoadUIList", &LoadUIList, Default(Any{}))
      .StaticMethod("UnLoadUI", &UnLoadUI)
      .StaticMethod("UnLoadUIList", &UnLoadUIList)
      .StaticMethod("UIReset", &UIReset)
      .StaticMethod("CreateObject", &CreateObject)
      .StaticMethod("SetExtension", &SetExtension)
      .StaticMethod("SetIpadMask", &SetIpadMask)
      .StaticMethod("GetSafetyZone", &GetSafetyZone)
      .StaticMethod("GetNotchHeight", &GetNotchHeight)
      .StaticMethod("SetUIMultiTouchEnabled", &SetUIMultiTouchEnabled)
      .StaticMethod("SetLanguage", &SetLanguage, Default(Any{}))
      .StaticMethod("SetLanguageFont", &SetLanguageFont)
      .StaticMethod("GetGameLanguageByDeviceLanguage", &GetGameLanguageByDeviceLanguage, Default(false))
      .StaticMethod("GetDiskSpaceNotEnoughTip", &GetDiskSpaceNotEnoughTip)
      .StaticMethod("OnLoginClickAction", &OnLoginClickAction)
      .StaticMethod("OnLoginFinishAction", &OnLoginFinishAction)
      .StaticMethod("OnShowLoginMain", &OnShowLoginMain)
      .StaticMethod("SetRootTouchable", &SetRootTouchable, Default(65535.0f))
      .StaticMethod("ClearRootTouchLock", &ClearRootTouchLock)
      .StaticMethod("IgnoreLock", &IgnoreLock)
      .StaticMethod("PreLoadExtensionBG", &PreLoadExtensionBG)
      .StaticMethod("UnLoadExtensionBG", &UnLoadExtensionBG)
      .StaticMethod("GetCaptureAndBlur", &GetCaptureAndBlur)
      .StaticMethod("SetCaptureAndBlur", &SetCaptureAndBlur)
      .StaticMethod("ClearCapture", &ClearCapture)
      .StaticMethod("SetViewSize", &SetViewSize)
      .StaticMethod("SetAnchorsPointSize", &SetAnchorsPointSize)
      .StaticMethod("SetUITop", &SetUITop)
      .StaticMethod("ChangeShader", &ChangeShader)
      .StaticMethod("SetComColor", &SetComColor)
      .StaticMethod("SetBlurFilterForUIComponent", &SetBlurFilterForUIComponent)
      .StaticMethod("CreateUILoader", &CreateUILoader)
      .StaticMethod("ResetBgLoad", &ResetBgLoad)
      .StaticMethod("ResetRichTextFieldLoaderFill", &ResetRichTextFieldLoaderFill)
      .StaticMethod("OpenMaterialKeyWord", &OpenMaterialKeyWord)
      .StaticMethod("SetMaterialTexture", &SetMaterialTexture)
      .StaticMethod("GetTexturePixel", &GetTexturePixel)
      .StaticMethod("LoadFont", &LoadFont)
      .StaticMethod("ReleaseDistanceFieldFont", &ReleaseDistanceFieldFont)
      .StaticMethod("ChatChangeText", &ChatChangeText)
      .StaticMethod("FilterEmoji", &FilterEmoji);
}

}  // namespace tarvex::services
