#pragma once

#include "network/protocol/packet_pool.h"
#include "platform/io/stream.h"

// A channel knows no wire format: helpers, made for each channel from type names, turn bytes into packets and back.
// Readers run on the connection's thread, one packet at a time; writers run on the main thread.
namespace tarvex::network {

class INetClient;
class NetChannel;

class IPacketHeaderHelper {
 public:
  virtual ~IPacketHeaderHelper() = default;

  virtual int PackageHeaderLength() const = 0;
  virtual HeaderPtr DeserializeHeader(MemoryStream& source, Any& custom_error_data) = 0;

  // Where a reader that knows it takes its headers from. Set before the connection; none makes each one new.
  std::shared_ptr<PacketPool> Headers;
};

class IPacketBodyHelper {
 public:
  virtual ~IPacketBodyHelper() = default;

  // Makes a packet with `Id` and `rawData` of the header's PacketLength bytes.
  virtual PacketPtr DeserializePacketCore(const IPacketHeader& header, MemoryStream& source,
                                          Any& custom_error_data) = 0;
  // Turns `rawData` into `message`.
  virtual PacketPtr DeserializePacketContent(PacketPtr packet, Any& custom_error_data) = 0;

  // A reader that expands bodies refuses one that would give more bytes than this. Set before the connection.
  int MaxExpandedLength = kDefaultMaxExpandedLength;
  // As IPacketHeaderHelper::Headers, for the packets.
  std::shared_ptr<PacketPool> Packets;
};

// False refuses the one packet; an exception stops the connection.
class IPacketSerializedHelper {
 public:
  virtual ~IPacketSerializedHelper() = default;

  // Appends the packet's frame.
  virtual bool SerializePacketHandler(IPacket& packet, Stream& destination) = 0;
  // Comes first for a packet that has a `message`, and turns that into `rawData`.
  virtual bool SerializeContentHandler(IPacket& packet, Stream& destination) = 0;
  virtual void ResetOnConnected(NetChannel&, INetClient&, const Any& /*data*/) {}
};

// What a writer's reused stream starts with.
inline constexpr std::size_t kCachedStreamCapacity = 8192;

// The default framing. From the server: [int32 length][bytes]. To it: [int32 length][name length][name][body].

class DefaultPacketHeaderHelper final : public IPacketHeaderHelper {
 public:
  int PackageHeaderLength() const override { return kHeaderLength; }
  HeaderPtr DeserializeHeader(MemoryStream& source, Any& custom_error_data) override;

 private:
  static constexpr int kHeaderLength = 4;
};

class DefaultPacketBodyHelper : public IPacketBodyHelper {
 public:
  PacketPtr DeserializePacketCore(const IPacketHeader& header, MemoryStream& source, Any& custom_error_data) override;
  // The message is the bytes themselves.
  PacketPtr DeserializePacketContent(PacketPtr packet, Any& custom_error_data) override;
};

class DefaultPacketSerializerHelper final : public IPacketSerializedHelper {
 public:
  // Throws for an id that has no name.
  bool SerializePacketHandler(IPacket& packet, Stream& destination) override;
  bool SerializeContentHandler(IPacket&, Stream&) override { return true; }

 private:
  MemoryStream m_SerializeCachedStream = MemoryStream::WithCapacity(kCachedStreamCapacity);
};

// The second kind of server, in both directions: [int32 total length][int32 id][body].

class VKServerPackDeserializerHelper final : public IPacketHeaderHelper, public DefaultPacketBodyHelper {
 public:
  int PackageHeaderLength() const override;
  HeaderPtr DeserializeHeader(MemoryStream& source, Any& custom_error_data) override;
  PacketPtr DeserializePacketCore(const IPacketHeader& header, MemoryStream& source, Any& custom_error_data) override;
};

class VKServerSerializerHelper final : public IPacketSerializedHelper {
 public:
  // Throws for a packet without `rawData`.
  bool SerializePacketHandler(IPacket& packet, Stream& destination) override;
  // This framing has no encoding for messages: they go out as an empty body.
  bool SerializeContentHandler(IPacket& packet, Stream& destination) override;

 private:
  MemoryStream m_SerializeCachedStream = MemoryStream::WithCapacity(kCachedStreamCapacity);
};

}  // namespace tarvex::network
