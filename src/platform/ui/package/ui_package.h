#pragma once

#include <string>
#include <string_view>

#include "platform/core/json.h"
#include "platform/core/text.h"
#include "platform/ui/widgets/ui_image.h"

namespace tarvex {
class AssetBundle;
}

namespace tarvex::ui {

class UIComponent;
class UILoader;

// A named set of components and pictures, described by one JSON file whose name ends in "_ui.bytes". Its items have
// addresses, "ui://Package/Item". Package names ignore case.
class UIPackage final : public Object {
 public:
  static constexpr std::string_view kScheme = "ui://";

  // These throw an error that names the file when it is missing or bad. A package of the same name is replaced, unless
  // it came from the same place: then it is the answer.
  // From the built-in resource `path` + "_ui", as in "GameStart/GameStart".
  static Ref<UIPackage> AddPackage(std::string_view path);
  static Ref<UIPackage> AddPackage(const Ref<AssetBundle>& bundle);
  // By its name, or by the built-in path that it was added from; does nothing for a miss. Objects that were made from
  // it live on, without its pictures.
  static void RemovePackage(std::string_view name_or_path);
  // Empty for a miss.
  static Ref<UIPackage> Find(std::string_view name_or_path);

  // Throw for a missing package or item, and for a bad description, naming the file and the place.
  static Ref<UIObject> CreateObject(std::string_view package, std::string_view item);
  static Ref<UIObject> CreateObjectFromUrl(std::string_view url);
  // Empty when the address is not that of a picture. Throws when the picture's file is missing.
  static Ref<UITexture> GetPicture(std::string_view url);

  // Whether removing a package also unloads its bundle.
  static inline bool unloadsBundles = true;

 private:
  UIPackage(std::string source, std::string_view description, Ref<AssetBundle> bundle);
  static Ref<UIPackage> Add(std::string source, std::string_view description, const Ref<AssetBundle>& bundle);
  const Json* FindItem(std::string_view section, std::string_view item) const;
  Ref<UITexture> Picture(std::string_view item);
  Ref<Texture> LoadTexture(const std::string& file) const;
  void Dismantle() override;

  // The description's asset name in the bundle, or the built-in path.
  std::string m_Source;
  Json m_Description;
  Ref<AssetBundle> m_Bundle;
  TextMap<Ref<UITexture>> m_Pictures;
};

// Where a game puts its own behaviour into the objects that the toolkit makes.
class UIObjectFactory {
 public:
  // Makes every loader, also the pictures of rich text. Empty restores the plain UILoader.
  static void SetLoaderFactory(Callback<Ref<UILoader>()> factory);
  static Ref<UILoader> NewLoader();
  // `extend` gets each component that is made from this address, once it is complete. Empty removes the extension.
  static void SetExtension(std::string_view url, Callback<void(const Ref<UIComponent>&)> extend);

 private:
  friend class UIPackage;

  static void Extend(std::string_view url, const Ref<UIComponent>& component);
};

}  // namespace tarvex::ui
