#include "network/client/stream_states.h"

#include <algorithm>

namespace tarvex::network {

void SendState::Reset() {
  m_Stream.Clear();
  m_NeedResend = false;
  // Last, because it hands the stream back to the main thread.
  m_Writing = false;
}

void ReceiveState::PrepareForPacket(HeaderPtr header) {
  if (!header) throw Error("Packet header is invalid.");
  const int length = header->PacketLength();
  Reset(length, std::move(header));
}

void ReceiveState::Reset(int target_length, HeaderPtr header) {
  if (target_length < 0) throw Error("Target length is invalid.");
  // Empty already when the last header or packet was read where it lay in the read's buffer.
  if (m_Stream.Length() != 0) m_Stream.Clear();
  m_PacketHeader = std::move(header);
  m_TargetLength = static_cast<std::size_t>(target_length);
  m_Received = 0;
}

std::span<std::uint8_t> ReceiveState::Room() {
  if (m_Received == m_Stream.Data().size()) {
    const std::size_t length = std::min(m_TargetLength, std::max(m_Stream.Capacity(), 2 * m_Received));
    // The socket's bytes go there next, so clearing it first would be wasted.
    m_Stream.Extend(length - m_Received);
  }
  return m_Stream.Data().subspan(m_Received);
}

MemoryStream& ReceiveState::Rewound() {
  m_Stream.SetPosition(0);
  return m_Stream;
}

}  // namespace tarvex::network
