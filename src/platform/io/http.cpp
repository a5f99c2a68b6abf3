/*
 * Runs HTTP requests on one network thread and hands their results to the main thread. Start pairs
 * a WebRequest with an HttpTransfer, which both threads share, and gives the transfer to
 * TransferThread unless the address is local. The thread drives curl and finishes transfers; the
 * main thread's pump collects from each one, calls the handlers and retires the request. Abort
 * marks the transfer and wakes the thread, which then lets go of it. SendBlocking runs a transfer
 * on the calling thread, without pump or network thread.
 */
#include "platform/io/http.h"

#include <fmt/core.h>

#include <algorithm>
#include <thread>

#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/text.h"
#include "platform/io/crypto.h"
#include "platform/io/http_transfer.h"

namespace tarvex {
namespace {

using TransferList = std::vector<std::shared_ptr<HttpTransfer>>;

// The one thread that runs all network transfers, so that handshakes and slow frames do not hold each other up.
class TransferThread {
 public:
  TransferThread() {
    InitializeCurl();
    m_Multi = curl_multi_init();
    if (!m_Multi) throw Error("The HTTP client could not start.");
    m_Thread = std::thread([this] { Run(); });
  }
  ~TransferThread() {
    // The flag is set before the wake, so Run sees it when the poll returns; a wake that comes
    // before the poll has begun cuts the next one short. The multi handle is freed after the join
    // because Run uses it to its end.
    m_Stopping = true;
    Wake();
    m_Thread.join();
    curl_multi_cleanup(m_Multi);
  }

  void Add(std::shared_ptr<HttpTransfer> transfer) {
    {
      const std::lock_guard lock(m_Mutex);
      m_Added.push_back(std::move(transfer));
    }
    Wake();
  }
  void Wake() { curl_multi_wakeup(m_Multi); }

 private:
  void Run() {
    while (!m_Stopping) {
      AdmitAdded();
      for (const auto& transfer : m_Running) {
        if (transfer->IsAborted()) {
          End(*transfer, CURLE_ABORTED_BY_CALLBACK);
        } else {
          transfer->ResumeIfDrained();
        }
      }
      int count = 0;
      curl_multi_perform(m_Multi, &count);
      while (const CURLMsg* message = curl_multi_info_read(m_Multi, &count)) {
        // The result is copied into the argument before End removes the handle, since curl's
        // message does not outlive that removal. Curl is given no handles but those of transfers
        // in m_Running, so the search finds its transfer.
        End(**std::ranges::find(m_Running, message->easy_handle, &HttpTransfer::Handle), message->data.result);
      }
      // Ended transfers, told by their empty Handle, leave the list here and not in End, which is
      // called while m_Running is being walked.
      std::erase_if(m_Running, [](const auto& transfer) { return !transfer->Handle(); });
      // Sleeps until a socket, a curl timer or Wake calls, for at most ten minutes when idle and
      // one second while transfers run.
      curl_multi_poll(m_Multi, nullptr, 0, m_Running.empty() ? 600'000 : 1000, nullptr);
    }
    for (const auto& transfer : m_Running) End(*transfer, CURLE_ABORTED_BY_CALLBACK);
  }

  void AdmitAdded() {
    TransferList added;
    {
      // The list is swapped out under the lock and opened outside it, so that Add does not keep
      // the main thread waiting for Open.
      const std::lock_guard lock(m_Mutex);
      added.swap(m_Added);
    }
    for (auto& transfer : added) {
      CURL* handle = transfer->Open();
      if (!handle) continue;
      curl_multi_add_handle(m_Multi, handle);
      m_Running.push_back(std::move(transfer));
    }
  }

  void End(HttpTransfer& transfer, CURLcode result) {
    // The removal needs the handle, so it comes before Finish. The main loop is woken after
    // Finish, so that it finds the result in place.
    curl_multi_remove_handle(m_Multi, transfer.Handle());
    transfer.Finish(result);
    if (transfer.EndsBetweenFrames()) FrameLoop::WakeBetweenFrames();
  }

  CURLM* m_Multi = nullptr;
  // Used by the network thread alone, and so without a lock; m_Mutex guards m_Added.
  TransferList m_Running;
  std::mutex m_Mutex;
  TransferList m_Added;
  std::atomic<bool> m_Stopping = false;
  std::thread m_Thread;
};

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || Contains("-._~", {&c, 1});
}

}  // namespace

// The main thread's side: hands what has arrived to the requests, once a frame.
class HttpService {
 public:
  static HttpService& Instance() {
    static HttpService service;
    return service;
  }

