#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/importer.h"

namespace tarvex {

// The assets that ship in the package's folder "Resources", by their path there without the extension.
class BuiltInResources {
 public:
  // The same object each time. Empty when there is no such resource of that class; a bad file is logged and gives
  // empty too.
  template <class T>
  static Ref<T> Load(std::string_view path) {
    for (const Ref<Object>& object : LoadAll(path)) {
      if (Ref<T> typed = object.As<T>()) return typed;
    }
    return {};
  }
  // The main assets and sub-assets of all files with that path.
  static std::vector<Ref<Object>> LoadAll(std::string_view path);
  // The assets of that class in the files directly in a folder, by file name.
  template <class T>
  static std::vector<Ref<T>> LoadFolder(std::string_view folder) {
    std::vector<Ref<T>> typed;
    for (const std::string& path : PathsIn(folder)) {
      for (const Ref<Object>& object : LoadAll(path)) {
        if (Ref<T> one = object.As<T>()) typed.push_back(std::move(one));
      }
    }
    return typed;
  }
  // The resource paths of the files directly in a folder, once each, in order of name.
  static std::vector<std::string> PathsIn(std::string_view folder);
  static std::optional<std::string> LoadText(std::string_view path);

  // A resource that code makes, such as a primitive mesh. `make` runs on first use.
  static void Provide(std::string path, Callback<Ref<Object>()> make);
  // Lets go of resources that nobody holds.
  static void UnloadUnused();
};

}  // namespace tarvex
