/*
 * Tracks the background download through the resource updater's events. Init sets the download up
 * and subscribes; the events then maintain the bytes of running and finished downloads, from which
 * progress is worked out on request. A resource that is given up sets the speed to 0, and a
 * separate routine raises it after a rest. OnDestroy undoes the subscriptions, so that the updater
 * does not call a destroyed component.
 */
#include "framework/update/quiet_download_agent.h"

#include "framework/core/framework_log.h"
#include "framework/resource/resource_manager.h"
#include "framework/update/resource_updater.h"

namespace tarvex::framework {
namespace {

constexpr double kRestSeconds = 30;

Routine RestoreSpeed(Ref<QuietDownloadAgent> agent) {
  co_await Seconds(kRestSeconds);
  // The component may have been destroyed during the wait. The default speed applies, whatever it
  // was before.
  if (agent) agent->ChangeDownloadSpeed();
}

}  // namespace

void QuietDownloadAgent::Init() {
  // Marked before the updater is looked up, so a call that finds none uses up the only run; the
  // resource manager must have its updater by then.
  if (std::exchange(m_Inited, true)) return;
  m_ResourceManager = FrameworkEntry::FindModule<ResourceManager>();
  const auto updater = m_ResourceManager ? m_ResourceManager->Updater() : nullptr;
  if (!updater) return;

  // The callback owns a copy of the event and does not refer to this component, which may be gone
  // when the download ends.
  m_ResourceManager->InitQuietDownloading([subscribers = OnFinish] { subscribers(); });
  m_ResourceTotalZipLength = m_ResourceManager->QuietDownloadingToalZipLength();
  m_ResourceUpdater = updater;
  updater->DownloadUpdate.Add(Bind(this, &QuietDownloadAgent::OnResourceUpdateChanged));
  updater->DownloadSuccess.Add(Bind(this, &QuietDownloadAgent::OnResourceUpdateSuccess));
  updater->DownloadFailure.Add(Bind(this, &QuietDownloadAgent::OnResourceUpdateFailure));
  updater->DownloadCancel.Add(Bind(this, &QuietDownloadAgent::Forget));
}

void QuietDownloadAgent::OnDestroy() {
  OnFinish.Clear();
  const auto updater = m_ResourceUpdater.lock();
  if (!updater) return;
  updater->DownloadUpdate.Remove(Bind(this, &QuietDownloadAgent::OnResourceUpdateChanged));
  updater->DownloadSuccess.Remove(Bind(this, &QuietDownloadAgent::OnResourceUpdateSuccess));
  updater->DownloadFailure.Remove(Bind(this, &QuietDownloadAgent::OnResourceUpdateFailure));
  updater->DownloadCancel.Remove(Bind(this, &QuietDownloadAgent::Forget));
}

void QuietDownloadAgent::ChangeDownloadSpeed(int new_speed) {
  if (m_ResourceManager) m_ResourceManager->ChangeDownloadSpeed(new_speed);
}

std::int64_t QuietDownloadAgent::CurrentTotalUpdateLength() const {
  // Finished downloads of 500 bytes and two running ones at 120 and 30 give 650; of a total of
  // 1000, ProgressTotal answers 0.65.
  std::int64_t length = m_CurrentTotalUpdateLength;
  for (const auto& [index, current_length] : m_UpdatingData) length += current_length;
  return length;
}

float QuietDownloadAgent::ProgressTotal() const {
  if (m_ResourceTotalZipLength <= 0) return 1;
  return static_cast<float>(CurrentTotalUpdateLength()) / static_cast<float>(m_ResourceTotalZipLength);
}

float QuietDownloadAgent::CurrentSpeed() const {
  const auto downloads = FrameworkEntry::FindModule<DownloadManager>();
  return downloads ? downloads->CurrentSpeed() : 0;
}

void QuietDownloadAgent::OnResourceUpdateChanged(Info info) {
  m_UpdatingData[info->Resource()->ResourceIndex] = info->CurrentLength;
}

void QuietDownloadAgent::Forget(Info info) { m_UpdatingData.erase(info->Resource()->ResourceIndex); }

void QuietDownloadAgent::OnResourceUpdateSuccess(Info info) {
  // Erased before the full length is added: a resource of 200 bytes last seen at 180 would
  // otherwise count as 380.
  Forget(info);
  m_CurrentTotalUpdateLength += info->Resource()->ZipLength;
}

void QuietDownloadAgent::OnResourceUpdateFailure(Info info) {
  // A failure that is not final only loses its partial bytes, so the progress can fall back.
  Forget(info);
  if (!info->IsGivenUp()) return;
  Log::Error("Quiet Update resource {0} '{1}' with error message '{2}', retry count '{3}'.",
             info->Resource()->RemoteUriSuffix, info->Resource()->BundleName, info->ErrorMessage, info->RetryCount());
  // A further failure during the rest does not prolong it: one that comes after 20 seconds still
  // sees the speed restored 10 seconds later.
  ChangeDownloadSpeed(0);
  // Not a routine of this component: the update screen that carries it may be inactive by now.
  if (!m_Restore.IsRunning()) m_Restore = RoutineHandle::Start(RestoreSpeed(this));
}

}  // namespace tarvex::framework
