#include "framework/loading/stored_file_check.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string_view>

#include "framework/core/framework_log.h"
#include "framework/resource/resource_manager.h"
#include "framework/update/download_helper.h"
#include "framework/utility/utility.h"
#include "framework/utility/verifier.h"
#include "platform/core/engine_log.h"
#include "platform/core/threads.h"
#include "platform/io/file.h"

namespace tarvex::framework {
namespace {

// What passed, as facts about bytes and about files; neither needs forgetting:
//   - a compressed record vouches for the gzip of the stored bytes. Once a copy has passed, the MD5 of its plain bytes
//     is remembered under the record's MD5: a later copy with that MD5 is the same bytes, whose gzip is the one that
//     passed. A copy changed since, by us or behind our back, hashes differently and is checked in full again;
//   - a file that passed is remembered with its stamp, taken before it was read, and the record's MD5. A write or a
//     replacement since changes the stamp, and the file is read and checked again.
class Passed {
 public:
  static Passed& Instance() {
    static Passed passed;
    return passed;
  }

  bool HasBytes(std::string_view record_md5, const std::string& plain_md5) const {
    const std::lock_guard lock(m_Mutex);
    const auto found = m_PlainByRecord.find(record_md5);
    return found != m_PlainByRecord.end() && found->second == plain_md5;
  }
  void AddBytes(std::string_view record_md5, std::string plain_md5) {
    const std::lock_guard lock(m_Mutex);
    m_PlainByRecord.insert_or_assign(std::string(record_md5), std::move(plain_md5));
  }

  bool HasFile(const std::string& path, const FileStamp& stamp, std::string_view record_md5) const {
    const std::lock_guard lock(m_Mutex);
    const auto found = m_Files.find(path);
    return found != m_Files.end() && found->second.stamp == stamp && found->second.recordMd5 == record_md5;
  }
  void AddFile(const std::string& path, const FileStamp& stamp, std::string_view record_md5) {
    const std::lock_guard lock(m_Mutex);
    m_Files.insert_or_assign(path, File{stamp, std::string(record_md5)});
  }

 private:
  struct File {
    FileStamp stamp;
    std::string recordMd5;
  };

