/*
 * Repairs damaged resources by downloading them again, as many at a time as the download manager
 * has free agents. A resource waits in m_UpdateInfos, runs in m_Downloads under its task's serial
 * id, and either leaves once it is stored or goes back to wait after a failure, until it is given
 * up into m_UpdateFailedInfos. Init must come first, since the other steps need both managers and
 * the subscription that reports the results.
 */
#include "framework/update/re_check_download_agent.h"

#include <algorithm>

#include "framework/core/framework_log.h"
#include "platform/scene/scene_object.h"

namespace tarvex::framework {

void ReCheckDownloadAgent::Init(std::shared_ptr<ResourceManager> resource_manager,
                                const std::vector<ResourceManager::ResourcePtr>& damaged) {
  m_ResourceManager = std::move(resource_manager);
  m_DownloadManager = FrameworkEntry::GetModule<DownloadManager>();
  m_Subscription.Start(m_DownloadManager, Bind(this, &ReCheckDownloadAgent::OnDownloadSuccess),
                       Bind(this, &ReCheckDownloadAgent::OnDownloadFailure));
  Add(damaged);
}

void ReCheckDownloadAgent::Add(const std::vector<ResourceManager::ResourcePtr>& damaged, const Settled& settled) {
  for (const auto& resource : damaged) {
    m_UpdateInfos.push_back(UpdateInfo::Create(Require(m_ResourceManager, "an initialised agent"), resource));
    // Each resource gets its own entry, so with three damaged ones the callback is called once for
    // each, not once for the whole list.
    if (settled) m_Settled.emplace(m_UpdateInfos.back().get(), settled);
  }
  m_TotalCount += static_cast<int>(damaged.size());
}

bool ReCheckDownloadAgent::Holds(int resource_index) const {
  const auto is_it = [&](const std::shared_ptr<UpdateInfo>& info) {
    return info->Resource() && info->Resource()->ResourceIndex == resource_index;
  };
  return std::ranges::any_of(m_UpdateInfos, is_it) || std::ranges::any_of(m_UpdateFailedInfos, is_it) ||
         std::ranges::any_of(m_Downloads, [&](const auto& running) { return is_it(running.second); });
}

float ReCheckDownloadAgent::ProgressTotal() {
  if (!m_ResourceManager) return 0;
  // With 3 of 4 repaired this is 0.75, and a resource that was given up keeps it below 1. An empty
  // list skips the division, as 0 < 0 is false, and counts as finished.
  if (m_RepairedCount < m_TotalCount) return static_cast<float>(m_RepairedCount) / static_cast<float>(m_TotalCount);
  GetSceneObject().Destroy();
  return 1;
}

void ReCheckDownloadAgent::ReDownloadFailedResources() {
  for (auto& info : std::exchange(m_UpdateFailedInfos, {})) {
    info->SetRetryCount(0);
    m_UpdateInfos.push_back(std::move(info));
  }
}

void ReCheckDownloadAgent::OnUpdate() {
  if (m_UpdateInfos.empty()) return;
  for (int free = m_DownloadManager->FreeAgentCount(); free > 0 && !m_UpdateInfos.empty(); --free) {
    m_Downloads.emplace(m_DownloadManager->AddDownload(m_UpdateInfos.front()), m_UpdateInfos.front());
    m_UpdateInfos.pop_front();
  }
}

void ReCheckDownloadAgent::OnDownloadSuccess(DownloadTask& task) {
  // A serial id that is not in the map was not started here, so its result is ignored.
  const auto own = m_Downloads.extract(task.SerialId());
  if (!own) return;
  if (!own.mapped()->StoreInFileSystem(*m_ResourceManager)) return Fail(own.mapped());
  own.mapped()->Resource()->ResStatus = EResourceStatus::StorageInReadWrite;
  ++m_RepairedCount;
  if (auto settled = m_Settled.extract(own.mapped().get())) settled.mapped()(std::nullopt);
  ReferencePool::Release(own.mapped());
}

void ReCheckDownloadAgent::OnDownloadFailure(DownloadTask& task) {
  if (const auto own = m_Downloads.extract(task.SerialId())) Fail(own.mapped());
}

void ReCheckDownloadAgent::Fail(const std::shared_ptr<UpdateInfo>& info) {
  info->SetRetryCount(info->RetryCount() + 1);
  // The count is raised before the test. With a limit of 5, failures one to five queue the
  // download again and the sixth gives it up.
  if (!info->IsGivenUp()) return m_UpdateInfos.push_back(info);
  Log::Error("ReUpdate resource '{0}' error.", info->Resource()->ResRemoteName());
  // Stored before the callbacks run, so that one that calls ReDownloadFailedResources finds this
  // resource too.
  m_UpdateFailedInfos.push_back(info);
  if (auto settled = m_Settled.extract(info.get())) settled.mapped()(info->ErrorMessage);
  if (ResourceReDownloadFailedAction) ResourceReDownloadFailedAction();
}

}  // namespace tarvex::framework
