/*
 * Turns file bytes into objects and textual references back into those objects. Run picks an
 * importer by extension, fills in its decoded data unless that is already there, and lets it add
 * objects to the caller's list. Importers and reference schemes share one table, built on first
 * use. Resolving a reference splits it into scheme, path and sub-asset name, asks the scheme's
 * function for the file's objects and takes the first that fits. Handle counts noted after an
 * import decide when its objects can be let go.
 */
#include "platform/assets/importer.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/assets/asset_bundle.h"
#include "platform/assets/built_in_resources.h"
#include "platform/assets/imported_file.h"
#include "platform/assets/scene_loader.h"
#include "platform/core/engine_log.h"
#include "platform/io/file.h"

namespace tarvex {
namespace {

using Finder = Callback<std::vector<Ref<Object>>(std::string_view)>;

constexpr std::string_view kBundleScheme = "asset:";

void ImportJson(const Import& import, const std::type_info& base) {
  const Json json = Json::Parse(AsText(import.bytes));
  const TypeRegistry& types = TypeRegistry::Instance();
  // A "$type" in the file wins over the registered class but must still derive from it. For
  // ".asset" the base is Object itself, so the class has to come from the file.
  const bool is_named = json.Find("$type") || base == typeid(Object);
  const ClassInfo* info = is_named ? types.FindClass(json["$type"].AsText()) : types.FindClass(base);
  if (!info || !info->DerivesFrom(base) || info->DerivesFrom(typeid(Component))) {
    throw FormatError(fmt::format("{} is not a class of asset that this file can hold.",
                                  is_named ? json["$type"].AsText() : FullTypeName(base)));
  }
  const Any asset = info->Create();
  import.Add(asset.GetObject());
  LoadFields(json, asset, import.Options());
}

struct AssetTables {
  AssetTables() {
    importers[".asset"] = {[](const Import& import) { ImportJson(import, typeid(Object)); }};
    importers[std::string(kTemplateExtension)] = {&SceneLoader::ImportTemplate};
    schemes["asset"] = &AssetBundle::FindInOpenBundles;
    schemes["builtin"] = &BuiltInResources::LoadAll;
  }

  const Importer plain{[](const Import& import) { import.Add(New<TextAsset>(ToBytes(import.bytes))); }};
  TextMap<Importer> importers;
  TextMap<Finder> schemes;
};

AssetTables& Tables() {
  static AssetTables tables;
  return tables;
}

// Walks arrays and objects to any depth and looks at values, not at member names.
// "asset:Assets/Box.prefab#Lid" is kept as "Assets/Box.prefab", so references to several
// sub-assets of a file give one path.
void CollectReferences(const Json& json, std::vector<std::string>& paths) {
  if (json.IsArray()) {
    for (const Json& item : json.Items()) CollectReferences(item, paths);
  } else if (json.IsObject()) {
    for (const auto& [name, value] : json.Members()) CollectReferences(value, paths);
  } else if (json.IsText() && json.AsText().starts_with(kBundleScheme)) {
    std::string path = json.AsText().substr(0, json.AsText().find('#')).substr(kBundleScheme.size());
    if (std::ranges::count(paths, path) == 0) paths.push_back(std::move(path));
  }
}

}  // namespace

// A count includes the handle in `objects` and those that sibling objects hold. An object held by
// the list and one sibling is noted as 2, so 3 later on means that someone outside holds it.
void ImportedFile::Seal() {
  m_OwnHandles.clear();
  for (const Ref<Object>& object : objects) m_OwnHandles.push_back(object ? object->HandleCount() : 0);
}

void ImportedFile::ReleaseIfUnused() {
  // A list that was never sealed, or that grew since, has no matching counts and is kept.
  if (!IsLoaded() || objects.size() != m_OwnHandles.size() || objects.front().As<SceneObject>()) return;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i] && objects[i]->HandleCount() > m_OwnHandles[i]) return;
  }
  objects.clear();
}

void Import::Add(const Ref<Object>& object) const {
  if (object->Name().empty()) object->SetName(std::filesystem::path(path).stem());
  objects->push_back(object);
}

LoadOptions Import::Options() const {
  const auto resolve = [path = path](std::string_view reference, const std::type_info& wanted) {
    return Assets::ResolveFor(path, reference, wanted);
  };
  return {.source = path, .resolve = resolve, .warnOfUnknownKeys = true};
}

void Assets::AddImporter(std::string extension, Importer importer) {
  Tables().importers.insert_or_assign(std::move(extension), std::move(importer));
}

void Assets::AddJsonImporter(std::string extension, const std::type_info& type) {
  AddImporter(std::move(extension), {[&type](const Import& import) { ImportJson(import, type); }});
}

const Importer& Assets::ImporterFor(std::string_view path) {
  // Without a dot, rfind gives npos and min turns that into an empty extension, which leads to the
  // plain importer. "Map/Grass.PNG" looks up ".png".
  const auto found = Tables().importers.find(ToLower(path.substr(std::min(path.rfind('.'), path.size()))));
  return found == Tables().importers.end() ? Tables().plain : found->second;
}

