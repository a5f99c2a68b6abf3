#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/loading/resource_helper.h"

namespace tarvex {
struct AssetRequest;
class AssetBundle;
struct BundleRequest;
class SceneOperation;
class WebRequest;
}  // namespace tarvex

namespace tarvex::runtime {

// Stands for a loaded scene in the asset pool.
class SceneAsset final : public Object {};

// The engine-side work of one load agent. A bundle is read from its file both without and with blocking (a rapid task
// blocks first), then from a copy in memory, and only then downloaded, checked and stored again.
class LoadResourceAgentHelper final : public framework::ILoadResourceAgentHelper {
 public:
  ~LoadResourceAgentHelper() override { Reset(); }

  void ReadFile(const std::string& full_path, framework::LoadResourceTaskBase& task) override;
  void LoadAsset(const Ref<Object>& resource, framework::LoadResourceTaskBase& task) override;
  void Update() override;
  void Reset() override;

 private:
  enum class Way { FileAsync, FileSync, Memory, Download };

  void TryNextWay();
  void OnBundleRead(const Ref<AssetBundle>& bundle);
  void TryLoadFromMemory();
  void TryEngineWebRequest();
  void OnDownloaded(WebRequest& request);
  void FailDownload(const std::string& uri, const std::string& error);

  void LoadScene(const AssetBundle& bundle);
  void LoadDependency();
  void OnSceneLoaded(bool success);
  // The first is the asset; nothing means that the bundle does not hold it.
  // `error` tells why `assets` is empty, when the bundle knows.
  void OnLoadAsset(std::vector<Ref<Object>> assets, const std::string& error);

  framework::LoadResourceTaskBase* m_Task = nullptr;
  std::string m_FileFullPath;
  std::string m_AssetName;
  std::size_t m_WaysTried = 0;
  std::shared_ptr<WebRequest> m_EngineWebRequest;
  std::shared_ptr<BundleRequest> m_FileAssetBundleCreateRequest;
  std::shared_ptr<AssetRequest> m_AssetBundleRequest;
  std::shared_ptr<SceneOperation> m_AsyncOperation;
};

}  // namespace tarvex::runtime
