#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/callback.h"
#include "platform/core/object.h"
#include "script_services/facade/topic.h"

namespace tarvex {
struct Color;
class Material;
class Texture;
}  // namespace tarvex

namespace tarvex::ui {
class FontAsset;
class RichTextField;
class UIComponent;
class UILoader;
class UIObject;
class UITexture;
}  // namespace tarvex::ui

namespace tarvex::services {

// Where the update screen keeps its login actions; it fills this at registration. Unset actions do nothing.
struct LoginActions {
  const Action* onLoginClick = nullptr;
  const Action* onLoginFinish = nullptr;
  const Action* onShowLoginMain = nullptr;
};

// What scripts need of the UI beyond the toolkit's own binding: packages and languages, touch locks, shared URL
// pictures, captures, layout sizes, "on top" shaders, colours, blur, loader fills, a pixel hit test, fonts and two
// text filters. Null UI objects are ignored where the services say so; elsewhere they are an error to the script.
struct UIServices {
  static void Describe(TypeRegistry& types, FacadeBuilder& facade);

  static void LoadUIList(std::vector<std::string> ui_list, Action on_all_finished);
  static void UnLoadUI(const std::string& package_name);
  static void UnLoadUIList(const std::vector<std::string>& ui_list);
  static void UIReset();
  static Ref<ui::UIObject> CreateObject(std::string_view package_name, std::string_view component_name);
  // The base type code is kept for the scripts' sake: the toolkit makes the component that the package describes.
  static void SetExtension(std::string_view url, int base_type, Callback<void(const Ref<ui::UIComponent>&)> function);
  static void SetIpadMask();
  static float GetSafetyZone();
  static float GetNotchHeight();
  static void SetUIMultiTouchEnabled(std::string_view name, bool enable);
  static void SetLanguage(std::string language, int language_index, const Action& call_back);
  static void SetLanguageFont(std::string_view font_res_name, std::string_view font_name);
  static std::string GetGameLanguageByDeviceLanguage(std::string_view device_language, bool force_load);
  static std::string GetDiskSpaceNotEnoughTip();
  static void OnLoginClickAction();
  static void OnLoginFinishAction();
  static void OnShowLoginMain();

  // Without a time, the lock lasts 65535 ms.
  static void SetRootTouchable(std::string_view name, bool enable, float lock_time = 65535);
  static void ClearRootTouchLock();
  static void IgnoreLock(bool ignore);
  // Takes one user of the address's picture, and gives it back; the callbacks are compared as the scripts' functions.
  static void PreLoadExtensionBG(const std::string& url, Callback<void(const Ref<ui::UITexture>&)> callback);
  static void UnLoadExtensionBG(const std::string& url, const Callback<void(const Ref<ui::UITexture>&)>& callback);
  // The capture, a quarter of each side, shown in the loader without the letter-box bands.
  static void GetCaptureAndBlur(const Ref<ui::UILoader>& loader);
  static void SetCaptureAndBlur();
  static void ClearCapture();

  // The root's size, in whole units of width and at most 2400.
  static void SetViewSize(ui::UIComponent& component);
  // Makes the component a hidden, untouchable frame of the safe zone, for others to be anchored to.
  static void SetAnchorsPointSize(ui::UIComponent& component);
  // The object and everything below it, depth first.
  static void SetUITop(const Ref<ui::UIObject>& object, bool is_top);
  // Only a text field, an image or a movie clip as such, not a class derived from them.
  static void ChangeShader(const Ref<ui::UIObject>& object, bool is_top);
  // The visible tree, children first: loaders, text fields and images take the colour.
  static void SetComColor(const Ref<ui::UIObject>& object, const Color& color);
  static void SetBlurFilterForUIComponent(const Ref<ui::UIObject>& object, float blur_size);
  static Ref<ui::UILoader> CreateUILoader();
  static void ResetBgLoad(const Ref<ui::UILoader>& loader);
  static void ResetRichTextFieldLoaderFill(const Ref<ui::RichTextField>& field);
  // A copy of the material of the loader's picture, with the keyword on; the loader keeps its own.
  static Ref<Material> OpenMaterialKeyWord(const Ref<ui::UILoader>& loader, std::string_view keyword);
  static void SetMaterialTexture(const Ref<ui::UILoader>& loader, std::string_view property,
                                 const Ref<Texture>& texture, std::string_view keyword);
  // Whether the picture of the loader is opaque under the latest touch.
  static bool GetTexturePixel(const Ref<ui::UILoader>& loader);
  // Reads a font straight from a bundle file of the shipped resource area; null for a missing bundle or font, and for
  // a bundle path that would leave that area.
  static Ref<ui::FontAsset> LoadFont(std::string_view asset_path, std::string_view bundle_path);
  static void ReleaseDistanceFieldFont(std::string_view font_name);
  static std::string ChatChangeText(const std::string& text, std::string_view search, std::string_view replacement);
  // Without characters beyond U+FFFF, and without U+FFFD.
  static std::string FilterEmoji(std::string_view text);

  static inline std::string topTextShaderPath = "UIToolkit/TextTop";
  static inline std::string topImgShaderPath = "UIToolkit/ImageTop";
  static inline std::string normalTextShaderPath = "UIToolkit/Text";
  static inline std::string normalImgShaderPath = "UIToolkit/Image";
  static inline LoginActions updateScreen;

 private:
  static void ChangeChildShader(const Ref<ui::UIObject>& object, bool is_top);
};

}  // namespace tarvex::services
