/*
 * Names the callback signatures that connect channels, transports and packet helpers, so that each
 * side can declare its handlers without including the others. Transports raise their events with
 * themselves as first argument, and channel events carry the channel in the same way.
 */
#pragma once

#include <cstdint>
#include <string>

#include "network/protocol/packet.h"
#include "platform/core/event.h"
#include "platform/io/stream.h"

namespace tarvex::network {

// Declared only, because the aliases use them by reference; net_client.h includes this header, so
// including it here would make a circle.
class INetClient;
class NetChannel;

enum class AddressFamilyType : std::uint8_t { Unknown, IPv4, IPv6 };
enum class ClientTypeEnum { TCP, UDP, KCP, WebSocket };
// Names the step that failed. The TCP client also reports a packet over the length limit as
// DeserializePacketHeaderError, since the header gives it away.
enum class NetworkErrorCode : std::uint8_t {
  Unknown,
  AddressFamilyError,
  SocketError,
  ConnectError,
  SendError,
  ReceiveError,
  SerializeError,
  DeserializePacketHeaderError,
  DeserializePacketError,
};

// The callback types of channels, clients and helpers. An error has its kind, an errno value or 0, and a text.
struct NetDelegates {
  struct ChannelDelegates {
    using NetworkChannelConnectedHandler = Event<NetChannel&, const Any&>;
    using NetworkChannelReconnectedHandler = Event<NetChannel&>;
    using NetworkChannelClosedHandler = Event<NetChannel&>;
    using NetworkChannelErrorHandler = Event<NetChannel&, NetworkErrorCode, int, const std::string&>;
    using NetworkChannelReceivePacketHandler = Event<NetChannel&, const PacketPtr&>;
    using NetworkChannelStateChangePacketHandler = Event<NetChannel&, bool>;
    using NetworkChannelReconnectStateChangeHandler = Event<NetChannel&, bool>;
    using OnApplicationBack2FrontHandler = Event<NetChannel&, bool>;
    using NetworkChannelStartUpHandler = Event<NetChannel&>;
    using NetworkChannelShutDownHandler = Event<NetChannel&, bool>;
  };
  struct NetClientDelegates {
    using NetClientConnectedHandler = Event<INetClient&, const Any&>;
    using NetClientErrorHandler = Event<INetClient&, NetworkErrorCode, int, const std::string&>;
    using NetClientClosedHandler = Event<INetClient&>;
    using NetClientReceivePacket = Event<INetClient&, const PacketPtr&>;
    using NetClientReachableStateChange = Event<INetClient&, bool>;
    using NetClientReconnectStateChange = Event<INetClient&, bool>;
  };
  // The Callback types return a result that the transport acts on. In the TCP client an empty
  // header is an error, and a serializer's false cuts that packet's bytes from the batch. The
  // deserializers run there as bytes are received, not from Update.
  struct HelperDelegates {
    using DeserializeHeaderHandler = Callback<HeaderPtr(MemoryStream& source, Any& custom_error_data)>;
    // Given the header read before, which the packet then holds.
    using DeserializePacketHandler = Callback<PacketPtr(HeaderPtr, MemoryStream& source, Any& custom_error_data)>;
    using SerializeHandler = Callback<bool(IPacket&, Stream& destination)>;
    using MissHeartBeatHandler = Event<int>;
    using ReconnectedHandler = Event<>;
  };
};

}  // namespace tarvex::network
