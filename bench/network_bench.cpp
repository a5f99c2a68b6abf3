// packets: 100,000 frames, half of them 64 B plain and half 4 KiB bodies sent as LZ4, from a real loopback socket to
// a script's handler of the channel's packet event, which counts the packets and their bytes. The baseline reads the
// socket 64 KiB at a time, cuts the frames from its buffer, expands each body into a buffer of its own and calls the
// same handler on a plain Lua state with the id and the body as a string.
//
// packets_threaded and packets_threaded_owned: our same path against a hand loop that keeps the client's threading: a
// receive thread reads the socket 64 KiB at a time, cuts the frames, expands each body straight into a packet of its
// own and pushes the packets of each read into a locked queue, which the main thread drains in batches, as a frame
// would, calling the same handler on a plain Lua state. The first hands the handler the id and the body; the second
// hands it a full userdata that owns its packet and lets it go from its finaliser, read through an __index that knows
// the two fields, the least a binding can do for a packet that a script may keep.
#include <lz4.h>

#include <lua.hpp>

#include <array>
#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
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
  end
  function OnOwnedPacket(packet) OnPacket(packet.Id, packet.rawData) end)";

// A frame as it is cut from the stream: its id, the length its body expands to (0 for a plain body) and its body as
// it was sent.
struct Frame {
  std::uint32_t id;
  std::uint32_t expanded;
  const std::uint8_t* body;
  std::uint32_t length;

  std::uint32_t Size() const { return expanded == 0 ? length : expanded; }
};

// Writes the frame's body, expanded, to `out`, which has room for Size() bytes.
void ExpandBody(const Frame& frame, std::uint8_t* out) {
  if (frame.expanded == 0) {
    std::memcpy(out, frame.body, frame.length);
  } else if (LZ4_decompress_safe(reinterpret_cast<const char*>(frame.body), reinterpret_cast<char*>(out),
                                 static_cast<int>(frame.length),
                                 static_cast<int>(frame.expanded)) != static_cast<int>(frame.expanded)) {
    throw Error("The baseline could not expand a body.");
  }
}

// Reads `frames` frames from `socket` 64 KiB at a time, cuts each from the buffer and hands it to `on_frame`; after
// the frames of each read, calls `after_read`.
template <class OnFrame, class AfterRead>
void CutFrames(tcp::socket& socket, int frames, OnFrame&& on_frame, AfterRead&& after_read) {
  Bytes buffer(1 << 16);
  std::size_t begin = 0, end = 0;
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
      on_frame(Frame{ReadBigEndian(header + 6, 2), ReadBigEndian(header + 8, 4), header + kHeaderBytes, length});
      begin += kHeaderBytes + length;
      ++received;
    }
    after_read();
  }
}

// The single-threaded hand loop: each body expanded into a buffer of its own, and the id and the body handed to the
// script's OnPacket.
void ReadFramesByHand(tcp::socket& socket, int frames, lua_State* L) {
  Bytes packet;
  CutFrames(
      socket, frames,
      [&](const Frame& frame) {
        packet.resize(frame.Size());
        ExpandBody(frame, packet.data());
        lua_getglobal(L, "OnPacket");
        lua_pushinteger(L, frame.id);
        lua_pushlstring(L, reinterpret_cast<const char*>(packet.data()), packet.size());
        if (lua_pcall(L, 2, 0, 0) != LUA_OK) throw Error(lua_tostring(L, -1));
      },
      [] {});
}

// A received frame as a hand-written client keeps it: one allocation for the id and the body.
struct HandPacket {
  std::uint32_t id;
  std::uint32_t size;
  std::uint32_t capacity;
  std::uint8_t body[];
};

// Packets that the main thread let go come back to the receive thread through the queue's lock, with each drain, and
// are taken again by size class (powers of two): the plain free list a hand-written client keeps, since a malloc on
// one thread and a free on the other made the loop half as fast again.
struct HandQueue {
  ~HandQueue() {
    for (HandPacket* packet : ready) std::free(packet);
    for (auto& list : spare)
      for (HandPacket* packet : list) std::free(packet);
    for (HandPacket* packet : returned) std::free(packet);
    for (HandPacket* packet : let_go) std::free(packet);
  }

