#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "framework/core/task_pool.h"
#include "framework/loading/asset_object.h"
#include "framework/loading/load_tasks.h"
#include "framework/loading/resource_helper.h"
#include "framework/loading/stored_file_check.h"

namespace tarvex::framework {

class ResourceManager;

// Turns asset names into loaded objects, and counts their uses so that a bundle is unloaded only when nothing needs it:
//   - a load adds one use to its asset and to every asset that this one needs, whatever its outcome;
//   - an unload takes those uses back, and unloads nothing by itself;
//   - an asset object holds one use of its bundle until the asset pool releases it;
//   - the bundle pool unloads a bundle that is unused and that no bundle in use depends on.
// Main thread only. Hold the loader while calling it: a callback may shut it down.
class ResourceLoader {
 public:
  using TaskPtr = std::shared_ptr<LoadResourceTaskBase>;

  ResourceLoader(ResourceManager& resource_manager, std::shared_ptr<IResourceHelper> resource_helper);

  ObjectPool<AssetObject>& AssetPool() { return m_AssetPool; }
  ObjectPool<ResourceObject>& ResourcePool() { return m_ResourcePool; }
  IResourceHelper& Helper() const { return *m_ResourceHelper; }
  // For agents: what an update stored is checked before they read it.
  StoredFileCheck& StoredFiles() { return m_StoredFiles; }
  int TotalAgentCount() const { return m_TaskPool.TotalAgentCount(); }
  int FreeAgentCount() const { return m_TaskPool.FreeAgentCount(); }
  int WorkingAgentCount() const { return m_TaskPool.WorkingAgentCount(); }
  int WaitingTaskCount() const { return m_TaskPool.WaitingTaskCount(); }
  std::vector<TaskInfo> GetAllLoadAssetInfos() const { return m_TaskPool.GetAllTaskInfos(); }

  void Update(float elapse_seconds, float real_elapse_seconds);
  // Loads under way are dropped without a callback.
  void Shutdown();
  void AddLoadResourceAgentHelper(std::string read_only_path, std::string read_write_path);
  // Removes a free agent, if there is one.
  void RemoveLoadResourceAgentHelper() { m_TaskPool.RemoveAgent(); }

  HasAssetResult HasAsset(const std::string& asset_name) const;
  // A callback that runs inside the call gets the name as it was given; a later one gets the catalogue's.
  void LoadAsset(const std::string& asset_name, LoadAssetCallback callback, bool rapidly);
  void UnloadAsset(const std::string& asset_name);
  void LoadScene(const std::string& scene_asset_name, LoadAssetCallback callback, bool rapidly);
  void UnloadScene(const std::string& scene_asset_name, UnloadSceneCallback callback);
  std::shared_ptr<AssetObject> PeekAssetObject(const Ref<Object>& asset) const { return m_AssetPool.Peek(asset); }

  // Finds what the asset needs, unless that is known, and links the bundles on the way. Adds no use.
  void InitDependencies(AssetObject& main_asset);
  // For agents: fails `task`, whose bundle could not be read or whose asset could not be extracted, and with it every
  // task that waits for the same. Each is told once, and a later request tries again.
  void FailLoad(TaskPtr task, bool bundle_failed, LoadResourceStatus status, std::string message);

 private:
  std::shared_ptr<AssetObject> FindOrCreate(const std::shared_ptr<VersionList::Asset>& record);
  std::shared_ptr<AssetObject> Spawn(const std::string& asset_name, const LoadAssetCallback& callback);
  // Answers the name of a dependency that cannot be loaded; the task is then released instead of queued.
  std::optional<std::string> Enqueue(TaskPtr task, const AssetObject& asset, bool rapid_dependencies);
  bool LoadDependencyAsset(AssetObject& asset, bool rapidly);
  // Asks for the task's bundle to be fetched, or to be checked, as it needs.
  void Prepare(const ResourceObject& resource);

  ResourceManager& m_ResourceManager;
  std::shared_ptr<IResourceHelper> m_ResourceHelper;
  ObjectPool<AssetObject> m_AssetPool{true};
  ObjectPool<ResourceObject> m_ResourcePool{true};
  TaskPool<LoadResourceTaskBase> m_TaskPool;
  std::unordered_set<const AssetObject*> m_VisitedAssets;
  StoredFileCheck m_StoredFiles;
};

}  // namespace tarvex::framework
