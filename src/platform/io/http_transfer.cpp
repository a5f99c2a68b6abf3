/*
 * Carries one HTTP request through libcurl on a transfer thread and hands its head and body to a
 * second thread that polls Collect. Open prepares the curl handle, the callbacks OnHeader and
 * OnBody fill m_Response under m_Mutex, ResumeIfDrained restarts a stream that paused because too
 * much was waiting, and Finish turns curl's result into the failure that Collect reports.
 * Addresses of files and archive entries skip curl: Collect reads them itself through ReadLocal,
 * which on success ends in the same Finish.
 */
#include "platform/io/http_transfer.h"

#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/core/text.h"
#include "platform/io/compression.h"
#include "platform/io/file.h"

namespace tarvex {
namespace {

// What may wait for the next frame: at 60 frames a second, enough for a gigabit line on one connection.
constexpr std::size_t kMaxWaitingBytes = 2 << 20;
// Many streams at once share a budget instead, so that the memory that waits does not grow with their number: at 60
// frames a second it still lets them move about 480 MiB a second together.
constexpr std::size_t kStreamsWaitingBudget = 8 << 20;
constexpr std::size_t kMinWaitingBytes = 256 << 10;
// The streams between Open and Finish; both run on the transfer thread.
std::atomic<std::size_t> open_streams = 0;

// The budget is split evenly and then held between the two bounds: one to four streams get 2 MiB
// each, eight get 1 MiB, and from 32 on each gets 256 KiB.
std::size_t StreamWaitingLimit() {
  return std::clamp(kStreamsWaitingBudget / std::max<std::size_t>(open_streams, 1), kMinWaitingBytes, kMaxWaitingBytes);
}
constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kArchiveScheme = "jar:file://";

// The library refuses blanks and control characters, and servers expect other scripts encoded.
std::string EscapeUrl(std::string_view url) {
  std::string escaped;
  for (const char c : Trim(url)) {
    const auto byte = static_cast<unsigned char>(c);
    // A percent sign passes unchanged, so an address that is already encoded is not encoded twice.
    // A blank inside becomes %20.
    if (byte > ' ' && byte < 127) {
      escaped += c;
    } else {
      escaped += fmt::format("%{:02X}", byte);
    }
  }
  return escaped;
}

bool IsLoopbackUrl(std::string_view url) {
  const std::string_view rest = url.substr(std::min(url.find("://"), url.size()));
  return rest.starts_with("://127.0.0.1:") || rest.starts_with("://localhost:");
}

std::unique_ptr<Stream> OpenLocalAddress(std::string_view url) {
  if (url.starts_with(kFileScheme)) return std::make_unique<File>(url.substr(kFileScheme.size()), FileMode::Read);
  const std::string_view path = url.substr(kArchiveScheme.size());
  const std::size_t mark = std::min(path.find("!/"), path.size());
  ZipReader archive{std::filesystem::path(path.substr(0, mark))};
  const ZipEntry* entry = archive.Find(Trim(path.substr(mark), "!/"));
  if (!entry) throw IoError(fmt::format("Could not open '{}': no such entry.", url));
  return std::make_unique<MemoryStream>(archive.Read(*entry));
}

}  // namespace

void InitializeCurl() { [[maybe_unused]] static const CURLcode once = curl_global_init(CURL_GLOBAL_DEFAULT); }

// Members are initialized in the order of their declaration: m_IsStreamed reads the parameter
// writer before m_Writer takes it, and m_IsLocal reads m_Request because the parameter request has
// been moved from.
HttpTransfer::HttpTransfer(HttpRequest request, bool streamed, std::shared_ptr<BodyWriter> writer)
    : m_Request(std::move(request)),
      m_IsStreamed(streamed || writer),
      m_IsLocal(m_Request.url.starts_with(kFileScheme) || m_Request.url.starts_with(kArchiveScheme)),
      m_Writer(std::move(writer)) {}

HttpTransfer::Delivery HttpTransfer::Collect(HttpResponse& response) {
  // Runs before the lock is taken: ReadLocal can reach Conclude, which locks the same mutex, and
  // std::mutex cannot be locked twice by one thread.
  if (m_IsLocal) ReadLocal();
  const std::lock_guard lock(m_Mutex);
  // Until the body begins, the head may still be that of a redirect.
  if (!m_HeadCollected && (m_ReceivedBytes > 0 || m_Finished)) {
    m_HeadCollected = true;
    response.status = m_Response.status;
    response.reason = m_Response.reason;
    response.headers = m_Response.headers;
  }
  m_Collected.clear();
  // The buffers change places, so the lock is held only for a swap. The chunk then points into
  // m_Collected, which the fetching thread does not touch.
  if (m_IsStreamed) m_Collected.swap(m_Response.body);
  if (m_Finished) {
    response.body = std::move(m_Response.body);
    response.failure = m_Response.failure;
    response.error = m_Response.error;
  }
  return {m_Collected, m_ReceivedBytes, m_ExpectedBytes, m_Finished, m_Paused};
}

bool HttpTransfer::BuildHeaders() {
  const auto add = [this](const std::string& line) {
    m_Headers.reset(curl_slist_append(m_Headers.release(), line.c_str()));
  };
  bool names_encoding = false;
  for (const auto& [name, value] : m_Request.headers) {
    if ((name + value).find_first_of("\r\n") != std::string::npos) return false;
    names_encoding |= EqualsIgnoreCase(name, "Accept-Encoding");
    // To curl, 'Name:' with nothing after it means to leave the header out, and 'Name;' means to
    // send it empty.
    add(value.empty() ? name + ";" : name + ": " + value);
  }
  // Lines without a value hold back headers that the library would send.
  if (!names_encoding) add("Accept-Encoding:");
  // Otherwise curl may announce a large body with 'Expect: 100-continue' and hold it back until
  // the server answers or a wait runs out.
  add("Expect:");
  return true;
}

CURL* HttpTransfer::Open() {
  if (!BuildHeaders()) {
    Conclude(HttpFailure::Network, "A request header holds a line break");
    return nullptr;
  }
  m_Handle.reset(curl_easy_init());
  CURL* curl = m_Handle.get();
  if (!curl) {
    Finish(CURLE_FAILED_INIT);
    return nullptr;
  }
  // What goes to a writer does not wait.
  if (m_IsStreamed && !m_Writer) {
    m_CountedAsStream = true;
    ++open_streams;
  }
  curl_easy_setopt(curl, CURLOPT_URL, EscapeUrl(m_Request.url).c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 16L);
  // A secure request must not be led to a server that anybody can imitate.
  const bool secure = ToLower(m_Request.url).starts_with("https:");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  if (IsLoopbackUrl(m_Request.url)) curl_easy_setopt(curl, CURLOPT_PROXY, "");
  // As OpenSSL's own programs do, the environment may name the file of the certificates that the machine trusts.
  if (const char* trusted = std::getenv("SSL_CERT_FILE"); trusted && *trusted) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, trusted);
  }
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tarvex");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_Headers.get());
  if (m_Request.decodeContent) curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
  if (m_Request.body) {
    // curl does not copy the body, so it must stay in m_Request while the handle lives. The size
    // is given because the body may hold zero bytes; an empty body passes an empty text, since
    // null would make curl ask a read callback.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_Request.body->size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, m_Request.body->empty() ? "" : AsText(*m_Request.body).data());
  }

  if (m_Request.timeoutSeconds > 0) {
    // Rounded up, because 0 means no limit to curl: 0.0004 seconds become 1 millisecond. The cap
    // of a million seconds gives 1000000000, which still fits a long of 32 bits.
    const double milliseconds = std::ceil(std::min(m_Request.timeoutSeconds, 1e6) * 1000);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(milliseconds));
  }
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long{m_Request.stallSeconds});
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long{m_Request.stallSeconds});
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);

  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 65536L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_ErrorText);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  return curl;
}

