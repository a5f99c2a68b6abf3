// packets: 100,000 frames, half of them 64 B plain and half 4 KiB bodies sent as LZ4, from a real loopback socket to
// the channel's packet event. The baseline is a bare Asio loop that reads each header and body, and expands the body
// into a new buffer.
#include <lz4.h>

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/harness.h"
#include "network/net_channel.h"
#include "network/protocol/deserialize_diverter.h"
#include "network/register_types.h"
#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/frame_loop.h"
#include "platform/core/json.h"
#include "platform/reflection/serializer.h"
#include "platform/scene/scene_object.h"

namespace tarvex::bench {
namespace {

using asio::ip::tcp;

constexpr int kFrames = 100'000;
constexpr std::size_t kHeaderBytes = 12;

void PutBigEndian(Bytes& out, std::uint64_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// What the game server sends: a frame is its body's length, an index, an id, the expanded length (0 for a plain
// body) and the body.
Bytes ServerStream() {
  Bytes stream;
  std::string text;
  for (int i = 0; text.size() < 4096; ++i) text += "{\"unit\":" + std::to_string(i * 37 % 1000) + ",\"hp\":100},";
  text.resize(4096);
  std::vector<char> packed(static_cast<std::size_t>(LZ4_compressBound(4096)));
  const int packed_length = LZ4_compress_default(text.data(), packed.data(), 4096, static_cast<int>(packed.size()));
  const Bytes small(64, 0x5a);
  for (int i = 0; i < kFrames; ++i) {
    const bool plain = i % 2 == 0;
    PutBigEndian(stream, plain ? small.size() : static_cast<std::size_t>(packed_length), 4);
    PutBigEndian(stream, static_cast<std::uint64_t>(i % 65535 + 1), 2);
    PutBigEndian(stream, plain ? 1 : 2, 2);
    PutBigEndian(stream, plain ? 0 : 4096, 4);
    if (plain)
      stream.insert(stream.end(), small.begin(), small.end());
    else
      stream.insert(stream.end(), packed.begin(), packed.begin() + packed_length);
  }
  return stream;
}

std::uint32_t ReadBigEndian(const std::uint8_t* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

// Reads `frames` frames from `socket`: each header, then its body, then the body expanded into a buffer of its own.
void ReadFramesByHand(tcp::socket& socket, int frames) {
  std::array<std::uint8_t, kHeaderBytes> header;
  Bytes body;
  for (int received = 0; received < frames; ++received) {
    asio::read(socket, asio::buffer(header));
    const std::uint32_t length = ReadBigEndian(&header[0], 4);
    const std::uint32_t expanded = ReadBigEndian(&header[8], 4);
    body.resize(length);
    asio::read(socket, asio::buffer(body));
    Bytes packet;
    if (expanded == 0) {
      packet = body;
    } else {
      packet.resize(expanded);
      if (LZ4_decompress_safe(reinterpret_cast<const char*>(body.data()), reinterpret_cast<char*>(packet.data()),
                              static_cast<int>(length), static_cast<int>(expanded)) != static_cast<int>(expanded)) {
        throw Error("The baseline could not expand a body.");
      }
    }
    benchmark::DoNotOptimize(packet.data());
  }
}

Ref<network::NetChannel> MakeChannel(int port) {
  const auto channel = New<network::NetChannel>();
  LoadFields(Json::Parse(R"({
    "autoSetup": true,
    "m_PacketHeaderHelperTypeKey": "Tarvex.Framework.Network.Helpers.XPacketDeserializerHelper",
    "m_PacketBodyHelperTypeKey": "Tarvex.Framework.Network.Helpers.XPacketDeserializerHelper",
    "m_PacketSerializerHelperTypeKey": "Tarvex.Framework.Network.Helpers.XPacketSerializerHelper",
    "m_HeartBeatHelperTypeKey": "Tarvex.Framework.Network.Helpers.XMainChannelHeartBeatHelper"})"),
             channel);
  channel->SetPort(port);
  const auto object = SceneObject::Create("Main");
  object->AddComponent<network::DeserializeDiverterMessageId>()->deserializeMsgIds = {{9999, 9999}};
  object->Attach(channel);
  return channel;
}

}  // namespace

Figure MeasurePackets() {
  const Scratch scratch;
  PrepareApplication(scratch.Path());
  TypeRegistry::Instance().Include(&network::RegisterTypes);
  const Bytes stream = ServerStream();

  asio::io_context context;
  tcp::acceptor acceptor(context, {asio::ip::address_v4::loopback(), 0});
  const int port = acceptor.local_endpoint().port();

  const Ref<network::NetChannel> channel = MakeChannel(port);
  int packets = 0;
  std::size_t bytes = 0;
  channel->OnNetworkChannelReceivePacket.Add([&](network::NetChannel&, const network::PacketPtr& packet) {
    ++packets;
    bytes += packet->rawData ? packet->rawData->size() : 0;
  });
  channel->StartUp();
  tcp::socket to_channel = acceptor.accept();
  Clock::Drive(0);
  RunFramesUntil([&] { return channel->IsConnected; });

  tcp::socket plain_client(context);
  plain_client.connect(acceptor.local_endpoint());
  tcp::socket to_plain = acceptor.accept();

  std::thread writer;
  const auto send = [&](tcp::socket& socket) {
    writer = std::thread([&stream, &socket] { asio::write(socket, asio::buffer(stream)); });
  };
  const Side ours{[&] {
                    RunFramesUntil([&] { return packets == kFrames; });
                    writer.join();
                  },
                  [&] {
                    packets = 0;
                    bytes = 0;
                    send(to_channel);
                  }};
  const Side baseline{[&] {
                        ReadFramesByHand(plain_client, kFrames);
                        writer.join();
                      },
                      [&] { send(to_plain); }};
  const Figure figure = Interleave(7, ours, baseline);
  if (bytes != static_cast<std::size_t>(kFrames / 2) * (64 + 4096)) throw Error("The channel delivered other bodies.");
  channel->ShutDown();
  return figure;
}

}  // namespace tarvex::bench
