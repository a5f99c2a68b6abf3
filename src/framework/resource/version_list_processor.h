#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/download/download_manager.h"
#include "framework/resource/resource_manager.h"

namespace tarvex::framework {

// The download of the version list that the version servers announce.
class UpdateVersionListInfo final : public RotatingDownloadInfo {
 public:
  // InitUpdeUriList sets it to three for each server.
  static inline int TotalRetryCount = 5;

  // Far beyond any real catalogue, which the version answer gives no length for.
  static constexpr int kMaxLength = 64 << 20;

  static std::shared_ptr<UpdateVersionListInfo> Create(const ResourceManager& manager);

  bool IsZip() const override { return true; }
  int LengthLimit() const override { return kMaxLength; }

 private:
  std::string& Timestamp() const override;
};

// Tells whether the stored version list is the current one, and downloads it. After its first success it reports
// nothing more. Each verified download leaves a digest beside the stored list, by which later starts know their copy
// whole without fetching or repacking it.
class VersionListProcessor final {
 public:
  static std::shared_ptr<VersionListProcessor> Create(ResourceManager& resource_manager,
                                                      std::shared_ptr<DownloadManager> download_manager);
  VersionListProcessor(ResourceManager& resource_manager, std::shared_ptr<DownloadManager> download_manager);

  void Shutdown();
  CheckVersionListResult CheckVersionList(const std::string& remote_res_ver) const;
  void UpdateVersionList();

  // The download's path and URI; its last URI and error message.
  Event<const std::string&, const std::string&> VersionListUpdateSuccess;
  Event<const std::string&, const std::string&> VersionListUpdateFailure;

 private:
  // Far more than the two digests.
  static constexpr std::int64_t kMaxDigestLength = 256;

  std::string DigestPath() const;
  static std::string Digest(Stream& stored);
  std::optional<std::string> StoredDigest() const;
  std::shared_ptr<UpdateVersionListInfo> InfoOf(const DownloadTask& task) const;
  void OnDownloadSuccess(DownloadTask& task);
  void OnDownloadFailure(DownloadTask& task);

  ResourceManager& m_ResourceManager;
  std::shared_ptr<DownloadManager> m_DownloadManager;
  DownloadSubscription m_Subscription;
  bool m_Successed = false;
};

}  // namespace tarvex::framework
