#pragma once

#include <memory>
#include <optional>

#include "platform/core/bytes.h"
#include "platform/reflection/any.h"

namespace tarvex::network {

// Longer than any real game message, and short enough that a hostile server cannot grow the client far.
inline constexpr int kDefaultMaxPacketLength = 4 << 20;
inline constexpr int kDefaultMaxExpandedLength = 16 << 20;

class IPacketHeader {
 public:
  virtual ~IPacketHeader() = default;

  // The size of a header on the wire, and so the number of bytes to collect for the next one.
  virtual int HeaderByteLength() const = 0;
  virtual void SetHeaderByteLength(int length) = 0;
  // The bytes that follow the header. Below 1, the header is invalid.
  virtual int PacketLength() const = 0;
  virtual void SetPacketLength(int length) = 0;
};

class BasicPacketHeader final : public IPacketHeader {
 public:
  BasicPacketHeader() = default;
  BasicPacketHeader(int header_length, int packet_length)
      : m_HeaderByteLength(header_length), m_PacketLength(packet_length) {}

  int HeaderByteLength() const override { return m_HeaderByteLength; }
  void SetHeaderByteLength(int length) override { m_HeaderByteLength = length; }
  int PacketLength() const override { return m_PacketLength; }
  void SetPacketLength(int length) override { m_PacketLength = length; }

 private:
  int m_HeaderByteLength = 0;
  int m_PacketLength = 0;
};

using HeaderPtr = std::shared_ptr<IPacketHeader>;

struct IPacket {
  virtual ~IPacket() = default;

  // Of a received packet.
  HeaderPtr header;
  int Id = 0;
  // The decoded, or yet to be encoded, form of the content.
  Any message;
  std::optional<Bytes> rawData;

  // The memory that the packet holds: itself, its header and its body.
  std::size_t HeldBytes() const;

 protected:
  IPacket() = default;
};

struct BasicPacket final : IPacket {
  BasicPacket() = default;
  BasicPacket(int id, std::optional<Bytes> raw_data, Any custom_data = {}) : customData(std::move(custom_data)) {
    Id = id;
    rawData = std::move(raw_data);
  }

  // On the main channel, true means "encrypt this packet".
  Any customData;
};

using PacketPtr = std::shared_ptr<IPacket>;

inline std::size_t IPacket::HeldBytes() const {
  // Beside each block, the allocator's bookkeeping, and for a shared object its counts.
  constexpr std::size_t kBlock = 32;
  return kBlock + sizeof(BasicPacket) + (header ? kBlock + sizeof(BasicPacketHeader) : 0) +
         (rawData ? kBlock + rawData->capacity() : 0);
}

}  // namespace tarvex::network
