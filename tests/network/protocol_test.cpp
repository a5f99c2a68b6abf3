/*
 * Checks how packets are framed, encrypted, decoded and refused, byte by byte. Some tests call a
 * serializer directly through Frame; others connect a channel to a RawPeer, which writes raw
 * bytes, and then run frames until the expected events and packets have come in. The ciphers keep
 * their keys in the class, not in an object, so a test that encrypts runs ExchangeKeys first. A
 * frame that cannot be read ends in an error event.
 */
#include <fmt/core.h>

#include <thread>

#include "channel_fixture.h"
#include "network/encrypt_aes.h"
#include "network/protocol/main_channel_helpers.h"
#include "network/protocol/protocal.h"
#include "platform/io/compression.h"
#include "platform/io/crypto.h"
#include "script_host/session/global_data_mgr.h"

namespace tarvex::testing {
namespace {

using namespace network;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using Protocol = ChannelTest;

// Selects other helpers by type name; one type reads both header and body. In this framing numbers
// are little-endian and the length counts its own four bytes.
constexpr const char* kSecondFraming = R"({
  "m_PacketHeaderHelperTypeKey": "Tarvex.Framework.Network.Helpers.VKServerPackDeserializerHelper",
  "m_PacketBodyHelperTypeKey": "Tarvex.Framework.Network.Helpers.VKServerPackDeserializerHelper",
  "m_PacketSerializerHelperTypeKey": "Tarvex.Framework.Network.Helpers.VKServerSerializerHelper"})";

// The frame, or none when the writer refuses.
std::optional<Bytes> Frame(IPacketSerializedHelper& writer, BasicPacket packet) {
  // A refusal is a false return and becomes an empty optional; an exception from the writer passes
  // through to the test. The packet is a copy, so the caller's own stays as it was.
  MemoryStream stream;
  if (!writer.SerializePacketHandler(packet, stream)) return std::nullopt;
  return stream.Take();
}

// Plays the server's part of the key exchange, and answers the cipher that the server then has.
template <class Cipher>
AesEcb ExchangeKeys() {
  const X25519Key server_key = NewX25519PrivateKey();
  // The client's public key has to be fetched before SetKey, which completes the exchange on the
  // client's side. Both sides then derive the same 32-byte secret, and its first 16 bytes are the
  // AES key.
  const X25519Key secret = X25519SharedSecret(server_key, FromBase64(Cipher::GetDiffieHellmanKey()).value()).value();
  Cipher::SetKey(ToBase64(X25519PublicKey(server_key)));
  return AesEcb(ByteView(secret).first(16));
}

TEST_F(Protocol, TheIndexWrapsToOne) {
  XPacketSerializerHelper writer;
  // The first frame has index 0, so these calls use 0 to 65534 and the next gets ffff. After that
  // comes 1, not 0. The id keeps its low 16 bits: 0x12711 is written as 2711.
  for (int i = 0; i < 65535; ++i) Frame(writer, {1, Bytes()});
  EXPECT_EQ(Frame(writer, {0x12711, Bytes()}), Hex("0006 ffff 2711 0000"));
  EXPECT_EQ(Frame(writer, {1, Bytes(), false}), Hex("0006 0001 0001 0000"));
}

TEST_F(Protocol, TheWriterRefusesWhatTheLengthCannotHold) {
  AesEcb server = ExchangeKeys<EncryptAES>();
  XPacketSerializerHelper writer;
  // The two-byte length covers six bytes of fields and the body: 65530 + 6 = 65536 is one too
  // many. Encrypted, 65514 + 6 = 65520 is a whole number of blocks, so padding adds 16 more and
  // again gives 65536. A flag that is not a bool throws instead of being refused.
  EXPECT_FALSE(Frame(writer, {1, std::nullopt}));
  EXPECT_FALSE(Frame(writer, {1, Bytes(65530)}));
  EXPECT_FALSE(Frame(writer, {1, Bytes(65514), true}));
  EXPECT_THROW(Frame(writer, {1, Bytes(), "yes"}), CastError);

  // The length stays in the clear and counts the padded block: 7 bytes become 16. The index inside
  // is still 0, so the refused packets used up none.
  const Bytes encrypted = Frame(writer, {7, Hex("aa"), true}).value();
  EXPECT_EQ(ToHex(ByteView(encrypted).first(2)), "0010");
  EXPECT_EQ(server.Decrypt(ByteView(encrypted).subspan(2)), Hex("0000 0007 0000 aa"));
  // The largest bodies that fit: 65529 + 6 = 65535 in the clear, and 65513 + 6 = 65519, padded to
  // 65520, when encrypted.
  EXPECT_EQ(Frame(writer, {1, Bytes(65529)}).value().size(), 2u + 65535);
  EXPECT_EQ(Frame(writer, {1, Bytes(65513), true}).value().size(), 2u + 65520);
}

