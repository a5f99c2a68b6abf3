#include "network/protocol/main_channel_helpers.h"

#include <fmt/core.h>

#include "network/encrypt_aes.h"
#include "network/protocol/converter.h"
#include "network/protocol/protocal.h"
#include "platform/io/compression.h"
#include "script_host/session/global_data_mgr.h"

namespace tarvex::network {
namespace {

constexpr int kMaxIndex = 65535;
constexpr std::size_t kMaxFrameLength = 65535;
// No LZ4 block expands further.
constexpr std::int64_t kMaxExpansion = 255;
constexpr std::size_t kCacheLine = 64;

void WriteShort(Stream& stream, auto value) {
  stream.WriteValue(Converter::GetBigEndian(static_cast<std::uint16_t>(value)));
}

template <class Number>
Number Read(MemoryStream& stream) {
  return Converter::GetBigEndian(stream.ReadValue<Number>());
}

void CheckExpansion(ByteView block, std::int32_t length, int max_length) {
  if (length < 0 || length > kMaxExpansion * std::ssize(block)) {
    throw FormatError(fmt::format("An LZ4 block of {} bytes cannot expand to {}.", block.size(), length));
  }
  if (length > max_length) {
    throw FormatError(fmt::format("A packet body of {} bytes is longer than the limit of {}.", length, max_length));
  }
}

}  // namespace

bool XPacketSerializerHelper::SerializePacketHandler(IPacket& packet, Stream& destination) {
  if (!packet.rawData || packet.rawData->size() + CS_PACKAGE_HEAD_LENGTH > kMaxFrameLength) return false;
  const int index = m_MsgIndex >= kMaxIndex ? 1 : m_MsgIndex + 1;
  m_SerializeCachedStream.Clear();
  for (const int field : {index, packet.Id, 0}) WriteShort(m_SerializeCachedStream, field);
  m_SerializeCachedStream.Write(*packet.rawData);

  ByteView frame = m_SerializeCachedStream.Data();
  std::optional<Bytes> encrypted;
  if (IsAESEncrypt(&packet)) {
    encrypted = EncryptAES::AESEncrypt(frame);
    if (!encrypted || encrypted->size() > kMaxFrameLength) return false;
    frame = *encrypted;
  }
  WriteShort(destination, frame.size());
  destination.Write(frame);
  m_MsgIndex = index;
  return true;
}

bool XPacketSerializerHelper::SerializeContentHandler(IPacket& packet, Stream&) {
  packet.rawData = packet.message.As<ProtoMessage>().Encode();
  packet.message = {};
  return true;
}

bool XPacketSerializerHelper::IsAESEncrypt(const IPacket* packet) {
  const auto* basic = dynamic_cast<const BasicPacket*>(packet);
  return basic && !basic->customData.IsNone() && basic->customData.As<bool>();
}

HeaderPtr XPacketDeserializerHelper::DeserializeHeader(MemoryStream& source, Any&) {
  const auto length = Read<std::int32_t>(source);
  const bool valid = length >= 0 && length <= std::numeric_limits<int>::max() - CS_PACKAGE_RECIVE_HEAD_LENGTH;
  return NewHeader(Headers.get(), PackageHeaderLength(), valid ? length + CS_PACKAGE_RECIVE_HEAD_LENGTH : 0);
}

PacketPtr XPacketDeserializerHelper::DeserializePacketCore(const IPacketHeader& header, MemoryStream& source, Any&) {
  const auto index = Read<std::uint16_t>(source);
  const auto id = Read<std::uint16_t>(source);
  const auto expanded_length = Read<std::int32_t>(source);
  const ByteView sent = source.ReadView(header.PacketLength() - CS_PACKAGE_RECIVE_HEAD_LENGTH);
  if (expanded_length != 0) CheckExpansion(sent, expanded_length, MaxExpandedLength);
  const auto body_length = static_cast<std::size_t>(expanded_length == 0 ? sent.size() : expanded_length);
  const std::shared_ptr<BasicPacket> packet = NewPacket(Packets.get(), id, body_length);
  // Straight from the receive stream into the body.
  if (expanded_length == 0) {
    CopyBody(*packet, sent);
  } else {
    // The body was last read on the main thread, by a handler: all its lines are asked for at once, for writing,
    // rather than one after the other as the expansion reaches them.
    const std::span<std::uint8_t> body = SizeBody(*packet, body_length);
    for (std::size_t at = 0; at < body.size(); at += kCacheLine) __builtin_prefetch(body.data() + at, 1);
    Lz4Expand(sent, body);
  }
  host::GlobalDataMgr::MsgIndex.store(index, std::memory_order_relaxed);
  return packet;
}

PacketPtr XPacketDeserializerHelper::DeserializePacketContent(PacketPtr packet, Any&) {
  if (!packet->rawData) {
    packet->message = {};
    return packet;
  }
  const Protocal::MessageFactory create = Protocal::GetSCMap(packet->Id);
  if (!create) throw FormatError(fmt::format("No message type is registered for the id {}.", packet->Id));
  const std::shared_ptr<ProtoMessage> message = create();
  message->Decode(*packet->rawData);
  packet->message = message;
  return packet;
}

}  // namespace tarvex::network
