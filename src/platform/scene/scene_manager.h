#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/scene_object.h"

namespace tarvex {

inline constexpr std::string_view kSceneExtension = ".scene";
inline constexpr std::string_view kTemplateExtension = ".prefab";

// A loaded scene. Its name is its file's, without folder and extension, in the original case. Destroying it unloads it.
class Scene final : public Object {
 public:
  const std::vector<Ref<Transform>>& Roots() const { return m_Roots; }
  // Takes in the root of a hierarchy from another scene, or the root of a template, which then comes to life.
  void Adopt(SceneObject& root);
  // The same for several; all their creation callbacks run after all are in place.
  void Adopt(const std::vector<Ref<SceneObject>>& roots);

 private:
  friend class SceneManager;
  friend class SceneObject;
  friend class Transform;

  Scene() = default;
  void Dismantle() override;

  std::vector<Ref<Transform>> m_Roots;
};

enum class LoadSceneMode { Single, Additive };

class SceneOperation final : public AsyncOperation {
 public:
  bool IsDone() const override { return done; }

  bool done = false;
  // False once a load has failed; the reason is logged.
  bool allowSceneActivation = true;
};

// Builds a scene's root objects, as templates. Throws when it cannot.
using SceneSource = Callback<std::vector<Ref<SceneObject>>()>;

// The loaded scenes. To load one by name, see SceneLoader in assets/scene_loader.h.
class SceneManager {
 public:
  // Where new objects go. An empty scene is made when none is loaded.
  static Ref<Scene> ActiveScene();
  static void SetActiveScene(const Ref<Scene>& scene);
  // In the order of loading, without the scene of kept objects.
  static const std::vector<Ref<Scene>>& Scenes();
  static Ref<Scene> KeptScene();
  // Ignores case. Empty for a miss.
  static Ref<Scene> FindScene(std::string_view name);

  // Single ends all loaded scenes once the new one is known to be sound, and makes it the active one.
  static Ref<Scene> Load(std::string name, const SceneSource& source, LoadSceneMode mode);
  // These two do their work at the start of the next frame, in the order of asking.
  static std::shared_ptr<SceneOperation> LoadAsync(std::string name, SceneSource source, LoadSceneMode mode);
  // Null when no such scene is loaded.
  static std::shared_ptr<SceneOperation> UnloadAsync(std::string_view name);

  // Raised after the scene's creation callbacks and before its operation is done.
  static Event<Ref<Scene>, LoadSceneMode>& SceneLoaded();
  // The scene that was active, which may be gone, and the one that is. Raised by SetActiveScene and by a single load.
  static Event<Ref<Scene>, Ref<Scene>>& ActiveSceneChanged();

  // Game seconds of one physics step. The event is raised in each step, after the components' OnFixedUpdate.
  static constexpr float kFixedDeltaTime = 0.02f;
  static Event<>& FixedStepped();
  // For the immediate-mode GUI: whether any component may have OnGui, and calling them.
  static bool WantsGui();
  static void RunGui();

 private:
  static Ref<Scene> AddScene(std::string name);
};

}  // namespace tarvex
