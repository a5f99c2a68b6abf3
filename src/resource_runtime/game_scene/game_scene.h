#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "resource_runtime/game_scene/procedure_program.h"

// Game scenes: named units of content that scripts load and unload as a whole. Main thread only.
namespace tarvex::runtime {

// Two programs over one group of records: one brings the content in, the other takes it away.
class GameSceneEntity final : public std::enable_shared_from_this<GameSceneEntity> {
 public:
  explicit GameSceneEntity(std::string name);

  // The enter program has finished, and the exit program has not begun.
  bool isLoaded() const;
  // Load works only on a scene that is neither loaded nor on its way, UnLoad only on a loaded one. Otherwise nothing
  // happens, and `callback` is never called.
  void Load(Action callback = {});
  void UnLoad(Action callback = {});
  // Replaces both programs by empty ones and keeps the records. Reset does so only while the scene is not loaded.
  void Dispose();
  void Reset();

  std::string Name;
  std::shared_ptr<RecorderGroup> recorder = std::make_shared<RecorderGroup>();
  std::shared_ptr<ProcedureProgram> enterProgram;
  std::shared_ptr<ProcedureProgram> exitProgram;
};

using GameScenePtr = std::shared_ptr<GameSceneEntity>;
using GameSceneMap = std::map<std::string, GameScenePtr>;

// Keeps every game scene for as long as it lives, and counts the users of each engine scene.
class GameSceneManager {
 public:
  void Initialization() {}
  // Disposes every game scene.
  void ShutDown();

  // Null when it is absent and not to be made.
  GameScenePtr GetScene(const std::string& name, bool auto_generate);
  // In the order of creation.
  const std::vector<GameScenePtr>& GetAllScene() const { return m_GameScenes; }
  const GameSceneMap& GetAllSceneForEditor() const { return m_GameSceneMap; }

  // True for the first use, and for the end of the last.
  bool MarkEngineSceneUsage(const std::string& engine_scene_name) {
    return ++m_EngineSceneRefMap[engine_scene_name] == 1;
  }
  bool UnMarkEngineSceneUsage(const std::string& engine_scene_name);

 private:
  std::vector<GameScenePtr> m_GameScenes;
  GameSceneMap m_GameSceneMap;
  std::map<std::string, int> m_EngineSceneRefMap;
};

// Holds the manager. Without one, the look-ups give none and the two marks throw.
class OstGameSceneEntry {
 public:
  // Replaces an earlier manager without shutting it down.
  static void Initialization();
  static void ShutDown();
  static const std::shared_ptr<GameSceneManager>& Manager();

  static GameScenePtr GetScene(const std::string& scene_name, bool auto_generate);
  static std::vector<GameScenePtr> GetAllScene();
  static std::optional<GameSceneMap> GetAllSceneForEditor();
  static bool MarkEngineSceneUsage(const std::string& engine_scene_name);
  static bool UnMarkEngineSceneUsage(const std::string& engine_scene_name);
};

// The scripts' interface. Each unloading goes through its scenes one after another, skips those that are not loaded,
// and then calls back. An absent or empty expression selects every scene.
class OstGameScene : public OstGameSceneEntry {
 public:
  using Expression = std::optional<std::string>;

  static void UnLoadScenes(const std::vector<std::string>& names, Action on_all_finish);
  static void UnLoadScenesWithRegex(const Expression& unload_regex, Action on_all_finish);
  static void UnLoadScenesAllExclude(Action on_all_finish,
                                     const std::optional<std::vector<std::string>>& exclude_names);
  static void UnLoadScenesAll(Action on_all_finish, const Expression& exclude_regex);
  static void UnloadQueue(std::vector<GameScenePtr> wait_unloaded, Action on_all_finish);
};

// Makes the manager at its start, and shuts it down at its destruction.
class GameSceneMgrComponent final : public Component {
  void OnStart() override { OstGameSceneEntry::Initialization(); }
  void OnDestroy() override { OstGameSceneEntry::ShutDown(); }
};

}  // namespace tarvex::runtime
