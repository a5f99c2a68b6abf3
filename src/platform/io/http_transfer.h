#pragma once

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/io/http.h"
#include "platform/io/stream.h"

// Private to the HTTP client.
namespace tarvex {

// One request between the thread that fetches it and the thread that takes what has arrived.
class HttpTransfer {
 public:
  // What one call of Collect has brought.
  struct Delivery {
    // Of a streamed request; valid until the next call.
    ByteView chunk;
    std::int64_t receivedBytes = 0;
    std::int64_t expectedBytes = 0;
    bool finished = false;
    // The fetching thread waits for the room that this call has made.
    bool wantsResume = false;
  };

  // A streamed request hands its body over in Collect, or to `writer` as it arrives.
  HttpTransfer(HttpRequest request, bool streamed, std::shared_ptr<BodyWriter> writer = nullptr);

  // A local address needs no fetching thread: Collect reads it.
  bool IsLocal() const { return m_IsLocal; }
  bool EndsBetweenFrames() const { return m_Request.endsBetweenFrames; }
  // Brings `response` up to date.
  Delivery Collect(HttpResponse& response);
  void Abort() { m_Aborted = true; }
  bool IsAborted() const { return m_Aborted; }

  // For the fetching thread. Open gives null when the request has already failed.
  CURL* Open();
  CURL* Handle() const { return m_Handle.get(); }
  void ResumeIfDrained();
  void Finish(CURLcode result);

 private:
  static std::size_t OnHeader(char* data, std::size_t, std::size_t length, void* self) noexcept;
  static std::size_t OnBody(char* data, std::size_t, std::size_t length, void* self) noexcept;
  std::size_t WriteBody(ByteView bytes) noexcept;

  bool BuildHeaders();
  void ReadHeaderLine(std::string_view line);
  void OpenLocal();
  void ReadLocal();
  void Conclude(HttpFailure failure, std::string error);

  const HttpRequest m_Request;
  const bool m_IsStreamed;
  const bool m_IsLocal;
  const std::shared_ptr<BodyWriter> m_Writer;
  std::atomic<bool> m_Aborted = false;

  // The fetching thread's.
  char m_ErrorText[CURL_ERROR_SIZE] = {};
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> m_Headers{nullptr, &curl_slist_free_all};
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> m_Handle{nullptr, &curl_easy_cleanup};
  bool m_CountedAsStream = false;
  // What the writer threw.
  std::optional<std::string> m_WriteError;

  // The collecting thread's.
  std::unique_ptr<Stream> m_LocalSource;
  Bytes m_Collected;
  bool m_HeadCollected = false;

  // Shared; the body of m_Response is what waits to be collected.
  std::mutex m_Mutex;
  HttpResponse m_Response;
  std::int64_t m_ReceivedBytes = 0;
  std::int64_t m_ExpectedBytes = 0;
  bool m_Paused = false;
  bool m_Finished = false;
  bool m_TooLong = false;
};

// Must come before any other use of the library.
void InitializeCurl();

}  // namespace tarvex