  mutable std::mutex m_Mutex;
  std::map<std::string, std::string, std::less<>> m_PlainByRecord;
  std::map<std::string, File, std::less<>> m_Files;
};

}  // namespace

bool StoredCopies::IsIntact(ByteView bytes, const VersionList::Resource& info) {
  if (static_cast<std::int64_t>(bytes.size()) != info.Length) return false;
  if (!info.IsZip()) return Utility::Verifier::GetMD5HashFromBytes(bytes) == info.MD5();
  std::string plain_md5 = Utility::Verifier::GetMD5HashFromBytes(bytes);
  if (Passed::Instance().HasBytes(info.MD5(), plain_md5)) return true;
  ViewStream stored(bytes);
  MemoryStream compressed;
  if (!DownloadHelper::CheckLocalFileIsRight(stored, compressed, info)) return false;
  Passed::Instance().AddBytes(info.MD5(), std::move(plain_md5));
  return true;
}

void StoredCopies::Vouch(const std::string& path, std::string_view record_md5) {
  if (const std::optional<FileStamp> stamp = StampOf(path)) Passed::Instance().AddFile(path, *stamp, record_md5);
}

bool StoredCopies::IsFileIntact(const std::string& path, const VersionList::Resource& info) {
  const std::optional<FileStamp> stamp = StampOf(path);
  if (!stamp || stamp->length != info.Length) return false;
  if (Passed::Instance().HasFile(path, *stamp, info.MD5())) return true;
  const std::optional<Bytes> bytes = TryReadAllBytes(path);
  if (!bytes || !IsIntact(*bytes, info)) return false;
  Passed::Instance().AddFile(path, *stamp, info.MD5());
  return true;
}

// One file's check and repair. The work item and the repair write `state` and `error`; the loader reads them.
struct StoredFileCheck::Entry {
  enum State { Checking, Damaged, Passed, Repairing, GivenUp };
  std::atomic<State> state = Checking;
  std::string error;
};

StoredFileCheck::StoredFileCheck(ResourceManager& resource_manager)
    : m_ResourceManager(resource_manager),
      m_Entries(std::make_shared<std::unordered_map<std::string, std::shared_ptr<Entry>>>()) {}

StoredFileCheck::~StoredFileCheck() = default;

void StoredFileCheck::Begin(const VersionList::Resource& info) {
  if (!IsChecked(info)) return;
  const std::string path = PathOf(info);
  if (!m_Entries->contains(path)) BeginAt(info, path);
}

bool StoredFileCheck::IsRepairing(const VersionList::Resource& info) const {
  if (info.IsUseFileSystem() || info.IsStorageInReadOnly()) return false;
  const auto found = m_Entries->find(PathOf(info));
  return (found != m_Entries->end() && found->second->state == Entry::Repairing) || DownloadHelper::IsRepairing(info);
}

std::string StoredFileCheck::PathOf(const VersionList::Resource& info) const {
  return Utility::Path::Combine(m_ResourceManager.RootOf(info), info.ResLocalName());
}

bool StoredFileCheck::IsChecked(const VersionList::Resource& info) const {
  return info.ResStatus == EResourceStatus::StorageInReadWrite && !info.IsUseFileSystem();
}

std::shared_ptr<StoredFileCheck::Entry> StoredFileCheck::BeginAt(const VersionList::Resource& info,
                                                                 const std::string& path) {
  const std::optional<FileStamp> stamp = StampOf(path);
  // A bundle that has gone is the bundle helper's concern: its last way of reading one is a checked download. A folder
  // in its place is damage, which would also keep that download from being stored.
  if (!stamp && !info.IsLoadFromBinary() && !DirectoryExists(path)) return nullptr;
  if (stamp && Passed::Instance().HasFile(path, *stamp, info.MD5())) return nullptr;
  const auto entry = m_Entries->emplace(path, std::make_shared<Entry>()).first->second;
  // The record's fields that the check reads are copied: the catalogue may change under a running work item.
  ThreadPool::Queue([entry, path, info = VersionList::Resource(info)] {
    const bool is_intact = StoredCopies::IsFileIntact(path, info);
    if (!is_intact) RunLogged([&] { DeleteFileOrDirectory(path); });
    entry->state = is_intact ? Entry::Passed : Entry::Damaged;
  });
  return entry;
}

StoredFileCheck::Outcome StoredFileCheck::Check(const VersionList::Resource& info) {
  if (!IsChecked(info)) return {};
  const std::string path = PathOf(info);
  const auto found = m_Entries->find(path);
  if (found == m_Entries->end()) return BeginAt(info, path) ? Outcome{Outcome::Waiting} : Outcome{};

  const std::shared_ptr<Entry> entry = found->second;
  switch (entry->state.load()) {
    case Entry::Checking:
    case Entry::Repairing: return {Outcome::Waiting};
    case Entry::Passed: m_Entries->erase(found); return {};
    case Entry::GivenUp:
      m_Entries->erase(found);
      // The damaged bundle has gone, so the bundle helper's ways of reading it end in a checked download, which
      // serves from memory also when it cannot be stored.
      if (!info.IsLoadFromBinary()) return {};
      return {Outcome::Failed, entry->error};
    case Entry::Damaged: break;
  }
  // The file is gone; until the repair has stored it again, nothing waits for it as for one that is there.
  Log::Error("The stored file '{0}' of '{1}' does not match its record, and is fetched again.", path, info.BundleName);
  const ResourceManager::ResourcePtr resource = m_ResourceManager.GetResourceInfo(info.ResourceIndex);
  Require(resource, "the record of a stored file");
  resource->ResStatus = EResourceStatus::Update;
  entry->state = Entry::Repairing;
  const std::weak_ptr<std::unordered_map<std::string, std::shared_ptr<Entry>>> entries = m_Entries;
  DownloadHelper::Repair(resource, [entries, entry, path, resource](const std::optional<std::string>& error) {
    const auto live = entries.lock();
    if (!error) {
      // Stored again by the repair; it is checked once more before it is read.
      if (live) live->erase(path);
      return;
    }
    entry->error = Format("The stored file of '{0}' does not match its record, and fetching it again failed: {1}",
                          resource->BundleName, *error);
    entry->state = Entry::GivenUp;
    // Ready again, so that the loads that wait for it are told; a later load checks and fetches it afresh.
    resource->ResStatus = EResourceStatus::StorageInReadWrite;
  });
  return {Outcome::Waiting};
}

}  // namespace tarvex::framework
