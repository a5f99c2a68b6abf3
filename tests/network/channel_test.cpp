#include <netinet/in.h>
#include <unistd.h>

#include <thread>

#include "channel_fixture.h"
#include "network/encrypt_aes.h"
#include "network/heart_beat.h"
#include "network/net_example.h"
#include "network/network_entry.h"
#include "platform/core/application.h"
#include "platform/device/device.h"
#include "platform/scene/scene_object.h"
#include "script_host/session/global_data_mgr.h"
#include "serve/game_server.h"

namespace tarvex::testing {
namespace {

using namespace network;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::ThrowsMessage;
using Channel = ChannelTest;

int ClosedPort() { return RawPeer().Port(); }

// The peer sends packets 1, 2 and 3 in one write, and the channel reads them all but hands out none until it is let go.
bool ReadThreePacketsHeldBack(NetChannel& channel, RawPeer& peer) {
  channel.IsKick = true;
  host::GlobalDataMgr::MsgIndex = 0;
  peer.Write(Hex("00000000 0001 0001 00000000   00000000 0002 0002 00000000   00000000 0003 0003 00000000"));
  return RunUntil([] { return host::GlobalDataMgr::MsgIndex == 3; });
}

TEST_F(Channel, ARefusedPacketCostsNothingElseAndAReconnectGoesOnCounting) {
  RawPeer peer;
  const auto channel = Connect(peer.Port());
  channel->SendBytes(1, Hex("aa"));
  channel->SendBytes(2, Hex("bb"), true);
  channel->SendBytes(3, Hex("cc"));
  EXPECT_EQ(peer.Take(18), Hex("0007 0000 0001 0000 aa   0007 0001 0003 0000 cc"));
  channel->SendBytes(4, Bytes());
  EXPECT_EQ(peer.Take(8), Hex("0006 0002 0004 0000"));
  EXPECT_THAT(events, ElementsAre("SerializeError 0 Serialized packet failure."));

  events.clear();
  channel->OnNetworkChannelError.Add([](NetChannel& self, auto, int, const std::string&) { self.StartUp(); });
  peer.Hangup();
  ASSERT_TRUE(WaitForEvents(4));
  EXPECT_THAT(events, ElementsAre("ReceiveError 0 Recv0Byte", "shut-down", "start-up", "connected"));
  channel->SendBytes(5, Bytes());
  EXPECT_EQ(peer.Take(8), Hex("0006 0003 0005 0000"));
  EXPECT_EQ(peer.Connections(), 2);
}

TEST_F(Channel, WhatAPacketHandlerEndsDeliversNothingMore) {
  const Callback<void(NetChannel&)> endings[] = {
      [](NetChannel& self) { self.GetSceneObject().DestroyImmediate(); },
      [](NetChannel& self) { self.ShutDown(true); },
      [](NetChannel& self) { self.CloseSocket(); },
      [](NetChannel& self) { self.Setup(); },
  };
  for (const auto& end : endings) {
    RawPeer peer;
    const auto channel = Connect(peer.Port());
    channel->OnNetworkChannelReceivePacket.Add([&](NetChannel& self, const PacketPtr&) { end(self); });
    ASSERT_TRUE(ReadThreePacketsHeldBack(*channel, peer));
    packets.clear();
    channel->IsKick = false;
    // The index is stored as each packet is read, before the packets of one read join the queue together.
    ASSERT_TRUE(RunUntil([&] { return !packets.empty(); }));
    StepFrames(3);
    EXPECT_EQ(packets.size(), 1u);
  }
  EXPECT_THAT(log.Errors(), ElementsAre());
}

// An error that leaves a handler is logged, and the packets of that frame after the handler's own come in the next.
TEST_F(Channel, APacketHandlersErrorLosesNoOtherPacket) {
  RawPeer peer;
  const auto channel = Connect(peer.Port());
  channel->OnNetworkChannelReceivePacket.Add([](NetChannel&, const PacketPtr& packet) {
    if (packet->Id == 1) throw Error("The handler failed.");
  });
  ASSERT_TRUE(ReadThreePacketsHeldBack(*channel, peer));
  channel->IsKick = false;
  ASSERT_TRUE(RunUntil([&] { return packets.size() == 3; }));
  EXPECT_EQ(packets[2]->Id, 3);
  EXPECT_EQ(log.Count("The handler failed."), 1);
}

// A handler that ends the connection and then fails leaves the emptied queue empty: nothing of that read comes on the
// next connection.
TEST_F(Channel, AHandlerThatReconnectsAndFailsDeliversNothingOfTheOldConnection) {
  RawPeer peer;
  const auto channel = Connect(peer.Port());
  channel->OnNetworkChannelReceivePacket.Add([&](NetChannel& self, const PacketPtr&) {
    if (peer.Connections() > 1) return;
    self.StartUp();
    throw Error("The handler failed.");
  });
  ASSERT_TRUE(ReadThreePacketsHeldBack(*channel, peer));
  packets.clear();
  channel->IsKick = false;
  ASSERT_TRUE(RunUntil([&] { return channel->IsConnected && peer.Connections() == 2; }));
  StepFrames(3);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0]->Id, 1);
  EXPECT_EQ(log.Count("The handler failed."), 1);
}

