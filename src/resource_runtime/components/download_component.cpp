#include "resource_runtime/components/download_component.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

#include "platform/io/http.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/config/resource_settings.h"

namespace tarvex::runtime {
namespace {

constexpr std::int64_t kEndOfFile = std::numeric_limits<std::int64_t>::max();
constexpr int kPartialContent = 206;

// Where the wanted part of a body lies in what has come of it: none, or the offset and length of that part.
std::pair<std::int64_t, std::int64_t> WantedPart(int status, std::int64_t received, std::int64_t size,
                                                 std::int64_t begin, std::int64_t end) {
  const std::int64_t position = (status == kPartialContent ? begin : 0) + received;
  const std::int64_t first = std::max(position, begin);
  return {first - position, std::min(position + size, end) - first};
}

}  // namespace

// Passes on the wanted part of the body, on the thread that fetches it.
class EngineWebRequestDownloadAgentHelper::RangeWriter final : public BodyWriter {
 public:
  RangeWriter(std::shared_ptr<BodyWriter> target, std::int64_t begin, std::int64_t end)
      : m_Target(std::move(target)), m_Begin(begin), m_End(end) {}

  void Write(int status, ByteView bytes) override {
    const auto [offset, count] = WantedPart(status, m_Received, std::ssize(bytes), m_Begin, m_End);
    m_Received += std::ssize(bytes);
    if (count <= 0) return;
    m_Target->Write(status, bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
    m_Delivered += count;
  }
  // What the target has taken.
  std::int64_t Delivered() const { return m_Delivered; }

 private:
  const std::shared_ptr<BodyWriter> m_Target;
  const std::int64_t m_Begin;
  const std::int64_t m_End;
  std::int64_t m_Received = 0;
  std::atomic<std::int64_t> m_Delivered = 0;
};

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
  std::shared_ptr<BodyWriter> writer = std::exchange(m_NextWriter, nullptr);
  Reset();
  m_Begin = begin;
  m_End = end;
  m_Received = m_Delivered = 0;

  HttpRequest request = HttpRequest::Get(uri);
  // The agent keeps the time, and takes the end and its next file without waiting for a frame.
  request.stallSeconds = 0;
  request.endsBetweenFrames = true;
  if (ResourceSettings::DownloadRequestHeaderGzip()) request.headers.emplace_back("Accept-Encoding", "gzip");
  if (!range.empty()) request.headers.emplace_back("Range", range);
  // The end is passed on as soon as the request hears of it, in the same part of the frame as its bytes, so that the
  // agent sees it before the download manager's update of that frame and not only when it next polls.
  if (writer) {
    m_Writer = std::make_shared<RangeWriter>(std::move(writer), begin, end);
    m_EngineWebRequest =
        WebRequest::Stream(std::move(request), m_Writer, Bind(this, &EngineWebRequestDownloadAgentHelper::OnWritten),
                           Bind(this, &EngineWebRequestDownloadAgentHelper::OnDone));
  } else {
    m_EngineWebRequest =
        WebRequest::Stream(std::move(request), Bind(this, &EngineWebRequestDownloadAgentHelper::OnChunk),
                           Bind(this, &EngineWebRequestDownloadAgentHelper::OnDone));
  }
}

bool EngineWebRequestDownloadAgentHelper::WriteInto(std::shared_ptr<BodyWriter> writer) {
  m_NextWriter = std::move(writer);
  return true;
}

void EngineWebRequestDownloadAgentHelper::OnChunk(ByteView chunk) {
  const auto size = static_cast<std::int64_t>(chunk.size());
  const auto [offset, count] = WantedPart(m_EngineWebRequest->Response().status,
                                          std::exchange(m_Received, m_Received + size), size, m_Begin, m_End);
  if (count <= 0) return;
  m_Delivered += count;
  DownloadAgentHelperUpdateBytes(chunk.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
}

void EngineWebRequestDownloadAgentHelper::OnWritten(std::int64_t) {
  const std::int64_t delivered = m_Writer->Delivered();
  if (delivered > m_Delivered) DownloadAgentHelperWritten(delivered - std::exchange(m_Delivered, delivered));
}

void EngineWebRequestDownloadAgentHelper::Update() {
  if (m_EngineWebRequest && m_EngineWebRequest->IsDone()) OnDone(*m_EngineWebRequest);
}

void EngineWebRequestDownloadAgentHelper::OnDone(WebRequest& done) {
  if (m_EngineWebRequest.get() != &done) return;
  // Every byte written is told before the end.
  if (m_Writer) OnWritten(0);
  if (m_EngineWebRequest.get() != &done) return;
  const std::shared_ptr<WebRequest> request = std::exchange(m_EngineWebRequest, nullptr);
  m_Writer = nullptr;
  const HttpResponse& response = request->Response();
  response.Succeeded() ? DownloadAgentHelperComplete(static_cast<int>(m_Delivered))
                       : DownloadAgentHelperError(response.error);
}

void EngineWebRequestDownloadAgentHelper::Reset() {
  m_Writer = nullptr;
  if (const auto request = std::exchange(m_EngineWebRequest, nullptr)) request->Abort();
}

}  // namespace tarvex::runtime
