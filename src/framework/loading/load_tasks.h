#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/task.h"
#include "framework/loading/asset_object.h"
#include "framework/resource/resource_types.h"

namespace tarvex::framework {

// The load of one asset, waiting in the loader's task pool or running on an agent.
class LoadResourceTaskBase : public TaskBase {
 public:
  void Clear() override;
  std::string Description() const override { return m_Asset ? AssetName() : std::string(); }
  // The asset object has left its pool meanwhile. Nobody is called back then.
  bool IsCanceled() const override { return m_AssetObject.IsStale(); }
  virtual bool IsScene() const { return false; }
  virtual bool IsDependency() const { return false; }
  bool IsRapidly() const { return m_Rapidly; }

  // Null once the task is cancelled.
  std::shared_ptr<AssetObject> GetAssetObject() const { return m_AssetObject.Get<AssetObject>(); }
  const std::string& AssetName() const { return Record().AssetName; }
  const VersionList::Resource& ResourceInfo() const { return *Record().Resource; }

  void AddCallback(LoadAssetCallback callback);
  // Ends the task and takes it off its asset object, so that the next request starts afresh.
  void Finish();
  // Both finish the task, then call its requesters. What one of them throws is logged, and the others are still called.
  virtual void OnLoadAssetSuccess();
  void OnLoadAssetFailure(LoadResourceStatus status, const std::string& error_message);
  // Only logs: after 30 seconds of running, then after 60, 120 and so on.
  void CheckTimeOut(float elapse_seconds);

 protected:
  // A rapid task runs one priority higher.
  void Initialize(AssetObject& asset_object, int priority, bool rapidly);
  void Report(LoadResourceStatus status, Ref<Object> asset);

 private:
  static constexpr float kFirstTimeOut = 30;

  const VersionList::Asset& Record() const { return Require(m_Asset, "a recycled load task"); }

  ObjectLink m_AssetObject;
  std::shared_ptr<VersionList::Asset> m_Asset;
  std::vector<LoadAssetCallback> m_LoadAssetCallbacks;
  float m_TimeOut = kFirstTimeOut;
  float m_WaitTime = 0;
  bool m_Rapidly = false;
};

// Serves all concurrent requests for one asset.
class LoadAssetTask final : public LoadResourceTaskBase {
 public:
  static std::shared_ptr<LoadAssetTask> Create(AssetObject& asset_object, LoadAssetCallback callback, bool rapidly);
  void OnLoadAssetSuccess() override;
};

// Opens the bundle of an asset that others need. They find it open at their next start.
class LoadDependencyAssetTask final : public LoadResourceTaskBase {
 public:
  static std::shared_ptr<LoadDependencyAssetTask> Create(AssetObject& asset_object, bool rapidly);
  bool IsDependency() const override { return true; }
};

// Loads the scene, even when its asset object is loaded already. Once unused, its objects go at the next release.
class LoadSceneTask final : public LoadResourceTaskBase {
 public:
  static std::shared_ptr<LoadSceneTask> Create(AssetObject& scene_asset_object, LoadAssetCallback callback,
                                               bool rapidly);
  bool IsScene() const override { return true; }
};

// The error message for an asset that the catalogue places in a bundle which does not hold it.
std::string AssetNotInBundleMessage(const std::string& asset_name);

}  // namespace tarvex::framework
