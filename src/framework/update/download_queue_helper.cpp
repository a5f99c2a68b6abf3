/*
 * Queues loaded bundles and assets and posts them to a web server in batches. The two Add methods
 * fill the queues; Update, given the elapsed time, decides when a batch goes out and from which
 * queue. A batch moves into its report's body and is sent again from there until the server
 * accepts it. An error count, restored by each accepted post, ends the reporting once it falls
 * below zero.
 */
#include "framework/update/download_queue_helper.h"

#include "framework/core/framework_log.h"
#include "framework/resource/resource_config.h"
#include "framework/update/download_helper.h"
#include "platform/core/json.h"
#include "platform/io/http.h"

namespace tarvex::framework {
namespace {

constexpr std::size_t kBundlesPerPost = 30;
constexpr std::size_t kAssetsPerPost = 80;

// "NotFound" for 404.
std::string StatusName(int status) {
  const std::string_view phrase = HttpReasonPhrase(status);
  return phrase.empty() ? std::to_string(status) : ReplaceAll(phrase, " ", "");
}

}  // namespace

DownloadQueueHelper& DownloadQueueHelper::Instance() {
  static DownloadQueueHelper instance;
  return instance;
}

// Both addresses are fixed at the first call of Instance, so the version answer must have arrived
// by then.
DownloadQueueHelper::DownloadQueueHelper() {
  const ResourceConfig& config = ResourceConfig::Current();
  const auto endpoint = [&](std::string_view function) {
    return Format("{0}/func={1}&branchName={2}&publishArea={3}", config.VersionInfo().webServerUrl, function,
                  config.BranchName(), config.PublishArea());
  };
  m_Bundles.url = endpoint("queue");
  m_Assets.url = endpoint("usedAssets");
}

void DownloadQueueHelper::AddDownloadInfo(std::string_view asset_path) {
  if (HasGivenUp() || m_PostAssetSet.contains(asset_path)) return;
  // The set keeps the raw path even after it has been sent, which is what prevents a repeat; the
  // queue holds the encoded form.
  m_PostAssetSet.emplace(asset_path);
  m_Assets.queue.push_back(UrlEncode(asset_path));
}

void DownloadQueueHelper::AddDownloadInfo2(const VersionList::Resource& res) {
  if (HasGivenUp()) return;
  const Json record = Json::Object(
      {{"bundleName", res.BundleName}, {"level", DownloadHelper::PlayerLevel}, {"gm", DownloadHelper::IsGM ? 1 : 0}});
  // Written out at once, so that the record carries the player's level at the time of the load,
  // not of the post.
  m_Bundles.queue.push_back(record.Dump());
}

void DownloadQueueHelper::Update(float elapse_seconds, float) {
  if (m_IsPosting) return;
  if (m_CoolTime > 0) {
    // No time is counted while a post is under way, so the pause runs from its answer. The call
    // that uses up the pause still returns; the next one posts.
    m_CoolTime -= elapse_seconds;
    return;
  }
  if (HasGivenUp() || !(m_Bundles.IsPending() || m_Assets.IsPending())) return;
  // Bundles go first: assets wait until no bundle record is queued or unsent.
  m_Bundles.IsPending() ? PostAssetBundleInfo() : PostAssetInfo();
  m_CoolTime = kCoolTime;
}

std::string DownloadQueueHelper::Report::TakeBatch(std::size_t count) {
  std::string batch;
  for (std::size_t i = 0; i < count && !queue.empty(); ++i, queue.pop_front()) {
    batch.append(i == 0 ? "" : ",").append(queue.front());
  }
  return batch;
}

void DownloadQueueHelper::PostAssetBundleInfo() {
  if (m_Bundles.body.empty()) m_Bundles.body = "[" + m_Bundles.TakeBatch(kBundlesPerPost) + "]";
  Post(m_Bundles, "application/json");
}

void DownloadQueueHelper::PostAssetInfo() {
  if (m_Assets.body.empty()) m_Assets.body = m_Assets.TakeBatch(kAssetsPerPost);
  Post(m_Assets, "text/plain");
}

void DownloadQueueHelper::Post(Report& report, std::string_view content_type) {
  m_IsPosting = true;
  // The captured report belongs to the static instance, so it still exists whenever the answer
  // comes.
  WebRequest::Send(HttpRequest::Post(report.url, AsBytes(report.body), content_type),
                   [this, &report](WebRequest& request) {
                     m_IsPosting = false;
                     const HttpResponse& response = request.Response();
                     if (response.Succeeded() && response.status / 100 == 2) {
                       // From 10, ten rejections bring the count to 0 and the eleventh to -1,
                       // which ends the reporting; an accepted post in between sets it back to 10.
                       m_ErrorCount = kErrorTolerance;
                       report.body.clear();
                       return;
                     }
                     // Only a server's rejection counts; being offline does not.
                     if (!response.IsNetworkError()) --m_ErrorCount;
                     Log::Warning("清单webserver异常，可以忽略，不影响正常使用{0}",
                                  response.IsNetworkError() ? response.error : StatusName(response.status));
                   });
}

}  // namespace tarvex::framework
