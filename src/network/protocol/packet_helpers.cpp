/*
 * Implements two simple framings. The default one sends a length, a size byte, the message's name
 * and perhaps a text, and receives a length followed by a body without an id. The VKServer one
 * uses a total length, an id and the body in both directions. The serializers build the content in
 * a cached stream first, because the length goes out before it.
 */
#include "network/protocol/packet_helpers.h"

#include <fmt/core.h>

#include "platform/core/engine_log.h"

namespace tarvex::network {
namespace {

constexpr int kLastIdWithoutBody = 10000;
// The length and the id of the second framing.
constexpr int kFieldLength = sizeof(std::int32_t);

// Throws for an id outside the table, so the default serializer can send only the messages listed
// here.
std::string_view DefaultNameOf(int id) {
  static constexpr std::pair<int, std::string_view> kNames[] = {
      {1, "ProtoCommon.GmCommand"},
      {10001, "ProtoCommon.LoginRequest"},
      {10002, "ProtoCommon.CreatePlayerRequest"},
      {10003, "ProtoCommon.LoadingDataRequest"},
      {10004, "ProtoCommon.ActorLevelUpRequest"},
  };
  for (const auto& [known, name] : kNames) {
    if (known == id) return name;
  }
  throw Error(fmt::format("The message id {} has no name.", id));
}

// `extra_length` is for bytes that the length must count beyond the content. For a VKServer body
// of 10, the content is 14 with the id, and 4 more for the length field itself make 18.
void WriteWithLength(const MemoryStream& content, int extra_length, Stream& destination) {
  destination.WriteValue(ToInteger<std::int32_t>(static_cast<double>(content.Length() + extra_length)));
  destination.Write(content.Data());
}

}  // namespace

HeaderPtr DefaultPacketHeaderHelper::DeserializeHeader(MemoryStream& source, Any&) {
  return NewHeader(Headers.get(), kHeaderLength, source.ReadValue<std::int32_t>());
}

PacketPtr DefaultPacketBodyHelper::DeserializePacketCore(const IPacketHeader& header, MemoryStream& source, Any&) {
  const ByteView body = source.ReadView(header.PacketLength());
  // This framing carries no id, so the packet gets 0.
  const std::shared_ptr<BasicPacket> packet = NewPacket(Packets.get(), 0, body.size());
  CopyBody(*packet, body);
  return packet;
}

PacketPtr DefaultPacketBodyHelper::DeserializePacketContent(PacketPtr packet, Any&) {
  packet->message = packet->rawData;
  return packet;
}

bool DefaultPacketSerializerHelper::SerializePacketHandler(IPacket& packet, Stream& destination) {
  const std::string_view name = DefaultNameOf(packet.Id);
  m_SerializeCachedStream.Clear();
  // One byte holds the size, so a name added to the table must stay within 255 characters.
  m_SerializeCachedStream.WriteValue(static_cast<std::uint8_t>(name.size()));
  m_SerializeCachedStream.Write(AsBytes(name));
  // Id 1 goes out as its name alone, whatever its message; 10001 also sends its message, if that
  // is a text.
  if (packet.Id > kLastIdWithoutBody && packet.message.GetKind() == Any::Kind::Text) {
    m_SerializeCachedStream.Write(packet.message.As<ByteView>());
  }
  WriteWithLength(m_SerializeCachedStream, 0, destination);
  return true;
}

int VKServerPackDeserializerHelper::PackageHeaderLength() const { return kFieldLength; }

HeaderPtr VKServerPackDeserializerHelper::DeserializeHeader(MemoryStream& source, Any&) {
  const auto total = source.ReadValue<std::int32_t>();
  // The total counts its own 4 bytes and the id's, so 8 is the least. A total of 18 gives a packet
  // length of 14, while 7 gives 0, an invalid header.
  const bool has_room_for_id = total >= 2 * kFieldLength;
  return NewHeader(Headers.get(), kFieldLength, has_room_for_id ? total - kFieldLength : 0);
}

PacketPtr VKServerPackDeserializerHelper::DeserializePacketCore(const IPacketHeader& header, MemoryStream& source,
                                                                Any&) {
  // Must be read before the body, which is the packet length less these 4 bytes: 10 of 14.
  const auto id = source.ReadValue<std::int32_t>();
  if (EngineLog::Enabled()) EngineLog::Info(fmt::format("Receive:  {}", id));
  const ByteView body = source.ReadView(header.PacketLength() - kFieldLength);
  const std::shared_ptr<BasicPacket> packet = NewPacket(Packets.get(), id, body.size());
  CopyBody(*packet, body);
  return packet;
}

bool VKServerSerializerHelper::SerializePacketHandler(IPacket& packet, Stream& destination) {
  m_SerializeCachedStream.Clear();
  m_SerializeCachedStream.WriteValue<std::int32_t>(packet.Id);
  // The body may be empty, which makes a total of 8, but it must be present.
  m_SerializeCachedStream.Write(Require(packet.rawData, "a packet's absent rawData"));
  WriteWithLength(m_SerializeCachedStream, kFieldLength, destination);
  return true;
}

bool VKServerSerializerHelper::SerializeContentHandler(IPacket& packet, Stream&) {
  packet.rawData.emplace();
  packet.message = {};
  return true;
}

}  // namespace tarvex::network
