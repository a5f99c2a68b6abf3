#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/bytes.h"
#include "platform/core/event.h"
#include "platform/io/http.h"

namespace tarvex::framework {

// Carries out the transfers of one download agent, one at a time. Events come on the main thread, never inside
// Download; a handler may reset the helper, and no event follows a Reset.
class IDownloadAgentHelper {
 public:
  virtual ~IDownloadAgentHelper() = default;

  virtual void Download(const std::string& uri) = 0;
  // Positions are those of a "Range" header.
  virtual void Download(const std::string& uri, int from_position) = 0;
  virtual void Download(const std::string& uri, int from_position, int to_position) = 0;
  virtual void Update() = 0;
  virtual void Reset() = 0;
  // Offers the next Download a writer for the body, which it may use from the thread that fetches, so that the bytes
  // reach the cache file without waiting for a frame. A helper that takes it answers true, and then raises
  // DownloadAgentHelperWritten with the number of bytes the writer has taken where it would raise
  // DownloadAgentHelperUpdateBytes with them.
  virtual bool WriteInto(std::shared_ptr<BodyWriter> /*writer*/) { return false; }

  // The bytes are valid during the call. All of them come before the completion, which gives their number.
  Event<ByteView> DownloadAgentHelperUpdateBytes;
  Event<std::int64_t> DownloadAgentHelperWritten;
  Event<int> DownloadAgentHelperComplete;
  Event<const std::string&> DownloadAgentHelperError;
};

}  // namespace tarvex::framework