  std::shared_ptr<WebRequest> Start(HttpRequest what, WebRequest::ChunkHandler on_chunk, WebRequest::Completion on_done,
                                    std::shared_ptr<BodyWriter> writer = nullptr,
                                    WebRequest::WrittenHandler on_written = {}) {
    // Hooks up on the first request, and again on the first one after Shutdown, which clears the
    // flag.
    if (!std::exchange(m_Hooked, true)) {
      FrameLoop::Hook(FramePhase::Completions, Bind(this, &HttpService::Pump));
      FrameLoop::HookBetweenFrames(Bind(this, &HttpService::PumpBetweenFrames));
      FrameLoop::AtShutdown(FrameLoop::Stage::Services, Bind(this, &HttpService::Shutdown));
    }
    auto request = std::make_shared<WebRequest>();
    // The address and the flag are taken before `what` is moved into the transfer, and on_chunk is
    // tested before it is moved into the request.
    request->m_Url = what.url;
    request->m_EndsBetweenFrames = what.endsBetweenFrames;
    request->m_Transfer =
        std::make_shared<HttpTransfer>(std::move(what), static_cast<bool>(on_chunk), std::move(writer));
    request->m_OnChunk = std::move(on_chunk);
    request->m_OnWritten = std::move(on_written);
    request->m_OnDone = std::move(on_done);
    if (!request->m_Transfer->IsLocal()) {
      if (!m_Thread) m_Thread = std::make_unique<TransferThread>();
      m_Thread->Add(request->m_Transfer);
    }
    m_Requests.push_back(request);
    return request;
  }

  // Needs a request that is not done, since Retire lets go of the transfer. It records the failure
  // but does not end the request: Abort then retires it, while Advance goes on to the completion.
  void Cancel(WebRequest& request, HttpFailure failure, std::string error) {
    request.m_Transfer->Abort();
    if (m_Thread) m_Thread->Wake();
    request.m_Response.failure = failure;
    request.m_Response.error = std::move(error);
  }

  // The handlers are dropped so that one which holds the request does not keep it alive in a
  // circle. The completion is handed back: Advance calls it, Abort discards it.
  static WebRequest::Completion Retire(WebRequest& request) {
    request.m_Done = true;
    request.m_Transfer = nullptr;
    request.m_OnChunk = {};
    request.m_OnWritten = {};
    return std::exchange(request.m_OnDone, {});
  }

 private:
  void Pump() { PumpRequests(false); }
  void PumpBetweenFrames() { PumpRequests(true); }

  // Between frames only the requests that ask for it move on.
  void PumpRequests(bool between_frames) {
    // Handlers add requests, which wait for the next pump.
    for (std::size_t i = 0, count = m_Requests.size(); i < std::min(count, m_Requests.size()); ++i) {
      // Holds a copy, because a handler that starts a request may move the vector's storage. The
      // list can also shrink, as when Shutdown empties it, so the loop checks the present size as
      // well as the first count.
      const std::shared_ptr<WebRequest> request = m_Requests[i];
      if (request->m_Done || (between_frames && !request->m_EndsBetweenFrames)) continue;
      RunLogged([&] { Advance(*request); });
    }
    std::erase_if(m_Requests, [](const auto& request) { return request->m_Done; });
  }