  static int ClassOf(std::uint32_t size) { return size <= 64 ? 6 : 32 - __builtin_clz(size - 1); }

  // Receive thread.
  HandPacket* Take(std::uint32_t size) {
    const int size_class = ClassOf(size);
    std::vector<HandPacket*>& list = spare[static_cast<std::size_t>(size_class)];
    if (list.empty()) {
      const std::lock_guard lock(mutex);
      for (HandPacket* packet : returned) spare[static_cast<std::size_t>(ClassOf(packet->capacity))].push_back(packet);
      returned.clear();
    }
    if (!list.empty()) {
      HandPacket* const packet = list.back();
      list.pop_back();
      return packet;
    }
    const std::uint32_t capacity = 1u << size_class;
    auto* const packet = static_cast<HandPacket*>(std::malloc(sizeof(HandPacket) + capacity));
    if (packet == nullptr) throw std::bad_alloc();
    packet->capacity = capacity;
    return packet;
  }
  void Push(std::vector<HandPacket*>& batch) {
    bool was_empty = false;
    {
      const std::lock_guard lock(mutex);
      was_empty = ready.empty();
      ready.insert(ready.end(), batch.begin(), batch.end());
    }
    batch.clear();
    if (was_empty) wake.notify_one();
  }

  // Main thread: swaps the waiting packets into `batch`, and hands back those it let go since the last drain.
  void Drain(std::vector<HandPacket*>& batch) {
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return !ready.empty() || stopped; });
    std::swap(batch, ready);
    returned.insert(returned.end(), let_go.begin(), let_go.end());
    let_go.clear();
  }
  // Receive thread: wakes the main thread for good when it can read no more.
  void Stop() {
    {
      const std::lock_guard lock(mutex);
      stopped = true;
    }
    wake.notify_one();
  }
  void Release(HandPacket* packet) { let_go.push_back(packet); }

  // Main thread: what it let go since the last drain.
  std::vector<HandPacket*> let_go;
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<HandPacket*> ready;
  std::vector<HandPacket*> returned;
  bool stopped = false;
  std::array<std::vector<HandPacket*>, 33> spare;
};

// The receive thread's loop: what ReadFramesByHand does up to the handler, each frame into a packet of its own, and
// the packets of each read pushed together.
void ReceiveFramesByHand(tcp::socket& socket, int frames, HandQueue& queue) {
  std::vector<HandPacket*> batch;
  CutFrames(
      socket, frames,
      [&](const Frame& frame) {
        HandPacket* const packet = queue.Take(frame.Size());
        packet->id = frame.id;
        packet->size = frame.Size();
        ExpandBody(frame, packet->body);
        batch.push_back(packet);
      },
      [&] {
        if (!batch.empty()) queue.Push(batch);
      });
}

// The finaliser of a packet's userdata, and its __index for `Id` and `rawData`; the two names are upvalues, so the
// key is found by comparing interned strings, and the receiver is checked against the metatable, the third.
struct OwnedPacket {
  HandPacket* packet;
  HandQueue* queue;
};
int CollectPacket(lua_State* L) {
  auto* const owned = static_cast<OwnedPacket*>(lua_touserdata(L, 1));
  if (owned->packet != nullptr) owned->queue->Release(owned->packet);
  owned->packet = nullptr;
  return 0;
}
int IndexPacket(lua_State* L) {
  const auto* const owned = static_cast<const OwnedPacket*>(lua_touserdata(L, 1));
  if (owned == nullptr || !lua_getmetatable(L, 1) || !lua_rawequal(L, -1, lua_upvalueindex(3))) {
    return luaL_error(L, "A packet's field was read from something else.");
  }
  lua_pop(L, 1);
  if (lua_rawequal(L, 2, lua_upvalueindex(1))) {
    lua_pushinteger(L, owned->packet->id);
  } else if (lua_rawequal(L, 2, lua_upvalueindex(2))) {
    lua_pushlstring(L, reinterpret_cast<const char*>(owned->packet->body), owned->packet->size);
  } else {
    lua_pushnil(L);
  }
  return 1;
}

