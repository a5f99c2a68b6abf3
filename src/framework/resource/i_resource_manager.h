#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/resource/resource_types.h"

namespace tarvex::framework {

// What the resource component needs of a manager: ResourceManager, or the one of the editor resource mode.
class IResourceManager {
 public:
  static constexpr std::string_view kTypeName = "Tarvex.Managers.ResourceManagerV2.Framework.Resource.IResourceManager";

  virtual ~IResourceManager() = default;

  virtual const std::string& ReadOnlyPath() const = 0;
  virtual const std::string& ReadWritePath() const = 0;
  virtual const std::string& ResVer() const = 0;
  // Set once the update has succeeded; assets cannot be looked up before.
  virtual bool Initializated() const = 0;
  virtual void SetInitializated(bool initializated) = 0;
  virtual void SetReadOnlyPath(const std::string& read_only_path) = 0;
  virtual void SetReadWritePath(const std::string& read_write_path) = 0;

  // The name, file name and path of the bundle that holds an asset; none for an unknown asset.
  virtual std::optional<std::string> GetResourceFullName(const std::string& asset_name) = 0;
  virtual std::optional<std::string> GetResourceFileName(const std::string& asset_name) = 0;
  virtual std::optional<std::string> GetResourcePath(const std::string& asset_name) = 0;

  // A callback may run before its call returns. Every load of a known name adds one use, also when it fails.
  virtual HasAssetResult HasAsset(const std::string& asset_name) = 0;
  virtual void LoadAsset(const std::string& asset_name, LoadAssetCallback callback, bool rapidly) = 0;
  virtual void LoadScene(const std::string& scene_asset_name, LoadAssetCallback callback) = 0;
  virtual void UnloadScene(const std::string& scene_asset_name, UnloadSceneCallback callback) = 0;
  // What was read together with a loaded asset.
  virtual std::vector<Ref<Object>> GetPackageSubAsset(const Ref<Object>& asset) = 0;

  // The full path of a binary that is a plain file; none for anything else.
  virtual std::optional<std::string> GetBinaryPath(const std::string& binary_asset_name) = 0;
  // Where a binary is, or will be. In a container, `relative_path` is the container's and `file_name` is set.
  virtual bool GetBinaryPath(const std::string& binary_asset_name, bool& storage_in_read_only,
                             bool& storage_in_file_system, std::optional<std::string>& relative_path,
                             std::optional<std::string>& file_name) = 0;
  // -1 unless it is a stored binary.
  virtual int GetBinaryLength(const std::string& binary_asset_name) = 0;
  // Answers at once for a binary in a container, and in a later frame for a plain file. A plain file of the writable
  // area that is missing or no longer matches its record is fetched again first, which blocks for up to ten seconds,
  // and stored; it is an AssetError when that fails.
  virtual void LoadBinary(const std::string& binary_asset_name, LoadBytesCallback callback) = 0;
  // Only for a binary in a container; a failure is logged and gives none. When the container has lost the file, the
  // call blocks for up to ten seconds to fetch it, and a wrong MD5 is a fatal log, which throws.
  virtual std::optional<Bytes> LoadBinaryFromFileSystem(const std::string& binary_asset_name) = 0;
};

}  // namespace tarvex::framework
