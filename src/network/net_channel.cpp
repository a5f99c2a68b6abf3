#include "network/net_channel.h"

#include "network/client/tcp_socket_client.h"
#include "network/heart_beat.h"
#include "network/network_entry.h"
#include "network/protocol/deserialize_diverter.h"
#include "network/protocol/packet_helpers.h"
#include "platform/assets/built_in_resources.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/device/device.h"
#include "platform/io/file.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/scene_object.h"

namespace tarvex::network {
namespace {

constexpr double kConnectWindowSeconds = 5;
// The key exchange, which cannot be encrypted yet.
constexpr int kPlainCaptureOpCode = 10101;

std::shared_ptr<INetClient> CreateClient(ClientTypeEnum type) {
  switch (type) {
    case ClientTypeEnum::UDP: return std::make_shared<UDPSocketClient>();
    case ClientTypeEnum::KCP: return std::make_shared<KCPSocketClient>();
    case ClientTypeEnum::WebSocket: return std::make_shared<WebSocketClient>();
    default: return std::make_shared<TCPSocketClient>();
  }
}

IpAddress Resolve(const std::string& host) {
  const std::optional<IpAddress> numeric = IpAddress::Parse(host);
  return numeric ? *numeric : ResolveHost(host).front();
}

bool IsCaptureSwitchedOn() {
  return FileExists(Application::Settings().persistentDataPath / "isCatchProto.txt") ||
         BuiltInResources::LoadText("isCatchProto") == "1";
}

}  // namespace

// What the client calls. It is the client's to keep, because the connection's thread must not touch the component.
struct NetChannel::PacketHelpers {
  static void HandTo(INetClient& client, const std::shared_ptr<PacketHelpers>& self) {
    client.deserializeHeaderHandler = [self](MemoryStream& source, Any& error_data) {
      return self->header ? self->header->DeserializeHeader(source, error_data) : nullptr;
    };
    client.deserializePacketHandler = [self](HeaderPtr read, MemoryStream& source, Any& error_data) {
      return self->body ? self->ReadPacket(std::move(read), source, error_data) : nullptr;
    };
    client.serializePacketHandler = [self](IPacket& packet, Stream& destination) {
      return self->writer && self->writer->SerializePacketHandler(packet, destination);
    };
    client.serializeContentHandler = [self](IPacket& packet, Stream& destination) {
      return self->writer && self->writer->SerializeContentHandler(packet, destination);
    };
  }

  PacketPtr ReadPacket(HeaderPtr read, MemoryStream& source, Any& error_data) const {
    PacketPtr packet = body->DeserializePacketCore(*read, source, error_data);
    Require(packet, "the body helper's empty packet").header = std::move(read);
    if (decodesContent && !decodesContent(*packet)) return packet;
    packet = body->DeserializePacketContent(std::move(packet), error_data);
    Require(packet, "the body helper's empty packet").rawData.reset();
    return packet;
  }

