#pragma once

#include "network/client/net_delegates.h"
#include "platform/io/socket.h"

namespace tarvex::network {

// A channel's transport. It knows no framing, and raises its events only from Update. Any thread may Send; all else
// belongs to the main thread, and the settings, helper delegates and subscribers must be in place before Connect.
class INetClient {
 public:
  using Events = NetDelegates::NetClientDelegates;
  using Helpers = NetDelegates::HelperDelegates;

  virtual ~INetClient() = default;

  virtual void Connect(const IpAddress& address, int port, const Any& user_data) = 0;
  // Drops whatever is queued, and raises nothing.
  virtual void Close() = 0;
  virtual void Send(PacketPtr packet) = 0;
  // Once a frame. Its handlers may call any other operation.
  virtual void Update() = 0;
  // Goes inactive and drops whatever is queued, but keeps the socket.
  virtual void ClearCachedNetStreamData() = 0;
  virtual bool IsAvailable() const = 0;

  int PacketHeaderLength = 0;
  // A header that announces a longer packet is refused as a header error, before any of the packet is read.
  int MaxPacketLength = kDefaultMaxPacketLength;
  // While received packets of more bytes than this wait for Update, the socket is not read.
  std::int64_t MaxReceiveQueueBytes = kDefaultMaxExpandedLength;
  bool AutoResendFailedPacket = false;
  AddressFamilyType addressFamily = AddressFamilyType::Unknown;
  // Set and cleared by the channel.
  bool IsConnectingServer = false;

  Events::NetClientConnectedHandler OnNetClientConnected;
  Events::NetClientErrorHandler OnNetClientError;
  Events::NetClientClosedHandler OnNetClientClosed;
  Events::NetClientReceivePacket OnNetClientReceivePacket;
  Events::NetClientReachableStateChange OnNetReachableStateChange;
  Events::NetClientReconnectStateChange OnNetClientReconnectStateChange;

  Helpers::DeserializeHeaderHandler deserializeHeaderHandler;
  Helpers::DeserializePacketHandler deserializePacketHandler;
  Helpers::SerializeHandler serializePacketHandler;
  Helpers::SerializeHandler serializeContentHandler;
};

// A transport that a scene can name but that does not exist: it holds its settings, and every operation throws.
class PlaceholderClient : public INetClient {
 public:
  void Connect(const IpAddress&, int, const Any&) override { Refuse(); }
  void Close() override { Refuse(); }
  void Send(PacketPtr) override { Refuse(); }
  void Update() override { Refuse(); }
  void ClearCachedNetStreamData() override { Refuse(); }
  bool IsAvailable() const override { return false; }

 private:
  [[noreturn]] static void Refuse() { throw Error("This transport is not implemented; use TCP."); }
};

class UDPSocketClient final : public PlaceholderClient {};
class KCPSocketClient final : public PlaceholderClient {};
class WebSocketClient final : public PlaceholderClient {};

}  // namespace tarvex::network
