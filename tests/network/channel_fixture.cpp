#include "channel_fixture.h"

#include <fmt/core.h>

#include <future>

#include "network/protocol/deserialize_diverter.h"
#include "network/register_types.h"
#include "platform/io/crypto.h"
#include "platform/reflection/serializer.h"
#include "platform/scene/scene_object.h"

namespace tarvex::testing {

using namespace network;

Bytes Hex(std::string_view text) { return FromHex(ReplaceAll(text, " ", "")).value(); }

RawPeer::RawPeer(const char* address)
    : m_Listener({IpAddress::Parse(address).value(), 0}, 8,
                 [this](std::unique_ptr<TcpSocket> socket) { Adopt(std::move(socket)); }) {}

void RawPeer::Adopt(std::unique_ptr<TcpSocket> socket) {
  const std::lock_guard lock(m_Mutex);
  Connection& connection = m_Connections.emplace_back();
  connection.socket = std::move(socket);
  const std::span<std::uint8_t> buffer = connection.buffer;
  connection.socket->Receive(buffer, [this, buffer](std::error_code, std::size_t count) {
    const std::lock_guard received(m_Mutex);
    m_Received.insert(m_Received.end(), buffer.data(), buffer.data() + count);
    return buffer;
  });
}

int RawPeer::Connections() const {
  const std::lock_guard lock(m_Mutex);
  return static_cast<int>(m_Connections.size());
}

Bytes RawPeer::Take(std::size_t count) {
  EXPECT_TRUE(RunUntil([&] {
    const std::lock_guard lock(m_Mutex);
    return m_Received.size() >= count;
  }));
  const std::lock_guard lock(m_Mutex);
  return std::exchange(m_Received, {});
}

RawPeer::Connection& RawPeer::Latest() {
  if (Connections() == 0 && !RunUntil([this] { return Connections() > 0; })) throw Error("Nobody has connected.");
  const std::lock_guard lock(m_Mutex);
  return m_Connections.back();
}

void RawPeer::Write(ByteView bytes) {
  const auto written = std::make_shared<std::promise<void>>();
  std::future<void> done = written->get_future();
  Latest().socket->Send(bytes, [written](std::error_code) { written->set_value(); });
  done.wait();
}

void RawPeer::Hangup() { Latest().socket = nullptr; }

ChannelTest::ChannelTest() { TypeRegistry::Instance().Include(&RegisterTypes); }

Ref<NetChannel> ChannelTest::MakeChannel(int port, std::string_view fields) {
  const auto channel = New<NetChannel>();
  LoadFields(Json::Parse(R"({
    "autoSetup": true,
    "m_PacketHeaderHelperTypeKey": "Tarvex.Framework.Network.Helpers.XPacketDeserializerHelper",
    "m_PacketBodyHelperTypeKey": "Tarvex.Framework.Network.Helpers.XPacketDeserializerHelper",
    "m_PacketSerializerHelperTypeKey": "Tarvex.Framework.Network.Helpers.XPacketSerializerHelper",
    "m_HeartBeatHelperTypeKey": "Tarvex.Framework.Network.Helpers.XMainChannelHeartBeatHelper"})"),
             channel);
  LoadFields(Json::Parse(fields), channel);
  channel->SetPort(port);
  const auto object = SceneObject::Create("Main");
  object->AddComponent<DeserializeDiverterMessageId>()->deserializeMsgIds = {{9999, 9999}};
  object->Attach(channel);

  channel->OnNetworkChannelStartUp.Add([this](NetChannel&) { events.push_back("start-up"); });
  channel->OnNetworkChannelShutDown.Add([this](NetChannel&, bool) { events.push_back("shut-down"); });
  channel->OnNetworkChannelConnected.Add([this](NetChannel&, const Any&) { events.push_back("connected"); });
  channel->OnNetworkChannelClosed.Add([this](NetChannel&) { events.push_back("closed"); });
  channel->OnNetworkChannelError.Add([this](NetChannel&, NetworkErrorCode type, int code, const std::string& text) {
    events.push_back(fmt::format("{} {} {}", EnumName(type), code, text));
  });
  channel->OnNetworkChannelReceivePacket.Add([this](NetChannel&, const PacketPtr& packet) {
    EXPECT_TRUE(MainThread::IsCurrent());
    events.push_back(fmt::format("packet {}", packet->Id));
    packets.push_back(packet);
  });
  return channel;
}

Ref<NetChannel> ChannelTest::Connect(int port, std::string_view fields) {
  const Ref<NetChannel> channel = MakeChannel(port, fields);
  channel->StartUp();
  EXPECT_TRUE(RunUntil([&] { return channel->IsConnected; }));
  events.clear();
  return channel;
}

}  // namespace tarvex::testing
