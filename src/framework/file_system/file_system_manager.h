#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/framework_entry.h"
#include "framework/core/framework_exception.h"
#include "framework/file_system/l_file_system.h"
#include "platform/core/callback.h"

namespace tarvex::framework {

// A file could be opened, but is not a sound container.
class DamagedFileSystemException : public FrameworkException {
 public:
  using FrameworkException::FrameworkException;
};

// Owns every open container, one for each regular path. Main thread only.
class FileSystemManager final : public FrameworkModule {
 public:
  static constexpr std::string_view kTypeName =
      "Tarvex.Managers.ResourceManagerV2.Framework.FileSystem.FileSystemManager";
  static constexpr std::string_view AndroidFileSystemPrefixString = "jar:";

  // Opens the paths that begin with "jar:", which lie inside the application package. The runtime installs it.
  using PackageStreamFactory =
      Callback<std::unique_ptr<FileSystemStream>(const std::string& full_path, FileSystemAccess, bool create_new)>;
  static void SetPackageStreamFactory(PackageStreamFactory factory);

  int Count() const { return static_cast<int>(m_FileSystems.size()); }
  bool HasFileSystem(const std::string& full_path) const { return GetFileSystem(full_path) != nullptr; }
  // Null when the path is not open.
  std::shared_ptr<LFileSystem> GetFileSystem(const std::string& full_path) const;
  std::vector<std::shared_ptr<LFileSystem>> GetAllFileSystems() const;
  void GetAllFileSystems(std::vector<std::shared_ptr<LFileSystem>>& results) const { results = GetAllFileSystems(); }

  // These throw when the path is already open or cannot be opened. Creating replaces an existing file.
  std::shared_ptr<LFileSystem> CreateFileSystem(const std::string& full_path, FileSystemAccess access,
                                                int max_file_count, int max_block_count);
  std::shared_ptr<LFileSystem> LoadFileSystem(const std::string& full_path, FileSystemAccess access);
  void DestroyFileSystem(std::shared_ptr<LFileSystem> file_system, bool delete_physical_file);
  // A stream over any existing file, also one inside the package.
  std::unique_ptr<FileSystemStream> CreateFileSystemStream(const std::string& full_path, FileSystemAccess access);

  void Update(float, float) override {}
  void Shutdown() override;

 private:
  std::string CheckNewPath(const std::string& full_path, FileSystemAccess access) const;

  std::map<std::string, std::shared_ptr<LFileSystem>> m_FileSystems;
};

}  // namespace tarvex::framework