TEST_F(Protocol, ABadServerKeyKeepsTheCipher) {
  EXPECT_THROW(EncryptAES::SetKey(ToBase64(Bytes(32, 9))), CryptoError);
  EXPECT_FALSE(EncryptAES::AESEncrypt(Bytes(3)));
  EXPECT_THAT(log.Errors(), ElementsAre("Encrypt Parameter Error,data.Length: 3"));

  AesEcb server = ExchangeKeys<EncryptAES>();
  AesEcb strict_server = ExchangeKeys<SecurityAESEncrypt>();
  // An exchange serves one SetKey here; a second one throws. A new GetDiffieHellmanKey comes
  // before the loop so that the keys there are turned down for their own sake.
  EXPECT_THROW(SecurityAESEncrypt::SetKey(ToBase64(Bytes(32, 9))), CryptoError);
  SecurityAESEncrypt::GetDiffieHellmanKey();
  for (const std::string& key :
       {std::string(), std::string("not Base64!"), ToBase64(Bytes(31, 9)), ToBase64(Bytes(32))}) {
    EncryptAES::SetKey(key);
    SecurityAESEncrypt::SetKey(key);
  }
  // Both servers can still decrypt, so neither the bad keys nor the new key pair replaced the
  // ciphers in use.
  EXPECT_EQ(server.Decrypt(EncryptAES::AESEncrypt(Bytes(16)).value()), Bytes(16));
  EXPECT_EQ(strict_server.Decrypt(SecurityAESEncrypt::AESEncrypt(Bytes(16)).value()), Bytes(16));
  EXPECT_EQ(log.Count("SetKey publicKey is invalid."), 3);
}

TEST_F(Protocol, OnlyDivertedIdsAreDecodedAndMessagesAreEncoded) {
  RawPeer peer;
  const auto channel = Connect(peer.Port());
  // Fields are body length, index, id and expanded length, where 0 means not compressed. Id 270f
  // is 9999, whose body is decoded and its raw bytes dropped; id 7 keeps its bytes, here none.
  // PacketLength adds the 8 bytes after the length field, so an empty body gives 8.
  peer.Write(Hex("00000004 0004 270f 00000000 08011002   00000000 0005 0007 00000000"));
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(packets[0]->message.As<PingResponse>().serverTimestamp, 2);
  EXPECT_FALSE(packets[0]->rawData);
  EXPECT_TRUE(packets[1]->message.IsNone());
  EXPECT_EQ(packets[1]->rawData, Bytes());
  EXPECT_EQ(packets[1]->header->PacketLength(), 8);
  EXPECT_EQ(host::GlobalDataMgr::MsgIndex, 5);

  PingRequest ping;
  ping.clientTimestamp = 300;
  channel->Send(9999, ping);
  // 300 is the varint ac02 after the field tag 08, and the length is 6 + 3 = 9.
  EXPECT_EQ(peer.Take(11), Hex("0009 0000 270f 0000 08ac02"));
}

TEST_F(Protocol, MalformedFramesStopTheConnectionWithAnError) {
  constexpr const char* kBadHeader = "DeserializePacketHeaderError 0 Packet header is invalid.";
  constexpr const char* kBadPacket = "DeserializePacketError 0 ";
  // The header adds 8 to the announced length: ffffffff is negative, 7ffffff8 overflows an int,
  // 7ffffff0 just fits and meets the limit instead, and 003ffff9 ends one byte above it. The block
  // 10aa holds a single literal, so it cannot fill two bytes. In the second framing a length of 7
  // is less than the 8 bytes of fields, and 00000080 is negative.
  const struct {
    const char* fields;
    const char* frame;
    const char* error;
  } cases[] = {
      {"{}", "ffffffff", kBadHeader},
      {"{}", "7ffffff8", kBadHeader},
      {"{}", "00000002 0000 0001 00000002 10aa", kBadPacket},
      {"{}", "00000003 0000 0001 00000001 10aa00", kBadPacket},
      {"{}", "00000002 0000 0001 ffffffff 10aa", kBadPacket},
      {"{}", "00000002 0000 0001 7fffffff 10aa", "DeserializePacketError 0 An LZ4 block of 2 bytes cannot expand"},
      {"{}", "00000001 0000 270f 00000000 08", kBadPacket},
      {"{}", "7ffffff0",
       "DeserializePacketHeaderError 0 The packet of 2147483640 bytes is longer than the limit of 4194304."},
      {"{}", "003ffff9", "DeserializePacketHeaderError 0 The packet of 4194305 bytes is longer than"},
      {R"({"maxFrameLength": 9})", "00000002 0000 0001 00000000 10aa",
       "DeserializePacketHeaderError 0 The packet of 10 bytes is longer than the limit of 9."},
      {R"({"maxExpandedLength": 4})", "00000002 0000 0001 00000005 10aa",
       "DeserializePacketError 0 A packet body of 5 bytes is longer than the limit of 4."},
      {kSecondFraming, "07000000", kBadHeader},
      {kSecondFraming, "00000080", kBadHeader},
  };
  // Each row needs its own connection, since the error stops it, and that error must be the only
  // event.
  for (const auto& [fields, frame, error] : cases) {
    RawPeer peer;
    Connect(peer.Port(), fields);
    peer.Write(Hex(frame));
    ASSERT_TRUE(WaitForEvents(1)) << frame;
    EXPECT_THAT(events, ElementsAre(StartsWith(error))) << frame;
  }
}

