#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "network/client/net_client.h"
#include "network/msg_security_utils.h"
#include "platform/core/text.h"
#include "platform/scene/component.h"

namespace tarvex::network {

class IHeartBeatHelper;

// One connection to one server, registered in NetworkEntry under its scene object's name. It makes its transport and
// its helpers, drives them once a frame, and raises what they report. It never reconnects by itself.
//
// Main thread only. A handler may send, shut down, start up again or destroy the channel.
class NetChannel final : public Component {
 public:
  using Events = NetDelegates::ChannelDelegates;

  static void Describe(TypeRegistry& types);
  NetChannel();
  ~NetChannel() override;

  // Makes a new client in place of any earlier one. Throws when a helper cannot be made.
  void Setup();
  // Connects, after shutting down if it was started. While an attempt is under way, and for the rest of the 5 s after
  // one that failed, it starts no other. Throws before Setup and when the host is unknown.
  void StartUp(const Any& connection_user_data = {});
  // The attempt alone, without the flag and the events of StartUp.
  void ConnectServer(const Any& connect_times = {});

  void ShutDown(bool shut_down_by_user, bool destroy_self);
  void ShutDown(bool destroy_self = false) { ShutDown(false, destroy_self); }
  void ShutDownInternal(bool shut_down_by_user = false);
  void TestCloseSocket() { ShutDownInternal(true); }
  void CloseSocket();

  // Both queue a packet for this frame's or the next frame's write. A failure comes as OnNetworkChannelError.
  void SendBytes(int message_id, std::optional<Bytes> bytes, Any custom_data = {}, std::string_view msg_name = {});
  void Send(int message_id, Any message, Any custom_data = {});
  // Sends what the capture library hands back. Any thread may call.
  void OnSuccessCallBack(int op_code, std::optional<Bytes> data);

  void SetHeartBeatArgs(int heart_interval, int lose_heart_beat_num);
  bool GetSocketStatue() const;
  void ResetClientConnectState(bool state);
  // Calls after so many game seconds, in place of an earlier request.
  void DelayAndDo(float seconds, Action callback);
  void OnNetClientReconnectStateChange(INetClient* client, bool state);

  // A number or a host name. The setters refuse, with a warning, while the channel is started.
  const std::string& IP() const { return m_IPAddress; }
  void SetIP(std::string address);
  int Port() const { return m_Port; }
  void SetPort(int port);
  // "address:port"
  std::string Target() const;

  // From StartUp to the next shut-down, and from the connection's report to then. An error clears neither.
  bool IsStartUp = false;
  bool IsConnected = false;
  // While set, nothing is sent or delivered.
  bool IsKick = false;
  bool CurNetReachable = false;
  bool isAppPause = false;
  bool isAppOnFocus = true;

  Events::NetworkChannelConnectedHandler OnNetworkChannelConnected;
  Events::NetworkChannelReconnectedHandler OnNetworkChannelReconnected;
  Events::NetworkChannelClosedHandler OnNetworkChannelClosed;
  Events::NetworkChannelErrorHandler OnNetworkChannelError;
  Events::NetworkChannelReceivePacketHandler OnNetworkChannelReceivePacket;
  Events::NetworkChannelStateChangePacketHandler OnNetReachableStateChanged;
  Events::NetworkChannelReconnectStateChangeHandler OnNetworkChannelReconnectStateChanged;
  // Focus is back while the channel is started but not connected; the argument says whether a network is there.
  Events::OnApplicationBack2FrontHandler OnApplicationBack2FrontChanged;
  Events::NetworkChannelStartUpHandler OnNetworkChannelStartUp;
  Events::NetworkChannelShutDownHandler OnNetworkChannelShutDown;

 private:
  struct PacketHelpers;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnPause(bool paused) override { isAppPause = paused; }
  void OnFocus(bool focused) override;
  void OnDestroy() override;

  INetClient& Client() const;
  void ReplaceClient(std::shared_ptr<INetClient> client);
  void Subscribe(INetClient& client);
  void CreateHelpers();
  template <class T>
  std::shared_ptr<T> GetFromHelperPool(const std::string& class_name);
  void ExpireConnectWindow();
  bool IsAttemptUnderWay() const;
  Routine CheckReachability();

  void OnClientConnected(INetClient& client, const Any& data);
  void OnClientClosed(INetClient& client);
  void OnClientError(INetClient& client, NetworkErrorCode type, int code, const std::string& text);
  void OnClientPacket(INetClient& client, const PacketPtr& packet);

  AddressFamilyType m_addressFamily = AddressFamilyType::IPv4;
  std::string m_IPAddress = "127.0.0.1";
  int m_Port = 8080;
  ClientTypeEnum m_ClientType = ClientTypeEnum::TCP;
  bool m_AutoSetup = false;
  bool m_AutoResendFailedPacket = false;
  // The longest packet that a header may announce, and the most bytes that a received body may expand to.
  int m_MaxFrameLength = kDefaultMaxPacketLength;
  int m_MaxExpandedLength = kDefaultMaxExpandedLength;
  std::string m_PacketHeaderHelperTypeKey = "Tarvex.Managers.NetworkV2.Helpers.DefaultPacketHeaderHelper";
  std::string m_PacketBodyHelperTypeKey = "Tarvex.Managers.NetworkV2.Helpers.DefaultPacketBodyHelper";
  std::string m_PacketSerializerHelperTypeKey = "Tarvex.Managers.NetworkV2.Helpers.DefaultPacketSerializerHelper";
  // An interface, so Setup fails until the scene names a class or leaves the key empty.
  std::string m_HeartBeatHelperTypeKey = "Tarvex.Managers.NetworkV2.Helpers.IHeartBeatHelper";
  // Only stored.
  std::string m_ReconnectHelperTypeKey = "Tarvex.Managers.NetworkV2.Helpers.IReconnectHelper";

  TextMap<Any> m_HelperPool;
  std::shared_ptr<PacketHelpers> m_PacketHelpers;
  std::shared_ptr<IHeartBeatHelper> m_HeartBeatHelper;
  // The lock is for the capture library's thread; the main thread takes it only to replace the client.
  std::mutex m_ClientMutex;
  std::shared_ptr<INetClient> m_netClient;

  // In real time.
  std::optional<double> m_ConnectWindowEnd;
  double m_lastUpdateTm = 0;
  bool m_AttemptPending = false;
  RoutineHandle m_ReachabilityCheck;
  RoutineHandle m_DelayedAction;
  // Set in protocol-capture mode.
  MsgSecurityUtils::SuccessCallback m_CaptureCallback;
};

}  // namespace tarvex::network
