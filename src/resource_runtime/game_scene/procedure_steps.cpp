/*
 * Carries out the concrete steps: loading and unloading assets, templates and engine scenes,
 * cleaning up, and calling scripts. A loading step asks OstResource and passes Receiver, which
 * turns the answer into a Keep and then a Success or Fail, or gives the load back when the run is
 * over. What is kept is noted in the program's records, and the unloading steps take it from
 * there, so both programs of a scene have to share one record group. Engine scenes are also
 * counted across game scenes by use marks.
 */
#include "resource_runtime/game_scene/procedure_steps.h"

#include <fmt/core.h>

#include <filesystem>

#include "framework/loading/asset_object.h"
#include "platform/assets/importer.h"
#include "platform/core/engine_log.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/game_scene/game_scene.h"
#include "resource_runtime/game_scene/variable.h"
#include "resource_runtime/ost_resource.h"

namespace tarvex::runtime {
namespace {

using framework::LoadResourceStatus;

// Names of the recorders within the group. An entry under kAssets or kTemplates stands for one
// load that is still to be given back, so loading and unloading steps must use the same name.
constexpr std::string_view kAssets = "ResourceLoad";
constexpr std::string_view kTemplates = "TemplateSceneAsset";
constexpr std::string_view kInstances = "TemplateScene";
constexpr std::string_view kScenes = "SceneLoad";

// Answers whether the entry was there.
bool Take(const BaseProcedure& step, std::string_view record, std::string_view name) {
  const std::shared_ptr<Recorder> recorder = step.Record()->GetOrAddRecorder(record);
  const bool found = recorder->HasData(name);
  recorder->DeleteData(name);
  return found;
}

// Answers whether the entry is new.
template <class Var>
bool Note(const BaseProcedure& step, std::string_view record, std::string_view name, typename Var::Held value) {
  const std::shared_ptr<Recorder> recorder = step.Record()->GetOrAddRecorder(record);
  if (recorder->HasData(name)) return false;
  recorder->SetData(name, std::make_shared<Var>(std::move(value)));
  return true;
}

}  // namespace

void AssetProcedure::SetInfo(const Any::List& param) {
  assetName = !param.empty() && param[0].Is<std::string>() ? param[0].As<std::string>() : "";
}

Callback<void(bool)> AssetProcedure::Undo() const {
  return [name = assetName](bool) { OstResource::UnloadAsset(name); };
}

framework::LoadAssetCallback AssetProcedure::Receiver() {
  // Name and undo are copied in, as the step may be gone when the answer comes. The run number
  // tells a restarted step's new run from the one that asked.
  return [weak = weak_from_this(), run = RunNumber(), name = assetName, undo = Undo()](
             const std::string& loaded_name, LoadResourceStatus status, const Ref<Object>& asset) {
    const auto step = std::static_pointer_cast<AssetProcedure>(weak.lock());
    const bool is_current = step && step->State() == ProcedureState::RUNNING && step->RunNumber() == run;
    const bool loaded = status == LoadResourceStatus::Success;
    if (!is_current) return undo(loaded);

    const Outcome outcome = loaded ? step->Keep(loaded_name, asset) : Outcome::Unusable;
    // When one asset is loaded twice, the first Note succeeds and the second answers Known: the
    // extra load is given back here, yet the step succeeds. One load remains for the one entry.
    if (outcome != Outcome::Kept) OstResource::UnloadAsset(name);
    outcome == Outcome::Unusable ? step->Fail() : step->Success();
  };
}

void AssetProcedure::BeginLoadingAsset() {
  EngineLog::Info(fmt::format("sceneManager:{0}:{1}", Name(), assetName));
  OstResource::Resource()->LoadAsset(assetName, Receiver());
}

AssetProcedure::Outcome ProcedureResourceLoad::Keep(const std::string&, const Ref<Object>& asset) {
  return Note<VarEngineObject>(*this, kAssets, assetName, asset) ? Outcome::Kept : Outcome::Known;
}

void ProcedureResourceUnLoad::OnBegin() {
  EngineLog::Info(Name());
  // Without an entry nothing is given back, so unloading the same asset twice releases it once.
  if (Take(*this, kAssets, assetName)) OstResource::UnloadAsset(assetName);
  Success();
}

void ProcedureResourceUnloadAll::OnBegin() {
  EngineLog::Info(Name());
  const std::shared_ptr<Recorder> assets = Record()->GetOrAddRecorder(kAssets);
  for (const std::string& name : assets->GetAllDataName()) {
    if (const auto entry = assets->GetDataAs<VarEngineObject>(name); entry && entry->Value) {
      OstResource::UnloadAsset(name);
      assets->DeleteData(name);
    }
  }
  Success();
}

AssetProcedure::Outcome ProcedureSceneLoadTemplate::Keep(const std::string&, const Ref<Object>& asset) {
  const Ref<SceneObject> original = asset.As<SceneObject>();
  // An asset of another type fails the step, and Receiver gives it back.
  if (!original) return Outcome::Unusable;
  const bool is_new = Note<VarSceneObject>(*this, kTemplates, assetName, original);
  // The instance's creation callbacks may dispose the program.
  const std::shared_ptr<Recorder> instances = Record()->GetOrAddRecorder(kInstances);
  // A second load of the same template makes no second instance while the first is recorded.
  if (!instances->HasData(assetName))
    instances->SetData(assetName, std::make_shared<VarSceneObject>(Instantiate(original)));
  return is_new ? Outcome::Kept : Outcome::Known;
}

void ProcedureSceneUnLoadTemplate::OnBegin() {
  EngineLog::Info(Name());
  if (const auto instance = Record()->GetOrAddRecorder(kInstances)->GetDataAs<VarSceneObject>(assetName)) {
    Destroy(instance->Value);
  }
  Take(*this, kInstances, assetName);
  if (Take(*this, kTemplates, assetName)) OstResource::UnloadAsset(assetName);
  Success();
}

void ProcedureSceneLoadEngine::SetInfo(const Any::List& param) {
  AssetProcedure::SetInfo(param);
  isActiveScene = param.size() > 1 && param[1] == Any(true);
}

void ProcedureSceneLoadEngine::OnBegin() {
  if (isActiveScene) {
    // Listening begins before the load is requested, so a scene that loads at once is not missed.
    m_Listener = Bind(std::static_pointer_cast<ProcedureSceneLoadEngine>(shared_from_this()),
                      &ProcedureSceneLoadEngine::OnSceneLoaded);
    SceneManager::SceneLoaded().Add(m_Listener);
  }
  // With two users of one scene, the count of 1 starts the load; the count of 2 goes on to note
  // the scene and succeed.
  if (OstGameSceneEntry::MarkEngineSceneUsage(assetName)) return OstResource::LoadScene(assetName, Receiver());
  Keep({}, {});
  Success();
}

AssetProcedure::Outcome ProcedureSceneLoadEngine::Keep(const std::string& loaded_name, const Ref<Object>&) {
  Note<VarString>(*this, kScenes, assetName, loaded_name);
  return Outcome::Kept;
}

// The step's use mark goes too, or the engine scene would count as loaded by nobody for ever.
Callback<void(bool)> ProcedureSceneLoadEngine::Undo() const {
  return [name = assetName](bool loaded) {
    // Without a manager UnMarkEngineSceneUsage would throw, so its absence counts as the last use.
    // The mark is dropped for a failed load as well.
    const bool last = !OstGameSceneEntry::Manager() || OstGameSceneEntry::UnMarkEngineSceneUsage(name);
    if (!loaded) return OstResource::UnloadAsset(name);
    if (last) OstResource::UnloadScene(name, [](const std::string&, bool) {});
  };
}

void ProcedureSceneLoadEngine::OnFinish(bool success) {
  if (!success) StopListening();
  AssetProcedure::OnFinish(success);
}

void ProcedureSceneLoadEngine::OnSceneLoaded(Ref<Scene> scene, LoadSceneMode /*mode*/) {
  // The path "maps/town.scene" has the stem "town", which is compared with the loaded scene's
  // name.
  if (scene->Name() != std::filesystem::path(assetName).stem()) return;
  SceneManager::SetActiveScene(scene);
  StopListening();
}

void ProcedureSceneLoadEngine::StopListening() {
  if (m_Listener) SceneManager::SceneLoaded().Remove(std::exchange(m_Listener, nullptr));
}

void ProcedureSceneUnLoadEngine::OnBegin() {
  // With two users the first to leave brings the count to 1 and ends here; the second goes on to
  // unload.
  if (!OstGameSceneEntry::UnMarkEngineSceneUsage(assetName)) return Success();
  EngineLog::Info(Name());
  if (!Take(*this, kScenes, assetName)) return Success();

  OstResource::UnloadScene(assetName, [weak = weak_from_this(), run = RunNumber()](const std::string&, bool result) {
    const auto step = std::static_pointer_cast<ProcedureSceneUnLoadEngine>(weak.lock());
    // The state needs no test, as Success and Fail ignore a step that is not running.
    if (step && step->RunNumber() == run) result ? step->Success() : step->Fail();
  });
  // The pools are released right after the request, without waiting for its callback.
  if (const auto& manager = OstResource::Resource()->ResourceManager()) {
    manager->AssetPool().Release(true);
    manager->ResourcePool().Release(true);
  }
}

void ProcedureUnloadUnusedAssets::OnBegin() {
  EngineLog::Info(Name());
  Assets::UnloadUnused();
  Success();
}

void ProcedureGC::OnBegin() {
  EngineLog::Info(Name());
  ResourceComponent::GarbageCollectionRequested()();
  Success();
}

Callback<void(std::string_view, std::string_view)>& ScriptProcedure::TaggedLog() {
  static Callback<void(std::string_view, std::string_view)> log;
  return log;
}

// Calling the function does not end the step here; it stays running until Success or Fail is
// called on it. Without a function it fails at once.
void ScriptProcedure::BeginWith(const LuaFunction& function) {
  if (TaggedLog()) TaggedLog()(Name(), "Scene Manager");
  if (function) return Call(function);
  EngineLog::Error(fmt::format("{} has no function to call.", Name()));
  Fail();
}

// The script gets the step itself, through which it can end it, and the program's name, or an
// empty value for a step without a program.
void ScriptProcedure::Call(const LuaFunction& function) {
  // A copy, since the script may release the function that is running.
  if (const LuaFunction held = function) held.Call(shared_from_this(), Root() ? Any(Root()->Name()) : Any());
}

}  // namespace tarvex::runtime
