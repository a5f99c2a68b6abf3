#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/resource/resource_types.h"
#include "framework/resource/version_list.h"

namespace tarvex::framework {

class ResourceManager;

// The binary half of the loader: files whose bytes the game reads itself. See IResourceManager for the operations.
// It keeps no state, so binaries have no use counts; which stored bytes have already passed their check is remembered
// by StoredCopies.
class BinaryLoader {
 public:
  explicit BinaryLoader(ResourceManager& resource_manager) : m_ResourceManager(resource_manager) {}

  std::optional<std::string> GetBinaryPath(const std::string& binary_asset_name) const;
  bool GetBinaryPath(const std::string& binary_asset_name, bool& storage_in_read_only, bool& storage_in_file_system,
                     std::optional<std::string>& relative_path, std::optional<std::string>& file_name) const;
  int GetBinaryLength(const std::string& binary_asset_name) const;
  void LoadBinary(const std::string& binary_asset_name, LoadBytesCallback callback) const;
  std::optional<Bytes> LoadBinaryFromFileSystem(const std::string& binary_asset_name) const;

 private:
  using Resource = VersionList::Resource;

  std::shared_ptr<const Resource> Find(const std::string& binary_asset_name) const;
  std::string PathOf(const Resource& info) const;
  std::optional<Bytes> ReadFromContainer(const Resource& info) const;

  ResourceManager& m_ResourceManager;
};

}  // namespace tarvex::framework
