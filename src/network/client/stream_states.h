#pragma once

#include <atomic>

#include "network/protocol/packet.h"
#include "platform/io/stream.h"

namespace tarvex::network {

inline constexpr std::size_t DefaultBufferLength = 65536;

// The batch on its way out. The main thread fills it and the connection's thread ends it.
class SendState {
 public:
  MemoryStream& Stream() { return m_Stream; }

  bool IsWriting() const { return m_Writing; }
  void BeginWrite() { m_Writing = true; }
  bool NeedResend() const { return m_NeedResend; }
  void NeedToResend(bool resend) { m_NeedResend = resend; }
  void Reset();

 private:
  MemoryStream m_Stream = MemoryStream::WithCapacity(DefaultBufferLength);
  std::atomic<bool> m_NeedResend = false;
  std::atomic<bool> m_Writing = false;
};

// The header or the packet on its way in.
class ReceiveState {
 public:
  // Empty while a header is expected.
  const HeaderPtr& PacketHeader() const { return m_PacketHeader; }
  // Hands the header over to the packet read with it.
  HeaderPtr TakePacketHeader() { return std::move(m_PacketHeader); }

  // These throw for a negative length and for an empty header.
  void PrepareForPacketHeader(int length) { Reset(length, nullptr); }
  void PrepareForPacket(HeaderPtr header);

  bool IsComplete() const { return m_Received == m_TargetLength; }
  // Nothing of the header or packet has been collected yet.
  bool IsFresh() const { return m_Received == 0; }
  std::size_t Wanted() const { return m_TargetLength - m_Received; }
  // Where the next bytes go. Beyond its capacity the stream grows only as bytes arrive, whatever the peer announced.
  std::span<std::uint8_t> Room();
  void Advance(std::size_t count) { m_Received += count; }
  // The collected bytes, from their start.
  MemoryStream& Rewound();

 private:
  void Reset(int target_length, HeaderPtr header);

  MemoryStream m_Stream = MemoryStream::WithCapacity(DefaultBufferLength);
  HeaderPtr m_PacketHeader;
  std::size_t m_TargetLength = 0;
  std::size_t m_Received = 0;
};

}  // namespace tarvex::network