TEST_F(Channel, ALargeBatchSurvivesPartialWritesAndALastWordBeatsTheShutDown) {
  RawPeer peer;
  const auto channel = Connect(peer.Port());
  constexpr std::size_t kCount = 300;
  for (std::size_t i = 0; i < kCount; ++i) {
    channel->SendBytes(1, Bytes(59992, static_cast<std::uint8_t>(i)));
    if (i % 100 == 0) StepFrames();
  }
  const Bytes sent = peer.Take(kCount * 60000);
  for (std::size_t i = 0; i < kCount; ++i) ASSERT_EQ(sent.at(i * 60000 + 59999), i % 256);

  const auto other = Connect(peer.Port());
  other->SendBytes(9, Bytes());
  StepFrames();
  other->ShutDown();
  EXPECT_EQ(peer.Take(8), Hex("0006 0000 0009 0000"));
}

TEST_F(Channel, AResetByThePeerIsReported) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t length = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  ASSERT_EQ(bind(listener, raw, length) + listen(listener, 1) + getsockname(listener, raw, &length), 0);
  const auto channel = Connect(ntohs(address.sin_port));
  // Closing a listener resets the connections that it has not accepted.
  close(listener);

  ASSERT_TRUE(WaitForEvents(1));
  EXPECT_FALSE(channel->GetSocketStatue());
  channel->SendBytes(1, Bytes());
  StepFrames();
  EXPECT_THAT(events, ElementsAre(StartsWith("ReceiveError " + std::to_string(ECONNRESET)),
                                  "SendError 0 Socket is not active."));
}

TEST_F(Channel, AnErrorHandlerThatCausesTheNextErrorDoesNotHangTheFrame) {
  const auto channel = MakeChannel(0);
  channel->OnNetworkChannelError.Add(
      [](NetChannel& self, auto, int, const std::string&) { self.SendBytes(1, Bytes()); });
  channel->SendBytes(1, Bytes());
  StepFrames(2);
  EXPECT_THAT(events, ElementsAre("SendError 0 You must connect first.", "SendError 0 You must connect first."));
}

TEST_F(Channel, APendingAttemptIsLeftAloneAndOneThatWasCalledOffBlocksNothing) {
  RawPeer peer;
  const auto channel = MakeChannel(peer.Port(), R"({"m_IPAddress": "localhost"})");
  if (ResolveHost("localhost").front().family != IpFamily::V4) channel->SetIP("127.0.0.1");
  Any user_data;
  channel->OnNetworkChannelConnected.Add([&](NetChannel&, const Any& data) { user_data = data; });
  channel->StartUp("called off");
  channel->ShutDown();
  channel->StartUp("first");
  channel->StartUp("second");
  ASSERT_TRUE(WaitForEvents(5));
  EXPECT_THAT(events, ElementsAre("start-up", "shut-down", "start-up", "start-up", "connected"));
  EXPECT_EQ(user_data, Any("first"));
  EXPECT_TRUE(channel->GetSocketStatue());

  channel->SetPort(1);
  EXPECT_EQ(channel->Port(), peer.Port());
  EXPECT_THAT(log.Warnings(), ElementsAre("can't set ip port when channel was startup"));
}

