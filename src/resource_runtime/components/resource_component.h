#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/resource/resource_manager.h"
#include "resource_runtime/components/resource_helper.h"
#include "resource_runtime/components/resource_v2_entry.h"

namespace tarvex {
class SpriteAtlas;
}

namespace tarvex::runtime {

class EditorResourceComponent;

enum class ReadWritePathType { PersistentData, TemporaryCache };

// Sets the resource manager up at its start, and is the way to it from then on. In every frame it carries out the
// deferred unloads of load handles, and now and then has the engine free unused assets. It also answers the engine's
// requests for sprite atlases. What forwards to a manager throws while there is none.
class ResourceComponent final : public FrameworkComponent {
 public:
  using AtlasReceiver = Callback<void(Ref<SpriteAtlas>)>;

  static void Describe(TypeRegistry& types);
  // Raised when a full garbage collection is due; the script host subscribes.
  static Event<>& GarbageCollectionRequested();

  ResourceComponent() = default;
  explicit ResourceComponent(Ref<runtime::ResourceHelper> helper) : m_ResourceHelper(std::move(helper)) {}

  // Both are null before the start; the first also in the editor resource mode.
  const std::shared_ptr<framework::ResourceManager>& ResourceManager() const { return m_ResourceManager; }
  framework::IResourceManager* BaseManager() const;
  const Ref<runtime::ResourceHelper>& ResourceHelper() const { return m_ResourceHelper; }
  bool Initializated() const { return BaseManager() && BaseManager()->Initializated(); }
  const std::string& ReadOnlyPath() const { return Base().ReadOnlyPath(); }
  const std::string& ReadWritePath() const { return Base().ReadWritePath(); }
  const std::string& ResVer() const { return Base().ResVer(); }
  runtime::ReadWritePathType ReadWritePathType() const { return m_ReadWritePathType; }

  // Loading. Pair every LoadAsset with one UnloadAsset, whatever its outcome.
  framework::HasAssetResult HasAsset(const std::string& asset_name) { return Base().HasAsset(asset_name); }
  void LoadAsset(const std::string& asset_name, framework::LoadAssetCallback callback, bool rapidly = false);
  void UnloadAsset(const std::string& asset_name);
  std::optional<Bytes> LoadBinaryFromFileSystem(const std::string& binary_asset_name);
  std::vector<framework::TaskInfo> GetAllLoadAssetInfos() const { return Manager().GetAllLoadAssetInfos(); }
  // Busy agents are not removed.
  void SetLoadResourceAgentHelpers(int total_count);
  int LoadTotalAgentCount() const { return Manager().LoadTotalAgentCount(); }
  int LoadFreeAgentCount() const { return Manager().LoadFreeAgentCount(); }
  int LoadWorkingAgentCount() const { return Manager().LoadWorkingAgentCount(); }
  int LoadWaitingTaskCount() const { return Manager().LoadWaitingTaskCount(); }

  // The engine frees unused assets after the maximum interval; on request, after the minimum; forced, in the next
  // frame.
  void UnloadUnusedAssets(bool perform_gc_collect);
  void ForceUnloadUnusedAssets(bool perform_gc_collect);
  float LastUnloadUnusedAssetsOperationElapseSeconds() const { return m_LastUnloadUnusedAssetsOperationElapseSeconds; }
  float MinUnloadUnusedAssetsInterval() const { return m_MinUnloadUnusedAssetsInterval; }
  void SetMinUnloadUnusedAssetsInterval(float seconds) { m_MinUnloadUnusedAssetsInterval = seconds; }
  float MaxUnloadUnusedAssetsInterval() const { return m_MaxUnloadUnusedAssetsInterval; }
  void SetMaxUnloadUnusedAssetsInterval(float seconds) { m_MaxUnloadUnusedAssetsInterval = seconds; }

  // The pools of assets and of bundles.
  float AssetAutoReleaseInterval() const { return Manager().AssetAutoReleaseInterval(); }
  void SetAssetAutoReleaseInterval(float seconds) {
    Manager().SetAssetAutoReleaseInterval(m_AssetAutoReleaseInterval = seconds);
  }
  int AssetCapacity() const { return Manager().AssetCapacity(); }
  void SetAssetCapacity(int capacity) { Manager().SetAssetCapacity(m_AssetCapacity = capacity); }
  float AssetExpireTime() const { return Manager().AssetExpireTime(); }
  void SetAssetExpireTime(float seconds) { Manager().SetAssetExpireTime(m_AssetExpireTime = seconds); }
  float ResourceAutoReleaseInterval() const { return Manager().ResourceAutoReleaseInterval(); }
  void SetResourceAutoReleaseInterval(float seconds) {
    Manager().SetResourceAutoReleaseInterval(m_ResourceAutoReleaseInterval = seconds);
  }
  int ResourceCapacity() const { return Manager().ResourceCapacity(); }
  void SetResourceCapacity(int capacity) { Manager().SetResourceCapacity(m_ResourceCapacity = capacity); }
  float ResourceExpireTime() const { return Manager().ResourceExpireTime(); }
  void SetResourceExpireTime(float seconds) { Manager().SetResourceExpireTime(m_ResourceExpireTime = seconds); }

