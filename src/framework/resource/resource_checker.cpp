#include "framework/resource/resource_checker.h"

#include <limits>

#include "framework/core/framework_log.h"
#include "framework/file_system/file_system_manager.h"
#include "framework/loading/resource_helper.h"
#include "framework/resource/resource_config.h"
#include "framework/utility/utility.h"
#include "framework/utility/zip_util.h"
#include "platform/core/engine_log.h"
#include "platform/io/file.h"

namespace tarvex::framework {
namespace {

bool HasSameContent(const VersionList::Resource& a, const VersionList::Resource& b) {
  return a.LoadType == b.LoadType && a.ZipLength == b.ZipLength && a.Length == b.Length &&
         a.RemoteUriSuffix == b.RemoteUriSuffix;
}

}  // namespace

std::string ResourceChecker::ReadOnlyFile(std::string_view name) const {
  return Utility::Path::Combine(m_ResourceManager.ReadOnlyPath(), name);
}

std::string ResourceChecker::ReadWriteFile(std::string_view name) const {
  return Utility::Path::Combine(m_ResourceManager.ReadWritePath(), name);
}

void ResourceChecker::CheckResources() {
  if (m_IsChecking) return;
  // A folder or an empty file in its place holds no record that could be trusted: this start is then a first one, which
  // unpacks the containers and writes the list anew.
  constexpr std::string_view kLocalList = ResourceManager::LocalVersionListFileName;
  if (DirectoryExists(ReadWriteFile(kLocalList)) || FileLength(ReadWriteFile(kLocalList)) == 0) {
    m_ResourceManager.DropStoredList(kLocalList);
  }
  m_IsOperateUnZip = !FileExists(ReadWriteFile(kLocalList));
  m_IsPackageMode = ResourceConfig::Current().IsPackageMode();
  m_IsChecking = true;
  constexpr std::string_view kName = ResourceManager::RemoteVersionListFileName;
  LoadList(m_IsPackageMode ? ReadOnlyFile(kName) : ReadWriteFile(kName), &ResourceChecker::OnUpdatableListLoaded);
}

void ResourceChecker::LoadList(const std::string& path,
                               void (ResourceChecker::*loaded)(const std::string&, LoadResourceStatus,
                                                               const std::optional<Bytes>&)) {
  m_ResourceManager.ResourceHelper()->LoadBytes(Utility::Path::GetRemotePath(path), Bind(shared_from_this(), loaded));
}

void ResourceChecker::OnUpdatableListLoaded(const std::string& uri, LoadResourceStatus status,
                                            const std::optional<Bytes>& bytes) {
  const auto fail = [&](std::string_view reason) {
    m_IsChecking = false;
    // A bad copy would pass the header test at every start. Without it, the next run downloads the list.
    if (!m_IsPackageMode) m_ResourceManager.DropStoredList(ResourceManager::RemoteVersionListFileName);
    m_ResourceManager.OnCheckerResourceCheckFailure(Format(
        "Updatable version list '{0}' is invalid, error message is '{1}'.", uri, reason.empty() ? "<Empty>" : reason));
  };
  if (status != LoadResourceStatus::Success || !bytes) return fail(NameOf(status));
  try {
    ViewStream stream(*bytes);
    m_ResourceManager.InstallCatalogue(UpdatableVersionList::GetSerializer().Deserialize(stream));
  } catch (const Error& error) {
    return fail(error.what());
  }
  LoadList(ReadOnlyFile(ResourceManager::LocalVersionListFileName), &ResourceChecker::OnReadOnlyListLoaded);
}

void ResourceChecker::OnReadOnlyListLoaded(const std::string&, LoadResourceStatus, const std::optional<Bytes>& bytes) {
  if (m_IsOperateUnZip) {
    m_LocalCheck = RoutineHandle::Start(UnpackAndFinish(bytes));
  } else {
    Finish(bytes, false);
  }
}

Routine ResourceChecker::UnpackAndFinish(std::optional<Bytes> read_only_list) {
  bool has_unpacked = false;
  try {
    co_await UnpackFileSystems();
    has_unpacked = true;
  } catch (const std::exception& error) {
    Log::Error("Can not unpack '{0}': {1}", ResourceManager::FileSystemZipFileName, error.what());
  }
  Finish(read_only_list, has_unpacked);
}

// The archive may lie inside the application package, where only a stream can read it; so it is copied out first.
Routine ResourceChecker::UnpackFileSystems() {
  const std::string copy_path = ReadWriteFile(ResourceManager::FileSystemZipFileName);
  const ScopeExit delete_copy([&copy_path] { RunLogged([&] { DeleteFile(copy_path); }); });
  {
    const auto source = m_ResourceManager.m_FileSystemManager->CreateFileSystemStream(
        ReadOnlyFile(ResourceManager::FileSystemZipFileName), FileSystemAccess::Read);
    CreateParentDirectories(copy_path);
    File copy(copy_path, FileMode::Create);
    source->Read(copy, std::numeric_limits<int>::max());
    source->Close();
  }
  m_ResourceManager.CloseReadWriteFileSystems();
  Routine unzip = Utility::ZipUtil::UnZipDirectoryAsync(copy_path, m_ResourceManager.ReadWritePath());
  co_await unzip;
}

void ResourceChecker::Finish(const std::optional<Bytes>& read_only_list, bool has_unpacked) {
  const auto keep_alive = shared_from_this();
  if (read_only_list) RunLogged([&] { ApplyReadOnlyList(*read_only_list, has_unpacked); });
  RunLogged([&] { CheckReadWriteArea(); });
  m_ResourceManager.OnCheckerResourceCheckComplete();
}

void ResourceChecker::ApplyReadOnlyList(ByteView list, bool has_unpacked) {
  BinaryReader reader(list);
  Resource record;
  std::size_t next = 0;
  for (int left = reader.ReadInt32(); left > 0; --left) {
    const ContainerName container = record.LoadData(reader);
    Resource* entry = FindEntry(record.BundleName, next);
    if (!entry) continue;
    const bool matches = HasSameContent(record, *entry) && container == entry->FileSystemInfo->FileSystemName;
    if (!container) {
      if (matches) entry->ResStatus = EResourceStatus::StorageInReadOnly;
    } else if (has_unpacked && matches) {
      entry->ResStatus = EResourceStatus::StorageInReadWrite;
    } else if (has_unpacked) {
      DeleteStored(record, container);
    }
  }
}

void ResourceChecker::CheckReadWriteArea() {
  try {
    m_IsOperateUnZip ? m_ResourceManager.GenerateReadWriteVersionList() : LoadReadWriteVersionList();
  } catch (const Error& error) {
    Log::Error(std::string("LoadReadWriteVersionList failed:") + error.what());
    DeleteFile(ReadWriteFile(ResourceManager::LocalVersionListFileName));
    m_ResourceManager.GenerateReadWriteVersionList();
  }
}

void ResourceChecker::LoadReadWriteVersionList() {
  const std::string path = ReadWriteFile(ResourceManager::LocalVersionListFileName);
  if (!FileExists(path)) return;
  const Bytes list = ReadAllBytes(path);
  BinaryReader reader(list);
  Resource record;
  std::size_t next = 0;
  bool has_changed = false;
  while (!reader.AtEnd()) {
    const ContainerName container = record.LoadData(reader);
    Resource* entry = FindEntry(record.BundleName, next);
    if (!entry || !HasSameContent(record, *entry)) {
      has_changed = true;
      DeleteStored(record, container);
    } else if (!entry->IsReady()) {
      const bool must_move = container != entry->FileSystemInfo->FileSystemName;
      has_changed |= must_move;
      if (!must_move || Move(*entry, container)) entry->ResStatus = EResourceStatus::StorageInReadWrite;
    }
  }
  if (has_changed) m_ResourceManager.GenerateReadWriteVersionList();
}

// The local lists are written in the catalogue's order, so the entry after the last one found is tried before the map:
// that spares the map's scattered reads for each of the package's records. Names are unique in the catalogue, so both
// ways find the same entry.
VersionList::Resource* ResourceChecker::FindEntry(std::string_view bundle_name, std::size_t& next) const {
  const std::span<Resource> resources = m_ResourceManager.ResourceArray();
  Resource* entry = next < resources.size() && resources[next].BundleName == bundle_name
                        ? &resources[next]
                        : m_ResourceManager.m_MapResource.Find(bundle_name);
  if (entry) next = static_cast<std::size_t>(entry - resources.data()) + 1;
  return entry;
}

void ResourceChecker::DeleteStored(const Resource& record, const ContainerName& container) {
  if (container) {
    m_ResourceManager.GetFileSystem(*container, false)->DeleteFile(record.BundleName);
  } else {
    DeleteFileOrDirectory(ReadWriteFile(record.ResLocalName()));
  }
}

// By way of the loose file, wherever it comes from and goes to.
bool ResourceChecker::Move(const Resource& entry, const ContainerName& from) {
  const std::string path = ReadWriteFile(entry.ResLocalName());
  if (from) {
    const auto source = m_ResourceManager.GetFileSystem(*from, false);
    if (!source->SaveAsFile(entry.BundleName, path)) {
      Log::Error("Checker Save as file '{0}' from file system '{1}' error.", entry.BundleName, source->FullPath());
      return false;
    }
    source->DeleteFile(entry.BundleName);
  }
  if (entry.IsUseFileSystem()) {
    const auto target = m_ResourceManager.GetFileSystem(entry.FileName(), false);
    if (!target->WriteFile(entry.BundleName, path)) {
      Log::Error("Checker Write resource '{0}' to file system '{1}' error.", path, target->FullPath());
      return false;
    }
    DeleteFile(path);
  }
  return true;
}

}  // namespace tarvex::framework
