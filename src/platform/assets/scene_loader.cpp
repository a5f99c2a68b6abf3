/*
 * Builds scenes and templates from JSON and finds the file that belongs to a scene name. A
 * HierarchyReader first creates the whole tree, noting ids and components on the way, and loads
 * component fields in Finish, when the ids are known. Scenes go to SceneManager as a function that
 * parses when it is called and carries its own path or text. If reading throws, the reader's
 * destructor destroys the roots made so far.
 */
#include "platform/assets/scene_loader.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/assets/asset_bundle.h"
#include "platform/core/engine_log.h"
#include "platform/io/file.h"

namespace tarvex {
namespace {

// Read and ReadSettings share these keys between them. A new one needs an entry here too, or it
// loads with a warning.
constexpr std::string_view kObjectKeys[] = {"name",     "id",       "active", "layer",      "tag",
                                            "position", "rotation", "scale",  "components", "children"};

std::vector<std::string>& BuildScenes() {
  static std::vector<std::string> paths;
  return paths;
}

std::string SceneName(std::string_view path) { return std::filesystem::path(path).stem(); }

// Builds templates from JSON in two rounds, all objects and then all fields, so that references may point forwards.
class HierarchyReader {
 public:
  explicit HierarchyReader(std::string path) : m_Path(std::move(path)) {}
  // Of a document that failed, nothing stays.
  ~HierarchyReader() {
    std::ranges::for_each(m_Roots, [](const Ref<SceneObject>& root) { DestroyImmediate(root); });
  }

  Ref<SceneObject> AddRoot(const Json& json, const std::string& place) {
    // The root joins the list before it is read, so an error halfway through still finds it there.
    const Ref<SceneObject> root = m_Roots.emplace_back(SceneObject::CreateTemplate({}));
    Read(json, *root, place);
    return root;
  }

  std::vector<Ref<SceneObject>> Finish() {
    const LoadOptions options{m_Path, Bind(this, &HierarchyReader::Resolve), true};
    // The roots are handed over only after the last field has loaded; an error before that leaves
    // them to the destructor.
    for (const auto& [json, component, place] : m_Components) LoadFields(*json, component, options, place);
    return std::exchange(m_Roots, {});
  }

  // Gives an error of `step` the file's name and the place.
  template <class Step>
  auto At(std::string_view place, const Step& step) const -> decltype(step()) {
    try {
      return step();
    } catch (const std::exception& error) {
      // Calls nest, one for each level of the tree. The innermost adds file and place, as in
      // "Box.prefab: Lid: There is no class", and the outer ones pass that message on unchanged.
      if (std::string_view(error.what()).starts_with(m_Path)) throw;
      throw FormatError(fmt::format("{}: {}{}{}", m_Path, place, place.empty() ? "" : ": ", error.what()));
    }
  }

 private:
  struct PendingComponent {
    // Points into the parsed document, which therefore has to stay alive and in place until
    // Finish.
    const Json* json;
    Ref<Component> component;
    std::string place;
  };

  void Read(const Json& json, SceneObject& object, const std::string& parent_place) {
    // The name is set first because it is part of the place; an error in the name itself is
    // reported at the parent.
    const std::string place = At(parent_place, [&] {
      if (const Json* name = json.Find("name")) object.SetName(name->AsText());
      return JoinPath(parent_place, object.Name());
    });
    At(place, [&] {
      ReadSettings(json, object, place);
      for (const Json& item : ItemsOf(json, "components")) ReadComponent(item, object, place);
      for (const Json& item : ItemsOf(json, "children")) {
        Read(item, *SceneObject::Create({}, &object.GetTransform()), place);
      }
    });
  }

  static std::span<const Json> ItemsOf(const Json& json, std::string_view key) {
    return json.Find(key) ? json[key].Items() : std::span<const Json>();
  }

  static Vector3 VectorOf(const Json& json) { return LoadValue(json, kValueType<Vector3>).As<Vector3>(); }

  void ReadSettings(const Json& json, SceneObject& object, std::string_view place) {
    Transform& transform = object.GetTransform();
    for (const auto& [key, value] : json.Members()) {
      if (key == "id") Name(value.AsText(), &object);
      if (key == "active") object.SetActive(value.AsBool());
      if (key == "layer") object.SetLayer(LayerOf(value));
      if (key == "tag") object.SetTag(value.AsText());
      if (key == "position") transform.SetLocalPosition(VectorOf(value));
      if (key == "rotation") transform.SetLocalEulerAngles(VectorOf(value));
      if (key == "scale") transform.SetLocalScale(VectorOf(value));
      if (std::ranges::count(kObjectKeys, key) == 0 && !key.starts_with('$')) {
        EngineLog::Warning(fmt::format("{}: {}: A scene object has no field \"{}\".", m_Path, place, key));
      }
    }
  }

