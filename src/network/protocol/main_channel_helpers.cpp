/*
 * Turns packets of the main channel into frames and received bytes back into packets. For sending,
 * SerializeContentHandler encodes the message into rawData, and SerializePacketHandler then adds
 * the head, encrypts if asked and puts the length in front. For receiving, DeserializeHeader reads
 * the length, DeserializePacketCore splits off the inner head and expands the body, and
 * DeserializePacketContent decodes the message by its id.
 */
#include "network/protocol/main_channel_helpers.h"

#include <fmt/core.h>

#include <cstring>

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

void WriteShort(Stream& stream, auto value) {
  stream.WriteValue(Converter::GetBigEndian(static_cast<std::uint16_t>(value)));
}

// A big-endian number at `at` in `bytes`, which holds it.
template <class Number>
Number ReadAt(ByteView bytes, std::size_t at) {
  Number value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return Converter::GetBigEndian(value);
}

// Checks the claimed length before memory is taken for it. A block of 10 bytes can claim at most
// 2550; the 64-bit factor keeps that product from overflowing.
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
  // With the 6 bytes of the head, the body can have at most 65529.
  if (!packet.rawData || packet.rawData->size() + CS_PACKAGE_HEAD_LENGTH > kMaxFrameLength) return false;
  // Starts at 0, since the member begins at -1. After 65535 it goes on with 1, so 0 occurs only
  // once.
  const int index = m_MsgIndex >= kMaxIndex ? 1 : m_MsgIndex + 1;
  m_SerializeCachedStream.Clear();
  for (const int field : {index, packet.Id, 0}) WriteShort(m_SerializeCachedStream, field);
  m_SerializeCachedStream.Write(*packet.rawData);

  ByteView frame = m_SerializeCachedStream.Data();
  // Declared out here because `frame` is a view into it until the write below.
  std::optional<Bytes> encrypted;
  if (IsAESEncrypt(&packet)) {
    // Covers head and body, but not the length written afterwards. Padding can make the result
    // longer, hence the second check of the limit.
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
  const auto length = ReadAt<std::int32_t>(source.ReadView(sizeof(std::int32_t)), 0);
  // The upper bound keeps the sum within int. A length of 100 gives 108, and 0 is valid, being a
  // head with no body; a bad one becomes 0, which marks the header invalid.
  const bool valid = length >= 0 && length <= std::numeric_limits<int>::max() - CS_PACKAGE_RECIVE_HEAD_LENGTH;
  return NewHeader(Headers.get(), PackageHeaderLength(), valid ? length + CS_PACKAGE_RECIVE_HEAD_LENGTH : 0);
}

PacketPtr XPacketDeserializerHelper::DeserializePacketCore(const IPacketHeader& header, MemoryStream& source, Any&) {
  // The inner head's fields straight from the stream's bytes.
  const ByteView head = source.ReadView(CS_PACKAGE_RECIVE_HEAD_LENGTH);
  const auto index = ReadAt<std::uint16_t>(head, 0);
  const auto id = ReadAt<std::uint16_t>(head, 2);
  const auto expanded_length = ReadAt<std::int32_t>(head, 4);
  // A view into the stream, of 100 bytes for a packet length of 108. DeserializeHeader ensures
  // that a valid length is at least 8.
  const ByteView sent = source.ReadView(header.PacketLength() - CS_PACKAGE_RECIVE_HEAD_LENGTH);
  if (expanded_length != 0) CheckExpansion(sent, expanded_length, MaxExpandedLength);
  // An expanded length of 0 means that the body was sent uncompressed.
  const auto body_length = static_cast<std::size_t>(expanded_length == 0 ? sent.size() : expanded_length);
  std::shared_ptr<BasicPacket> packet = NewPacket(Packets.get(), id, body_length);
  // Straight from the receive stream into the body.
  if (expanded_length == 0) {
    CopyBody(*packet, sent);
  } else {
    // The pool asked for the body's lines, which a handler on the main thread read last, before it handed it out.
    Lz4Expand(sent, SizeBody(*packet, body_length));
  }
  // Stored once the body is complete, so a packet that throws leaves the index as it was. Relaxed
  // order suffices for the number alone and publishes nothing else.
  host::GlobalDataMgr::MsgIndex.store(index, std::memory_order_relaxed);
  // Moved, not copied (the packet is not const): a count changed here would wait for the body's writes to reach their
  // lines.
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
  // Decoded before it is attached, so a failure here leaves the packet's message unchanged.
  message->Decode(*packet->rawData);
  packet->message = message;
  return packet;
}

}  // namespace tarvex::network