  void Advance(WebRequest& request) {
    // Held here because a handler may call Abort, which clears m_Transfer.
    const std::shared_ptr<HttpTransfer> transfer = request.m_Transfer;
    HttpTransfer::Delivery delivery = transfer->Collect(request.m_Response);
    if (delivery.wantsResume) m_Thread->Wake();
    request.m_ExpectedBytes = delivery.expectedBytes;
    if (!request.m_OnChunk && !request.m_OnWritten) request.m_DownloadedBytes = delivery.receivedBytes;
    try {
      DeliverChunks(request, delivery.chunk);
      // The writer's handler gets the rise since the last report: 50000 bytes received after 30000
      // reported give 20000. The new total is stored before the call, so the handler already sees
      // it in DownloadedBytes.
      if (const std::int64_t written = delivery.receivedBytes - request.m_DownloadedBytes;
          request.m_OnWritten && written > 0) {
        request.m_DownloadedBytes = delivery.receivedBytes;
        request.m_OnWritten(written);
      }
    } catch (const std::exception& error) {
      // A handler that aborted and then threw has already ended its request, so the error travels
      // on to RunLogged. Otherwise the request fails with the error's text, and setting `finished`
      // lets its completion run in this same pump.
      if (request.m_Done) throw;
      Cancel(request, HttpFailure::Network, error.what());
      delivery.finished = true;
    }
    if (!delivery.finished || request.m_Done) return;
    // The request is retired first, so the completion sees it done and an Abort from within does
    // nothing.
    if (const WebRequest::Completion on_done = Retire(request)) on_done(request);
  }

  static void DeliverChunks(WebRequest& request, ByteView bytes) {
    // m_Done is looked at before each chunk because the handler may abort. With kMaxChunk at
    // 16384, 40000 bytes go out as 16384, 16384 and 7232.
    while (!bytes.empty() && !request.m_Done) {
      const ByteView chunk = bytes.first(std::min(bytes.size(), WebRequest::kMaxChunk));
      bytes = bytes.subspan(chunk.size());
      request.m_DownloadedBytes += std::ssize(chunk);
      request.m_OnChunk(chunk);
    }
  }

  void Shutdown() {
    // The list is emptied before the requests are aborted, and their completions do not run. The
    // thread goes afterwards, since Abort still wakes it; letting go of it joins it.
    for (const auto& request : std::exchange(m_Requests, {})) request->Abort();
    m_Thread = nullptr;
    m_Hooked = false;
  }

