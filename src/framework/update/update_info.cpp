/*
 * Ties a download to one resource record: where the file goes, which servers offer it, and which
 * checksum and lengths it should have. Create fills an info taken from the reference pool,
 * StoreInFileSystem finishes the job after the download, and Clear drops the record.
 */
#include "framework/update/update_info.h"

#include "framework/resource/resource_manager.h"
#include "framework/utility/utility.h"
#include "platform/core/engine_log.h"

namespace tarvex::framework {

std::shared_ptr<UpdateInfo> UpdateInfo::Create(const ResourceManager& manager,
                                               std::shared_ptr<VersionList::Resource> resource) {
  const std::string& local_name = Require(resource, "the resource").ResLocalName();
  auto info = ReferencePool::Acquire<UpdateInfo>();
  info->StoragePath = Utility::Path::Combine(manager.ReadWritePath(), local_name);
  // Without a name the path is the root itself. Such a download gets no address, and fails before it touches a file.
  if (!local_name.empty()) info->SetSource(manager.GetUpdateUriList(), resource->ResRemoteName());
  // Moved last, as the lines above still read the resource.
  info->m_Resource = std::move(resource);
  return info;
}

bool UpdateInfo::StoreInFileSystem(ResourceManager& manager) {
  // Without a container the downloaded file already lies in its final place.
  if (!Require(m_Resource, "the resource").IsUseFileSystem()) return true;
  std::string container = m_Resource->FileName();
  // Stays false if a step below throws, so an exception and a refused write end in the same way.
  bool is_stored = false;
  RunLogged([&] {
    const auto file_system = manager.GetFileSystem(container, false);
    container = file_system->FullPath();
    is_stored = file_system->WriteFile(m_Resource->BundleName, StoragePath);
  });
  // Run separately, so that the file is deleted even after a failed write, and a failed deletion
  // does not change the result.
  RunLogged([&] { DeleteFile(StoragePath); });
  if (!is_stored) ErrorMessage = Format("Write resource to file system '{0}' error.", container);
  return is_stored;
}

std::string UpdateInfo::MD5() const { return std::string(m_Resource ? m_Resource->MD5() : ""); }
bool UpdateInfo::IsZip() const { return m_Resource && m_Resource->IsZip(); }
int UpdateInfo::UpdateLength() const { return m_Resource ? m_Resource->ZipLength : 0; }
int UpdateInfo::InstalledLength() const { return m_Resource ? m_Resource->Length : 0; }

void UpdateInfo::Clear() {
  RotatingDownloadInfo::Clear();
  m_Resource = nullptr;
}

std::string& UpdateInfo::Timestamp() const {
  // One string shared by all infos: what is written through one is seen by the others.
  static std::string timestamp;
  return timestamp;
}

}  // namespace tarvex::framework
