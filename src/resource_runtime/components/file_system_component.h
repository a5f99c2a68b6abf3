#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/file_system/file_system_manager.h"
#include "resource_runtime/components/resource_v2_entry.h"

namespace tarvex::runtime {

// The file system manager as a component; see there for the operations.
class FileSystemComponent final : public FrameworkComponent {
 public:
  using FileSystemPtr = std::shared_ptr<framework::LFileSystem>;

  int Count() const { return Manager().Count(); }
  bool HasFileSystem(const std::string& full_path) const { return Manager().HasFileSystem(full_path); }
  FileSystemPtr GetFileSystem(const std::string& full_path) const { return Manager().GetFileSystem(full_path); }
  FileSystemPtr CreateFileSystem(const std::string& full_path, framework::FileSystemAccess access, int max_file_count,
                                 int max_block_count) {
    return Manager().CreateFileSystem(full_path, access, max_file_count, max_block_count);
  }
  FileSystemPtr LoadFileSystem(const std::string& full_path, framework::FileSystemAccess access) {
    return Manager().LoadFileSystem(full_path, access);
  }
  void DestroyFileSystem(FileSystemPtr file_system, bool delete_physical_file) {
    Manager().DestroyFileSystem(std::move(file_system), delete_physical_file);
  }
  std::vector<FileSystemPtr> GetAllFileSystems() const { return Manager().GetAllFileSystems(); }
  void GetAllFileSystems(std::vector<FileSystemPtr>& results) const { Manager().GetAllFileSystems(results); }

 private:
  void OnCreate() override {
    FrameworkComponent::OnCreate();
    m_FileSystemManager = framework::FrameworkEntry::GetModule<framework::FileSystemManager>();
  }
  framework::FileSystemManager& Manager() const { return Require(m_FileSystemManager, "the file system manager"); }

  std::shared_ptr<framework::FileSystemManager> m_FileSystemManager;
};

}  // namespace tarvex::runtime
