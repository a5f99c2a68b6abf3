#include "platform/assets/built_in_resources.h"

#include <algorithm>
#include <map>

#include "platform/assets/imported_file.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/io/file.h"

namespace tarvex {
namespace {

struct Provided {
  Callback<Ref<Object>()> make;
  Ref<Object> object;
};

struct ResourceState {
  // By the path on disk. A node-based map, since an import adds others while it fills its own entry.
  std::map<std::string, ImportedFile> files;
  TextMap<Provided> provided;
  // Whether a shut-down step will drop what is loaded. Steps run once, so each use after a shut-down arms a new one:
  // objects that outlived their device would carry its shaders and textures into the next.
  bool armed = false;
};

ResourceState& State() {
  static ResourceState state;
  if (!state.armed) {
    state.armed = true;
    FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] {
      for (auto& [path, file] : std::exchange(state.files, {})) std::ranges::for_each(file.objects, &DestroyImmediate);
      for (auto& [path, entry] : state.provided) DestroyImmediate(std::exchange(entry.object, {}));
      state.armed = false;
    });
  }
  return state;
}

// The files whose path is `path` and an extension, in order of name.
std::vector<std::string> FilesOf(std::string_view path) {
  std::vector<std::string> files;
  if (!IsContainedPath(path)) return files;
  const std::filesystem::path wanted = Application::Settings().packagePath / "Resources" / path;
  std::error_code missing_folder;
  for (const auto& entry : std::filesystem::directory_iterator(wanted.parent_path(), missing_folder)) {
    const std::filesystem::path& file = entry.path();
    if (file.stem() == wanted.filename() && file.extension() != kImportSettingsExtension && FileExists(file)) {
      files.push_back(file);
    }
  }
  std::ranges::sort(files);
  return files;
}

}  // namespace

std::vector<Ref<Object>> BuiltInResources::LoadAll(std::string_view path) {
  ResourceState& state = State();
  if (const auto found = state.provided.find(path); found != state.provided.end()) {
    Provided& entry = found->second;
    if (!entry.object) entry.object = entry.make();
    return {entry.object};
  }

  std::vector<Ref<Object>> objects;
  for (const std::string& name : FilesOf(path)) {
    ImportedFile& file = state.files[name];
    if (!file.IsLoaded()) {
      file = {};
      RunLogged([&] { Assets::ImportFile(name, file.objects); });
      file.Seal();
    }
    objects.insert(objects.end(), file.objects.begin(), file.objects.end());
  }
  return objects;
}

std::vector<std::string> BuiltInResources::PathsIn(std::string_view folder) {
  std::vector<std::string> paths;
  if (!IsContainedPath(folder)) return paths;
  std::error_code missing_folder;
  const std::filesystem::path root = Application::Settings().packagePath / "Resources" / folder;
  for (const auto& entry : std::filesystem::directory_iterator(root, missing_folder)) {
    const std::filesystem::path& file = entry.path();
    if (file.extension() == kImportSettingsExtension || !FileExists(file)) continue;
    paths.push_back((std::filesystem::path(folder) / file.stem()).generic_string());
  }
  std::ranges::sort(paths);
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

std::optional<std::string> BuiltInResources::LoadText(std::string_view path) {
  const Ref<TextAsset> asset = Load<TextAsset>(path);
  return asset ? std::optional(std::string(asset->Text())) : std::nullopt;
}

void BuiltInResources::Provide(std::string path, Callback<Ref<Object>()> make) {
  State().provided.insert_or_assign(std::move(path), Provided{std::move(make)});
}

void BuiltInResources::UnloadUnused() {
  for (auto& [path, file] : State().files) file.ReleaseIfUnused();
}

}  // namespace tarvex
