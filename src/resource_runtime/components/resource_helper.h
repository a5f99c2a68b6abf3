#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/loading/resource_helper.h"
#include "platform/scene/scene_object.h"

namespace tarvex::runtime {

// Does the engine-side work that the resource manager asks for. Its routines need its scene object to stay active.
class ResourceHelper final : public Component {
 public:
  // Answers in a later frame, with the URI as the name.
  void LoadBytes(const std::string& file_uri, framework::LoadBytesCallback callback);
  // Answers false for a scene that is not loaded. On an inactive object it unloads without answering.
  void UnloadScene(const std::string& scene_asset_name, framework::UnloadSceneCallback callback);
  // Unloads a bundle with every object that was read from it; ignores anything else.
  static void Release(const Ref<Object>& object_to_release);

  // `helper` as the manager sees it. The result can still release bundles when the component is gone.
  static std::shared_ptr<framework::IResourceHelper> ForManager(Ref<ResourceHelper> helper);
};

class SceneUtility {
 public:
  // "Assets/Scenes/World.scene" gives "World". A name without a last part is logged and gives none.
  static std::optional<std::string> GetSceneName(std::string_view scene_asset_name);
};

}  // namespace tarvex::runtime
