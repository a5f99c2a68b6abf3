#include "resource_runtime/game_scene/game_scene.h"

#include <algorithm>

#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/io/regex.h"

namespace tarvex::runtime {
namespace {

// Dropped at shut-down, so that the scripts' functions in its programs go before the scripts do.
struct StoredManagerSlot {
  std::shared_ptr<GameSceneManager> manager;
};

std::shared_ptr<GameSceneManager>& StoredManager() { return detail::Shared<StoredManagerSlot>().manager; }

// Scripts may have replaced a program by none.
std::shared_ptr<ProcedureProgram> Checked(const std::shared_ptr<ProcedureProgram>& program) {
  Require(program, "a game scene's missing program");
  return program;
}

std::vector<GameScenePtr> Select(const OstGameScene::Expression& expression, bool matching) {
  std::vector<GameScenePtr> scenes = OstGameSceneEntry::GetAllScene();
  if (!expression || expression->empty()) return scenes;
  const Regex regex(*expression);
  std::erase_if(scenes, [&](const GameScenePtr& scene) { return regex.IsMatch(scene->Name) != matching; });
  return scenes;
}

}  // namespace

GameSceneEntity::GameSceneEntity(std::string name) : Name(std::move(name)) { Dispose(); }

bool GameSceneEntity::isLoaded() const {
  return Checked(enterProgram)->IsFinished() && Checked(exitProgram)->State() == ProcedureState::IDLE;
}

void GameSceneEntity::Load(Action callback) {
  if (Checked(enterProgram)->State() == ProcedureState::IDLE) enterProgram->Run(std::move(callback));
}

void GameSceneEntity::UnLoad(Action callback) {
  if (!isLoaded()) return;
  exitProgram->Run([programs = std::array{std::weak_ptr(enterProgram), std::weak_ptr(exitProgram)}, callback] {
    for (const auto& program : programs) {
      if (const auto alive = program.lock()) alive->Stop();
    }
    if (callback) callback();
  });
}

void GameSceneEntity::Dispose() {
  for (auto* program : {&enterProgram, &exitProgram}) {
    if (const auto old = *program) old->Dispose();
    *program = std::make_shared<ProcedureProgram>(recorder);
  }
}

void GameSceneEntity::Reset() {
  if (!isLoaded()) Dispose();
}

void GameSceneManager::ShutDown() {
  for (const GameScenePtr& scene : std::vector(m_GameScenes)) scene->Dispose();
}

GameScenePtr GameSceneManager::GetScene(const std::string& name, bool auto_generate) {
  if (const auto found = m_GameSceneMap.find(name); found != m_GameSceneMap.end()) return found->second;
  if (!auto_generate) return nullptr;
  return m_GameSceneMap[name] = m_GameScenes.emplace_back(std::make_shared<GameSceneEntity>(name));
}

bool GameSceneManager::UnMarkEngineSceneUsage(const std::string& engine_scene_name) {
  const auto found = m_EngineSceneRefMap.find(engine_scene_name);
  if (found == m_EngineSceneRefMap.end() || --found->second > 0) return false;
  m_EngineSceneRefMap.erase(found);
  return true;
}

void OstGameSceneEntry::Initialization() { StoredManager() = std::make_shared<GameSceneManager>(); }

void OstGameSceneEntry::ShutDown() {
  const ScopeExit forget([] { StoredManager() = nullptr; });
  if (const auto manager = Manager()) manager->ShutDown();
}

const std::shared_ptr<GameSceneManager>& OstGameSceneEntry::Manager() { return StoredManager(); }

GameScenePtr OstGameSceneEntry::GetScene(const std::string& scene_name, bool auto_generate) {
  return Manager() ? Manager()->GetScene(scene_name, auto_generate) : nullptr;
}

std::vector<GameScenePtr> OstGameSceneEntry::GetAllScene() {
  return Manager() ? Manager()->GetAllScene() : std::vector<GameScenePtr>();
}

std::optional<GameSceneMap> OstGameSceneEntry::GetAllSceneForEditor() {
  return Manager() ? std::optional(Manager()->GetAllSceneForEditor()) : std::nullopt;
}

bool OstGameSceneEntry::MarkEngineSceneUsage(const std::string& engine_scene_name) {
  return Require(Manager(), "the game-scene manager").MarkEngineSceneUsage(engine_scene_name);
}

bool OstGameSceneEntry::UnMarkEngineSceneUsage(const std::string& engine_scene_name) {
  return Require(Manager(), "the game-scene manager").UnMarkEngineSceneUsage(engine_scene_name);
}

void OstGameScene::UnLoadScenes(const std::vector<std::string>& names, Action on_all_finish) {
  std::vector<GameScenePtr> scenes;
  for (const std::string& name : names) scenes.push_back(GetScene(name, false));
  UnloadQueue(std::move(scenes), std::move(on_all_finish));
}

void OstGameScene::UnLoadScenesWithRegex(const Expression& unload_regex, Action on_all_finish) {
  UnloadQueue(Select(unload_regex, true), std::move(on_all_finish));
}

void OstGameScene::UnLoadScenesAll(Action on_all_finish, const Expression& exclude_regex) {
  UnloadQueue(Select(exclude_regex, false), std::move(on_all_finish));
}

void OstGameScene::UnLoadScenesAllExclude(Action on_all_finish,
                                          const std::optional<std::vector<std::string>>& exclude_names) {
  std::vector<GameScenePtr> scenes = GetAllScene();
  if (exclude_names) {
    std::erase_if(scenes,
                  [&](const GameScenePtr& scene) { return std::ranges::count(*exclude_names, scene->Name) > 0; });
  }
  UnloadQueue(std::move(scenes), std::move(on_all_finish));
}

void OstGameScene::UnloadQueue(std::vector<GameScenePtr> wait_unloaded, Action on_all_finish) {
  const auto next =
      std::ranges::find_if(wait_unloaded, [](const GameScenePtr& scene) { return scene && scene->isLoaded(); });
  if (next == wait_unloaded.end()) return on_all_finish ? on_all_finish() : void();
  (*next)->UnLoad(
      [rest = std::vector(next + 1, wait_unloaded.end()), on_all_finish] { UnloadQueue(rest, on_all_finish); });
}

}  // namespace tarvex::runtime
