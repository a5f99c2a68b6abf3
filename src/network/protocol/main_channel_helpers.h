#pragma once

#include "network/protocol/packet_helpers.h"

// The main game channel's framing; docs/network.md has the layouts.
namespace tarvex::network {

class XPacketSerializerHelper final : public IPacketSerializedHelper {
 public:
  static constexpr int CS_PACKAGE_HEAD_LENGTH = 6;

  // Refuses a packet without `rawData`, one too long for the 16-bit length, and an encrypted one before the key
  // exchange. A refused packet uses up no index. The index runs on across connections.
  bool SerializePacketHandler(IPacket& packet, Stream& destination) override;
  // Throws unless the message is a ProtoMessage.
  bool SerializeContentHandler(IPacket& packet, Stream& destination) override;

  // Throws for custom data that is neither none nor a bool.
  static bool IsAESEncrypt(const IPacket* packet);

 private:
  // The last one used.
  int m_MsgIndex = -1;
  MemoryStream m_SerializeCachedStream = MemoryStream::WithCapacity(kCachedStreamCapacity);
};

class XPacketDeserializerHelper final : public IPacketHeaderHelper, public IPacketBodyHelper {
 public:
  static constexpr int CS_PACKAGE_RECIVE_HEAD_LENGTH = 8;

  int PackageHeaderLength() const override { return sizeof(std::int32_t); }
  HeaderPtr DeserializeHeader(MemoryStream& source, Any& custom_error_data) override;
  PacketPtr DeserializePacketCore(const IPacketHeader& header, MemoryStream& source, Any& custom_error_data) override;
  // Throws for an id that Protocal does not know.
  PacketPtr DeserializePacketContent(PacketPtr packet, Any& custom_error_data) override;
};

}  // namespace tarvex::network
