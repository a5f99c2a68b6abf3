#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "framework/resource/version_list.h"
#include "platform/core/text.h"

namespace tarvex::framework {

// Reports which bundles and assets the game really loads, so that the makers can order their download lists. It posts
// one small batch at a time, at most every three seconds, and gives up for good after eleven rejections in a row.
// Main thread only.
class DownloadQueueHelper {
 public:
  static DownloadQueueHelper& Instance();
  static std::string GetPlatform() { return "Android"; }

  // Each asset is reported once; a bundle, every time.
  void AddDownloadInfo(std::string_view asset_path);
  void AddDownloadInfo2(const VersionList::Resource& res);
  void Update(float elapse_seconds, float real_elapse_seconds);

  bool IsPosting() const { return m_IsPosting; }
  void PostAssetBundleInfo();
  void PostAssetInfo();

 private:
  static constexpr int kErrorTolerance = 10;
  static constexpr float kCoolTime = 3;

  struct Report {
    bool IsPending() const { return !queue.empty() || !body.empty(); }
    std::string TakeBatch(std::size_t count);

    std::string url;
    std::deque<std::string> queue;
    // The batch being sent; it stays until the server has accepted it.
    std::string body;
  };

  DownloadQueueHelper();
  bool HasGivenUp() const { return m_ErrorCount < 0; }
  void Post(Report& report, std::string_view content_type);

  Report m_Bundles;
  Report m_Assets;
  TextSet m_PostAssetSet;
  int m_ErrorCount = kErrorTolerance;
  float m_CoolTime = kCoolTime;
  bool m_IsPosting = false;
};

}  // namespace tarvex::framework