TEST_F(Protocol, MemoryFollowsTheBytesThatArriveNotTheAnnouncedLength) {
  // A peak does not fall again, so only its growth from here on can be judged.
  const std::int64_t before = PeakResidentBytes();
  RawPeer peer;
  Connect(peer.Port());
  const Bytes body = SecureRandomBytes(1'000'000);
  peer.Write(Hex("000f4240 0000 0001 00000000"));
  peer.Write(body);
  // This announces 1,879,048,192 bytes and sends none of them.
  peer.Write(Hex("70000000 0000 0002 00000000"));
  peer.Hangup();
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_TRUE(packets.at(0)->rawData == body);
  EXPECT_LT(PeakResidentBytes() - before, 200 * kMiB);
}

// A hostile game server: a flood of frames that each expand 255 times while the frame loop is held up, then a frame
// that announces 2 GiB. The socket is left unread while the received packets wait, and the giant frame is refused at
// its header.
TEST_F(Protocol, AHostileServerCannotGrowTheClient) {
  RawPeer peer;
  const auto channel = Connect(peer.Port());
  // Zeros shrink about 255 times, so each small frame expands to 4 MiB, and 500 of them would take
  // 2000 MiB if all were held at once.
  const Bytes block = Lz4Compress(Bytes(4 * kMiB));
  Bytes frame = Hex(fmt::format("{:08x} 0000 0001 00400000", block.size()));
  frame.insert(frame.end(), block.begin(), block.end());
  constexpr std::size_t kFrames = 500;
  // Writes block once the socket's buffers are full, so the server needs a thread of its own.
  std::thread server([&] {
    for (std::size_t i = 0; i < kFrames; ++i) peer.Write(frame);
    // No more than the system's buffers take while nobody reads.
    peer.Write(Hex("7ffffff0 0000 0001 00000000"));
    peer.Write(Bytes(kMiB, 0xAB));
  });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::int64_t stalled_peak = PeakResidentBytes();
  // Clearing the list on each turn keeps the test itself from holding the bodies. More than 500
  // events means every packet and the final error.
  ASSERT_TRUE(RunUntil([&] {
    packets.clear();
    return events.size() > kFrames;
  }));
  // Closing the channel first releases a server that is still blocked in Write; joining before
  // that could wait forever.
  channel->ShutDown();
  server.join();
  RecordProperty("peak_resident_mib", std::to_string(PeakResidentBytes() / kMiB));
  EXPECT_LT(stalled_peak, kResidentBound);
  EXPECT_LT(PeakResidentBytes(), kResidentBound);
  EXPECT_EQ(std::ranges::count(events, "packet 1"), kFrames);
  EXPECT_THAT(events, Contains("DeserializePacketHeaderError 0 The packet of 2147483640 bytes is longer than the "
                               "limit of 4194304."));
}

