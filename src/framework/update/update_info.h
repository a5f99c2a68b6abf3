#pragma once

#include <memory>
#include <string>

#include "framework/download/download_info_base.h"
#include "framework/resource/version_list.h"

namespace tarvex::framework {

class ResourceManager;

// The download of one resource of the catalogue.
class UpdateInfo final : public RotatingDownloadInfo {
 public:
  // A download is given up when its retry count exceeds this. InitUpdeUriList sets it to three for each server.
  static inline int TotalRetryCount = 5;

  static std::shared_ptr<UpdateInfo> Create(const ResourceManager& manager,
                                            std::shared_ptr<VersionList::Resource> resource);

  const std::shared_ptr<VersionList::Resource>& Resource() const { return m_Resource; }
  bool IsGivenUp() const { return RetryCount() > TotalRetryCount; }
  // After the download: moves the file into the resource's container, if it has one. On failure the file is deleted
  // all the same, and ErrorMessage tells why.
  bool StoreInFileSystem(ResourceManager& manager);

  std::string MD5() const override;
  bool IsZip() const override;
  // Those of the record.
  bool HasLengths() const override { return m_Resource != nullptr; }
  int UpdateLength() const override;
  int InstalledLength() const override;
  void Clear() override;

 private:
  std::string& Timestamp() const override;

  std::shared_ptr<VersionList::Resource> m_Resource;
};

}  // namespace tarvex::framework