  static int LayerOf(const Json& json) {
    if (!json.IsText()) return json.AsInt();
    const int layer = Layers::NameToLayer(json.AsText());
    if (layer < 0) throw FormatError(fmt::format("There is no layer \"{}\".", json.AsText()));
    return layer;
  }

  void ReadComponent(const Json& json, SceneObject& object, std::string_view place) {
    const std::string& type = json["$type"].AsText();
    const ClassInfo* info = TypeRegistry::Instance().FindClass(type);
    if (!info) throw FormatError(fmt::format("There is no class \"{}\".", type));
    const Ref<Component> component = object.AddComponent(*info);
    if (const Json* id = json.Find("$id")) Name(id->AsText(), component);
    m_Components.push_back({&json, component, fmt::format("{}: {}", place, info->ShortName())});
  }

  // Objects and components share one table, so an id has to be unique across both within a
  // document.
  void Name(const std::string& id, const Ref<Object>& object) {
    if (!m_Named.emplace(id, object).second) throw FormatError(fmt::format("The id \"{}\" is used twice.", id));
  }

  // A reference that starts with "#" stays within the document. With "#Lid" naming a scene object,
  // a field that wants a component gets that object's component through AsWanted.
  Ref<Object> Resolve(std::string_view reference, const std::type_info& wanted) {
    if (!reference.starts_with('#')) return Assets::ResolveFor(m_Path, reference, wanted);
    const auto found = m_Named.find(reference.substr(1));
    if (found == m_Named.end()) throw FormatError(fmt::format("Nothing has the id \"{}\".", reference.substr(1)));
    if (Ref<Object> object = Assets::AsWanted(found->second, wanted)) return object;
    throw FormatError(fmt::format("\"{}\" is no {}.", reference, FullTypeName(wanted)));
  }

  std::string m_Path;
  std::vector<Ref<SceneObject>> m_Roots;
  std::vector<PendingComponent> m_Components;
  TextMap<Ref<Object>> m_Named;
};

// "Maps/Harbor.json" answers to "harbor" as well as to its whole path.
bool IsScene(std::string_view path, std::string_view name) {
  return EqualsIgnoreCase(path, name) || EqualsIgnoreCase(SceneName(path), name);
}

// The file is read when the source is called, so a missing file shows up then and not here.
SceneSource FromFile(const std::string& path) {
  return [path] { return SceneLoader::FromText(path, ReadAllText(path))(); };
}

}  // namespace

SceneSource SceneLoader::FromText(std::string path, std::string text) {
  return [path = std::move(path), text = std::move(text)] {
    HierarchyReader reader(path);
    const Json document = reader.At("", [&] { return Json::Parse(text); });
    // The `auto&` return type keeps the lambda from copying the list. Components keep pointers to
    // these items until Finish, which runs after the loop, when a copy would be gone.
    for (const Json& object : reader.At(
             "", [&]() -> auto& { return document["objects"].Items(); })) {
      reader.AddRoot(object, "");
    }
    return reader.Finish();
  };
}

void SceneLoader::ImportTemplate(const Import& import) {
  const Json document = Json::Parse(AsText(import.bytes));
  HierarchyReader reader(import.path);
  import.Add(reader.AddRoot(document, ""));
  reader.Finish();
}

Ref<Scene> SceneLoader::LoadFile(const std::string& path, LoadSceneMode mode) {
  return SceneManager::Load(SceneName(path), FromFile(path), mode);
}

std::shared_ptr<SceneOperation> SceneLoader::LoadAsync(std::string_view name, LoadSceneMode mode) {
  // The first match wins, so a scene in an open bundle hides one of the same name in the build.
  for (const Ref<AssetBundle>& bundle : AssetBundle::Open()) {
    for (const std::string& path : bundle->ScenePaths()) {
      if (!IsScene(path, name)) continue;
      // The bytes are copied into a string, so the source no longer needs the bundle.
      return SceneManager::LoadAsync(SceneName(path), FromText(path, std::string(AsText(bundle->ReadFile(path)))),
                                     mode);
    }
  }
  for (const std::string& path : BuildScenes()) {
    if (IsScene(path, name)) return SceneManager::LoadAsync(SceneName(path), FromFile(path), mode);
  }
  EngineLog::Error(fmt::format("The scene \"{}\" is neither in an open bundle nor in the build.", name));
  return nullptr;
}

void SceneLoader::SetBuildScenes(std::vector<std::string> paths) { BuildScenes() = std::move(paths); }

std::shared_ptr<SceneOperation> SceneLoader::LoadBuildScene(int index) {
  // With no build scenes set, every index throws, 0 included.
  if (index < 0 || index >= std::ssize(BuildScenes())) throw Error(fmt::format("The build has no scene {}.", index));
  const std::string& path = BuildScenes()[static_cast<std::size_t>(index)];
  return SceneManager::LoadAsync(SceneName(path), FromFile(path), LoadSceneMode::Single);
}

}  // namespace tarvex
