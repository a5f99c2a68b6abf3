/*
 * Keeps the loaded scenes, the active one and the scene of kept objects in one shared state, and
 * moves object hierarchies between them. A load builds its roots as templates, adds a scene, ends
 * the earlier ones if it is a single load, and adopts the roots, which runs their creation
 * callbacks before the events go out. The asynchronous forms post the same work to the main
 * thread. Making the first scene also installs the lifecycle hooks and the shutdown step that
 * empties the state.
 */
#include "platform/scene/scene_manager.h"

#include <algorithm>

#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/text.h"
#include "platform/scene/lifecycle.h"

namespace tarvex {
namespace {

struct SceneState {
  std::vector<Ref<Scene>> scenes;
  Ref<Scene> active;
  Ref<Scene> kept;
  Event<Ref<Scene>, LoadSceneMode> sceneLoaded;
  Event<Ref<Scene>, Ref<Scene>> activeSceneChanged;
  Event<> fixedStepped;
};

SceneState& State() {
  static SceneState state;
  return state;
}

// Each destroyed scene erases itself from the list in Scene::Dismantle, which is what moves the
// loop on. The kept scene goes last.
void EndAllScenes() {
  Lifecycle::Quit();
  SceneState& state = State();
  // A destruction callback may make objects, and with them a scene.
  while (!state.scenes.empty() || state.kept) {
    DestroyImmediate(state.scenes.empty() ? state.kept : state.scenes.back());
  }
  state = {};
}

std::shared_ptr<SceneOperation> InNextFrame(Action work) {
  const auto operation = std::make_shared<SceneOperation>();
  MainThread::Post([operation, work = std::move(work)] {
    // Written before `done`, so that whoever sees the operation finished also sees whether it
    // failed. Failed work counts as done too.
    operation->allowSceneActivation = RunLogged(work);
    operation->done = true;
  });
  return operation;
}

}  // namespace

void Scene::Adopt(SceneObject& root) {
  root.MoveToScene(this);
  Lifecycle::Refresh(root);
}

void Scene::Adopt(const std::vector<Ref<SceneObject>>& roots) {
  for (const Ref<SceneObject>& root : roots) root->MoveToScene(this);
  Lifecycle::Refresh(roots);
}

void Scene::Dismantle() {
  // Out of the list first, so that what a destruction callback makes lands in a scene that stays.
  SceneState& state = State();
  std::erase(state.scenes, Ref<Scene>(this));
  if (state.active == this) state.active = nullptr;

  while (!m_Roots.empty()) {
    // A copy, because destroying the root takes it out of m_Roots.
    const Ref<Transform> root = m_Roots.back();
    root->GetSceneObject().DestroyImmediate();
    // A root that is being destroyed further up the stack is only cut loose.
    if (root && root->GetSceneObject().m_Scene == this) root->Detach();
  }
}

Ref<Scene> SceneManager::KeptScene() {
  SceneState& state = State();
  if (!state.kept) {
    state.kept = new Scene;
    state.kept->SetName("Kept");
    Lifecycle::Install();
    FrameLoop::AtShutdown(FrameLoop::Stage::Scenes, &EndAllScenes);
  }
  return state.kept;
}

Ref<Scene> SceneManager::AddScene(std::string name) {
  KeptScene();
  const Ref<Scene> scene(new Scene);
  scene->SetName(std::move(name));
  return State().scenes.emplace_back(scene);
}

Ref<Scene> SceneManager::ActiveScene() {
  SceneState& state = State();
  // Falls back to the scene loaded longest ago, without raising activeSceneChanged.
  if (!state.active) state.active = state.scenes.empty() ? AddScene("") : state.scenes.front();
  return state.active;
}

void SceneManager::SetActiveScene(const Ref<Scene>& scene) {
  if (std::ranges::count(State().scenes, scene) == 0) throw Error("Only a loaded scene can be the active one.");
  const Ref<Scene> previous = std::exchange(State().active, scene);
  if (previous != scene) RunLogged([&] { State().activeSceneChanged(previous, scene); });
}

const std::vector<Ref<Scene>>& SceneManager::Scenes() { return State().scenes; }

Ref<Scene> SceneManager::FindScene(std::string_view name) {
  for (const Ref<Scene>& scene : State().scenes) {
    if (EqualsIgnoreCase(scene->Name(), name)) return scene;
  }
  return {};
}

Ref<Scene> SceneManager::Load(std::string name, const SceneSource& source, LoadSceneMode mode) {
  // Runs before anything is changed: if it throws, the loaded scenes stay as they are.
  const std::vector<Ref<SceneObject>> roots = source();
  // An additive scene must not become the active one by being the first.
  if (mode == LoadSceneMode::Additive) ActiveScene();
  // A copy without the new scene. The loop below destroys scenes, and each takes itself out of the
  // list in the state.
  const std::vector<Ref<Scene>> earlier = State().scenes;
  const Ref<Scene> scene = AddScene(std::move(name));
  Ref<Scene> previous;
  if (mode == LoadSceneMode::Single) {
    // Already active while the old ones end, so objects made by their destruction callbacks land
    // in the new scene.
    previous = std::exchange(State().active, scene);
    for (const Ref<Scene>& old : earlier) DestroyImmediate(old);
  }
  scene->Adopt(roots);
  // Creation callbacks and listeners may destroy the scene, hence the test before each event.
  if (scene) RunLogged([&] { State().sceneLoaded(scene, mode); });
  if (scene && mode == LoadSceneMode::Single) RunLogged([&] { State().activeSceneChanged(previous, scene); });
  return scene;
}

std::shared_ptr<SceneOperation> SceneManager::LoadAsync(std::string name, SceneSource source, LoadSceneMode mode) {
  return InNextFrame([name = std::move(name), source = std::move(source), mode] { Load(name, source, mode); });
}

std::shared_ptr<SceneOperation> SceneManager::UnloadAsync(std::string_view name) {
  // Looked up now, not in the next frame: a load that is still waiting is not found, and the
  // answer is null.
  const Ref<Scene> scene = FindScene(name);
  return scene ? InNextFrame([scene] { DestroyImmediate(scene); }) : nullptr;
}

Event<Ref<Scene>, LoadSceneMode>& SceneManager::SceneLoaded() { return State().sceneLoaded; }
Event<Ref<Scene>, Ref<Scene>>& SceneManager::ActiveSceneChanged() { return State().activeSceneChanged; }
Event<>& SceneManager::FixedStepped() { return State().fixedStepped; }
bool SceneManager::WantsGui() { return Lifecycle::HasListeners(Lifecycle::kGui); }
void SceneManager::RunGui() { Lifecycle::Run(Lifecycle::kGui); }

}  // namespace tarvex