TEST_F(Channel, AFailedAttemptBlocksTheNextForFiveSecondsOfRealTime) {
  const auto channel = MakeChannel(ClosedPort());
  channel->StartUp();
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_THAT(events[1], StartsWith("ConnectError " + std::to_string(ECONNREFUSED)));

  RawPeer peer;
  channel->ShutDown();
  channel->SetPort(peer.Port());
  channel->DelayAndDo(1, [] {});
  Clock::SetTimeScale(0);
  StepSeconds(4.9);
  channel->StartUp("too early");
  StepSeconds(0.2);
  Any user_data;
  channel->OnNetworkChannelConnected.Add([&](NetChannel&, const Any& data) { user_data = data; });
  channel->StartUp("in time");
  ASSERT_TRUE(RunUntil([&] { return channel->IsConnected && peer.Connections() > 0; }));
  EXPECT_EQ(user_data, Any("in time"));
  EXPECT_EQ(peer.Connections(), 1);
}

TEST_F(Channel, AnUnknownHostDoesNotBlockTheNextAttempt) {
  RawPeer peer;
  // The resolver refuses a name with an empty label without asking a server.
  const auto channel = MakeChannel(peer.Port(), R"({"m_IPAddress": "no..host"})");
  EXPECT_THROW(channel->StartUp(), SocketError);
  channel->ShutDown();
  channel->SetIP("127.0.0.1");
  channel->StartUp();
  EXPECT_TRUE(RunUntil([&] { return channel->IsConnected; }));
}

TEST_F(Channel, ConnectsOverIpv6) {
  if (std::ranges::count(InterfaceAddresses(), IpAddress::Parse("::1")) == 0) GTEST_SKIP() << "No IPv6 loopback here.";
  RawPeer peer("::1");
  Connect(peer.Port(), R"({"m_IPAddress": "::1"})")->SendBytes(1, Bytes());
  EXPECT_EQ(peer.Take(8).size(), 8u);
}

TEST_F(Channel, ADelayedActionReplacesTheOneBeforeAndMayScheduleTheNext) {
  const auto channel = MakeChannel(0);
  channel->DelayAndDo(1, [&] { events.push_back("replaced"); });
  channel->DelayAndDo(1, [&] { channel->DelayAndDo(1, [&] { events.push_back("chained"); }); });
  StepSeconds(2.2);
  EXPECT_THAT(events, ElementsAre("chained"));
}

TEST_F(Channel, TheRegistryKeepsOneChannelForAName) {
  const auto first = MakeChannel(0, R"({"autoSetup": false})");
  NetworkEntry::RegisterChannel(*first);
  StepFrames();
  EXPECT_TRUE(first);

  const auto second = MakeChannel(0);
  StepFrames();
  EXPECT_FALSE(first);
  EXPECT_EQ(NetworkEntry::GetChannel("Main"), second);

  second->GetSceneObject().DestroyImmediate();
  EXPECT_FALSE(OstNetwork::HasNetworkChannel("Main"));
  OstNetwork::StartUp("Main");
  const auto third = MakeChannel(0);
  EXPECT_EQ(NetworkEntry::GetChannel("Main"), third);
  EXPECT_THAT(log.Errors(), ElementsAre());
}

TEST_F(Channel, SetupAndPlaceholderTransportsFailClearly) {
  EXPECT_THAT([] { SceneObject::Create("Default")->AddComponent<NetChannel>()->Setup(); },
              ThrowsMessage<Error>(HasSubstr("IHeartBeatHelper")));
  EXPECT_THAT([&] { MakeChannel(0, R"({"autoSetup": false, "m_PacketBodyHelperTypeKey": "Nope"})")->Setup(); },
              ThrowsMessage<Error>("Can not find GetFromHelperPool '{className}'."));
  EXPECT_THROW(MakeChannel(0, R"({"autoSetup": false, "m_PacketBodyHelperTypeKey": "BasicPacket"})")->Setup(),
               CastError);
  EXPECT_THAT([&] { MakeChannel(0, R"({"clientTypeEnum": "KCP"})")->StartUp(); },
              ThrowsMessage<Error>(HasSubstr("not implemented")));
}

