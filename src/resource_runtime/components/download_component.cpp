#include "resource_runtime/components/download_component.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/io/http.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/config/resource_settings.h"

namespace tarvex::runtime {
namespace {

constexpr std::int64_t kEndOfFile = std::numeric_limits<std::int64_t>::max();
constexpr int kPartialContent = 206;

}  // namespace

void DownloadComponent::OnCreate() {
  FrameworkComponent::OnCreate();
  m_DownloadManager = framework::FrameworkEntry::GetModule<framework::DownloadManager>();
  SetFlushSize(m_FlushSize);
  SetTimeout(m_Timeout);
}

void DownloadComponent::OnStart() {
  for (int i = 0; i < m_DownloadAgentHelperCount; ++i) {
    Manager().AddDownloadAgentHelper(std::make_shared<EngineWebRequestDownloadAgentHelper>());
  }
}

void EngineWebRequestDownloadAgentHelper::Download(const std::string& uri) { Send(uri, {}, 0, kEndOfFile); }

void EngineWebRequestDownloadAgentHelper::Download(const std::string& uri, int from_position) {
  Send(uri, Format("bytes={0}-", from_position), from_position, kEndOfFile);
}

void EngineWebRequestDownloadAgentHelper::Download(const std::string& uri, int from_position, int to_position) {
  Send(uri, Format("bytes={0}-{1}", from_position, to_position), from_position, std::int64_t{to_position} + 1);
}

void EngineWebRequestDownloadAgentHelper::Send(const std::string& uri, const std::string& range, std::int64_t begin,
                                               std::int64_t end) {
  if (!DownloadAgentHelperUpdateBytes || !DownloadAgentHelperComplete || !DownloadAgentHelperError) {
    Log::Fatal("Download agent helper handler is invalid.");
  }
  Reset();
  m_Begin = begin;
  m_End = end;
  m_Received = m_Delivered = 0;

  HttpRequest request = HttpRequest::Get(uri);
  // The agent keeps the time.
  request.stallSeconds = 0;
  if (ResourceSettings::DownloadRequestHeaderGzip()) request.headers.emplace_back("Accept-Encoding", "gzip");
  if (!range.empty()) request.headers.emplace_back("Range", range);
  // The end is passed on as soon as the request hears of it, in the same part of the frame as its bytes, so that the
  // agent sees it before the download manager's update of that frame and not only when it next polls.
  m_EngineWebRequest = WebRequest::Stream(std::move(request), Bind(this, &EngineWebRequestDownloadAgentHelper::OnChunk),
                                          Bind(this, &EngineWebRequestDownloadAgentHelper::OnDone));
}

void EngineWebRequestDownloadAgentHelper::OnChunk(ByteView chunk) {
  const auto size = static_cast<std::int64_t>(chunk.size());
  const std::int64_t body_start = m_EngineWebRequest->Response().status == kPartialContent ? m_Begin : 0;
  const std::int64_t position = body_start + std::exchange(m_Received, m_Received + size);
  const std::int64_t first = std::max(position, m_Begin);
  const std::int64_t count = std::min(position + size, m_End) - first;
  if (count <= 0) return;
  m_Delivered += count;
  DownloadAgentHelperUpdateBytes(chunk.subspan(first - position, count));
}

void EngineWebRequestDownloadAgentHelper::Update() {
  if (m_EngineWebRequest && m_EngineWebRequest->IsDone()) OnDone(*m_EngineWebRequest);
}

void EngineWebRequestDownloadAgentHelper::OnDone(WebRequest& done) {
  if (m_EngineWebRequest.get() != &done) return;
  const std::shared_ptr<WebRequest> request = std::exchange(m_EngineWebRequest, nullptr);
  const HttpResponse& response = request->Response();
  response.Succeeded() ? DownloadAgentHelperComplete(static_cast<int>(m_Delivered))
                       : DownloadAgentHelperError(response.error);
}

void EngineWebRequestDownloadAgentHelper::Reset() {
  if (const auto request = std::exchange(m_EngineWebRequest, nullptr)) request->Abort();
}

}  // namespace tarvex::runtime