  std::shared_ptr<IPacketHeaderHelper> header;
  std::shared_ptr<IPacketBodyHelper> body;
  std::shared_ptr<IPacketSerializedHelper> writer;
  DeserializeDiverterBase::Filter decodesContent;
  // Of this client's connections, whose thread alone takes from it.
  std::shared_ptr<PacketPool> packets = std::make_shared<PacketPool>();
};

NetChannel::NetChannel() = default;
NetChannel::~NetChannel() = default;

void NetChannel::OnCreate() {
  NetworkEntry::RegisterChannel(*this);
  CurNetReachable = Device::IsReachable();
  if (m_AutoSetup) Setup();
}

void NetChannel::OnStart() {
  const bool captures = IsCaptureSwitchedOn();
  EngineLog::Info(Format("IsCatchProto Switcher: {0}", captures));
  if (!captures) return;
  m_CaptureCallback = [this](int op_code, std::optional<Bytes> data) { OnSuccessCallBack(op_code, std::move(data)); };
  MsgSecurityUtils::SetSuccessCallBack(m_CaptureCallback);
}

void NetChannel::OnUpdate() {
  if (IsKick) return;
  const double now = Clock::RealTime();
  // Held here, because a handler may replace them.
  const std::shared_ptr<INetClient> client = m_netClient;
  const std::shared_ptr<IHeartBeatHelper> heart_beat = m_HeartBeatHelper;
  if (client) client->Update();
  const auto elapsed = static_cast<float>(now - std::exchange(m_lastUpdateTm, now));
  if (heart_beat) heart_beat->Update(*this, client.get(), elapsed);
}

void NetChannel::OnFocus(bool focused) {
  isAppOnFocus = focused;
  const bool served = IsConnected && m_netClient && m_netClient->IsAvailable();
  if (IsStartUp && focused && !isAppPause && !served) OnApplicationBack2FrontChanged(*this, Device::IsReachable());
}

void NetChannel::OnDestroy() {
  if (m_CaptureCallback) MsgSecurityUtils::ClearSuccessCallBack(m_CaptureCallback);
  ReplaceClient(nullptr);
}

INetClient& NetChannel::Client() const {
  if (!m_netClient) throw MissingReferenceError("The channel is not set up.");
  return *m_netClient;
}

void NetChannel::ReplaceClient(std::shared_ptr<INetClient> client) {
  // The other transports have nothing to close, and throw when asked.
  if (auto* old = dynamic_cast<TCPSocketClient*>(m_netClient.get())) old->Close();
  IsConnected = false;
  m_AttemptPending = false;
  const std::lock_guard lock(m_ClientMutex);
  m_netClient = std::move(client);
}

void NetChannel::Setup() {
  EngineLog::Info("SetUp NetChannel");
  const std::shared_ptr<INetClient> client = CreateClient(m_ClientType);
  client->AutoResendFailedPacket = m_AutoResendFailedPacket;
  client->MaxPacketLength = m_MaxFrameLength;
  client->addressFamily = m_addressFamily;
  Subscribe(*client);
  m_PacketHelpers = std::make_shared<PacketHelpers>();
  PacketHelpers::HandTo(*client, m_PacketHelpers);
  ReplaceClient(client);
  CreateHelpers();
  client->PacketHeaderLength = Require(m_PacketHelpers->header, "an absent packet header helper").PackageHeaderLength();
}

void NetChannel::Subscribe(INetClient& client) {
  client.OnNetClientError.Add(Bind(this, &NetChannel::OnClientError));
  client.OnNetClientConnected.Add(Bind(this, &NetChannel::OnClientConnected));
  client.OnNetClientClosed.Add(Bind(this, &NetChannel::OnClientClosed));
  client.OnNetClientReceivePacket.Add(Bind(this, &NetChannel::OnClientPacket));
  client.OnNetReachableStateChange.Add([this](INetClient&, bool state) { OnNetReachableStateChanged(*this, state); });
  client.OnNetClientReconnectStateChange.Add(
      [this](INetClient& from, bool state) { OnNetClientReconnectStateChange(&from, state); });
}

void NetChannel::CreateHelpers() {
  PacketHelpers& helpers = *m_PacketHelpers;
  helpers.header = GetFromHelperPool<IPacketHeaderHelper>(m_PacketHeaderHelperTypeKey);
  if (helpers.header) helpers.header->Headers = helpers.packets;
  helpers.body = GetFromHelperPool<IPacketBodyHelper>(m_PacketBodyHelperTypeKey);
  if (helpers.body) {
    helpers.body->MaxExpandedLength = m_MaxExpandedLength;
    helpers.body->Packets = helpers.packets;
  }
  helpers.writer = GetFromHelperPool<IPacketSerializedHelper>(m_PacketSerializerHelperTypeKey);
  if (const auto diverter = GetSceneObject().GetComponent<DeserializeDiverterBase>()) {
    helpers.decodesContent = diverter->CreateFilter();
  }
  m_HeartBeatHelper = GetFromHelperPool<IHeartBeatHelper>(m_HeartBeatHelperTypeKey);
  if (m_HeartBeatHelper) m_HeartBeatHelper->Init(*this);
}

// An empty key asks for no helper.
template <class T>
std::shared_ptr<T> NetChannel::GetFromHelperPool(const std::string& class_name) {
  using Helper = std::shared_ptr<T>;
  if (class_name.empty()) return nullptr;
  const auto pooled = m_HelperPool.find(class_name);
  if (pooled != m_HelperPool.end() && pooled->second.Is<Helper>()) return pooled->second.As<Helper>();

  if (Trim(class_name).empty()) throw Error("Type name is invalid.");
  const ClassInfo* type = TypeRegistry::Instance().FindClass(class_name);
  // The braces in these two texts are literal.
  if (!type) throw Error("Can not find GetFromHelperPool '{className}'.");
  const Any instance = type->Create();
  if (instance.IsNone()) throw Error("Can not create packetHeader helper instance '{className}'.");
  const Helper helper = instance.As<Helper>();
  m_HelperPool[class_name] = instance;
  return helper;
}

void NetChannel::StartUp(const Any& connection_user_data) {
  Client();
  ExpireConnectWindow();
  IsConnected = false;
  if (IsStartUp && !IsAttemptUnderWay()) ShutDownInternal(false);
  if (IsDestroyed()) return;
  IsStartUp = true;
  ConnectServer(connection_user_data);
  OnNetworkChannelStartUp(*this);
}

void NetChannel::ConnectServer(const Any& connect_times) {
  INetClient& client = Client();
  ExpireConnectWindow();
  if (client.IsConnectingServer) return;
  // Before the flag is set, so that an unknown host does not block the next attempt.
  const IpAddress address = Resolve(m_IPAddress);
  client.IsConnectingServer = true;
  client.Connect(address, m_Port, connect_times);
  m_AttemptPending = true;
  m_ConnectWindowEnd = Clock::RealTime() + kConnectWindowSeconds;
}

void NetChannel::ExpireConnectWindow() {
  if (!m_ConnectWindowEnd || Clock::RealTime() < *m_ConnectWindowEnd) return;
  m_ConnectWindowEnd.reset();
  if (m_netClient) m_netClient->IsConnectingServer = false;
}

bool NetChannel::IsAttemptUnderWay() const {
  return m_AttemptPending && m_netClient && m_netClient->IsConnectingServer;
}

void NetChannel::ResetClientConnectState(bool state) {
  ExpireConnectWindow();
  if (m_netClient) m_netClient->IsConnectingServer = state;
}

void NetChannel::ShutDown(bool shut_down_by_user, bool destroy_self) {
  ShutDownInternal(shut_down_by_user);
  if (destroy_self && !IsDestroyed()) GetSceneObject().Destroy();
}

void NetChannel::ShutDownInternal(bool shut_down_by_user) {
  IsStartUp = false;
  IsConnected = false;
  // An attempt that was called off has not failed, so the next one need not wait.
  if (IsAttemptUnderWay()) m_netClient->IsConnectingServer = false;
  m_AttemptPending = false;
  if (m_netClient) m_netClient->Close();
  OnNetworkChannelShutDown(*this, shut_down_by_user);
}

void NetChannel::CloseSocket() {
  if (m_netClient) m_netClient->ClearCachedNetStreamData();
  ShutDown(false, false);
}

void NetChannel::SendBytes(int message_id, std::optional<Bytes> bytes, Any custom_data, std::string_view msg_name) {
  if (m_CaptureCallback) return MsgSecurityUtils::Instance().SendMsg(message_id, std::move(bytes), msg_name);
  Client().Send(std::make_shared<BasicPacket>(message_id, std::move(bytes), std::move(custom_data)));
}

void NetChannel::Send(int message_id, Any message, Any custom_data) {
  const auto packet = std::make_shared<BasicPacket>(message_id, std::nullopt, std::move(custom_data));
  packet->message = std::move(message);
  Client().Send(packet);
}

void NetChannel::OnSuccessCallBack(int op_code, std::optional<Bytes> data) {
  const std::lock_guard lock(m_ClientMutex);
  Client().Send(std::make_shared<BasicPacket>(op_code, std::move(data), op_code != kPlainCaptureOpCode));
}

void NetChannel::SetHeartBeatArgs(int heart_interval, int lose_heart_beat_num) {
  if (m_HeartBeatHelper) m_HeartBeatHelper->SetHeartBeatArgs(heart_interval, lose_heart_beat_num);
}

bool NetChannel::GetSocketStatue() const {
  const auto* client = dynamic_cast<const TCPSocketClient*>(m_netClient.get());
  return client && client->IsAvailable() && client->IsSocketConnected();
}

void NetChannel::DelayAndDo(float seconds, Action callback) {
  m_DelayedAction.Stop();
  if (callback) m_DelayedAction = CallAfter(seconds, std::move(callback));
}

void NetChannel::SetIP(std::string address) {
  if (IsStartUp) return EngineLog::Warning("can't set ip address when channel was startup");
  m_IPAddress = std::move(address);
}

void NetChannel::SetPort(int port) {
  if (IsStartUp) return EngineLog::Warning("can't set ip port when channel was startup");
  m_Port = port;
}

std::string NetChannel::Target() const { return Format("{0}:{1}", m_IPAddress, m_Port); }

void NetChannel::OnClientConnected(INetClient& client, const Any& data) {
  IsConnected = true;
  client.IsConnectingServer = false;
  m_AttemptPending = false;
  m_ConnectWindowEnd.reset();
  if (m_PacketHelpers->writer) m_PacketHelpers->writer->ResetOnConnected(*this, client, data);
  if (m_HeartBeatHelper) m_HeartBeatHelper->ResetHeartBeat(false);
  OnNetworkChannelConnected(*this, data);
}

void NetChannel::OnClientClosed(INetClient& client) {
  if (!client.IsAvailable()) ShutDown(false, false);
  OnNetworkChannelClosed(*this);
}

void NetChannel::OnClientError(INetClient&, NetworkErrorCode type, int code, const std::string& text) {
  using enum NetworkErrorCode;
  if (type == AddressFamilyError || type == SocketError || type == ConnectError) m_AttemptPending = false;
  OnNetworkChannelError(*this, type, code, text);
  if (IsDoomed() || !IsActiveAndEnabled() || m_ReachabilityCheck.IsRunning()) return;
  m_ReachabilityCheck = StartRoutine(CheckReachability());
}

void NetChannel::OnClientPacket(INetClient&, const PacketPtr& packet) {
  if (m_HeartBeatHelper) m_HeartBeatHelper->ResetHeartBeat(true);
  OnNetworkChannelReceivePacket(*this, packet);
}

void NetChannel::OnNetClientReconnectStateChange(INetClient*, bool state) {
  OnNetworkChannelReconnectStateChanged(*this, state);
}

// Looks at least twice: the system may notice a lost network only after the socket has.
Routine NetChannel::CheckReachability() {
  for (bool first = true;; first = false) {
    const bool reachable = Device::IsReachable();
    const bool was_reachable = std::exchange(CurNetReachable, reachable);
    if (reachable && !was_reachable) OnNetReachableStateChanged(*this, true);
    if (reachable && !first) co_return;
    co_await Seconds(1);
  }
}

}  // namespace tarvex::network
