#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/threads.h"

// HTTP and HTTPS with checked certificates: those that the machine trusts vouch for a server, and the environment
// variable SSL_CERT_FILE, when set, names a file of them that takes the place of the system's own. Redirects are
// followed. Two more kinds of address can be read, both taken
// literally, without percent-decoding: "file:///path", and "jar:file://archive!/entry" for an entry of a zip archive.
// Failures are never thrown: they are in the response.
namespace tarvex {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";
// How much of a server's answer a request collects in memory, unless it sets another limit.
inline constexpr std::int64_t kDefaultMaxBodyBytes = 8 << 20;

struct HttpRequest {
  static HttpRequest Get(std::string url, double timeout_seconds = 0);
  static HttpRequest Post(std::string url, ByteView body, std::string_view content_type, double timeout_seconds = 0);
  static HttpRequest PostForm(std::string url, const HttpFields& form, double timeout_seconds = 0);

  std::string url;
  // A request with a body, even an empty one, is a POST.
  std::optional<Bytes> body;
  HttpFields headers;
  // For the whole request, on the machine's clock; 0 is none.
  double timeoutSeconds = 0;
  // A request that cannot connect, or on which nothing moves, for this long has timed out too.
  int stallSeconds = 30;
  // Whether a body that comes with a "Content-Encoding" is inflated. No encoding is asked for unless `headers` does.
  bool decodeContent = true;
  // The most bytes of a server's body that Send collects, counted after inflating; a longer answer is a network
  // failure that says so, and is cut off as soon as it passes the limit. 0 is none. Streams and local addresses are
  // not limited.
  std::int64_t maxBodyBytes = kDefaultMaxBodyBytes;
  // Whether the request may also change, and end, between frames while the loop waits for the next one (see
  // FrameLoop::WaitBetweenFrames), so that a handler that starts more work need not wait for a frame.
  bool endsBetweenFrames = false;
};

enum class HttpFailure {
  None,
  Status,    // the server answered 400 or above; the text is like "HTTP/1.1 404 Not Found"
  Network,   // also a missing local file; an unknown host has the text "Cannot resolve destination host"
  TimedOut,  // "Request timeout"
  Aborted,   // "Request aborted"
};

struct HttpResponse {
  bool Succeeded() const { return failure == HttpFailure::None; }
  bool IsHttpError() const { return failure == HttpFailure::Status; }
  bool IsNetworkError() const { return !Succeeded() && !IsHttpError(); }
  // The name's case does not matter. Repeated headers are joined with ", ".
  std::optional<std::string> Header(std::string_view name) const;
  std::string Text() const { return std::string(AsText(body)); }

  // 0 until the server has answered; 200 or 206 for a local file.
  int status = 0;
  std::string reason;
  HttpFields headers;
  // Empty for a streamed request.
  Bytes body;
  HttpFailure failure = HttpFailure::None;
  // Empty on success.
  std::string error;
};

// Takes the body of a request that streams into it, part after part in order, on the thread that fetches it.
class BodyWriter {
 public:
  virtual ~BodyWriter() = default;
  // `status` is that of the answer. What this throws ends the request as a network failure with its text, and nothing
  // more is written.
  virtual void Write(int status, ByteView bytes) = 0;
};

// A request under way: poll it, `co_await` it, or give it a completion. Main thread only. It changes only in the
// Completions phase of a later frame, or between frames where it asks for that, and runs to its end even when nobody
// holds it.
class WebRequest final : public AsyncOperation {
 public:
  static constexpr std::size_t kMaxChunk = 16384;
  using ChunkHandler = Callback<void(ByteView)>;
  using Completion = Callback<void(WebRequest&)>;
  using WrittenHandler = Callback<void(std::int64_t)>;

  // Collects the body in the response.
  static std::shared_ptr<WebRequest> Send(HttpRequest request, Completion on_done = {});
  // Hands the body to `on_chunk` instead, all that has arrived in each frame, and holds the server back while a few
  // megabytes wait. The status and headers are known before the first chunk; an error status gives no chunk. An
  // exception from `on_chunk` ends the request as a network failure with that text.
  static std::shared_ptr<WebRequest> Stream(HttpRequest request, ChunkHandler on_chunk, Completion on_done = {});
  // Hands the body to `writer` as it arrives, so that none of it waits for a frame, and holds nothing back. Then, in
  // each frame's Completions, tells `on_written` how many more bytes the writer has taken, if any, before the
  // completion. An error status gives the writer nothing. The request keeps the writer until it has ended, which may
  // be after an Abort: a writer that must stop at once shuts itself.
  static std::shared_ptr<WebRequest> Stream(HttpRequest request, std::shared_ptr<BodyWriter> writer,
                                            WrittenHandler on_written, Completion on_done = {});

  bool IsDone() const override { return m_Done; }
  float Progress() const override;
  const std::string& Url() const { return m_Url; }
  HttpResponse& Response() { return m_Response; }
  const HttpResponse& Response() const { return m_Response; }
  // The bytes of the body delivered so far.
  std::int64_t DownloadedBytes() const { return m_DownloadedBytes; }

  // Ends the request at once; no handler is called after it. It may be called from a handler, and is harmless when
  // done.
  void Abort();

 private:
  friend class HttpService;

  std::string m_Url;
  HttpResponse m_Response;
  ChunkHandler m_OnChunk;
  WrittenHandler m_OnWritten;
  Completion m_OnDone;
  std::shared_ptr<class HttpTransfer> m_Transfer;
  std::int64_t m_DownloadedBytes = 0;
  std::int64_t m_ExpectedBytes = 0;
  bool m_EndsBetweenFrames = false;
  bool m_Done = false;
};

// Waits for the whole response. Any thread may call, and the frame loop need not run.
HttpResponse SendBlocking(const HttpRequest& request);

// The standard phrase, as in "Not Found"; empty for an unknown status.
std::string_view HttpReasonPhrase(int status);

// Percent-encodes, in upper case, every byte but letters, digits and "-._~".
std::string UrlEncode(std::string_view text);
// Also turns "+" into a blank. A malformed escape stays as it is.
std::string UrlDecode(std::string_view text);
// "a=1&b=2", with names and values encoded.
std::string EncodeForm(const HttpFields& form);

}  // namespace tarvex
