#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/download/download_manager.h"
#include "framework/resource/resource_manager.h"
#include "framework/update/update_info.h"
#include "platform/scene/component.h"

namespace tarvex::framework {

// Downloads again the stored resources that the local file check, or the loader's check, found damaged. They stay
// recorded as they are.
class ReCheckDownloadAgent final : public Component {
 public:
  // Hears how the repair of one resource ended: with none once it is stored again, or with why it was given up.
  using Settled = Callback<void(const std::optional<std::string>& error)>;

  void Init(std::shared_ptr<ResourceManager> resource_manager,
            const std::vector<ResourceManager::ResourcePtr>& damaged);
  // More to repair, after Init.
  void Add(const std::vector<ResourceManager::ResourcePtr>& damaged, const Settled& settled = {});
  const std::shared_ptr<ResourceManager>& Manager() const { return m_ResourceManager; }
  // Whether the resource is among those it repairs, waiting, running or given up.
  bool Holds(int resource_index) const;
  // 0 before Init. Reading it when all is repaired destroys the agent's scene object.
  float ProgressTotal();
  // Tries the resources that were given up again, from their first attempt.
  void ReDownloadFailedResources();

  // A resource was given up.
  Action ResourceReDownloadFailedAction;

 private:
  void OnUpdate() override;
  void OnDestroy() override { m_Subscription.End(); }
  void OnDownloadSuccess(DownloadTask& task);
  void OnDownloadFailure(DownloadTask& task);
  void Fail(const std::shared_ptr<UpdateInfo>& info);

  std::shared_ptr<ResourceManager> m_ResourceManager;
  std::shared_ptr<DownloadManager> m_DownloadManager;
  DownloadSubscription m_Subscription;
  // Waiting, running by the task's serial id, and given up.
  std::deque<std::shared_ptr<UpdateInfo>> m_UpdateInfos;
  std::unordered_map<int, std::shared_ptr<UpdateInfo>> m_Downloads;
  std::vector<std::shared_ptr<UpdateInfo>> m_UpdateFailedInfos;
  std::unordered_map<const UpdateInfo*, Settled> m_Settled;
  int m_TotalCount = 0;
  int m_RepairedCount = 0;
};

}  // namespace tarvex::framework