TEST_F(Channel, TellsWhenTheNetworkOrTheFocusIsBack) {
  const auto channel = MakeChannel(ClosedPort());
  channel->OnNetReachableStateChanged.Add([&](NetChannel&, bool) { events.push_back("reachable"); });
  channel->OnApplicationBack2FrontChanged.Add(
      [&](NetChannel&, bool on) { events.push_back(on ? "online" : "offline"); });
  Application::FocusChanged()(true);
  Device::Profile().reachability = NetworkReachability::NotReachable;
  channel->StartUp();
  ASSERT_TRUE(WaitForEvents(2));
  events.clear();
  StepSeconds(3);
  Application::FocusChanged()(true);
  Device::Profile().reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  StepSeconds(3);
  EXPECT_THAT(events, ElementsAre("offline", "reachable"));
}

TEST_F(Channel, AHeartbeatThatCannotBeSentShutsTheChannelDown) {
  struct Failing : DefaultChannelHeartBeatHelper {
    bool SendHeartBeat(NetChannel&, INetClient&) override { return false; }
  } heart_beat;
  struct Available : PlaceholderClient {
    bool IsAvailable() const override { return true; }
  } client;
  const auto channel = MakeChannel(0);
  heart_beat.onMissHeartBeat.Add([&](int count) { events.push_back(std::to_string(count)); });
  for (int i = 0; i < 2; ++i) heart_beat.Update(*channel, &client, 5);
  heart_beat.ResetHeartBeat(true);
  for (int i = 0; i < 4; ++i) heart_beat.Update(*channel, &client, 5);
  EXPECT_THAT(events, ElementsAre("1", "1", "2", "shut-down", "3"));
}

TEST_F(Channel, TheExampleLogsAChannelsTraffic) {
  serve::GameServer server;
  const auto channel = MakeChannel(server.Port());
  SceneObject::Create("Example")->AddComponent<NetExample>()->testChannel = &channel->GetSceneObject();
  StepFrames(2);
  channel->OnNetworkChannelConnected.Add([](NetChannel& self, const Any&) { self.SendBytes(7, Bytes()); });
  channel->StartUp();
  ASSERT_TRUE(WaitForEvents(3));
  EXPECT_EQ(log.Count("[Connected]" + channel->Target()), 1);
  EXPECT_EQ(log.Count("[Receive]" + channel->Target() + "/7"), 1);
}

class Capture : public ChannelTest {
 protected:
  Capture() { WriteTestFile(Application::Settings().persistentDataPath / "isCatchProto.txt", ""); }
};

TEST_F(Capture, MessagesComeBackFromTheLibrarysThreadEncryptedButForTheKeyExchange) {
  struct Forwarder : MsgSecurityUtils::Library {
    void SendSecurityMessage(MsgSecurityUtils::AndroidPluginCallback callback, int, int id, std::string_view name,
                             std::optional<Bytes> buffer) override {
      if (!name.empty()) buffer = ToBytes(name);
      threads.emplace_back([=] { callback.onSuccess({id, buffer}); });
    }
    std::vector<std::jthread> threads;
  };
  MsgSecurityUtils::InstallLibrary(std::make_shared<Forwarder>());
  serve::GameServer server;
  const auto channel = Connect(server.Port());
  channel->SendBytes(10101, ToBytes(EncryptAES::GetDiffieHellmanKey()), true);
  ASSERT_TRUE(WaitForEvents(1));
  EncryptAES::SetKey(AsText(packets.at(0)->rawData.value()));
  channel->SendBytes(5, ToBytes("original"), false, "altered");
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_TRUE(server.Messages().at(1).encrypted);
  EXPECT_EQ(server.Messages().at(1).body, "altered");

  channel->SendBytes(6, Bytes());
  channel->GetSceneObject().DestroyImmediate();
  MsgSecurityUtils::AndroidPluginCallback().onSuccess({7, Bytes()});
  EXPECT_GE(log.Count("onSuccessCallBack Action is null"), 1);
}

TEST_F(Capture, WithoutTheLibraryTheFirstSendThrowsAndLaterOnesLog) {
  const auto channel = MakeChannel(0);
  StepFrames();
  EXPECT_THROW(channel->SendBytes(1, Bytes()), Error);
  channel->SendBytes(1, Bytes());
  StepFrames();
  EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("No application")));
  EXPECT_THAT(events, ElementsAre());
}

}  // namespace
}  // namespace tarvex::testing
