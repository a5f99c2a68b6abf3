// The operations of ResourceManager that go to the loader.

#include "framework/core/framework_log.h"
#include "framework/loading/binary_loader.h"
#include "framework/loading/resource_loader.h"
#include "framework/resource/resource_manager.h"

namespace tarvex::framework {
namespace {

// For calls that may run callbacks, which may shut the manager down.
std::shared_ptr<ResourceLoader> Held(const std::shared_ptr<ResourceLoader>& loader) {
  // Returning by value gives the caller a share of its own. That temporary lives to the end of the
  // full expression calling Held, so a callback that resets m_ResourceLoader in mid-call does not
  // destroy the loader under its own running method.
  Require(loader, "the resource loader");
  return loader;
}

}  // namespace

HasAssetResult ResourceManager::HasAsset(const std::string& asset_name) {
  Ensure(!asset_name.empty(), "Asset name is invalid.");
  return Loader().HasAsset(asset_name);
}

void ResourceManager::LoadAsset(const std::string& asset_name, LoadAssetCallback callback, bool rapidly) {
  Held(m_ResourceLoader)->LoadAsset(asset_name, std::move(callback), rapidly);
}

void ResourceManager::UnloadAsset(const std::string& asset_name) {
  // An empty name is logged and ends the call, while HasAsset and the scene methods put it to
  // Ensure.
  if (asset_name.empty()) return Log::Error("assetName is invalid.");
  // Flag and pointer are both tested, so an unload that comes while either is unset does nothing
  // and logs nothing.
  if (m_Initializated && m_ResourceLoader) m_ResourceLoader->UnloadAsset(asset_name);
}

void ResourceManager::LoadScene(const std::string& scene_asset_name, LoadAssetCallback callback) {
  Ensure(!scene_asset_name.empty(), "Scene asset name is invalid.");
  // The callback has to be tested before std::move hands it on, since a moved-from function object
  // may or may not still be set.
  Ensure(static_cast<bool>(callback), "Load scene callbacks is invalid.");
  Held(m_ResourceLoader)->LoadScene(scene_asset_name, std::move(callback), false);
}

void ResourceManager::UnloadScene(const std::string& scene_asset_name, UnloadSceneCallback callback) {
  Ensure(!scene_asset_name.empty(), "Scene asset name is invalid.");
  Ensure(static_cast<bool>(callback), "Unload scene callbacks is invalid.");
  Held(m_ResourceLoader)->UnloadScene(scene_asset_name, std::move(callback));
}

std::vector<Ref<Object>> ResourceManager::GetPackageSubAsset(const Ref<Object>& asset) {
  Ensure(asset.IsSet(), "Asset is invalid.");
  // A missing loader and an asset without a record both give null here, which becomes an empty
  // list. An empty answer therefore does not tell an asset without sub-assets from one the loader
  // does not know.
  const auto object = m_ResourceLoader ? m_ResourceLoader->PeekAssetObject(asset) : nullptr;
  return object ? object->SubAssets() : std::vector<Ref<Object>>();
}

std::optional<std::string> ResourceManager::GetBinaryPath(const std::string& binary_asset_name) {
  Ensure(!binary_asset_name.empty(), "Binary asset name is invalid.");
  return BinaryLoader(*this).GetBinaryPath(binary_asset_name);
}

bool ResourceManager::GetBinaryPath(const std::string& binary_asset_name, bool& storage_in_read_only,
                                    bool& storage_in_file_system, std::optional<std::string>& relative_path,
                                    std::optional<std::string>& file_name) {
  return BinaryLoader(*this).GetBinaryPath(binary_asset_name, storage_in_read_only, storage_in_file_system,
                                           relative_path, file_name);
}

int ResourceManager::GetBinaryLength(const std::string& binary_asset_name) {
  return BinaryLoader(*this).GetBinaryLength(binary_asset_name);
}

void ResourceManager::LoadBinary(const std::string& binary_asset_name, LoadBytesCallback callback) {
  Ensure(!binary_asset_name.empty(), "Binary asset name is invalid.");
  // The temporary BinaryLoader is destroyed when this statement ends, so a load that finishes
  // later must own whatever it still needs, the moved callback included.
  BinaryLoader(*this).LoadBinary(binary_asset_name, std::move(callback));
}

std::optional<Bytes> ResourceManager::LoadBinaryFromFileSystem(const std::string& binary_asset_name) {
  return BinaryLoader(*this).LoadBinaryFromFileSystem(binary_asset_name);
}

void ResourceManager::AddLoadResourceAgentHelper() {
  // Both roots must be set before a helper is added, because they are passed to the loader as they
  // stand at this moment.
  Ensure(!m_ReadOnlyPath.empty(), "Readonly path is invalid.");
  Ensure(!m_ReadWritePath.empty(), "Read-write path is invalid.");
  Loader().AddLoadResourceAgentHelper(m_ReadOnlyPath, m_ReadWritePath);
}

std::vector<TaskInfo> ResourceManager::GetAllLoadAssetInfos() const { return Loader().GetAllLoadAssetInfos(); }
int ResourceManager::LoadTotalAgentCount() const { return Loader().TotalAgentCount(); }
int ResourceManager::LoadFreeAgentCount() const { return Loader().FreeAgentCount(); }
int ResourceManager::LoadWorkingAgentCount() const { return Loader().WorkingAgentCount(); }
int ResourceManager::LoadWaitingTaskCount() const { return Loader().WaitingTaskCount(); }

// The method is const yet returns a mutable pool, which lets getters and setters share it. The
// settings live in the pool alone; the manager has no copy to keep in step.
ObjectPool<AssetObject>& ResourceManager::AssetPool() const { return Loader().AssetPool(); }
float ResourceManager::AssetAutoReleaseInterval() const { return AssetPool().AutoReleaseInterval(); }
void ResourceManager::SetAssetAutoReleaseInterval(float seconds) { AssetPool().SetAutoReleaseInterval(seconds); }
int ResourceManager::AssetCapacity() const { return AssetPool().Capacity(); }
void ResourceManager::SetAssetCapacity(int capacity) { AssetPool().SetCapacity(capacity); }
float ResourceManager::AssetExpireTime() const { return AssetPool().ExpireTime(); }
void ResourceManager::SetAssetExpireTime(float seconds) { AssetPool().SetExpireTime(seconds); }

// This pool is separate from the asset pool and tuned apart from it: SetResourceCapacity(10), for
// instance, leaves AssetCapacity() as it was.
ObjectPool<ResourceObject>& ResourceManager::ResourcePool() const { return Loader().ResourcePool(); }
float ResourceManager::ResourceAutoReleaseInterval() const { return ResourcePool().AutoReleaseInterval(); }
void ResourceManager::SetResourceAutoReleaseInterval(float seconds) { ResourcePool().SetAutoReleaseInterval(seconds); }
int ResourceManager::ResourceCapacity() const { return ResourcePool().Capacity(); }
void ResourceManager::SetResourceCapacity(int capacity) { ResourcePool().SetCapacity(capacity); }
float ResourceManager::ResourceExpireTime() const { return ResourcePool().ExpireTime(); }
void ResourceManager::SetResourceExpireTime(float seconds) { ResourcePool().SetExpireTime(seconds); }

}  // namespace tarvex::framework
