/*
 * Holds the state of a download request and picks the address for each attempt. SetSource builds
 * one address per server, and the retry count then selects the server and variant that DownloadUri
 * yields.
 */
#include "framework/download/download_info_base.h"

#include "framework/core/framework_log.h"
#include "framework/utility/utility.h"

namespace tarvex::framework {

void DownloadInfoBase::Clear() {
  m_RetryCount = 0;
  m_DownloadUri.clear();
  m_MD5.clear();
  m_IsZip = false;
  StoragePath.clear();
  SerialId = 0;
  CurrentLength = 0;
  ErrorMessage.clear();
}

void RotatingDownloadInfo::SetSource(std::span<const std::string> servers, std::string_view name) {
  m_DownloadUris.clear();
  for (const std::string& server : servers) {
    m_DownloadUris.push_back(Utility::Path::GetRemotePath(Utility::Path::Combine(server, name)));
  }
}

std::string RotatingDownloadInfo::GetDownUrl(int attempt) const {
  if (m_DownloadUris.empty()) return {};
  // Moves to the next server after three attempts and wraps round: with 2 servers, attempts 0-2
  // use the first, 3-5 the second, and 6 the first again.
  const std::string& plain =
      m_DownloadUris[static_cast<std::size_t>(attempt / kVariantsPerServer) % m_DownloadUris.size()];
  switch (attempt % kVariantsPerServer) {
    case 1: return plain + "?1";
    case 2:
      if (Timestamp().empty()) Timestamp() = "?" + Clock::LocalNow().ToString("yyyyMMddHHmmss");
      return plain + Timestamp();
    default: return plain;
  }
}

void RotatingDownloadInfo::SetRetryCount(int retry_count) {
  // Kept for the log, because the new count already points at the next address, not the one that
  // failed.
  const int previous = RetryCount();
  DownloadInfoBase::SetRetryCount(retry_count);
  const int servers = static_cast<int>(m_DownloadUris.size());
  // Without the first test, resetting the count to 0 with no servers would log an error, since 0 <
  // 0 is false.
  if (retry_count <= 0 || retry_count < servers * kVariantsPerServer) return;
  if (servers == 0) {
    Log::Error("资源所有CND下载失败: 未知");
  } else {
    Log::Error("资源所有CDN下载失败:{0},资源的总共{1}个CDN都失败3次了", GetDownUrl(previous), servers);
  }
}

void RotatingDownloadInfo::Clear() {
  DownloadInfoBase::Clear();
  m_DownloadUris.clear();
}

}  // namespace tarvex::framework
