#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/bytes.h"
#include "platform/core/callback.h"

namespace tarvex::services::devtools {

// The first value of a pushing connection.
enum class RemoteType { SendLuaFile = 0, PullClientCurLog = -1, PullClientLastLog = -2 };

// A pushed file, complete once it is queued.
struct FileRecvInfo {
  bool IsNew() const { return m_path.empty() && m_content.empty(); }
  void Reset() {
    m_path.clear();
    m_content.clear();
  }

  std::string m_path;
  Bytes m_content;
};

// Reads one connection's push as its bytes arrive, in pieces of any size. A push is, in 32-bit little-endian integers:
// a count N of files (-1 and -2 ask for logs, and end the connection; 0 is passed over), then N times: content length,
// path length, the UTF-8 path and the content. A negative count other than a log request means one file. A file's
// content grows only as it arrives, whatever length the peer announced; a length below 0 or above 16 MiB (4 KiB for a
// path) ends the reading. One thread at a time.
class PushReader {
 public:
  // Far above any script file or project path; a push that announces more is damaged or hostile.
  static constexpr std::int32_t kMaxContentLength = 16 << 20;
  static constexpr std::int32_t kMaxPathLength = 4096;

  // `peer` names the connection in warnings. `done` receives each complete file, on the reading thread.
  PushReader(std::string peer, Callback<void(FileRecvInfo)> done);

  // False once reading ends: the announced files are in, logs were asked for, or a length was out of bounds.
  bool Consume(ByteView bytes);
  RemoteType Type() const { return m_remoteType; }

 private:
  enum class Field { Count, ContentLength, PathLength, Path, Content };

  bool Take(std::int32_t value);
  // False once the announced number of files is in.
  bool Complete();

  std::string m_key;
  Callback<void(FileRecvInfo)> m_done;
  RemoteType m_remoteType = RemoteType::SendLuaFile;
  std::array<std::uint8_t, 4> m_header{};
  std::size_t m_headerBytes = 0;
  Field m_field = Field::Count;
  std::int32_t m_count = 0;
  std::int32_t m_contentLength = 0;
  std::int32_t m_pathLength = 0;
  std::size_t m_received = 0;
  int m_files = 0;
  FileRecvInfo m_file;
};

}  // namespace tarvex::services::devtools
