#include "platform/ui/package/ui_package.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/assets/asset_bundle.h"
#include "platform/assets/built_in_resources.h"
#include "platform/core/shared_state.h"
#include "platform/graphics/resources/texture.h"
#include "platform/ui/package/component_builder.h"
#include "platform/ui/widgets/ui_loader.h"

namespace tarvex::ui {
namespace {

constexpr std::string_view kDescriptionSuffix = "_ui.bytes";

// Dropped at shut-down, so that a start after it begins with no package.
struct Library {
  std::vector<Ref<UIPackage>> packages;
  // By lower-case address.
  TextMap<Callback<void(const Ref<UIComponent>&)>> extensions;
  Callback<Ref<UILoader>()> loaderFactory;
};

Library& TheLibrary() { return detail::Shared<Library>(); }

struct Address {
  std::string_view package, item;
};

Address ParseUrl(std::string_view url) {
  const std::size_t slash = url.find('/', UIPackage::kScheme.size());
  if (!url.starts_with(UIPackage::kScheme) || slash == url.npos) {
    throw Error(fmt::format("\"{}\" is not an address of the form ui://Package/Item.", url));
  }
  return {url.substr(0, slash).substr(UIPackage::kScheme.size()), url.substr(slash + 1)};
}

}  // namespace

UIPackage::UIPackage(std::string source, std::string_view description, Ref<AssetBundle> bundle)
    : m_Source(std::move(source)), m_Bundle(std::move(bundle)) {
  try {
    m_Description = Json::Parse(description);
    SetName(m_Description["Name"].AsText());
  } catch (const FormatError& error) {
    throw FormatError(fmt::format("{}: {}", m_Source, error.what()));
  }
}

Ref<UIPackage> UIPackage::AddPackage(std::string_view path) {
  const std::optional<std::string> description = BuiltInResources::LoadText(fmt::format("{}_ui", path));
  if (!description) throw Error(fmt::format("There is no built-in UI package \"{}{}\".", path, kDescriptionSuffix));
  return Add(std::string(path), *description, {});
}

Ref<UIPackage> UIPackage::AddPackage(const Ref<AssetBundle>& bundle) {
  for (const std::string& name : bundle->AssetNames()) {
    if (ToLower(name).ends_with(kDescriptionSuffix)) return Add(name, AsText(bundle->ReadFile(name)), bundle);
  }
  throw Error(fmt::format("The bundle \"{}\" holds no UI package.", bundle->Name()));
}

Ref<UIPackage> UIPackage::Add(std::string source, std::string_view description, const Ref<AssetBundle>& bundle) {
  if (Ref<UIPackage> same = Find(source); same && same->m_Bundle == bundle) return same;
  Ref<UIPackage> package = new UIPackage(std::move(source), description, bundle);
  RemovePackage(package->Name());
  TheLibrary().packages.push_back(package);
  return package;
}

Ref<UIPackage> UIPackage::Find(std::string_view name_or_path) {
  for (const Ref<UIPackage>& package : TheLibrary().packages) {
    if (EqualsIgnoreCase(package->Name(), name_or_path) || package->m_Source == name_or_path) return package;
  }
  return {};
}

void UIPackage::RemovePackage(std::string_view name_or_path) {
  const Ref<UIPackage> package = Find(name_or_path);
  if (!package) return;
  const Ref<AssetBundle> bundle = package->m_Bundle;
  package->DestroyImmediate();
  if (unloadsBundles && bundle) bundle->Unload();
}

void UIPackage::Dismantle() {
  std::erase_if(TheLibrary().packages, [this](const Ref<UIPackage>& package) { return package == this; });
  for (const auto& [name, picture] : std::exchange(m_Pictures, {})) tarvex::DestroyImmediate(picture);
}

Ref<UIObject> UIPackage::CreateObject(std::string_view package_name, std::string_view item) {
  const Ref<UIPackage> package = Find(package_name);
  if (!package) throw Error(fmt::format("The UI package \"{}\" is not loaded.", package_name));
  if (const Json* component = package->FindItem("Components", item)) {
    const std::string url = fmt::format("{}{}/{}", kScheme, package->Name(), item);
    const Ref<UIObject> object = ComponentBuilder::Build(*component, package->Name(), item, package->m_Source);
    if (const auto built = object.As<UIComponent>()) UIObjectFactory::Extend(url, built);
    return object;
  }
  const Ref<UITexture> picture = package->Picture(item);
  if (!picture) throw Error(fmt::format("The UI package \"{}\" has no item \"{}\".", package_name, item));
  const Ref<UIImage> image = New<UIImage>();
  image->SetName(std::string(item));
  image->SetTexture(picture);
  return image;
}

Ref<UIObject> UIPackage::CreateObjectFromUrl(std::string_view url) {
  const Address address = ParseUrl(url);
  return CreateObject(address.package, address.item);
}

Ref<UITexture> UIPackage::GetPicture(std::string_view url) {
  const Address address = ParseUrl(url);
  const Ref<UIPackage> package = Find(address.package);
  return package ? package->Picture(address.item) : nullptr;
}

const Json* UIPackage::FindItem(std::string_view section, std::string_view item) const {
  const Json* items = m_Description.Find(section);
  return items ? items->Find(item) : nullptr;
}

Ref<UITexture> UIPackage::Picture(std::string_view item) {
  if (const auto made = m_Pictures.find(item); made != m_Pictures.end() && made->second) return made->second;
  const Json* entry = FindItem("Pictures", item);
  if (!entry) return {};
  try {
    std::optional<Rect> region;
    if (const Json* json = entry->Find("Region")) region = LoadValue(*json, kValueType<Rect>).As<Rect>();
    const auto picture = New<UITexture>(LoadTexture((*entry)["File"].AsText()), DestroyMode::LeaveToOwner, region);
    if (const Json* json = entry->Find("Slices")) picture->slices = LoadValue(*json, kValueType<Vector4>).As<Vector4>();
    picture->SetName(fmt::format("{}{}/{}", kScheme, Name(), item));
    return m_Pictures[std::string(item)] = picture;
  } catch (const Error& error) {
    throw FormatError(fmt::format("{}: Pictures.{}: {}", m_Source, item, error.what()));
  }
}

Ref<Texture> UIPackage::LoadTexture(const std::string& file) const {
  const std::string folder = m_Source.substr(0, m_Source.rfind('/') + 1);
  const Ref<Texture> texture = m_Bundle.IsSet()
                                   ? m_Bundle->LoadAsset(folder + file).As<Texture>()
                                   : BuiltInResources::Load<Texture>(folder + file.substr(0, file.rfind('.')));
  if (!texture) throw Error(fmt::format("There is no picture \"{}\" beside the package.", file));
  return texture;
}

void UIObjectFactory::SetLoaderFactory(Callback<Ref<UILoader>()> factory) {
  TheLibrary().loaderFactory = std::move(factory);
}

Ref<UILoader> UIObjectFactory::NewLoader() {
  Ref<UILoader> loader = TheLibrary().loaderFactory ? TheLibrary().loaderFactory() : nullptr;
  return loader ? loader : New<UILoader>();
}

void UIObjectFactory::SetExtension(std::string_view url, Callback<void(const Ref<UIComponent>&)> extend) {
  TheLibrary().extensions[ToLower(url)] = std::move(extend);
}

void UIObjectFactory::Extend(std::string_view url, const Ref<UIComponent>& component) {
  const auto found = TheLibrary().extensions.find(ToLower(url));
  if (found != TheLibrary().extensions.end() && found->second) found->second(component);
}

}  // namespace tarvex::ui
