#pragma once

#include <memory>

#include "network/protocol/packet.h"

namespace tarvex::network {

// The packets and headers of one channel's received frames, made from those that nobody holds any more instead of
// anew for each frame, so that the connection's thread neither allocates nor leaves the main thread memory to free.
// A packet comes back when its last holder lets it go, be that the end of the frame's handlers or a script that kept
// it and later dropped it; while anybody holds it, nothing of it is used again. The header that a packet held when it
// came back is let go of when the packet is taken again, on the taking thread, or, when that packet was its only
// holder, kept as it is for the next header to be taken. The pool keeps at most 8,192 packets and 16 MiB of their
// bodies, as much as the receive queue may hold, and that one header; what it cannot keep is freed. Beyond that, each
// thread other than the taker's holds back at most a batch of packets and one of headers (below) until it gives them
// back.
//
// One thread at a time takes (the connection's). Any thread may let go of what it was given, also after the pool is
// gone. What a thread other than the taker's lets go of comes back in batches of a few dozen, or a quarter of a MiB of
// bodies, and at the latest when that thread calls GiveBackHeldHere; what the taker's own thread let go of comes back
// before it takes the next.
class PacketPool {
 public:
  PacketPool();
  PacketPool(const PacketPool&) = delete;
  ~PacketPool();

  // A packet with no header, id 0, no message and no custom data. Its `rawData` is none or holds the bytes of an
  // earlier use: the caller sets it. It picks one whose body is within a power of two of `body_length` bytes, else
  // the least longer, else the longest, so that setting the body to that length has little or nothing to clear. The
  // lines of the body that were there have been asked for, for writing, up to `body_length` bytes or 16 KiB.
  std::shared_ptr<BasicPacket> Packet(std::size_t body_length);
  HeaderPtr Header(int header_length, int packet_length);
  // Gives back, to whichever pools they came from, the packets and headers that the calling thread let go of and
  // still holds back for a batch. Allocates nothing.
  static void GiveBackHeldHere() noexcept;

 private:
  template <class T>
  class Recycler;

  std::unique_ptr<Recycler<BasicPacket>> m_Packets;
  std::unique_ptr<Recycler<BasicPacketHeader>> m_Headers;
  // A header that nobody held but the packet that was taken last, for the next Header to hand out as it is.
  HeaderPtr m_NextHeader;
};

// From `pool` when there is one, else new.
std::shared_ptr<BasicPacket> NewPacket(PacketPool* pool, int id, std::size_t body_length);
HeaderPtr NewHeader(PacketPool* pool, int header_length, int packet_length);

// Sets the packet's body to a copy of `bytes`, or to `length` bytes that the caller overwrites, reusing the room that
// the body has.
void CopyBody(IPacket& packet, ByteView bytes);
std::span<std::uint8_t> SizeBody(IPacket& packet, std::size_t length);

// Asks for the cache lines of the `size` bytes at `data` for writing, all at once, when they were last written or read
// on another core: a plain prefetch would fetch them shared and leave each write to claim its line again.
inline void PrefetchForWrite(const void* data, std::size_t size) {
  constexpr std::size_t kLine = 64;
  const auto* const bytes = static_cast<const char*>(data);
  for (std::size_t at = 0; at < size; at += kLine) {
#if defined(__x86_64__)
    asm volatile("prefetchw %0" : : "m"(bytes[at]));
#else
    __builtin_prefetch(bytes + at, 1);
#endif
  }
}

}  // namespace tarvex::network
