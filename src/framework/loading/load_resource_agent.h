#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/loading/load_tasks.h"
#include "framework/loading/resource_helper.h"

namespace tarvex::framework {

// Runs load tasks: it has its helper open the task's bundle and extract the asset, or waits while another agent does
// either. When that agent gives up its task, a waiting one takes the work over.
class LoadResourceAgent final : public ITaskAgent<LoadResourceTaskBase> {
 public:
  using TaskPtr = std::shared_ptr<LoadResourceTaskBase>;

  // What all agents share: the work under way, and the paths of bundle files.
  static bool IsAssetLoading(std::string_view asset_name);
  static bool IsResourceLoading(std::string_view bundle_name);
  static void Clear();

  LoadResourceAgent(ResourceLoader& loader, std::string read_only_path, std::string read_write_path);

  ILoadResourceAgentHelper& Helper() const { return *m_Helper; }
  TaskPtr Task() const override { return m_Task; }
  void Initialize() override;
  void Shutdown() override;
  StartTaskStatus Start(const TaskPtr& task) override;
  void Update(float elapse_seconds, float real_elapse_seconds) override;
  void Reset() override;
  bool CanStop() const override { return true; }

 private:
  void Advance(LoadResourceTaskBase& task, AssetObject& asset);
  void StartLoadResource(LoadResourceTaskBase& task, ResourceObject& resource);
  const std::string& PathOf(const VersionList::Resource& info) const;
  void GiveUpClaims();

  void OnLoadResourceComplete(const Ref<Object>& bundle);
  void OnLoadAssetComplete(const Ref<Object>& asset, const std::vector<Ref<Object>>& sub_assets);
  void OnLoadError(LoadResourceStatus status, const std::string& message);

  ResourceLoader& m_Loader;
  std::unique_ptr<ILoadResourceAgentHelper> m_Helper;
  std::string m_ReadOnlyPath;
  std::string m_ReadWritePath;
  TaskPtr m_Task;
  // The names that this agent has put into the shared sets, and the bundle object that it is reading.
  std::optional<std::string> m_ClaimedResourceName;
  std::optional<std::string> m_ClaimedAssetName;
  ObjectLink m_Reading;
};

}  // namespace tarvex::framework
