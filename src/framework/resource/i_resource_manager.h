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
};

}  // namespace tarvex::framework
