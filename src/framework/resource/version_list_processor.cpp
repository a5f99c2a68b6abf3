/*
 * Decides whether the version list in the read-write path can be kept, and replaces it through the
 * download manager when it cannot. A check compares the header's resource version first, then the
 * whole file with a digest record beside it. UpdateVersionList drops that record and queues a
 * download; the subscription started in Create brings back the outcome, where success writes a new
 * record and failure queues the same info again until its retries run out.
 */
#include "framework/resource/version_list_processor.h"

#include "framework/core/framework_log.h"
#include "framework/resource/resource_config.h"
#include "framework/utility/utility.h"
#include "platform/core/engine_log.h"
#include "platform/io/crypto.h"
#include "platform/io/file.h"

namespace tarvex::framework {

std::shared_ptr<UpdateVersionListInfo> UpdateVersionListInfo::Create(const ResourceManager& manager) {
  const ResourceConfig::RemoteVersion version = ResourceConfig::Current().VersionInfo();
  auto info = ReferencePool::Acquire<UpdateVersionListInfo>();
  info->StoragePath = Utility::Path::Combine(manager.ReadWritePath(), ResourceManager::RemoteVersionListFileName);
  info->SetMD5(version.versionListMd5);
  info->SetSource(manager.GetUpdateUriList(),
                  Utility::Path::GetRemoteListFullNameWithVer(version.remoteResVer, version.versionListMd5));
  return info;
}

std::string& UpdateVersionListInfo::Timestamp() const {
  // All infos share this one string, so a value written through one is seen by the others.
  static std::string timestamp;
  return timestamp;
}

std::shared_ptr<VersionListProcessor> VersionListProcessor::Create(ResourceManager& resource_manager,
                                                                   std::shared_ptr<DownloadManager> download_manager) {
  auto processor = std::make_shared<VersionListProcessor>(resource_manager, download_manager);
  processor->m_Subscription.Start(std::move(download_manager),
                                  Bind(processor, &VersionListProcessor::OnDownloadSuccess),
                                  Bind(processor, &VersionListProcessor::OnDownloadFailure));
  return processor;
}

VersionListProcessor::VersionListProcessor(ResourceManager& resource_manager,
                                           std::shared_ptr<DownloadManager> download_manager)
    : m_ResourceManager(resource_manager), m_DownloadManager(std::move(download_manager)) {}

void VersionListProcessor::Shutdown() {
  VersionListUpdateSuccess.Clear();
  VersionListUpdateFailure.Clear();
  m_Subscription.End();
}

CheckVersionListResult VersionListProcessor::CheckVersionList(const std::string& remote_res_ver) const {
  Ensure(!m_ResourceManager.ReadWritePath().empty(), "Read-write path is invalid.");
  if (ResourceConfig::Current().IsPackageMode()) return CheckVersionListResult::Updated;
  constexpr std::string_view kName = ResourceManager::RemoteVersionListFileName;
  const std::string path = Utility::Path::Combine(m_ResourceManager.ReadWritePath(), kName);
  if (!FileExists(path) && !DirectoryExists(path)) return CheckVersionListResult::NeedUpdate;
  try {
    File file(path, FileMode::Read);
    std::shared_ptr<UpdatableVersionList> header;
    if (!UpdatableVersionList::GetSerializer().TryGetHeader(file, header) || header->ResVer() != remote_res_ver) {
      return CheckVersionListResult::NeedUpdate;
    }
    // The header alone would vouch for a damaged copy at every start: the whole copy must still be the one whose
    // download was verified against the list MD5 that the version answer announces.
    file.SetPosition(0);
    // The rewind above is needed because the header read has moved the position, and the digest
    // must cover the file from its first byte.
    const std::optional<std::string> recorded = StoredDigest();
    if (recorded && *recorded == Digest(file)) return CheckVersionListResult::Updated;
    Log::Warning(recorded ? "The stored version list '{0}' is damaged, and is fetched again."
                          : "The stored version list '{0}' has no record of its download, and is fetched again.",
                 path);
  } catch (const Error&) {
  }
  // Reached after a mismatch and after a caught Error alike. The file object has left its scope by
  // now, so the list is closed before it is dropped.
  m_ResourceManager.DropStoredList(kName);
  return CheckVersionListResult::NeedUpdate;
}

void VersionListProcessor::UpdateVersionList() {
  // The old record goes before the download starts. Should the program stop halfway, the next
  // check finds no record and fetches again.
  m_ResourceManager.DropStoredList(ResourceManager::RemoteVersionListDigestFileName);
  m_DownloadManager->AddDownload(UpdateVersionListInfo::Create(m_ResourceManager));
}

std::string VersionListProcessor::DigestPath() const {
  return Utility::Path::Combine(m_ResourceManager.ReadWritePath(), ResourceManager::RemoteVersionListDigestFileName);
}

// The list MD5 of the version answer, then a digest of the list as stored: SHA-256, which processors with hash
// instructions compute faster than MD5.
std::string VersionListProcessor::Digest(Stream& stored) {
  // Because the announced MD5 is part of the record, a changed announcement invalidates the stored
  // list even if the resource version stays the same. With a 32-digit MD5 the text takes 32 + 1 +
  // 64 + 1 = 98 bytes, well under kMaxDigestLength.
  return ResourceConfig::Current().VersionInfo().versionListMd5 + " " +
         ToHex(Hasher(HashKind::Sha256).Add(stored).Finish()) + "\n";
}

std::optional<std::string> VersionListProcessor::StoredDigest() const {
  const std::string path = DigestPath();
  if (!FileExists(path) || FileLength(path) > kMaxDigestLength) return std::nullopt;
  return ReadAllText(path);
}

std::shared_ptr<UpdateVersionListInfo> VersionListProcessor::InfoOf(const DownloadTask& task) const {
  // Null means the event is not for this processor: the list has already arrived, or the task
  // carries another kind of user data.
  return m_Successed ? nullptr : std::dynamic_pointer_cast<UpdateVersionListInfo>(task.UserData());
}

void VersionListProcessor::OnDownloadSuccess(DownloadTask& task) {
  const auto info = InfoOf(task);
  if (!info) return;
  m_Successed = true;
  // Verified and unpacked by now: what later starts compare their stored copy with.
  const bool recorded = RunLogged([&] {
    File stored(info->StoragePath, FileMode::Read);
    WriteAtomically(DigestPath(), AsBytes(Digest(stored)));
  });
  if (!recorded) {
    // A record that could not be written must not leave an older one behind. The success is still
    // reported; the cost is another download after the next check.
    m_ResourceManager.DropStoredList(ResourceManager::RemoteVersionListDigestFileName);
  }
  VersionListUpdateSuccess(info->StoragePath, info->DownloadUri());
  ReferencePool::Release(info);
}

void VersionListProcessor::OnDownloadFailure(DownloadTask& task) {
  const auto info = InfoOf(task);
  if (!info) return;
  const std::string failed_uri = info->DownloadUri();
  info->SetRetryCount(info->RetryCount() + 1);
  // Counting from zero, a limit of 5 lets the first five failures queue the same info again; the
  // sixth makes the count 6 and is reported. Reusing the object is what carries the count over.
  if (info->RetryCount() <= UpdateVersionListInfo::TotalRetryCount) {
    m_DownloadManager->AddDownload(info);
    return;
  }
  VersionListUpdateFailure(failed_uri, info->ErrorMessage);
  ReferencePool::Release(info);
}

}  // namespace tarvex::framework
