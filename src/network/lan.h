#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "network/client/net_delegates.h"
#include "platform/io/socket.h"
#include "platform/scene/component.h"

namespace tarvex::network {

class LANUtility {
 public:
  static constexpr std::string_view PortReleaseGuid = "8875BD8E-4D5B-11DE-B2F4-691756D89593";

  // The addresses of all interfaces. None for IPv6 on a system without it.
  static std::optional<std::vector<std::string>> GetIP(AddressFamilyType family);
  // The first port from `start_port` on that nobody listens on. They throw when there is none.
  static int FindNextAvailableTCPPort(int start_port);
  static int FindNextAvailableUDPPort(int start_port);
};

// Broadcasts messages to every local IPv4 network, taken as /24, one every 200 ms, and raises what arrives on its port
// on the main thread. Its start fails when the port is taken.
class LANBroadcaster : public Component {
 public:
  using OnRecvBoardCastHandler = Event<const std::string& /*ip*/, int /*port*/, const std::string& /*message*/>;

  // Any thread may call.
  void BroadCast(std::string_view message) { BroadCast(ToBytes(message)); }
  void BroadCast(Bytes raw_data);

  int port = 7799;
  OnRecvBoardCastHandler onReceiveBoardCastMessage;

 private:
  struct BroadcastPacket {
    std::string IP;
    int Port = 0;
    Bytes RawData;
  };

  // The addresses whose networks are broadcast to.
  virtual std::vector<std::string> LocalAddresses() const { return *LANUtility::GetIP(AddressFamilyType::IPv4); }

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  void OnDatagram(std::error_code error, const IpEndPoint& sender, ByteView bytes);
  void RunSender(const std::stop_token& stop);
  void SendToAll(ByteView datagram);

  std::mutex m_Mutex;
  std::deque<Bytes> m_waitSendBuffs;
  std::deque<BroadcastPacket> m_recvBuffs;

  std::vector<IpEndPoint> m_endPointSend;
  std::unique_ptr<UdpSocket> m_UDPRecv;
  std::unique_ptr<UdpSocket> m_UDPSend;
  std::jthread m_BroadThread;
};

}  // namespace tarvex::network
