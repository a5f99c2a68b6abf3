/*
 * Opens, registers and closes containers, keyed by regular path so that two spellings of one path
 * share an entry. Creating and loading go the same way: CheckNewPath refuses bad or open paths,
 * OpenStream picks the stream by prefix, LFileSystem builds or reads its tables, and only a
 * success enters the map. DestroyFileSystem undoes this, and Shutdown repeats it until the map is
 * empty. Paths with the package prefix need SetPackageStreamFactory to have run first.
 */
#include "framework/file_system/file_system_manager.h"

#include "framework/utility/utility.h"

namespace tarvex::framework {
namespace {

// One factory for the whole process, made on first use, so that it can be set before a manager
// exists.
FileSystemManager::PackageStreamFactory& PackageStreams() {
  static FileSystemManager::PackageStreamFactory factory;
  return factory;
}

std::unique_ptr<FileSystemStream> OpenStream(const std::string& full_path, FileSystemAccess access, bool create_new) {
  if (!full_path.starts_with(FileSystemManager::AndroidFileSystemPrefixString)) {
    return std::make_unique<CommonFileSystemStream>(full_path, access, create_new);
  }
  // Without a factory, or when it answers null, the path counts as one that cannot be opened.
  std::unique_ptr<FileSystemStream> stream =
      PackageStreams() ? PackageStreams()(full_path, access, create_new) : nullptr;
  if (!stream) throw FrameworkException(Format("Create file system stream for '{0}' failure.", full_path));
  return stream;
}

}  // namespace

void FileSystemManager::SetPackageStreamFactory(PackageStreamFactory factory) { PackageStreams() = std::move(factory); }

std::shared_ptr<LFileSystem> FileSystemManager::GetFileSystem(const std::string& full_path) const {
  Ensure(!full_path.empty(), "Full path is invalid.");
  const auto found = m_FileSystems.find(Utility::Path::GetRegularPath(full_path));
  return found == m_FileSystems.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<LFileSystem>> FileSystemManager::GetAllFileSystems() const {
  std::vector<std::shared_ptr<LFileSystem>> all;
  for (const auto& [path, file_system] : m_FileSystems) all.push_back(file_system);
  return all;
}

std::string FileSystemManager::CheckNewPath(const std::string& full_path, FileSystemAccess access) const {
  Ensure(!full_path.empty(), "Full path is invalid.");
  Ensure(access != FileSystemAccess::Unspecified, "Access is invalid.");
  std::string path = Utility::Path::GetRegularPath(full_path);
  if (m_FileSystems.contains(path)) throw FrameworkException(Format("File system '{0}' is already exist.", path));
  return path;
}

std::shared_ptr<LFileSystem> FileSystemManager::CreateFileSystem(const std::string& full_path, FileSystemAccess access,
                                                                 int max_file_count, int max_block_count) {
  // An empty path passes here so that CheckNewPath reports the path rather than the access.
  Ensure(full_path.empty() || access != FileSystemAccess::Read, "Access read is invalid.");
  const std::string path = CheckNewPath(full_path, access);
  auto file_system = LFileSystem::Create(path, access, OpenStream(path, access, true), max_file_count, max_block_count);
  if (!file_system) throw FrameworkException(Format("Create file system '{0}' failure.", path));
  return m_FileSystems[path] = std::move(file_system);
}

std::shared_ptr<LFileSystem> FileSystemManager::LoadFileSystem(const std::string& full_path, FileSystemAccess access) {
  const std::string path = CheckNewPath(full_path, access);
  auto file_system = LFileSystem::Load(path, access, OpenStream(path, access, false));
  // The stream did open, so the trouble lies in the content; the separate type lets callers tell
  // the two apart.
  if (!file_system) throw DamagedFileSystemException(Format("Load file system '{0}' failure.", path));
  return m_FileSystems[path] = std::move(file_system);
}

std::unique_ptr<FileSystemStream> FileSystemManager::CreateFileSystemStream(const std::string& full_path,
                                                                            FileSystemAccess access) {
  // The path is used as given and the stream belongs to the caller; the map is neither consulted
  // nor changed.
  return OpenStream(full_path, access, false);
}

void FileSystemManager::DestroyFileSystem(std::shared_ptr<LFileSystem> file_system, bool delete_physical_file) {
  Ensure(file_system != nullptr, "File system is invalid.");
  // The reference outlives the erase below because the parameter holds the container.
  const std::string& path = file_system->FullPath();
  file_system->Shutdown();
  // A container that was destroyed before must not take its successor at the same path along.
  const auto open = m_FileSystems.find(path);
  if (open != m_FileSystems.end() && open->second != file_system) return;
  m_FileSystems.erase(path);
  if (delete_physical_file) DeleteFile(path);
}

// The argument is a copy of the map's pointer, so erasing the entry cannot destroy the container
// while it is being closed.
void FileSystemManager::Shutdown() {
  while (!m_FileSystems.empty()) DestroyFileSystem(m_FileSystems.begin()->second, false);
}

}  // namespace tarvex::framework