std::size_t HttpTransfer::OnHeader(char* data, std::size_t, std::size_t length, void* self) noexcept {
  static_cast<HttpTransfer*>(self)->ReadHeaderLine(Trim({data, length}));
  return length;
}

void HttpTransfer::ReadHeaderLine(std::string_view line) {
  const std::lock_guard lock(m_Mutex);
  // Each status line opens a new head, so after a redirect only the last answer's headers and
  // length remain. 'HTTP/1.1 404 Not Found' gives 404 and 'Not Found'; 'HTTP/2 200' has no reason,
  // so the phrase is looked up.
  if (line.starts_with("HTTP/")) {
    const std::string_view answer = Trim(line.substr(std::min(line.find(' '), line.size())));
    const std::string_view code = answer.substr(0, 3);
    m_Response.status = ParseNumber<int>(code).value_or(0);
    const std::string_view reason = Trim(answer.substr(code.size()));
    m_Response.reason = reason.empty() ? HttpReasonPhrase(m_Response.status) : reason;
    m_Response.headers.clear();
    m_ExpectedBytes = 0;
  } else if (const std::size_t colon = line.find(':'); colon != line.npos) {
    const auto& [name, value] = m_Response.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    if (EqualsIgnoreCase(name, "Content-Length")) m_ExpectedBytes = ParseNumber<std::int64_t>(value).value_or(0);
  }
}

