// packets: 100,000 frames, half of them 64 B plain and half 4 KiB bodies sent as LZ4, from a real loopback socket to
// a script's handler of the channel's packet event, which counts the packets and their bytes. The baseline reads the
// socket 64 KiB at a time, cuts the frames from its buffer, expands each body into a buffer of its own and calls the
// same handler on a plain Lua state with the id and the body as a string.
#include <lz4.h>

#include <lua.hpp>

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
#include "platform/lua/lua_state.h"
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

constexpr const char* kHandler = R"(
  Packets, Bytes = 0, 0
  function OnPacket(id, body)
    Packets = Packets + 1
    Bytes = Bytes + #body
  end)";

// Reads `frames` frames from `socket` 64 KiB at a time, cuts each from the buffer, expands its body into a buffer of
// its own, and hands the id and the body to the script's OnPacket.
void ReadFramesByHand(tcp::socket& socket, int frames, lua_State* L) {
  Bytes buffer(1 << 16);
  std::size_t begin = 0, end = 0;
  Bytes packet;
  for (int received = 0; received < frames;) {
    if (begin > 0) {
      std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(begin), buffer.begin() + static_cast<std::ptrdiff_t>(end),
                buffer.begin());
      end -= begin;
      begin = 0;
    }
    end += socket.read_some(asio::buffer(buffer.data() + end, buffer.size() - end));
    while (received < frames && end - begin >= kHeaderBytes) {
      const std::uint8_t* header = buffer.data() + begin;
      const std::uint32_t length = ReadBigEndian(header, 4);
      if (end - begin < kHeaderBytes + length) break;
      const std::uint32_t id = ReadBigEndian(header + 6, 2);
      const std::uint32_t expanded = ReadBigEndian(header + 8, 4);
      const std::uint8_t* body = header + kHeaderBytes;
      if (expanded == 0) {
        packet.assign(body, body + length);
      } else {
        packet.resize(expanded);
        if (LZ4_decompress_safe(reinterpret_cast<const char*>(body), reinterpret_cast<char*>(packet.data()),
                                static_cast<int>(length), static_cast<int>(expanded)) != static_cast<int>(expanded)) {
          throw Error("The baseline could not expand a body.");
        }
      }
      lua_getglobal(L, "OnPacket");
      lua_pushinteger(L, id);
      lua_pushlstring(L, reinterpret_cast<const char*>(packet.data()), packet.size());
      if (lua_pcall(L, 2, 0, 0) != LUA_OK) throw Error(lua_tostring(L, -1));
      begin += kHeaderBytes + length;
      ++received;
    }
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
  LuaState script;
  script.DoString(kHandler);
  script.Globals().Set("channel", channel);
  script.DoString(
      "channel.OnNetworkChannelReceivePacket:Add(function(_, packet) OnPacket(packet.Id, packet.rawData) end)");
  // Looked up each frame to know when all have arrived, so a plain read of the global, not a chunk compiled each time.
  const LuaTable globals = script.Globals();
  const auto count = [&](const char* name) { return globals.Get(std::string(name), kValueType<double>).As<double>(); };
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
  lua_State* const plain = luaL_newstate();
  luaL_openlibs(plain);
  if (luaL_dostring(plain, kHandler) != LUA_OK) throw Error(lua_tostring(plain, -1));

  const Side ours{[&] {
                    RunFramesUntil([&] { return count("Packets") == kFrames; });
                    writer.join();
                  },
                  [&] {
                    script.DoString("Packets, Bytes = 0, 0");
                    send(to_channel);
                  }};
  const Side baseline{[&] {
                        ReadFramesByHand(plain_client, kFrames, plain);
                        writer.join();
                      },
                      [&] {
                        if (luaL_dostring(plain, "Packets, Bytes = 0, 0") != LUA_OK) throw Error("The reset failed.");
                        send(to_plain);
                      }};
  const Figure figure = Interleave(7, ours, baseline);
  constexpr double kBytes = static_cast<double>(kFrames / 2) * (64 + 4096);
  lua_getglobal(plain, "Bytes");
  const double plain_bytes = lua_tonumber(plain, -1);
  lua_close(plain);
  if (count("Bytes") != kBytes || plain_bytes != kBytes) throw Error("A side was handed other bodies.");
  channel->ShutDown();
  return figure;
}

}  // namespace tarvex::bench
