#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/framework_linked_list.h"
#include "framework/resource/i_resource_manager.h"
#include "platform/core/text.h"
#include "platform/scene/scene_manager.h"

namespace tarvex::runtime {

// The resource manager of the editor resource mode: files come straight from the project folder, after a simulated
// delay. It belongs on the base component's object, and switches itself off outside that mode. There is no asset
// database behind it, so a load of an asset ends in `AssetError`.
class EditorResourceComponent final : public Component, public framework::IResourceManager {
 public:
  static void Describe(TypeRegistry& types);

  int LoadWaitingAssetCount() const { return m_LoadAssetInfos.Count(); }
  Ref<Object> GetCachedAsset(const std::string& asset_name) const;
  Ref<Object> LoadAssetImmediate(const std::string& asset_name) const { return GetCachedAsset(asset_name); }

  const std::string& ReadOnlyPath() const override { return m_ReadOnlyPath; }
  const std::string& ReadWritePath() const override { return m_ReadWritePath; }
  void SetReadOnlyPath(const std::string& read_only_path) override;
  void SetReadWritePath(const std::string& read_write_path) override;
  const std::string& ResVer() const override;
  bool Initializated() const override { return m_Initializated; }
  void SetInitializated(bool initializated) override { m_Initializated = initializated; }
  std::optional<std::string> GetResourceFullName(const std::string& asset_name) override { return asset_name; }
  std::optional<std::string> GetResourceFileName(const std::string& asset_name) override { return asset_name; }
  std::optional<std::string> GetResourcePath(const std::string& asset_name) override { return asset_name; }

  framework::HasAssetResult HasAsset(const std::string& asset_name) override;
  // A bad name is answered at once, with the reason as a TextAsset in place of the asset.
  void LoadAsset(const std::string& asset_name, framework::LoadAssetCallback callback, bool rapidly) override;
  void LoadScene(const std::string& scene_asset_name, framework::LoadAssetCallback callback) override;
  void UnloadScene(const std::string& scene_asset_name, framework::UnloadSceneCallback callback) override;
  std::optional<std::string> GetBinaryPath(const std::string& binary_asset_name) override;
  int GetBinaryLength(const std::string& binary_asset_name) override;
  void LoadBinary(const std::string& binary_asset_name, framework::LoadBytesCallback callback) override;

  // These three are not supported, and throw.
  bool GetBinaryPath(const std::string&, bool&, bool&, std::optional<std::string>&,
                     std::optional<std::string>&) override;
  std::optional<Bytes> LoadBinaryFromFileSystem(const std::string&) override;
  std::vector<Ref<Object>> GetPackageSubAsset(const Ref<Object>&) override;

 private:
  struct LoadAssetInfo {
    std::string assetName;
    double dueTime = 0;
    framework::LoadAssetCallback callback;
    std::shared_ptr<SceneOperation> operation;
  };
  struct UnloadSceneInfo {
    std::string sceneAssetName;
    framework::UnloadSceneCallback callback;
    std::shared_ptr<SceneOperation> operation;
  };

  void OnCreate() override;
  void OnUpdate() override;
  void UpdateAssetLoads();
  void UpdateSceneLoads();
  void UpdateSceneUnloads();

  bool m_EnableCachedAssets = true;
  int m_LoadAssetCountPerFrame = 1;
  float m_MinLoadAssetRandomDelaySeconds = 0;
  float m_MaxLoadAssetRandomDelaySeconds = 0;
  float m_MinLoadSceneRandomDelaySeconds = 0;
  float m_MaxLoadSceneRandomDelaySeconds = 0;
  std::string m_ReadOnlyPath;
  std::string m_ReadWritePath;
  TextMap<Ref<Object>> m_CachedAssets;
  framework::FrameworkLinkedList<LoadAssetInfo> m_LoadAssetInfos;
  framework::FrameworkLinkedList<LoadAssetInfo> m_LoadSceneInfos;
  framework::FrameworkLinkedList<UnloadSceneInfo> m_UnloadSceneInfos;
  TextMap<framework::HasAssetResult> m_AssetCacheDic;
  bool m_Initializated = true;
};

}  // namespace tarvex::runtime