std::size_t HttpTransfer::OnBody(char* data, std::size_t, std::size_t length, void* self) noexcept {
  auto& transfer = *static_cast<HttpTransfer*>(self);
  if (transfer.m_Writer) return transfer.WriteBody(AsBytes({data, length}));
  const std::lock_guard lock(transfer.m_Mutex);
  Bytes& waiting = transfer.m_Response.body;
  if (transfer.m_IsStreamed) {
    if (transfer.m_Response.status >= 400) return length;
    // An empty buffer takes a piece of any size, or a piece above the limit could never get
    // through. A refused piece is not counted: curl keeps it and delivers it again after the
    // pause.
    if (!waiting.empty() && waiting.size() + length > StreamWaitingLimit()) {
      transfer.m_Paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
  } else if (const std::int64_t limit = transfer.m_Request.maxBodyBytes;
             limit > 0 && transfer.m_ReceivedBytes + static_cast<std::int64_t>(length) > limit) {
    // Ends the transfer as a write error, which Finish reports as what it is.
    transfer.m_TooLong = true;
    // The test comes before the bytes are added: with a limit of 100 and 60 received, 40 more fit
    // and 41 do not.
    return 0;
  }
  try {
    const ByteView bytes = AsBytes({data, length});
    waiting.insert(waiting.end(), bytes.begin(), bytes.end());
  } catch (const std::bad_alloc&) {
    return 0;
  }
  transfer.m_ReceivedBytes += static_cast<std::int64_t>(length);
  return length;
}

// The status is this thread's own, and the writer runs outside the lock, so that a slow disk does not hold up Collect.
std::size_t HttpTransfer::WriteBody(ByteView bytes) noexcept {
  if (m_Response.status >= 400) return bytes.size();
  try {
    m_Writer->Write(m_Response.status, bytes);
  } catch (const std::exception& error) {
    // No exception may cross curl's C code, so the text is kept for Finish to report.
    m_WriteError = error.what();
    return 0;
  } catch (...) {
    m_WriteError = "The body could not be written";
    return 0;
  }
  const std::lock_guard lock(m_Mutex);
  m_ReceivedBytes += std::ssize(bytes);
  return bytes.size();
}

void HttpTransfer::ResumeIfDrained() {
  {
    const std::lock_guard lock(m_Mutex);
    if (!m_Paused || !m_Response.body.empty()) return;
    m_Paused = false;
  }
  // The lock must be free and m_Paused already cleared, because curl may deliver the piece it kept
  // from within this call: OnBody then locks the mutex and may pause again.
  curl_easy_pause(Handle(), CURLPAUSE_CONT);
}

void HttpTransfer::Finish(CURLcode result) {
  m_Handle.reset();
  if (std::exchange(m_CountedAsStream, false)) --open_streams;
  // curl reports both of these as a plain write error, so the causes recorded here are looked at
  // before its result.
  if (m_WriteError) return Conclude(HttpFailure::Network, *m_WriteError);
  if (m_TooLong) {
    // Needs no lock: Collect leaves an unstreamed body alone until m_Finished is set.
    Bytes().swap(m_Response.body);
    return Conclude(HttpFailure::Network,
                    fmt::format("The answer is longer than the limit of {} bytes", m_Request.maxBodyBytes));
  }
  if (result == CURLE_OPERATION_TIMEDOUT) return Conclude(HttpFailure::TimedOut, "Request timeout");
  if (result == CURLE_COULDNT_RESOLVE_HOST) return Conclude(HttpFailure::Network, "Cannot resolve destination host");
  if (result == CURLE_COULDNT_CONNECT) return Conclude(HttpFailure::Network, "Cannot connect to destination host");
  if (result != CURLE_OK)
    return Conclude(HttpFailure::Network, *m_ErrorText ? m_ErrorText : curl_easy_strerror(result));
  if (m_Response.status < 400) return Conclude(HttpFailure::None, {});
  Conclude(HttpFailure::Status, fmt::format("HTTP/1.1 {} {}", m_Response.status, m_Response.reason));
}

void HttpTransfer::Conclude(HttpFailure failure, std::string error) {
  const std::lock_guard lock(m_Mutex);
  m_Response.failure = failure;
  m_Response.error = std::move(error);
  m_Finished = true;
}

void HttpTransfer::OpenLocal() {
  m_LocalSource = OpenLocalAddress(m_Request.url);
  m_Response.status = 200;
  std::int64_t end = m_LocalSource->Length();
  for (const auto& [name, value] : m_Request.headers) {
    if (!EqualsIgnoreCase(name, "Range") || !value.starts_with("bytes=")) continue;
    const std::vector<std::string> bounds = Split(value.substr(6), '-');
    const auto first = ParseNumber<std::int64_t>(bounds.front());
    if (!first || bounds.size() != 2) continue;
    // With 1000 bytes, 'bytes=200-299' gives end 300, status 206 and 100 expected bytes. A first
    // byte of 5000 gives 416 with nothing to read, which Finish reports as a failure. A last byte
    // that cannot be parsed means the end of the file.
    end = std::min(end - 1, ParseNumber<std::int64_t>(bounds.back()).value_or(end)) + 1;
    m_Response.status = *first < end ? 206 : 416;
    m_LocalSource->SetPosition(std::min(*first, end));
  }
  m_Response.reason = HttpReasonPhrase(m_Response.status);
  m_ExpectedBytes = end - m_LocalSource->Position();
}

void HttpTransfer::ReadLocal() {
  try {
    if (!m_LocalSource) OpenLocal();
    Bytes& body = m_Response.body;
    // A whole answer is held whole anyway: read in pieces, it would only wait a frame for each.
    const auto left = static_cast<std::size_t>(m_ExpectedBytes - m_ReceivedBytes);
    // A stream of 5 MiB takes three calls, of 2, 2 and 1 MiB; the third reaches the expected
    // length and finishes. An empty file finishes in the first.
    const std::size_t count = m_IsStreamed ? std::min(left, kMaxWaitingBytes) : left;
    body.resize(body.size() + count);
    m_LocalSource->ReadExactly(std::span(body).last(count));
    if (m_Writer) {
      if (!body.empty() && m_Response.status < 400) m_Writer->Write(m_Response.status, body);
      body.clear();
    }
    m_ReceivedBytes += static_cast<std::int64_t>(count);
    if (m_ReceivedBytes == m_ExpectedBytes) Finish(CURLE_OK);
  } catch (const std::exception& error) {
    m_Response.body.clear();
    Conclude(HttpFailure::Network, error.what());
  }
}

}  // namespace tarvex