// Packets whose handler fails, one in each frame, while the reader has stopped at a full queue: as they go, the reader
// starts again and the packet behind them comes.
TEST_F(Protocol, FailingHandlersOfAFullQueueLetTheReaderGoOn) {
  RawPeer peer;
  const auto channel = Connect(peer.Port());
  channel->OnNetworkChannelReceivePacket.Add([](NetChannel&, const PacketPtr& packet) {
    if (packet->Id == 1) throw Error("The handler failed.");
  });
  const Bytes block = Lz4Compress(Bytes(4 * kMiB));
  Bytes frame = Hex(fmt::format("{:08x} 0000 0001 00400000", block.size()));
  frame.insert(frame.end(), block.begin(), block.end());
  constexpr int kFrames = 8;
  channel->IsKick = true;
  host::GlobalDataMgr::MsgIndex = 0;
  std::thread server([&] {
    for (int i = 0; i < kFrames; ++i) peer.Write(frame);
    peer.Write(Hex("00000000 0000 0002 00000000"));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_LT(host::GlobalDataMgr::MsgIndex, kFrames) << "The reader has stopped at the full queue.";
  channel->IsKick = false;
  // The result is kept and asserted only after the join: a failed ASSERT returns at once, and
  // destroying a joinable thread ends the process.
  const bool last_came = RunUntil([&] { return !packets.empty() && packets.back()->Id == 2; });
  channel->ShutDown();
  server.join();
  ASSERT_TRUE(last_came);
  EXPECT_EQ(std::ranges::count(events, "packet 1"), kFrames);
  EXPECT_EQ(log.Count("The handler failed."), kFrames);
}

TEST_F(Protocol, FramesAreCutRightHoweverTheStreamIsSplit) {
  RawPeer peer;
  Connect(peer.Port());
  Bytes large(100'000);
  // Neighbouring bytes differ by 7, so a lost or shifted byte shows up in the comparison.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
  Bytes stream = Hex("00000000 0001 0001 00000000   00000001 0002 0002 00000000 aa   000186a0 0003 0003 00000000");
  stream.insert(stream.end(), large.begin(), large.end());
  const Bytes last = Hex("00000002 0004 0004 00000000 bbcc");
  stream.insert(stream.end(), last.begin(), last.end());

  // Byte by byte up to the middle of the large body, then all the rest at once.
  const std::size_t split = 40 + large.size() / 2;
  // The first 40 bytes go singly: frames of 12 and 13 bytes, the third header of 12, and 3 bytes
  // of its body. Every header is thus split at each position.
  for (std::size_t at = 0; at < split; at += at < 40 ? 1 : 4096) {
    peer.Write(ByteView(stream).subspan(at, std::min<std::size_t>(at < 40 ? 1 : 4096, split - at)));
  }
  // The end of the large body and the whole fourth frame come in one write, so the reader has to
  // cut between them.
  peer.Write(ByteView(stream).subspan(split));
  ASSERT_TRUE(WaitForEvents(4));
  EXPECT_THAT(events, ElementsAre("packet 1", "packet 2", "packet 3", "packet 4"));
  EXPECT_EQ(packets[0]->rawData, Bytes());
  EXPECT_EQ(packets[1]->rawData, Hex("aa"));
  EXPECT_TRUE(packets[2]->rawData == large);
  EXPECT_EQ(packets[3]->rawData, Hex("bbcc"));
}

TEST_F(Protocol, TheSecondFraming) {
  RawPeer peer;
  const auto channel = Connect(peer.Port(), kSecondFraming);
  // 513 is 0x0201, written as 01020000, and 9 is 4 + 4 + 1. The text sent next is no body for this
  // writer, so its frame has the fields alone.
  channel->SendBytes(513, Hex("aa"));
  channel->Send(2, "dropped");
  EXPECT_EQ(peer.Take(17), Hex("09000000 01020000 aa   08000000 02000000"));

  peer.Write(Hex("08000000 05000000   09000000 0f270000 bb"));
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(packets[0]->rawData, Bytes());
  EXPECT_EQ(packets[1]->message.As<Bytes>(), Hex("bb"));
}

TEST_F(Protocol, TheDefaultFramingSendsBodiesOnlyAboveTenThousand) {
  DefaultPacketSerializerHelper writer;
  BasicPacket packet;
  packet.message = Hex("aa");
  packet.Id = 1;
  // The first length, 22, is one byte for the name's length plus 21 for the name. With id 10001 it
  // is 1 + 24 + 1 = 26, as the body is now included. The views are given their sizes because the
  // text contains zero bytes.
  EXPECT_EQ(Frame(writer, packet), ToBytes(std::string_view("\x16\0\0\0\x15ProtoCommon.GmCommand", 26)));
  packet.Id = 10001;
  EXPECT_EQ(Frame(writer, packet), ToBytes(std::string_view("\x1a\0\0\0\x18ProtoCommon.LoginRequest\xaa", 30)));
  packet.Id = 2;
  EXPECT_THROW(Frame(writer, packet), Error);

  RawPeer peer;
  Connect(peer.Port(), R"({"m_PacketHeaderHelperTypeKey": "DefaultPacketHeaderHelper",
                           "m_PacketBodyHelperTypeKey": "DefaultPacketBodyHelper"})");
  // When reading, the length counts the body alone and no type name precedes it.
  peer.Write(Hex("02000000 aabb"));
  ASSERT_TRUE(WaitForEvents(1));
  EXPECT_EQ(packets.at(0)->rawData, Hex("aabb"));
}

}  // namespace
}  // namespace tarvex::testing