// The packet's metatable on `L`, kept in the registry under the answered reference.
int MakePacketMetatable(lua_State* L) {
  lua_newtable(L);
  lua_pushcfunction(L, CollectPacket);
  lua_setfield(L, -2, "__gc");
  lua_pushliteral(L, "Id");
  lua_pushliteral(L, "rawData");
  lua_pushvalue(L, -3);
  lua_pushcclosure(L, IndexPacket, 3);
  lua_setfield(L, -2, "__index");
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Runs the threaded hand loop over `frames` frames: the receive thread above, and on this thread the drain and the
// handler, with the id and the body or, when `metatable` is a reference, the packet's userdata.
void ReadFramesThreaded(tcp::socket& socket, int frames, lua_State* L, HandQueue& queue, int metatable) {
  std::exception_ptr failure;
  std::thread receiver([&] {
    try {
      ReceiveFramesByHand(socket, frames, queue);
    } catch (...) {
      failure = std::current_exception();
      queue.Stop();
    }
  });
  std::vector<HandPacket*> batch;
  const bool owned = metatable != LUA_NOREF;
  lua_getglobal(L, owned ? "OnOwnedPacket" : "OnPacket");
  for (int handled = 0; handled < frames;) {
    queue.Drain(batch);
    if (batch.empty()) break;
    for (HandPacket* packet : batch) {
      lua_pushvalue(L, -1);
      if (owned) {
        auto* const box = static_cast<OwnedPacket*>(lua_newuserdatauv(L, sizeof(OwnedPacket), 0));
        *box = {packet, &queue};
        lua_rawgeti(L, LUA_REGISTRYINDEX, metatable);
        lua_setmetatable(L, -2);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) throw Error(lua_tostring(L, -1));
      } else {
        lua_pushinteger(L, packet->id);
        lua_pushlstring(L, reinterpret_cast<const char*>(packet->body), packet->size);
        if (lua_pcall(L, 2, 0, 0) != LUA_OK) throw Error(lua_tostring(L, -1));
        queue.Release(packet);
      }
    }
    handled += static_cast<int>(batch.size());
    batch.clear();
  }
  lua_pop(L, 1);
  receiver.join();
  if (failure) std::rethrow_exception(failure);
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

namespace {

// The hand loop that our path is measured against.
enum class Baseline { kSingleThread, kThreaded, kThreadedOwned };

Figure MeasurePacketsAgainst(Baseline kind) {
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
  // The queue outlives the plain state, whose finalisers give packets back to it.
  HandQueue queue;
  lua_State* const plain = luaL_newstate();
  luaL_openlibs(plain);
  if (luaL_dostring(plain, kHandler) != LUA_OK) throw Error(lua_tostring(plain, -1));
  const int metatable = kind == Baseline::kThreadedOwned ? MakePacketMetatable(plain) : LUA_NOREF;

  const Side ours{[&] {
                    RunFramesUntil([&] { return count("Packets") == kFrames; });
                    writer.join();
                  },
                  [&] {
                    script.DoString("Packets, Bytes = 0, 0");
                    send(to_channel);
                  }};
  const Side baseline{[&] {
                        if (kind == Baseline::kSingleThread)
                          ReadFramesByHand(plain_client, kFrames, plain);
                        else
                          ReadFramesThreaded(plain_client, kFrames, plain, queue, metatable);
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

}  // namespace

Figure MeasurePackets() { return MeasurePacketsAgainst(Baseline::kSingleThread); }
Figure MeasurePacketsThreaded() { return MeasurePacketsAgainst(Baseline::kThreaded); }
Figure MeasurePacketsThreadedOwned() { return MeasurePacketsAgainst(Baseline::kThreadedOwned); }

}  // namespace tarvex::bench