  std::vector<std::shared_ptr<WebRequest>> m_Requests;
  std::unique_ptr<TransferThread> m_Thread;
  bool m_Hooked = false;
};

HttpRequest HttpRequest::Get(std::string url, double timeout_seconds) {
  return {.url = std::move(url), .timeoutSeconds = timeout_seconds};
}

HttpRequest HttpRequest::Post(std::string url, ByteView body, std::string_view content_type, double timeout_seconds) {
  HttpRequest request = Get(std::move(url), timeout_seconds);
  request.body = ToBytes(body);
  request.headers.emplace_back("Content-Type", content_type);
  return request;
}

HttpRequest HttpRequest::PostForm(std::string url, const HttpFields& form, double timeout_seconds) {
  return Post(std::move(url), AsBytes(EncodeForm(form)), kFormContentType, timeout_seconds);
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  std::optional<std::string> joined;
  for (const auto& [key, value] : headers) {
    if (EqualsIgnoreCase(key, name)) joined = joined ? *joined + ", " + value : value;
  }
  return joined;
}

std::shared_ptr<WebRequest> WebRequest::Send(HttpRequest request, Completion on_done) {
  return HttpService::Instance().Start(std::move(request), {}, std::move(on_done));
}

std::shared_ptr<WebRequest> WebRequest::Stream(HttpRequest request, ChunkHandler on_chunk, Completion on_done) {
  // Start would take an empty handler for a request that collects its body, so it is refused here.
  if (!on_chunk) ThrowMissingReference("an empty chunk handler");
  return HttpService::Instance().Start(std::move(request), std::move(on_chunk), std::move(on_done));
}

std::shared_ptr<WebRequest> WebRequest::Stream(HttpRequest request, std::shared_ptr<BodyWriter> writer,
                                               WrittenHandler on_written, Completion on_done) {
  if (!writer) ThrowMissingReference("a body writer");
  if (!on_written) ThrowMissingReference("an empty written handler");
  return HttpService::Instance().Start(std::move(request), {}, std::move(on_done), std::move(writer),
                                       std::move(on_written));
}

float WebRequest::Progress() const {
  if (m_Done) return 1;
  // Without a known length the progress stays 0 until the request is done. With one, 512 of 2048
  // bytes give 0.25.
  if (m_ExpectedBytes <= 0) return 0;
  return std::min(1.0f, static_cast<float>(m_DownloadedBytes) / static_cast<float>(m_ExpectedBytes));
}

void WebRequest::Abort() {
  if (m_Done) return;
  // Cancel comes before Retire, which clears the transfer that Cancel needs.
  HttpService::Instance().Cancel(*this, HttpFailure::Aborted, "Request aborted");
  HttpService::Retire(*this);
}

HttpResponse SendBlocking(const HttpRequest& request) {
  HttpTransfer transfer(request, false);
  if (!transfer.IsLocal()) {
    InitializeCurl();
    if (CURL* handle = transfer.Open()) transfer.Finish(curl_easy_perform(handle));
  }
  HttpResponse response;
  // A local address has skipped curl, so its content comes from these Collect calls alone,
  // repeated until one reports the end.
  while (!transfer.Collect(response).finished) {
  }
  return response;
}

std::string_view HttpReasonPhrase(int status) {
  static constexpr std::pair<int, std::string_view> kPhrases[] = {{200, "OK"},
                                                                  {201, "Created"},
                                                                  {202, "Accepted"},
                                                                  {204, "No Content"},
                                                                  {206, "Partial Content"},
                                                                  {301, "Moved Permanently"},
                                                                  {302, "Found"},
                                                                  {304, "Not Modified"},
                                                                  {400, "Bad Request"},
                                                                  {401, "Unauthorized"},
                                                                  {403, "Forbidden"},
                                                                  {404, "Not Found"},
                                                                  {405, "Method Not Allowed"},
                                                                  {408, "Request Timeout"},
                                                                  {409, "Conflict"},
                                                                  {410, "Gone"},
                                                                  {413, "Payload Too Large"},
                                                                  {416, "Range Not Satisfiable"},
                                                                  {429, "Too Many Requests"},
                                                                  {500, "Internal Server Error"},
                                                                  {501, "Not Implemented"},
                                                                  {502, "Bad Gateway"},
                                                                  {503, "Service Unavailable"},
                                                                  {504, "Gateway Timeout"}};
  for (const auto& [code, phrase] : kPhrases) {
    if (code == status) return phrase;
  }
  return {};
}

std::string UrlEncode(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    if (IsUnreserved(c)) {
      encoded += c;
    } else {
      // The cast keeps bytes above 127 from printing as negative numbers: the two UTF-8 bytes of
      // "é" become "%C3%A9". A blank becomes "%20", not "+".
      encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return encoded;
}

std::string UrlDecode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // FromHex gives none for anything but hex digits, and the percent sign then stays, as does one
    // with fewer than two characters after it. Decoded bytes are not looked at again, so "%252F"
    // gives "%2F" and "%2B" gives a plus.
    const auto byte = text[i] == '%' && i + 2 < text.size() ? FromHex(text.substr(i + 1, 2)) : std::nullopt;
    if (byte) {
      decoded += AsText(*byte);
      i += 2;
    } else {
      decoded += text[i] == '+' ? ' ' : text[i];
    }
  }
  return decoded;
}

std::string EncodeForm(const HttpFields& form) {
  std::string text;
  for (const auto& [name, value] : form) {
    // Each pair adds at least its "=", so the text is empty only before the first one, even when
    // names and values are empty.
    text += fmt::format("{}{}={}", text.empty() ? "" : "&", UrlEncode(name), UrlEncode(value));
  }
  return text;
}

}  // namespace tarvex
