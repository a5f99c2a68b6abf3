/*
 * Runs the manager's resource update and turns the updater's events into totals and progress.
 * OnStart subscribes and starts the update, and OnDestroy unsubscribes. In between, a resource
 * under way has its bytes in m_UpdatingData, and a finished one is counted in UpdateSuccessCount
 * and m_CurrentTotalUpdateLength. OnUpdate works out the progress from both in every frame.
 */
#include "resource_runtime/update/resource_update_agent.h"

#include <fmt/core.h>

#include <algorithm>

#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/config/app_config.h"
#include "resource_runtime/ost_resource.h"

namespace tarvex::runtime {
namespace {

// An empty whole counts as complete, which also avoids a division by zero.
float Share(std::int64_t part, std::int64_t whole) {
  return whole > 0 ? static_cast<float>(part) / static_cast<float>(whole) : 1;
}

}  // namespace

std::int64_t ResourceUpdateAgent::CurrentTotalUpdateLength() const {
  // Finished resources count in full and running ones with what has arrived. With 300 finished, 80
  // and 50 running and a total of 400, the sum of 430 is capped at 400.
  std::int64_t length = m_CurrentTotalUpdateLength;
  for (const auto& [index, so_far] : m_UpdatingData) length += so_far;
  return std::min(length, ResourceTotalZipLength);
}

float ResourceUpdateAgent::CurrentSpeed() const { return m_DownloadManager ? m_DownloadManager->CurrentSpeed() : 0; }

void ResourceUpdateAgent::OnStart() {
  m_DownloadManager = framework::FrameworkEntry::GetModule<framework::DownloadManager>();
  framework::ResourceManager& manager = Require(OstResource::Resource()->ResourceManager(), "the resource manager");
  const std::shared_ptr<framework::ResourceUpdater> updater = manager.Updater();
  // Without an updater there is nothing to wait for, so the agent finishes at once.
  if (!updater) return OnUpdateResourcesComplete();

  m_ResourceUpdater = updater;
  // Subscribes before the update starts, so that no early event is missed.
  updater->DownloadUpdate.Add(Bind(this, &ResourceUpdateAgent::OnResourceUpdateChanged));
  updater->DownloadSuccess.Add(Bind(this, &ResourceUpdateAgent::OnResourceUpdateSuccess));
  updater->DownloadFailure.Add(Bind(this, &ResourceUpdateAgent::OnResourceUpdateFailure));
  const Action complete = Bind(this, &ResourceUpdateAgent::OnUpdateResourcesComplete);
  S_AppConfig::Instance()->smallPackage ? manager.UpdateResources("login", complete)
                                        : manager.UpdateResources(complete);
}

void ResourceUpdateAgent::OnDestroy() {
  // Empty if OnStart found no updater or if the updater is already gone; either way there is
  // nothing to unsubscribe from.
  const auto updater = m_ResourceUpdater.lock();
  if (!updater) return;
  updater->DownloadUpdate.Remove(Bind(this, &ResourceUpdateAgent::OnResourceUpdateChanged));
  updater->DownloadSuccess.Remove(Bind(this, &ResourceUpdateAgent::OnResourceUpdateSuccess));
  updater->DownloadFailure.Remove(Bind(this, &ResourceUpdateAgent::OnResourceUpdateFailure));
}

void ResourceUpdateAgent::OnUpdate() {
  // Bytes and finished resources weigh half each. With 100 of 200 bytes and 1 of 4 resources this
  // is 0.25 + 0.125 = 0.375.
  ProgressTotal = 0.5f * Share(CurrentTotalUpdateLength(), ResourceTotalZipLength) +
                  0.5f * Share(UpdateSuccessCount, ResourceTotalCount);
  OnProgress();
}

void ResourceUpdateAgent::OnResourceUpdateChanged(const InfoPtr& info) {
  // CurrentLength is the resource's running total, so a new value replaces the last one instead of
  // adding to it.
  m_UpdatingData[info->Resource()->ResourceIndex] = info->CurrentLength;
}

void ResourceUpdateAgent::OnResourceUpdateSuccess(const InfoPtr& info) {
  // Removing the entry keeps the partial bytes from being counted on top of the full length below.
  // A repeated success finds no entry and is ignored.
  if (m_UpdatingData.erase(info->Resource()->ResourceIndex) == 0) return;
  ++UpdateSuccessCount;
  m_CurrentTotalUpdateLength += info->Resource()->ZipLength;
}

void ResourceUpdateAgent::OnResourceUpdateFailure(const InfoPtr& info) {
  // A failure that will be retried is neither logged nor passed on.
  if (!info->IsGivenUp()) return;
  const std::string message = fmt::format(
      "Login Update resource {0} '{1}'  with error message '{2}', retry count '{3}'.",
      info->Resource()->RemoteUriSuffix, info->Resource()->BundleName, info->ErrorMessage, info->RetryCount());
  // An unresolved host is only a warning in the log, but the listeners hear of it like any other
  // failure.
  info->ErrorMessage == "Cannot resolve destination host" ? Log::Warning(message) : Log::Error(message);
  OnFailed(info);
}

void ResourceUpdateAgent::OnUpdateResourcesComplete() {
  // Set before OnFinish, whose listener may destroy this agent, so that no later OnUpdate is
  // needed to reach 1.
  ProgressTotal = 1;
  OnFinish();
}

}  // namespace tarvex::runtime
