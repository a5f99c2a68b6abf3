/*
 * Schedules the downloads of resources that are not ready, and keeps the read-write list in step
 * with what has been stored. A candidate moves to the waiting list, then to m_Downloads under its
 * task's serial id, and stops being a candidate once it is stored and recorded. A failed download
 * goes to m_ReDownloadStack until it is given up, which leaves its status at Update so that it can
 * be queued again. InitResourceUpdate has to run before any request, because requests find
 * resources only among the candidates.
 */
#include "framework/update/resource_updater.h"

#include <algorithm>

#include "framework/core/framework_log.h"
#include "framework/resource/resource_config.h"
#include "framework/resource/resource_manager.h"
#include "framework/update/download_helper.h"
#include "framework/utility/utility.h"
#include "platform/core/engine_log.h"
#include "platform/device/device.h"

namespace tarvex::framework {
namespace {

// Every server failed in a way that a wrong record explains: a name that nobody serves, or a length that the served
// file does not have. The stored catalogue may be damaged, so the next start fetches it again.
bool BlamesTheCatalogue(std::string_view error) {
  return error.starts_with("HTTP/1.1 404") || error.starts_with("Resource zip length error") ||
         error.starts_with("Resource length error") || error.starts_with("Unable to decompress");
}

constexpr double kDebugPrintSeconds = 10;

// A script's failure must not cost the updater its place.
void Notify(const Action& action) {
  if (action) RunLogged(action);
}

}  // namespace

std::shared_ptr<ResourceUpdater> ResourceUpdater::Create(ResourceManager& resource_manager,
                                                         std::shared_ptr<DownloadManager> download_manager) {
  auto updater = std::make_shared<ResourceUpdater>(resource_manager, download_manager);
  // Bind takes the shared pointer, which does not exist yet inside the constructor, so the
  // subscription starts here.
  updater->m_Subscription.Start(std::move(download_manager), Bind(updater, &ResourceUpdater::OnDownloadSuccess),
                                Bind(updater, &ResourceUpdater::OnDownloadFailure),
                                Bind(updater, &ResourceUpdater::OnDownloadUpdate));
  return updater;
}

ResourceUpdater::ResourceUpdater(ResourceManager& resource_manager, std::shared_ptr<DownloadManager> download_manager)
    : m_ResourceManager(resource_manager), m_DownloadManager(std::move(download_manager)) {}

void ResourceUpdater::Shutdown() {
  m_Subscription.End();
  // Both update methods return at once when paused, and an Update that is still running skips its
  // background step.
  m_IsPause = true;
  m_WaitingDownloadQueue.clear();
  m_DicCandidateInfos.clear();
  m_SlientDownloadList.clear();
  m_Downloads.clear();
  m_RWFileStream.reset();
}

int ResourceUpdater::UpdatingCount() const {
  return m_DownloadManager->WaitingTaskCount() + m_DownloadManager->WorkingAgentCount();
}

VersionList::Resource* ResourceUpdater::FindCandidate(int resource_index) const {
  const auto found = m_DicCandidateInfos.find(resource_index);
  return found == m_DicCandidateInfos.end() ? nullptr : found->second;
}

void ResourceUpdater::InitResourceUpdate(int& count, std::int64_t& total_zip_length) {
  total_zip_length = 0;
  for (Resource& resource : m_ResourceManager.ResourceArray()) {
    if (resource.IsReady()) continue;
    total_zip_length += resource.ZipLength;
    // The hint makes each insertion cheap when the array is in ascending index order. Another
    // order still gives a correct map.
    m_DicCandidateInfos.emplace_hint(m_DicCandidateInfos.end(), resource.ResourceIndex, &resource);
  }
  count = UpdateCandidateCount();
}

void ResourceUpdater::UpdateResources(const VersionList::ResourceGroupInfo* resource_group) {
  std::vector<Resource*> wanted;
  if (resource_group) {
    for (const int index : resource_group->ResourceIndexes) {
      if (Resource* candidate = FindCandidate(index)) wanted.push_back(candidate);
    }
  } else {
    for (const auto& [index, candidate] : m_DicCandidateInfos) wanted.push_back(candidate);
  }
  // Ascending, because the waiting list is consumed from its end: lengths 5, 20 and 10 are queued
  // as 5, 10, 20 and start as 20, 10, 5.
  std::ranges::stable_sort(wanted, {}, &Resource::ZipLength);
  // An empty set still counts as an update under way, so that Update reports completion even if
  // nothing was wanted.
  m_GroupIndexes.emplace();
  for (Resource* resource : wanted) {
    // Noted even if the resource is already on its way and AddWaitingDownload ignores it, as the
    // group must still wait for it.
    m_GroupIndexes->insert(resource->ResourceIndex);
    AddWaitingDownload(*resource);
  }
}

void ResourceUpdater::UpdateResource(int resource_index) {
  if (Resource* candidate = FindCandidate(resource_index)) {
    AddWaitingDownload(*candidate);
  } else {
    Log::Error("UpdateResource error: {0}", resource_index);
  }
  m_PlayingDownloadDic.insert(resource_index);
  Notify(ResourcePlayDownloadingAction);
}

void ResourceUpdater::ReDownloadResources(int resource_index) {
  if (Resource* candidate = FindCandidate(resource_index)) AddWaitingDownload(*candidate);
}

void ResourceUpdater::ReDownloadPlayingResources() {
  // Those still waiting or running have the status Updating and are passed over, so this queues
  // only the ones that were given up.
  for (const int index : m_PlayingDownloadDic) ReDownloadResources(index);
}

// Only from the status Update, so that a resource never waits twice.
void ResourceUpdater::AddWaitingDownload(Resource& resource) {
  if (resource.ResStatus != EResourceStatus::Update) return;
  resource.ResStatus = EResourceStatus::Updating;
  m_WaitingDownloadQueue.push_back(&resource);
}

void ResourceUpdater::StartDownload(std::shared_ptr<UpdateInfo> info) {
  const int serial_id = m_DownloadManager->AddDownload(info);
  m_Downloads.emplace(serial_id, std::move(info));
}

std::shared_ptr<UpdateInfo> ResourceUpdater::TakeOwnInfo(int serial_id) {
  // Taking the entry out means that a task is settled once. A task that somebody else started
  // gives null.
  auto entry = m_Downloads.extract(serial_id);
  return entry ? std::move(entry.mapped()) : nullptr;
}

void ResourceUpdater::Update(float, float) {
  if (m_IsPause) return;
  if (DownloadHelper::IsPrintSameLog) CheckPlayDownloading();
  // The download manager has nothing left to do while entries remain here, so their tasks must
  // have been removed.
  if (!m_Downloads.empty() && UpdatingCount() == 0) FailRemovedDownloads();
  // As long as anything waits, handing it out is all that a frame does. Completion and background
  // work are looked at only when both lists are empty.
  if (!m_ReDownloadStack.IsEmpty() || !m_WaitingDownloadQueue.empty()) return void(HandOut());

  if (m_GroupIndexes && m_GroupIndexes->empty() && UpdatingCount() <= 0) {
    // Reset before the call, so that a group update started from within it would keep its new set.
    m_GroupIndexes.reset();
    m_ResourceManager.OnUpdaterResourceUpdateComplete(m_DicCandidateInfos.empty());
  }
  // That completion may have shut this updater down, which pauses it.
  if (m_IsQuietDownloading && !m_IsPause) UpdateQuietDownloading();
}

bool ResourceUpdater::UpdateBetweenFrames() {
  if (m_IsPause) return false;
  if (m_ReDownloadStack.IsEmpty() && m_WaitingDownloadQueue.empty() && m_IsQuietDownloading) MoveQuietDownloads();
  return HandOut();
}

bool ResourceUpdater::HandOut() {
  // Retries go before first attempts, one for each call, and without asking for a free agent.
  if (!m_ReDownloadStack.IsEmpty()) {
    StartDownload(m_ReDownloadStack.Pop());
    return true;
  }
  bool handed_out = false;
  for (int free = m_DownloadManager->FreeAgentCount(); free > 0 && !m_WaitingDownloadQueue.empty(); --free) {
    const int index = m_WaitingDownloadQueue.back()->ResourceIndex;
    m_WaitingDownloadQueue.pop_back();
    // The waiting list holds plain pointers while the info shares ownership of its resource, so
    // the manager is asked for it by index.
    StartDownload(UpdateInfo::Create(m_ResourceManager, m_ResourceManager.GetResourceInfo(index)));
    handed_out = true;
  }
  return handed_out;
}

// The download manager tells nobody of a removal, and the resource would count as on its way for ever.
void ResourceUpdater::FailRemovedDownloads() {
  // The map is emptied first, so that handlers called by Fail can start downloads without
  // disturbing this loop.
  for (const auto& [serial_id, info] : std::exchange(m_Downloads, {})) {
    info->ErrorMessage = "The download was removed.";
    Fail(info);
  }
}

void ResourceUpdater::MoveQuietDownloads() {
  // With a speed of 3 and one download under way the room is 2: two resources move if none waits,
  // one if one waits already. The counter also covers entries that AddWaitingDownload turns down,
  // so no more than the room leaves the list in one call.
  const int room = m_QuietDownloadSpeed - UpdatingCount();
  for (int moved = 0; moved < room && std::ssize(m_WaitingDownloadQueue) < room && !m_SlientDownloadList.empty();
       ++moved) {
    AddWaitingDownload(*m_SlientDownloadList.back());
    m_SlientDownloadList.pop_back();
  }
}

void ResourceUpdater::UpdateQuietDownloading() {
  MoveQuietDownloads();
  // Candidates leave only when stored, so a resource that was given up keeps the background mode
  // on.
  if (!m_DicCandidateInfos.empty()) return;
  m_IsQuietDownloading = false;
  m_GroupIndexes.reset();
  m_ResourceManager.OnUpdaterResourceUpdateComplete(true);
}

void ResourceUpdater::InitQuietDownloading() {
  m_QuietDownloadingToalZipLength = 0;
  m_SlientDownloadList.clear();
  for (const auto& [index, candidate] : m_DicCandidateInfos) {
    m_QuietDownloadingToalZipLength += candidate->ZipLength;
    m_SlientDownloadList.push_back(candidate);
  }
  std::ranges::sort(m_SlientDownloadList,
                    [](const Resource* a, const Resource* b) { return ResourceDownloadComparer::Compare(*a, *b) < 0; });
  m_IsQuietDownloading = true;
  m_QuietDownloadSpeed = 1;
}

void ResourceUpdater::SetIsQuietDownloading(bool on) {
  m_IsQuietDownloading = on;
  if (on) return;
  for (const auto& task : m_DownloadManager->GetAllWorkingTask()) {
    const int serial_id = task->SerialId();
    const auto own = m_Downloads.find(serial_id);
    if (own == m_Downloads.end()) continue;
    Resource& resource = *own->second->Resource();
    // A download that a load or the foreground update waits for goes on, even if the background
    // mode started it.
    const bool is_awaited = m_PlayingDownloadDic.contains(resource.ResourceIndex) ||
                            (m_GroupIndexes && m_GroupIndexes->contains(resource.ResourceIndex));
    if (is_awaited) continue;
    m_SlientDownloadList.push_back(&resource);
    if (!m_DownloadManager->RemoveDownload(serial_id)) continue;
    // AddWaitingDownload accepts only this status, so without it the resource could not be fetched
    // again later.
    resource.ResStatus = EResourceStatus::Update;
    // No event follows a removal, so the entry is taken out here. Otherwise FailRemovedDownloads
    // would later count it as a failure.
    const auto info = TakeOwnInfo(serial_id);
    DownloadCancel(info);
    ReferencePool::Release(info);
  }
}

void ResourceUpdater::ChangeQuietDownloadSort(const Resource& resource) {
  const auto found = std::ranges::find(m_SlientDownloadList, &resource);
  // Moves the entry to the end, where the next one is taken, and keeps the order of the rest: 9,
  // 7, 4 becomes 9, 4, 7 when 7 is chosen.
  if (found != m_SlientDownloadList.end()) std::rotate(found, found + 1, m_SlientDownloadList.end());
}

void ResourceUpdater::ChangeDownloadSpeed(int new_speed) {
  const int total = m_DownloadManager->TotalAgentCount();
  // With 8 agents, 50 gives 4 and 100 gives 7. A value of 5 gives 0.4, which is cut to 0 and then
  // raised to 1, while 0 stays 0 and lets no background download start.
  int speed = new_speed >= 100
                  ? total - 1
                  : static_cast<int>(static_cast<float>(std::max(new_speed, 0)) / 100 * static_cast<float>(total));
  if ((speed == 0 && new_speed >= 1) || (speed > 1 && Device::IsOnCarrierData())) speed = 1;
  m_QuietDownloadSpeed = std::min(speed, total - 1);
}

void ResourceUpdater::OnDownloadUpdate(DownloadTask& task) {
  const auto own = m_Downloads.find(task.SerialId());
  // Passes a copy of the pointer, because a handler may cause the map entry to go while the info
  // is still in use.
  if (own != m_Downloads.end()) DownloadUpdate(std::shared_ptr(own->second));
}

void ResourceUpdater::OnDownloadSuccess(DownloadTask& task) {
  const auto info = TakeOwnInfo(task.SerialId());
  if (!info) return;
  // A resource counts as fetched only when it is both stored and recorded. If either step fails,
  // the download is treated as failed and tried again.
  if (!info->StoreInFileSystem(m_ResourceManager) || !Record(*info)) return Fail(info);

  const int index = info->Resource()->ResourceIndex;
  m_DicCandidateInfos.erase(index);
  if (m_GroupIndexes) m_GroupIndexes->erase(index);
  // Erasing comes first in the test, so the action runs only when this was an awaited resource and
  // no other is left.
  if (m_PlayingDownloadDic.erase(index) > 0 && m_PlayingDownloadDic.empty()) Notify(ResourcePlayDownloadedAction);
  DownloadSuccess(info);
  ReferencePool::Release(info);
}

void ResourceUpdater::OnDownloadFailure(DownloadTask& task) {
  if (const auto info = TakeOwnInfo(task.SerialId())) Fail(info);
}

void ResourceUpdater::Fail(const std::shared_ptr<UpdateInfo>& info) {
  Resource& resource = *info->Resource();
  // Raised before the event, so that handlers can already tell from IsGivenUp whether this was the
  // last attempt.
  info->SetRetryCount(info->RetryCount() + 1);
  // A handler may queue the resource again itself, which turns the status to Updating. The check
  // further down then sees that and pushes no retry, so the resource is not queued twice.
  resource.ResStatus = EResourceStatus::Update;
  RunLogged([&] { DownloadFailure(info); });

  if (info->IsGivenUp()) {
    if (BlamesTheCatalogue(info->ErrorMessage) && !ResourceConfig::Current().IsPackageMode()) {
      m_ResourceManager.DropStoredList(ResourceManager::RemoteVersionListFileName);
    }
    if (m_PlayingDownloadDic.contains(resource.ResourceIndex)) Notify(ResourcePlayDownloadFailedAction);
  } else if (resource.ResStatus == EResourceStatus::Update) {
    resource.ResStatus = EResourceStatus::Updating;
    return m_ReDownloadStack.Push(info);
  }
  ReferencePool::Release(info);
}

std::string ResourceUpdater::ListPath() const {
  return Utility::Path::Combine(m_ResourceManager.ReadWritePath(), ResourceManager::LocalVersionListFileName);
}

// Appends the resource to the read-write list. A record that cannot be written whole is taken back, as it would make
// all later ones unreadable.
bool ResourceUpdater::Record(UpdateInfo& info) {
  Resource& resource = *info.Resource();
  // Answers true without writing, so that the list gets no second record of the same resource.
  if (resource.ResStatus == EResourceStatus::StorageInReadWrite) {
    Log::Error("---------Download completed:{0}  but status is StorageInReadWrite", resource.BundleName);
    return true;
  }
  m_RWWriter.Clear();
  // The record is built in memory first and reaches the file in a single write.
  resource.SaveData(m_RWWriter);
  std::optional<std::int64_t> end;
  try {
    // Opened at the first record and kept open for later ones. A failure or a rewrite of the list
    // closes it, and the next record opens it again.
    if (!m_RWFileStream) m_RWFileStream.emplace(ListPath(), FileMode::Append);
    end = m_RWFileStream->Position();
    m_RWFileStream->Write(m_RWWriter.Data());
    m_RWFileStream->Flush();
  } catch (const IoError& error) {
    // If the write began at position 1000 and broke off at 1030, the file is cut back to 1000.
    // When opening failed, end is empty and there is nothing to undo.
    if (end) RunLogged([&] { m_RWFileStream->SetLength(*end); });
    m_RWFileStream.reset();
    info.ErrorMessage = error.what();
    return false;
  }
  // Set only after the flush, because a rewrite of the list includes every resource with this
  // status.
  resource.ResStatus = EResourceStatus::StorageInReadWrite;
  return true;
}

void ResourceUpdater::GenerateReadWriteVersionList() { WriteReadWriteVersionList(nullptr); }

void ResourceUpdater::GenerateReadWriteVersionList(const std::vector<ELoadType>& contains_types) {
  WriteReadWriteVersionList(&contains_types);
}

void ResourceUpdater::WriteReadWriteVersionList(const std::vector<ELoadType>* contains_types) {
  BinaryWriter writer;
  for (const Resource& resource : m_ResourceManager.ResourceArray()) {
    // Null means all load types, whereas an empty list matches none and would write an empty file.
    const bool is_wanted = !contains_types || std::ranges::count(*contains_types, resource.LoadType) > 0;
    if (is_wanted && resource.ResStatus == EResourceStatus::StorageInReadWrite) resource.SaveData(writer);
  }
  // The next record must go to the new file.
  m_RWFileStream.reset();
  WriteAtomically(ListPath(), writer.Data());
}

void ResourceUpdater::CheckPlayDownloading() {
  const double now = Clock::RealTime();
  // While nothing is awaited the time is renewed at each call, so the first warning comes only
  // after a wait of more than ten seconds. Last renewed at 50, it is due once the clock has passed
  // 60.
  if (!m_PlayingDownloadDic.empty() && now - m_DebugPrintTime <= kDebugPrintSeconds) return;
  m_DebugPrintTime = now;
  if (m_PlayingDownloadDic.empty() || !ResourceConfig::Current().IsLog()) return;

  std::string text = "Ost CheckPlayDownloading";
  for (const int index : m_PlayingDownloadDic) {
    const Resource* candidate = FindCandidate(index);
    text += Format("{0}:{1}|", candidate ? candidate->BundleName : "", index);
  }
  Log::Warning(text);
}

}  // namespace tarvex::framework
