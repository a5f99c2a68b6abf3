#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/framework_entry.h"
#include "framework/core/task.h"
#include "framework/file_system/l_file_system.h"
#include "framework/resource/i_resource_manager.h"
#include "framework/resource/name_index.h"
#include "framework/resource/version_list.h"
#include "platform/core/text.h"

namespace tarvex::framework {

class AssetObject;
class FileSystemManager;
class IResourceHelper;
template <class T>
class ObjectPool;
class ResourceChecker;
class ResourceLoader;
class ResourceObject;
class ResourceUpdater;
class VersionListProcessor;

enum class CheckVersionListResult : std::uint8_t { Updated, NeedUpdate };

// No error message means success.
using UpdateVersionListCallback =
    Callback<void(const std::string& download_uri, const std::optional<std::string>& error_message)>;
// What must be fetched before the game starts, and what must be fetched in all.
using CheckResourcesCompleteCallback =
    Callback<void(int update_count, int total_count, std::int64_t update_zip_length, std::int64_t total_zip_length)>;
using CheckResourcesFailureCallback = Callback<void(const std::string& error_message)>;

// Owns the two storage roots, the installed catalogue, and the workers that check, update and load resources.
// Misuse throws FrameworkException; a look-up that misses is logged and gives null. A record that is handed out keeps
// its whole catalogue alive. Main thread only.
class ResourceManager final : public FrameworkModule,
                              public IResourceManager,
                              public std::enable_shared_from_this<ResourceManager> {
 public:
  static constexpr std::string_view kTypeName = "Tarvex.Managers.ResourceManagerV2.Framework.Resource.ResourceManager";
  static constexpr std::string_view RemoteVersionListFileName = "remote_res.dat";
  // What the stored updatable list was when its download was verified.
  static constexpr std::string_view RemoteVersionListDigestFileName = "remote_res.dat.digest";
  static constexpr std::string_view LocalVersionListFileName = "local_res3.dat";
  static constexpr std::string_view FileSystemZipFileName = "lfilesystem.zip";
  static constexpr std::string_view DefaultExtension = "dat";
  static constexpr int FileSystemMaxFileCount = 128;
  static constexpr int FileSystemMaxBlockCount = 2048;

  using AssetPtr = std::shared_ptr<VersionList::Asset>;
  using ResourcePtr = std::shared_ptr<VersionList::Resource>;

  ResourceManager();
  ~ResourceManager() override;

  // Removes a stored list of the read-write area, whether a file or a folder stands in its place, so that the next
  // check goes on as on a first start or fetches the list again; the updatable list goes with its digest. Never throws.
  void DropStoredList(std::string_view name) const;

  int Priority() const override { return 70; }
  void Update(float elapse_seconds, float real_elapse_seconds) override;
  bool UpdateBetweenFrames() override;
  void Shutdown() override;

  // Set-up. Both roots come before SetResourceMode, which creates the workers.
  const std::string& ReadOnlyPath() const override { return m_ReadOnlyPath; }
  const std::string& ReadWritePath() const override { return m_ReadWritePath; }
  void SetReadOnlyPath(const std::string& read_only_path) override;
  void SetReadWritePath(const std::string& read_write_path) override;
  void SetResourceMode(std::shared_ptr<IResourceHelper> resource_helper);
  // Null before SetResourceMode and after Shutdown.
  const std::shared_ptr<IResourceHelper>& ResourceHelper() const { return m_ResourceHelper; }
  const std::string& ResVer() const override { return m_ResVer; }
  bool Initializated() const override { return m_Initializated; }
  void SetInitializated(bool initializated) override { m_Initializated = initializated; }

  // The content servers. Only the first InitUpdeUriList builds the list; the last prefix is comma-separated.
  void SetUpdatePrefixUri(std::string uri) { m_UpdatePrefixUri = std::move(uri); }
  void SetUpdatePrefixUriBackUp(std::string uri) { m_UpdatePrefixUriBackUp = std::move(uri); }
  void SetUpdatePrefixUriBackUpEx(std::string uris) { m_UpdatePrefixUriBackUpEx = std::move(uris); }
  void InitUpdeUriList();
  const std::vector<std::string>& GetUpdateUriList() const { return m_UpdateUriList; }

  // The update, in this order. The first three can no longer be used once the check has completed.
  CheckVersionListResult CheckVersionList(const std::string& remote_res_ver);
  void UpdateVersionList(UpdateVersionListCallback callback);
  // When the catalogue cannot be read, `failure` hears of it, and the check may be started again. Without `failure`
  // the error is thrown where the read ends.
  void CheckResources(CheckResourcesCompleteCallback callback, CheckResourcesFailureCallback failure = {});
  // Fetches the group, or everything when no group has that name. `callback` runs once all of it is stored: a resource
  // that was given up holds it back until ReDownloadResources has fetched it.
  void UpdateResources(Action callback) { UpdateResources({}, std::move(callback)); }
  void UpdateResources(const std::string& resource_group_name, Action callback);

  // The updater exists from SetResourceMode until nothing is left to fetch. Without it the operations below do nothing,
  // and answer false or 0.
  const std::shared_ptr<ResourceUpdater>& Updater() const { return m_ResourceUpdater; }
  bool IsDownloadAllDone() const { return m_IsDownloadAllDone; }
  void UpdateResource(int resource_index);
  void ReDownloadResources(const ResourcePtr& resource);
  void ReDownloadPlayingResources();
  void RigisterPlayDownloadFailedCallback(Action action);
  void RigisterPlayDownloadingCallback(Action action);
  void RigisterPlayDownloadedCallback(Action action);
  void InitQuietDownloading(Action all_done);
  void ChangeQuietDownloadSort(const std::string& asset_name);
  void ChangeDownloadSpeed(int new_speed);
  bool IsQuietDownloading() const;
  void SetIsQuietDownloading(bool on);
  bool IsDownloadingPause() const;
  void SetIsDownloadingPause(bool pause);
  void GenerateReadWriteVersionList();
  void GenerateReadWriteVersionList(const std::vector<ELoadType>& contains_types);
  int UpdateWaitingCount() const;
  int UpdateCandidateCount() const;
  int UpdatingCount() const;
  std::int64_t QuietDownloadingToalZipLength() const;

  // The catalogue. Assets are refused until the manager is Initializated.
  int AssetCount() const { return m_MapAsset.Count(); }
  int ResourceCount() const { return m_MapResource.Count(); }
  int ResourceGroupCount() const;
  std::span<VersionList::Resource> ResourceArray() const;
  AssetPtr GetAssetInfo(std::string_view asset_name) const;
  AssetPtr GetAssetInfo(int asset_index) const;
  ResourcePtr GetResourceInfo(std::string_view bundle_name) const;
  ResourcePtr GetResourceInfo(int res_index) const;
  std::shared_ptr<const VersionList::ResourceGroupInfo> GetResourceGroup(std::string_view resource_group_name) const;
  std::optional<std::string> GetResourceFullName(const std::string& asset_name) override;
  std::optional<std::string> GetResourceFileName(const std::string& asset_name) override;
  std::optional<std::string> GetResourcePath(const std::string& asset_name) override;
  // The root that holds the resource, or will.
  const std::string& RootOf(const VersionList::Resource& resource) const {
    return resource.IsStorageInReadOnly() ? m_ReadOnlyPath : m_ReadWritePath;
  }

  // A read-write container that is missing or damaged is made anew; a read-only one throws.
  std::shared_ptr<LFileSystem> GetFileSystem(const std::string& file_system_name, bool storage_in_read_only);

  // Loading; see IResourceManager. The loader exists from SetResourceMode until Shutdown.
  ResourceLoader& Loader() const { return Require(m_ResourceLoader, "the resource loader"); }
  HasAssetResult HasAsset(const std::string& asset_name) override;
  void LoadAsset(const std::string& asset_name, LoadAssetCallback callback, bool rapidly) override;
  // Gives one use back. The asset stays until its pool releases it.
  void UnloadAsset(const std::string& asset_name);
  void LoadScene(const std::string& scene_asset_name, LoadAssetCallback callback) override;
  void UnloadScene(const std::string& scene_asset_name, UnloadSceneCallback callback) override;
  std::vector<Ref<Object>> GetPackageSubAsset(const Ref<Object>& asset) override;
  std::optional<std::string> GetBinaryPath(const std::string& binary_asset_name) override;
  bool GetBinaryPath(const std::string& binary_asset_name, bool& storage_in_read_only, bool& storage_in_file_system,
                     std::optional<std::string>& relative_path, std::optional<std::string>& file_name) override;
  int GetBinaryLength(const std::string& binary_asset_name) override;
  void LoadBinary(const std::string& binary_asset_name, LoadBytesCallback callback) override;
  std::optional<Bytes> LoadBinaryFromFileSystem(const std::string& binary_asset_name) override;

  void AddLoadResourceAgentHelper();
  std::vector<TaskInfo> GetAllLoadAssetInfos() const;
  int LoadTotalAgentCount() const;
  int LoadFreeAgentCount() const;
  int LoadWorkingAgentCount() const;
  int LoadWaitingTaskCount() const;

  // Loaded assets by asset name, and loaded bundles by bundle name. Include loading/asset_object.h to use them.
  ObjectPool<AssetObject>& AssetPool() const;
  ObjectPool<ResourceObject>& ResourcePool() const;
  float AssetAutoReleaseInterval() const;
  void SetAssetAutoReleaseInterval(float seconds);
  int AssetCapacity() const;
  void SetAssetCapacity(int capacity);
  float AssetExpireTime() const;
  void SetAssetExpireTime(float seconds);
  float ResourceAutoReleaseInterval() const;
  void SetResourceAutoReleaseInterval(float seconds);
  int ResourceCapacity() const;
  void SetResourceCapacity(int capacity);
  float ResourceExpireTime() const;
  void SetResourceExpireTime(float seconds);

 private:
  friend class ResourceChecker;
  friend class ResourceUpdater;

  void InstallCatalogue(std::shared_ptr<UpdatableVersionList> catalogue);
  std::shared_ptr<LFileSystem> OpenReadWriteFileSystem(const std::string& full_path);
  void CloseReadWriteFileSystems();
  void CreateVersionListProcessor();
  void ShutdownChecks();
  void ShutdownUpdater();
  void OnCheckerResourceCheckFailure(const std::string& error_message);
  void OnCheckerResourceCheckComplete();
  void OnUpdaterResourceUpdateComplete(bool is_all_done);

  std::shared_ptr<UpdatableVersionList> m_Catalogue;
  NameIndex<VersionList::Asset, &VersionList::Asset::AssetName> m_MapAsset;
  NameIndex<VersionList::Resource, &VersionList::Resource::BundleName> m_MapResource;
  TextMap<std::shared_ptr<LFileSystem>> m_ReadOnlyFileSystems;
  TextMap<std::shared_ptr<LFileSystem>> m_ReadWriteFileSystems;
  std::shared_ptr<FileSystemManager> m_FileSystemManager;

  // Shared, because a worker may be dropped from inside one of its own calls.
  std::shared_ptr<VersionListProcessor> m_VersionListProcessor;
  std::shared_ptr<ResourceChecker> m_ResourceChecker;
  std::shared_ptr<ResourceUpdater> m_ResourceUpdater;
  std::shared_ptr<ResourceLoader> m_ResourceLoader;
  std::shared_ptr<IResourceHelper> m_ResourceHelper;

  std::string m_ReadOnlyPath;
  std::string m_ReadWritePath;
  std::string m_ResVer;
  UpdateVersionListCallback m_UpdateVersionListCallback;
  CheckResourcesCompleteCallback m_CheckResourcesCompleteCallback;
  CheckResourcesFailureCallback m_CheckResourcesFailureCallback;
  Action m_UpdateResourcesCompleteCallback;
  Action m_AllDownloadsDoneCallback;
  std::string m_UpdatePrefixUri;
  std::string m_UpdatePrefixUriBackUp;
  std::string m_UpdatePrefixUriBackUpEx;
  std::vector<std::string> m_UpdateUriList;
  bool m_HasUpdateUriList = false;
  bool m_Initializated = false;
  bool m_IsDownloadAllDone = false;
};

}  // namespace tarvex::framework
