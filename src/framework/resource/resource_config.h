#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tarvex::framework {

// What the framework needs of the application configuration and of the version servers' answer. The runtime installs
// one that reads both afresh on every call. This base stands in until then: no reports, no package mode, no version.
// Main thread only.
class ResourceConfig {
 public:
  struct RemoteVersion {
    std::string remoteResVer;
    std::string versionListMd5;
    std::string webServerUrl;
  };

  static const ResourceConfig& Current();
  // Null brings the base back.
  static void Install(std::shared_ptr<const ResourceConfig> config);

  virtual ~ResourceConfig() = default;

  virtual bool IsLog() const { return false; }
  virtual bool SmallPackage() const { return false; }
  virtual bool IsPackageMode() const { return false; }
  virtual std::string BranchName() const { return {}; }
  virtual std::string PublishArea() const { return {}; }
  virtual bool HasVersionInfo() const { return false; }
  // Empty texts while there is no version information.
  virtual RemoteVersion VersionInfo() const { return {}; }
};

}  // namespace tarvex::framework