  // The update; see the manager.
  void SetUpdatePrefixUri(std::string uri) { Manager().SetUpdatePrefixUri(m_UpdatePrefixUri = std::move(uri)); }
  void SetUpdatePrefixUriBackUp(std::string uri) { Manager().SetUpdatePrefixUriBackUp(std::move(uri)); }
  void SetUpdatePrefixUriBackUpEx(std::string uris) { Manager().SetUpdatePrefixUriBackUpEx(std::move(uris)); }
  void InitUpdeUriList() { Manager().InitUpdeUriList(); }
  const std::vector<std::string>& GetUpdateUriList() const { return Manager().GetUpdateUriList(); }
  int UpdateRetryCount() const;
  void SetUpdateRetryCount(int count);
  framework::CheckVersionListResult CheckVersionList(const std::string& remote_res_ver) {
    return Manager().CheckVersionList(remote_res_ver);
  }
  void UpdateVersionList(framework::UpdateVersionListCallback callback) {
    Manager().UpdateVersionList(std::move(callback));
  }
  void CheckResources(framework::CheckResourcesCompleteCallback callback,
                      framework::CheckResourcesFailureCallback failure = {}) {
    Manager().CheckResources(std::move(callback), std::move(failure));
  }
  void UpdateResources(Action callback) { Manager().UpdateResources(std::move(callback)); }
  void UpdateResources(const std::string& resource_group_name, Action callback) {
    Manager().UpdateResources(resource_group_name, std::move(callback));
  }
  int AssetCount() const { return Manager().AssetCount(); }
  int ResourceCount() const { return Manager().ResourceCount(); }
  int ResourceGroupCount() const { return Manager().ResourceGroupCount(); }
  int UpdateWaitingCount() const { return Manager().UpdateWaitingCount(); }
  int UpdateCandidateCount() const { return Manager().UpdateCandidateCount(); }
  int UpdatingCount() const { return Manager().UpdatingCount(); }

  // Remembers the atlas under its tag, and hands it to those who wait for it.
  static void RegisterSpriteAtlas(const Ref<SpriteAtlas>& atlas);
  // Answers at once for a known atlas; else loads "<folder>/<tag>.spriteatlas" and answers when it has come.
  void RequestAtlas(const std::string& tag, AtlasReceiver callback);
  // Calls in the next frame.
  void Delay(Action callback);

 private:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  framework::ResourceManager& Manager() const { return Require(m_ResourceManager, "the resource manager"); }
  framework::IResourceManager& Base() const { return Require(BaseManager(), "the resource manager"); }
  void SetUpManager();
  void UpdateUnloading();
  std::string AtlasFolder() const;

  std::shared_ptr<framework::ResourceManager> m_ResourceManager;
  Ref<EditorResourceComponent> m_EditorManager;
  bool m_EditorResourceMode = false;

  bool m_ForceUnloadUnusedAssets = false;
  bool m_PreorderUnloadUnusedAssets = false;
  bool m_PerformGCCollect = false;
  std::shared_ptr<AsyncOperation> m_AsyncOperation;
  float m_LastUnloadUnusedAssetsOperationElapseSeconds = 0;

  runtime::ReadWritePathType m_ReadWritePathType = runtime::ReadWritePathType::PersistentData;
  float m_MinUnloadUnusedAssetsInterval = 60;
  float m_MaxUnloadUnusedAssetsInterval = 300;
  float m_AssetAutoReleaseInterval = 60;
  int m_AssetCapacity = 64;
  float m_AssetExpireTime = 60;
  float m_ResourceAutoReleaseInterval = 60;
  int m_ResourceCapacity = 16;
  float m_ResourceExpireTime = 60;
  std::string m_UpdatePrefixUri;
  int m_UpdateRetryCount = 3;
  Ref<runtime::ResourceHelper> m_ResourceHelper;
  int m_LoadResourceAgentHelperCount = 3;
  std::string m_GUISpriteAtlasPrefixedUrl;
};

}  // namespace tarvex::runtime
