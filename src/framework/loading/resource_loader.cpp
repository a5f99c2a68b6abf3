/*
 * Turns requests for assets and scenes into tasks, and keeps the asset objects and bundle objects
 * in two pools. Spawn finds or creates the objects of a request, collects its dependencies and
 * counts the uses. Enqueue then starts the dependencies before it adds the main task, and the
 * agents in the task pool do the loading. When an agent meets an error it comes back through
 * FailLoad, which also ends the other tasks that the same error hits.
 */
#include "framework/loading/resource_loader.h"

#include <algorithm>
#include <utility>

#include "framework/loading/load_resource_agent.h"
#include "framework/resource/resource_config.h"
#include "framework/resource/resource_manager.h"
#include "framework/update/download_queue_helper.h"
#include "platform/core/engine_log.h"
#include "platform/core/format.h"

namespace tarvex::framework {
namespace {

// Answers inside the request itself, so a requester must be ready for its callback before
// LoadAsset or LoadScene returns.
void Refuse(const std::string& name, const LoadAssetCallback& callback, LoadResourceStatus status,
            const std::string& message) {
  EngineLog::Error(message);
  if (callback) callback(name, status, nullptr);
}

// The first of the task's dependencies that passes the test.
template <class Test>
std::shared_ptr<AssetObject> FindDependency(const LoadResourceTaskBase& task, const Test& test) {
  // The task's asset object is used unchecked, so the task must not be cancelled. Enqueue passes a
  // fresh task, and FailLoad one that has passed is_live.
  for (const ObjectLink& link : task.GetAssetObject()->GetDependencyAssets()) {
    if (auto dependency = link.Get<AssetObject>(); dependency && test(*dependency)) return dependency;
  }
  return nullptr;
}

}  // namespace

ResourceLoader::ResourceLoader(ResourceManager& resource_manager, std::shared_ptr<IResourceHelper> resource_helper)
    : m_ResourceManager(resource_manager),
      m_ResourceHelper(std::move(resource_helper)),
      m_StoredFiles(resource_manager) {
  Ensure(m_ResourceHelper != nullptr, "Resource helper is invalid.");
}

void ResourceLoader::Update(float elapse_seconds, float real_elapse_seconds) {
  m_TaskPool.Update(elapse_seconds, real_elapse_seconds);
  m_AssetPool.Update(elapse_seconds, real_elapse_seconds);
  m_ResourcePool.Update(elapse_seconds, real_elapse_seconds);
  // The download queue is also filled only while logging is on, in FindOrCreate and Spawn.
  if (const ResourceConfig& config = ResourceConfig::Current(); config.HasVersionInfo() && config.IsLog()) {
    DownloadQueueHelper::Instance().Update(elapse_seconds, real_elapse_seconds);
  }
}

void ResourceLoader::Shutdown() {
  // Tasks go first, since finishing one still touches its asset object. The names shared by the
  // agents go last, when no agent needs them any more.
  m_TaskPool.Shutdown();
  m_AssetPool.Shutdown();
  m_ResourcePool.Shutdown();
  LoadResourceAgent::Clear();
}

void ResourceLoader::AddLoadResourceAgentHelper(std::string read_only_path, std::string read_write_path) {
  m_TaskPool.AddAgent(
      std::make_shared<LoadResourceAgent>(*this, std::move(read_only_path), std::move(read_write_path)));
}

HasAssetResult ResourceLoader::HasAsset(const std::string& asset_name) const {
  const auto record = m_ResourceManager.GetAssetInfo(asset_name);
  if (!record) return HasAssetResult::NotExist;
  const VersionList::Resource& info = *record->Resource;
  // Readiness is tested before the kind of storage, so a raw file that is still to be downloaded
  // gives NotReady and only later BinaryOnDisk or BinaryOnFileSystem.
  if (!info.IsReady()) return HasAssetResult::NotReady;
  if (info.IsUseFileSystem()) {
    return info.IsLoadFromBinary() ? HasAssetResult::BinaryOnFileSystem : HasAssetResult::AssetOnFileSystem;
  }
  return info.IsLoadFromBinary() ? HasAssetResult::BinaryOnDisk : HasAssetResult::AssetOnDisk;
}

std::shared_ptr<AssetObject> ResourceLoader::FindOrCreate(const std::shared_ptr<VersionList::Asset>& record) {
  if (auto asset = m_AssetPool.Peek(record->AssetName)) {
    asset->Resource().SetLastUseTime(Clock::RealTime());
    return asset;
  }
  // Each new asset object takes one use of its bundle object, through Spawn here or through
  // Register with `true` below. The asset object itself is registered without a use;
  // ResourceLoader::Spawn counts those.
  auto resource = m_ResourcePool.Spawn(record->Resource->BundleName);
  if (!resource) {
    if (ResourceConfig::Current().IsLog()) DownloadQueueHelper::Instance().AddDownloadInfo2(*record->Resource);
    resource = ResourceObject::Create(*this, {record, record->Resource});
    m_ResourcePool.Register(resource, true);
  }
  auto asset = AssetObject::Create(*this, record, std::move(resource));
  m_AssetPool.Register(asset, false);
  return asset;
}

// Depth first, on a stack of its own: the chain comes from a downloaded list and may be of any length.
void ResourceLoader::InitDependencies(AssetObject& main_asset) {
  // The walk is made once for each asset object; later requests use the stored result.
  if (main_asset.DependencyInited()) return;
  // A step remembers which index comes next, so the walk can go on where it left an asset. It
  // holds a plain pointer and relies on the asset pool to keep the object during the walk.
  struct Step {
    AssetObject* asset;
    std::size_t next = 0;
  };
  std::vector<Step> path{{&main_asset}};
  std::vector<ObjectLink> found;
  std::optional<int> rejected_index;
  // The main asset counts as visited from the start. With the test against main_asset below, this
  // ends a circle such as A needs B, B needs A. The set is a member and must be empty again for
  // the next walk, even after an exception.
  m_VisitedAssets.insert(&main_asset);
  const ScopeExit forget([this] { m_VisitedAssets.clear(); });

  while (!path.empty()) {
    AssetObject& current = *path.back().asset;
    const std::vector<int>& indexes = current.Asset()->DependencyAssetIndexes;
    if (path.back().next == indexes.size()) {
      // An asset is added once its own dependencies are done, so the deepest come first. If A
      // needs B and C, and B needs C, the result for A is C, B.
      if (&current != &main_asset) found.emplace_back(current);
      // The main bundle is linked to the bundles of the whole chain, while the call further down
      // links each asset's bundle to those of its direct dependencies.
      main_asset.Resource().AddDependencyResource(current.Resource());
      path.pop_back();
      continue;
    }
    const int index = indexes[path.back().next++];
    const auto record = m_ResourceManager.GetAssetInfo(index);
    if (!record) {
      // The walk goes on after an unknown index, and the last one found is kept: with 7 and 9 both
      // unknown in one list, 9 is stored. Enqueue refuses the load because of it.
      rejected_index = index;
    } else if (AssetObject* dependency = FindOrCreate(record).get(); dependency != &main_asset) {
      current.Resource().AddDependencyResource(dependency->Resource());
      if (m_VisitedAssets.insert(dependency).second) path.push_back({dependency});
    }
  }
  main_asset.SetDependencies(std::move(found), rejected_index);
}

std::shared_ptr<AssetObject> ResourceLoader::Spawn(const std::string& asset_name, const LoadAssetCallback& callback) {
  const auto record = m_ResourceManager.GetAssetInfo(asset_name);
  // A null return means that the requester has already been told, so callers just stop.
  if (!record) {
    Refuse(asset_name, callback, LoadResourceStatus::NotExist, Format("Can not load asset '{0}'.", asset_name));
    return nullptr;
  }
  auto asset = FindOrCreate(record);
  if (ResourceConfig::Current().IsLog()) DownloadQueueHelper::Instance().AddDownloadInfo(record->AssetName);
  InitDependencies(*asset);
  // Every request counts a use of the asset and of each dependency, also when all is loaded. The
  // dependencies must have been collected before.
  m_AssetPool.Spawn(asset->Name());
  for (const ObjectLink& dependency : asset->GetDependencyAssets()) m_AssetPool.Spawn(dependency.Get()->Name());
  return asset;
}

void ResourceLoader::LoadAsset(const std::string& asset_name, LoadAssetCallback callback, bool rapidly) {
  const auto asset = Spawn(asset_name, callback);
  if (!asset) return;
  // The request joins the running task and takes over its priority; `rapidly` has no effect here.
  if (asset->LoadResourceMainTask) return asset->LoadResourceMainTask->AddCallback(std::move(callback));
  // Only a rapid request is answered at once. Without `rapidly`, even a loaded asset goes through
  // a task.
  if (rapidly && asset->IsLoaded() && !asset->IsDelayCreate() && asset->IsDependencyResourceLoaded()) {
    if (callback) callback(asset_name, LoadResourceStatus::Success, Ref(asset->Target()));
    return;
  }
  // The callback is copied, not moved, because Refuse needs it if the task is turned down. That
  // task is released without a report, so the requester is called once.
  if (const auto refused = Enqueue(LoadAssetTask::Create(*asset, callback, rapidly), *asset, rapidly)) {
    Refuse(asset_name, callback, LoadResourceStatus::DependencyError,
           Format("Can not load dependency asset '{0}' when load asset '{1}'.", *refused, asset_name));
  }
}

void ResourceLoader::LoadScene(const std::string& scene_asset_name, LoadAssetCallback callback, bool rapidly) {
  const auto asset = Spawn(scene_asset_name, callback);
  if (!asset) return;
  if (asset->Resource().ResourceInfo().IsLoadFromBinary()) {
    Refuse(scene_asset_name, callback, LoadResourceStatus::TypeError,
           Format("Can not load scene asset '{0}' which is a binary asset.", scene_asset_name));
  } else if (const auto refused = Enqueue(LoadSceneTask::Create(*asset, callback, rapidly), *asset, false)) {
    Refuse(scene_asset_name, callback, LoadResourceStatus::DependencyError,
           Format("Can not load dependency asset '{0}' when load scene '{1}'.", *refused, scene_asset_name));
  }
}

std::optional<std::string> ResourceLoader::Enqueue(TaskPtr task, const AssetObject& asset, bool rapid_dependencies) {
  std::optional<std::string> refused;
  if (const std::optional<int> index = asset.RejectedDependencyIndex()) {
    // An index without a record has no name to show, so the message gets the number, such as "#9".
    refused = Format("#{0}", *index);
  } else if (const auto dependency = FindDependency(
                 *task, [&](AssetObject& candidate) { return !LoadDependencyAsset(candidate, rapid_dependencies); })) {
    refused = dependency->Name();
  }
  if (refused) {
    ReferencePool::Release(std::move(task));
  } else {
    m_TaskPool.AddTask(std::move(task));
    Prepare(asset.Resource());
  }
  return refused;
}

bool ResourceLoader::LoadDependencyAsset(AssetObject& asset, bool rapidly) {
  // True means that the dependency is loaded or on its way. False comes only from a raw file that
  // is neither, since it has no bundle to open.
  if (asset.LoadResourceMainTask || asset.LoadResourceDependTask || asset.IsLoaded() || asset.IsLoading()) return true;
  const VersionList::Resource& info = asset.Resource().ResourceInfo();
  if (info.IsLoadFromBinary()) return false;
  if (asset.Resource().IsLoaded()) {
    // With the bundle open there is nothing for a dependency task to do, so the asset is only
    // marked.
    asset.SetDelayLoad();
  } else {
    m_TaskPool.AddTask(LoadDependencyAssetTask::Create(asset, rapidly));
  }
  Prepare(asset.Resource());
  return true;
}

void ResourceLoader::Prepare(const ResourceObject& resource) {
  const VersionList::Resource& info = resource.ResourceInfo();
  if (!info.IsReady()) {
    // A file under repair is left alone, so that no second update is requested for it. The task
    // itself waits in LoadResourceAgent::Start until the bundle is ready.
    if (!m_StoredFiles.IsRepairing(info)) m_ResourceManager.UpdateResource(info.ResourceIndex);
    return;
  }
  // Started now, the check of what the task will read is mostly done when an agent takes the task.
  if (info.IsLoadFromBinary() || !resource.IsLoaded()) m_StoredFiles.Begin(info);
}

void ResourceLoader::UnloadAsset(const std::string& asset_name) {
  // The use is given back under the name in the record, the one the pool was filled with. An
  // unknown asset is ignored.
  if (const auto record = m_ResourceManager.GetAssetInfo(asset_name)) m_AssetPool.Unspawn(record->AssetName);
}

void ResourceLoader::UnloadScene(const std::string& scene_asset_name, UnloadSceneCallback callback) {
  const std::string& name = GetFixName(scene_asset_name);
  m_AssetPool.Unspawn(name);
  m_ResourceHelper->UnloadScene(name, std::move(callback));
}

// Suppose one bundle holds A and B, and waiting C depends on B. If reading the bundle for A fails,
// A and B get the given status and C gets DependencyError. If only the extraction of A fails, just
// the tasks for A are hit at first. The arguments come by value, so they outlast a reset of the
// agent that passed them.
void ResourceLoader::FailLoad(TaskPtr task, bool bundle_failed, LoadResourceStatus status, std::string message) {
  struct Failure {
    TaskPtr task;
    int serialId;
    LoadResourceStatus status;
    std::string message;
  };
  std::vector<Failure> failures;
  const auto fail = [&](const TaskPtr& victim, LoadResourceStatus reported, std::string text) {
    victim->Finish();
    failures.push_back({victim, victim->SerialId(), reported, std::move(text)});
  };
  const auto is_hit = [&](const AssetObject& asset) {
    // Bundles are compared by the address of their record, which all assets of a bundle share.
    return bundle_failed ? asset.Asset()->Resource == &task->ResourceInfo() : asset.Name() == task->AssetName();
  };
  // Since `fail` finishes its task at once, this test also keeps a task from being listed twice,
  // among them the first one, which is still in the pool.
  const auto is_live = [](const TaskPtr& other) { return !other->Done() && !other->IsCanceled(); };

  // All are settled before the first is told, so that a requester who asks again at once starts from a clean state.
  fail(task, status, message);
  std::vector<TaskPtr> others = m_TaskPool.GetAllWorkingTask();
  others.insert(others.end(), m_TaskPool.WaitingTaskes().begin(), m_TaskPool.WaitingTaskes().end());
  for (const TaskPtr& other : others) {
    if (is_live(other) && is_hit(*other->GetAssetObject())) fail(other, status, message);
  }
  const auto is_dependency = [](const Failure& failure) { return failure.task->IsDependency(); };
  // Dependents need the open bundle, not the extracted asset, so they are spared when one asset
  // failed and no dependency task was hit. Only waiting tasks are searched, because Start lets an
  // asset or scene go on only once the bundles it depends on are loaded.
  if (bundle_failed || std::ranges::any_of(failures, is_dependency)) {
    for (const TaskPtr& other : m_TaskPool.WaitingTaskes()) {
      if (!is_live(other) || other->IsDependency()) continue;
      if (const auto dependency = FindDependency(*other, is_hit)) {
        fail(other, LoadResourceStatus::DependencyError,
             Format("Can not load dependency asset '{0}', internal status '{1}', internal error message '{2}'.",
                    dependency->Name(), NameOf(status), message));
      }
    }
  }

  for (const Failure& failure : failures) {
    // An earlier callback may have led to this task being recycled for a new request; its number
    // differs then, and it must not be failed.
    if (failure.task->SerialId() != failure.serialId) continue;
    failure.task->OnLoadAssetFailure(failure.status, failure.message);
    // The first task is left to the agent that runs it. The others are removed by the stored
    // number, as the callback may have changed the task.
    if (failure.task != task) m_TaskPool.RemoveTask(failure.serialId);
  }
}

}  // namespace tarvex::framework
