#include "support/script.h"

#include <fmt/core.h>

#include <thread>

#include "channel_fixture.h"
#include "network/register_types.h"
#include "platform/io/compression.h"
#include "script_host/lua/lua_manager.h"
#include "script_host/session/global_data_mgr.h"
#include "serve/game_server.h"

namespace tarvex::testing {
namespace {

using namespace network;
using host::GlobalDataMgr;
using ::testing::ElementsAre;

class Scripted : public ChannelTest {
 protected:
  static std::shared_ptr<LuaState> StartHost() {
    host::LuaManager::GetInstance()->Initialize();
    return host::LuaManager::mainState();
  }

  // Connects from a script, which keeps what the channel reports.
  Ref<NetChannel> ConnectFromScript(int port) {
    const auto channel = MakeChannel(0);
    script.Set("port", port);
    script.Run(R"(
      lost, received = 0, {}
      GameEvent = {OnEvent = function(name) if name == "ON_LOSE_HEARTBEAT" then lost = lost + 1 end end}
      channel = Native.OstNetwork.GetChannel("Main")
      channel.Port = port
      channel.OnNetworkChannelConnected:Add(function(_, data) attempt = data.attempt end)
      channel.OnNetworkChannelReceivePacket:Add(function(_, packet) received[#received + 1] = packet end)
      channel.OnNetworkChannelError:Add(function(_, kind) failure = kind end)
      channel:StartUp({attempt = 3}))");
    EXPECT_TRUE(Until("attempt == 3"));
    return channel;
  }

  void ExchangeKeys() {
    script.Run("channel:SendBytes(10101, Native.EncryptAES.GetDiffieHellmanKey())");
    ASSERT_TRUE(Until("#received == 1"));
    GlobalDataMgr::GetInstance()->SetServerKey(script.Eval<std::string>("table.remove(received).rawData"));
  }

  // The ids of the encrypted messages so far. An echo makes sure that the server has had them all.
  std::vector<int> EncryptedIds() {
    script.Run("received = {}; channel:SendBytes(1, '')");
    EXPECT_TRUE(Until("#received > 0 and received[#received].Id == 1"));
    std::vector<int> ids;
    for (const auto& message : server.Messages()) {
      if (message.encrypted) ids.push_back(message.id);
    }
    return ids;
  }

  bool Until(const std::string& condition) {
    return RunUntil([&] { return script.Eval<bool>(condition); });
  }

  Script script{StartHost()};
  serve::GameServer server;
};

TEST_F(Scripted, SendsAFrameAndReceivesOneThatTricklesIn) {
  RawPeer peer;
  ConnectFromScript(peer.Port());
  script.Run(R"(Native.OstNetwork.SendBytes("Main", 10001, "\1\2\3"))");
  EXPECT_EQ(peer.Take(11), Hex("00 09 00 00 27 11 00 00 01 02 03"));

  // A zero byte, a match that repeats it 294 times, and five literals.
  Bytes frame = Hex("0000000c 0000 0007 0000012c   1f 00 0100 ff14 50 6162636465");
  for (const std::uint8_t& byte : frame) {
    peer.Write({&byte, 1});
    StepFrames();
  }
  ASSERT_TRUE(Until("#received == 1"));
  script.Run(R"(assert(received[1].Id == 7 and received[1].message == nil)
                assert(received[1].rawData == ("\0"):rep(295) .. "abcde"))");

  ++frame[11];
  peer.Write(frame);
  EXPECT_TRUE(Until("failure == Native.NetworkErrorCode.DeserializePacketError"));
}

// Packets are made from those that nobody holds any more, so one that a script keeps must stay as it came while the
// frames after it reuse the others. Every handler of the event meets the packet as one value, also after collections.
TEST_F(Scripted, PacketsThatAScriptKeepsStayAsTheyCame) {
  RawPeer peer;
  ConnectFromScript(peer.Port());
  script.Run(R"(
    kept, seen, others = {}, 0, 0
    channel.OnNetworkChannelReceivePacket:Add(function(_, packet)
      if not rawequal(received[#received], packet) then others = others + 1 end
      received, seen = {}, seen + 1
      if packet.Id % 3 == 0 then kept[#kept + 1] = packet end
      if seen % 40 == 0 then collectgarbage() end
    end))");
  constexpr int kFrames = 300;
  Bytes stream;
  for (int id = 1; id <= kFrames; ++id) {
    const Bytes body(static_cast<std::size_t>(64 + id % 5 * 1000), static_cast<std::uint8_t>(id * 7));
    const Bytes sent = id % 2 == 0 ? Lz4Compress(body) : body;
    const Bytes header = Hex(fmt::format("{:08x} 0000 {:04x} {:08x}", sent.size(), id, id % 2 == 0 ? body.size() : 0));
    stream.insert(stream.end(), header.begin(), header.end());
    stream.insert(stream.end(), sent.begin(), sent.end());
  }
  peer.Write(stream);
  ASSERT_TRUE(Until("seen == " + std::to_string(kFrames)));
  script.Run(R"(
    collectgarbage()
    assert(others == 0, others)
    assert(#kept == 100)
    for _, packet in ipairs(kept) do
      local id = packet.Id
      assert(packet.rawData == string.char(id * 7 % 256):rep(64 + id % 5 * 1000), id)
      local length = packet.header.PacketLength
      assert(id % 2 == 0 and length < 8 + #packet.rawData or length == 8 + #packet.rawData, id)
    end)");
}

// A packet stays one value for as long as scripts hold it, whichever way it comes back to them and whatever other
// packets came between: through a field, as a table key, after a collection, and to the second handler of the event
// when the first has read an older packet.
TEST_F(Scripted, APacketIsOneValueWhereverItComesBackFrom) {
  RawPeer peer;
  ConnectFromScript(peer.Port());
  const auto send = [&](int id) {
    peer.Write(Hex(fmt::format("00000001 0000 {:04x} 00000000 {:02x}", id, id)));
    ASSERT_TRUE(Until(fmt::format("#received > 0 and received[#received].Id == {}", id)));
  };
  send(1);
  send(2);
  script.Run("a, b = received[1], received[2]");
  const struct {
    const char* path;
    const char* same;
  } cases[] = {
      {"another packet's field", "b.customData = a; return rawequal(b.customData, a)"},
      {"a table key", "local keys = {[a] = true}; b.customData = a; return keys[b.customData] == true"},
      {"after a collection", "b.customData = a; collectgarbage(); return rawequal(b.customData, a)"},
      {"its own field", "b.customData = b; local same = rawequal(b.customData, b); b.customData = nil; return same"},
  };
  for (const auto& each : cases) {
    EXPECT_TRUE(script.Eval<bool>(fmt::format("(function() {} end)()", each.same))) << each.path;
  }

  script.Run(R"(
    b.customData = a
    channel.OnNetworkChannelReceivePacket:Add(function(_, packet) first = packet; local _ = b.customData end)
    channel.OnNetworkChannelReceivePacket:Add(function(_, packet) second = packet end))");
  send(3);
  EXPECT_TRUE(script.Eval<bool>("first.Id == 3 and rawequal(first, second)"));
  script.Run("b.customData = nil");
}

// A handler that keeps nothing leaves its packets to the collector, which must count what their bodies hold. Each flood
// is a test of its own, since the peak is the process's.
class Flooded : public Scripted {
 protected:
  void Flood(const Bytes& frame, std::size_t frames) {
    RawPeer peer;
    ConnectFromScript(peer.Port());
    // Like a game's, the state holds data of its own, which sets how much the collector lets come before it runs.
    script.Run(R"(
      state = {}
      for i = 1, 100000 do state[i] = {i} end
      seen, received = 0, setmetatable({}, {__newindex = function() end})
      channel.OnNetworkChannelReceivePacket:Add(function(_, packet) seen = seen + 1 end))");
    std::thread server([&] {
      Bytes batch;
      for (std::size_t i = 0; i < frames; ++i) {
        batch.insert(batch.end(), frame.begin(), frame.end());
        if (batch.size() >= kMiB || i + 1 == frames) {
          peer.Write(batch);
          batch.clear();
        }
      }
    });
    // The fixture's own record of the packets is no holder here.
    const bool all_came = RunUntil([&] {
      packets.clear();
      events.clear();
      return script.Eval<bool>("seen == " + std::to_string(frames));
    });
    server.join();
    ASSERT_TRUE(all_came);
    RecordProperty("peak_resident_mib", std::to_string(PeakResidentBytes() / kMiB));
    EXPECT_LT(PeakResidentBytes(), kResidentBound);
  }
};

TEST_F(Flooded, LargeBodiesThatAHandlerDropsGo) {
  const Bytes block = Lz4Compress(Bytes(4 * kMiB));
  Bytes frame = Hex(fmt::format("{:08x} 0000 0001 00400000", block.size()));
  frame.insert(frame.end(), block.begin(), block.end());
  Flood(frame, 500);
}

TEST_F(Flooded, TinyPacketsThatAHandlerDropsGo) { Flood(Hex("00000001 0000 0001 00000000 aa"), 1'000'000); }

TEST_F(Scripted, AnIndependentServerDecryptsWhatTheScriptEncrypts) {
  ConnectFromScript(server.Port());
  ExchangeKeys();
  script.Run(R"(channel:SendBytes(10001, ("secret"):rep(500), true))");
  ASSERT_TRUE(Until("#received == 1"));
  script.Run(R"(assert(received[1].rawData == ("secret"):rep(500) and received[1].header.PacketLength < 100))");
  EXPECT_THAT(EncryptedIds(), ElementsAre(10001));

  script.Run("channel:ShutDown(true, false)");
  StepFrames();
  script.Run(R"(assert(Native.OstNetwork.HasNetworkChannel("Main")); channel:ShutDown(true))");
  StepFrames();
  EXPECT_FALSE(script.Eval<bool>(R"(Native.OstNetwork.HasNetworkChannel("Main"))"));
}

TEST_F(Scripted, PingsBeginWithTheKeyAndTheirLossIsReported) {
  server.SetAnswersPings(false);
  const auto channel = ConnectFromScript(server.Port());
  // A second set-up must not make an answer count twice.
  channel->Setup();
  script.Run("attempt = nil; channel:StartUp({attempt = 4})");
  ASSERT_TRUE(Until("attempt == 4"));
  Clock::SetTimeScale(0);
  StepFrames(10, 1);
  ExchangeKeys();
  StepFrames(4, 1);
  EXPECT_THAT(EncryptedIds(), ElementsAre());

  const auto ping_after = [&](int seconds) {
    StepFrames(seconds, 1);
    return EncryptedIds();
  };
  EXPECT_THAT(ping_after(1), ElementsAre(9999));
  for (std::size_t pings = 2; pings <= 6; ++pings) EXPECT_EQ(ping_after(5).size(), pings);
  EXPECT_EQ(script.Eval<int>("lost"), 0);
  ping_after(5);
  EXPECT_EQ(script.Eval<int>("lost"), 1);

  server.SetAnswersPings(true);
  server.SetTimestamp(1'000'000);
  ping_after(5);
  EXPECT_EQ(script.Eval<int>("lost"), 2);
  EXPECT_EQ(script.Eval<int>("received[1].message.ServerTimestamp"), 1'000'000);
  StepFrames(2, 1);
  EXPECT_EQ(GlobalDataMgr::ServerTimeStamp(), 1'002'000);

  // Eight pings and one answer leave seven, which is one too many.
  script.Run("channel:SetHeartBeatArgs(1, 6)");
  StepFrames(3, 1);
  EXPECT_EQ(GlobalDataMgr::ServerTimeStamp(), 1'000'000);
  EXPECT_EQ(script.Eval<int>("lost"), 3);
}

TEST_F(Scripted, EncryptsTextsUnderAKeyOfItsOwn) {
  // From: openssl enc -aes-128-ecb -K 30313233343536373839616263646566
  script.Set("raw", Hex("674c7ef38e78cabd9cec9c125823a639"));
  script.Run(R"(
    local aes, key = Native.EncryptAES, "0123456789abcdef"
    assert(aes.AESEncrypt("hello", key) == "Z0x+8454yr2c7JwSWCOmOQ==")
    assert(aes.AESDecrypt("Z0x+8454yr2c7JwSWCOmOQ==", key) == "hello" and aes.AESDecrypt(raw, key) == "hello")
    assert(aes.AESEncrypt("", key) == nil and aes.AESDecrypt(nil, key) == nil)
    assert(not pcall(aes.AESEncrypt, "hello", "short")))");
}

}  // namespace
}  // namespace tarvex::testing
