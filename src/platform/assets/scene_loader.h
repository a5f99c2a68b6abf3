#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/importer.h"
#include "platform/scene/scene_manager.h"

namespace tarvex {

// Scenes and templates from their JSON files. Errors name the file and the place.
class SceneLoader {
 public:
  // By its bare name or its path, ignoring case, from an open bundle or else from the build's scenes. Null, with an
  // error in the log, when there is no such scene. Its bundle may be unloaded afterwards.
  static std::shared_ptr<SceneOperation> LoadAsync(std::string_view name, LoadSceneMode mode);
  // From a file on disk; a bad one throws.
  static Ref<Scene> LoadFile(const std::string& path, LoadSceneMode mode);
  static SceneSource FromText(std::string path, std::string text);

  // The files of the scenes that ship in the package; index 0 is the boot scene.
  static void SetBuildScenes(std::vector<std::string> paths);
  // Replaces all scenes at the start of the next frame, so after pending destructions. Throws for a bad index.
  static std::shared_ptr<SceneOperation> LoadBuildScene(int index);

  // The importer of ".prefab".
  static void ImportTemplate(const Import& import);
};

}  // namespace tarvex