void Assets::Run(Import& import) {
  try {
    const Importer& importer = ImporterFor(import.path);
    // An asynchronous read has already filled `decoded` on the thread pool; a direct import does
    // that step here.
    if (importer.decode && !import.decoded) import.decoded = importer.decode(import.bytes);
    importer.build(import);
  } catch (const std::exception& error) {
    for (const Ref<Object>& object : std::exchange(*import.objects, {})) DestroyImmediate(object);
    const std::string_view message = error.what();
    // Importers such as the template reader already put the path in front, and it should not
    // appear twice.
    throw FormatError(message.starts_with(import.path) ? std::string(message)
                                                       : fmt::format("{}: {}", import.path, message));
  }
}

Json Assets::ParseSettings(const std::string& path, std::string_view text) {
  try {
    return text.empty() ? Json() : Json::Parse(text);
  } catch (const FormatError& error) {
    throw FormatError(fmt::format("{}{}: {}", path, kImportSettingsExtension, error.what()));
  }
}

std::string Assets::ReadSettings(const std::string& path) {
  const std::string settings_path = path + std::string(kImportSettingsExtension);
  return FileExists(settings_path) ? ReadAllText(settings_path) : std::string();
}

void Assets::ImportFile(const std::string& path, std::vector<Ref<Object>>& objects) {
  // These bytes have to outlive Run, because the Import holds only a view of them.
  const Bytes bytes = ReadAllBytes(path);
  Import import{.path = path, .bytes = bytes, .settings = ParseSettings(path, ReadSettings(path)), .objects = &objects};
  Run(import);
}

std::vector<Ref<Object>> Assets::ImportFile(const std::string& path) {
  std::vector<Ref<Object>> objects;
  ImportFile(path, objects);
  return objects;
}

void Assets::AddScheme(std::string scheme, Finder find) {
  Tables().schemes.insert_or_assign(std::move(scheme), std::move(find));
}

Ref<Object> Assets::AsWanted(const Ref<Object>& object, const std::type_info& wanted) {
  if (Any(object).Fits({ValueType::Kind::Object, &wanted})) return object;
  const Ref<SceneObject> root = object.As<SceneObject>();
  const ClassInfo* info = TypeRegistry::Instance().FindClass(wanted);
  return root && info ? root->GetComponent(*info) : nullptr;
}

Ref<Object> Assets::Resolve(std::string_view reference, const std::type_info& wanted) {
  return ResolveFor({}, reference, wanted);
}

Ref<Object> Assets::ResolveFor(std::string_view referrer, std::string_view reference, const std::type_info& wanted) {
  // "asset:Assets/Box.prefab#Lid" splits into file "asset:Assets/Box.prefab" and sub-asset "Lid";
  // the scheme's function then gets "Assets/Box.prefab". Without "#", min moves the start to the
  // end of the text and the sub-asset is empty.
  const std::string_view file = reference.substr(0, reference.find('#'));
  const std::string_view sub_asset = reference.substr(std::min(file.size() + 1, reference.size()));
  const std::size_t colon = file.find(':');
  const auto scheme = Tables().schemes.find(file.substr(0, colon));
  // The colon is tested too, as the bare text "asset" would otherwise match a scheme.
  if (colon == file.npos || scheme == Tables().schemes.end()) {
    throw FormatError(fmt::format("\"{}\" is no reference; one starts with \"asset:\" or \"builtin:\".", reference));
  }

  // Set when an object passed the name test but not the class test. That tells a wrong class,
  // which throws, from a missing file or sub-asset, which only warns.
  bool exists = false;
  for (const Ref<Object>& object : scheme->second(file.substr(colon + 1))) {
    if (!object || (!sub_asset.empty() && object->Name() != sub_asset)) continue;
    if (Ref<Object> found = AsWanted(object, wanted)) return found;
    exists = true;
  }
  if (exists) throw FormatError(fmt::format("\"{}\" is no {}.", reference, FullTypeName(wanted)));
  EngineLog::Warning(
      fmt::format("{}{}The asset \"{}\" is missing.", referrer, referrer.empty() ? "" : ": ", reference));
  return {};
}

std::vector<std::string> Assets::ListReferences(ByteView file) {
  std::vector<std::string> paths;
  if (!Contains(AsText(file), kBundleScheme)) return paths;
  try {
    CollectReferences(Json::Parse(AsText(file)), paths);
  } catch (const FormatError&) {
    // Scripts and other texts may hold the scheme's letters too.
  }
  return paths;
}

std::shared_ptr<AsyncOperation> Assets::UnloadUnused() {
  const auto request = std::make_shared<AssetRequest>();
  // The posted task shares ownership of the request, so a caller may drop the returned pointer.
  MainThread::Post([request] {
    for (const Ref<AssetBundle>& bundle : AssetBundle::Open()) bundle->UnloadUnused();
    BuiltInResources::UnloadUnused();
    request->done = true;
  });
  return request;
}

}  // namespace tarvex
