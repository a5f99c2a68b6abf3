/*
 * Turns a stream of byte pieces into files with a state machine whose state is m_field. Consume
 * collects either the four bytes of an integer or the bytes of a path or content; Take acts on a
 * finished integer and chooses the next field, and Complete hands a finished file to the callback.
 * Partial integers and files stay in members between calls, so a piece may end anywhere. Once
 * Consume has returned false, the caller must stop feeding it.
 */
#include "script_services/devtools/push_reader.h"

#include <algorithm>

#include "platform/core/engine_log.h"
#include "platform/core/format.h"

namespace tarvex::services::devtools {

PushReader::PushReader(std::string peer, Callback<void(FileRecvInfo)> done)
    : m_key(std::move(peer)), m_done(std::move(done)) {}

bool PushReader::Consume(ByteView bytes) {
  while (!bytes.empty()) {
    if (m_field == Field::Path || m_field == Field::Content) {
      const std::size_t wanted = m_field == Field::Path ? static_cast<std::size_t>(m_pathLength) - m_file.m_path.size()
                                                        : static_cast<std::size_t>(m_contentLength) - m_received;
      const ByteView piece = bytes.first(std::min(wanted, bytes.size()));
      bytes = bytes.subspan(piece.size());
      if (m_field == Field::Path) {
        m_file.m_path.append(AsText(piece));
        if (m_file.m_path.size() == static_cast<std::size_t>(m_pathLength)) m_field = Field::Content;
      } else {
        // The content grows only as it arrives, whatever length the peer announced.
        m_file.m_content.insert(m_file.m_content.end(), piece.begin(), piece.end());
        m_received += piece.size();
      }
      // Also reached right after the last byte of a path, so that a file with no content completes
      // without waiting for more bytes.
      if (m_field == Field::Content && m_received == static_cast<std::size_t>(m_contentLength) && !Complete()) {
        return false;
      }
      continue;
    }
    const std::size_t piece = std::min(m_header.size() - m_headerBytes, bytes.size());
    std::copy_n(bytes.begin(), piece, m_header.begin() + static_cast<std::ptrdiff_t>(m_headerBytes));
    m_headerBytes += piece;
    bytes = bytes.subspan(piece);
    if (m_headerBytes < m_header.size()) continue;
    m_headerBytes = 0;
    // Put together from unsigned bytes, whatever the machine's byte order: 2C 01 00 00 gives 300,
    // FF FF FF FF gives -1.
    const auto value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(m_header[0]) | static_cast<std::uint32_t>(m_header[1]) << 8 |
        static_cast<std::uint32_t>(m_header[2]) << 16 | static_cast<std::uint32_t>(m_header[3]) << 24);
    if (!Take(value)) return false;
  }
  return true;
}

bool PushReader::Take(std::int32_t value) {
  switch (m_field) {
    case Field::Count:
      if (value == static_cast<int>(RemoteType::PullClientCurLog) ||
          value == static_cast<int>(RemoteType::PullClientLastLog)) {
        m_remoteType = static_cast<RemoteType>(value);
        return false;
      }
      // A count of 0 is not kept: the next four bytes are a count again.
      if (value == 0) return true;
      m_remoteType = RemoteType::SendLuaFile;
      m_count = value;
      m_field = Field::ContentLength;
      return true;
    case Field::ContentLength:
    case Field::PathLength:
      // Checked before the value is stored, as Consume later converts the lengths to an unsigned
      // type.
      if (value < 0 || value > (m_field == Field::ContentLength ? kMaxContentLength : kMaxPathLength)) {
        EngineLog::Warning(
            Format("RemoteFile: {0} announced a length of {1} bytes; the rest of its push is dropped.", m_key, value));
        return false;
      }
      if (m_field == Field::ContentLength) {
        m_contentLength = value;
        m_field = Field::PathLength;
        return true;
      }
      m_pathLength = value;
      // Without a path there are no path bytes to wait for. If the content is empty too, the file
      // is complete at once.
      m_field = value == 0 ? Field::Content : Field::Path;
      return m_field != Field::Content || m_contentLength > 0 || Complete();
    default: return true;
  }
}

// A negative count other than a log request means one file.
bool PushReader::Complete() {
  m_done(std::move(m_file));
  // A moved-from string or container holds no defined content, so it is cleared before the next
  // file is appended to it.
  m_file.Reset();
  m_received = 0;
  ++m_files;
  m_field = Field::ContentLength;
  // With a count of 2 this gives true after the first file and false after the second; with -5 it
  // gives false after the first.
  return m_count > 0 && m_files < m_count;
}

}  // namespace tarvex::services::devtools
