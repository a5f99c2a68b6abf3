#include "network/lan.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/core/engine_log.h"
#include "platform/core/text.h"

namespace tarvex::network {
namespace {

constexpr std::chrono::milliseconds kSendInterval(200);
constexpr int kLastPort = 65535;

int FindFreePort(int start_port, std::vector<int> (*list_listeners)(), std::string_view protocol) {
  const NamedLock lock(fmt::format("Global/{}", LANUtility::PortReleaseGuid));
  const std::vector<int> taken = list_listeners();
  for (int port = start_port; port <= kLastPort; ++port) {
    if (std::ranges::count(taken, port) == 0) return port;
  }
  throw Error(fmt::format("Not able to find a free {} port.", protocol));
}

}  // namespace

std::optional<std::vector<std::string>> LANUtility::GetIP(AddressFamilyType family) {
  if (family == AddressFamilyType::IPv6 && !SystemSupportsIpv6()) return std::nullopt;
  std::vector<std::string> texts;
  for (const IpAddress& address : InterfaceAddresses()) {
    const auto own = address.family == IpFamily::V6 ? AddressFamilyType::IPv6 : AddressFamilyType::IPv4;
    if (own == family) texts.push_back(address.ToString());
  }
  return texts;
}

int LANUtility::FindNextAvailableTCPPort(int start_port) { return FindFreePort(start_port, &TcpListenerPorts, "TCP"); }
int LANUtility::FindNextAvailableUDPPort(int start_port) { return FindFreePort(start_port, &UdpListenerPorts, "UDP"); }

void LANBroadcaster::BroadCast(Bytes raw_data) {
  const std::lock_guard lock(m_Mutex);
  m_waitSendBuffs.push_back(std::move(raw_data));
}

void LANBroadcaster::OnStart() {
  m_UDPRecv = std::make_unique<UdpSocket>(port);
  m_UDPRecv->Receive(
      [this](std::error_code error, const IpEndPoint& sender, ByteView bytes) { OnDatagram(error, sender, bytes); });
  m_UDPSend = std::make_unique<UdpSocket>(0);
  for (const std::string& local : LocalAddresses()) {
    m_endPointSend.push_back({IpAddress::Parse(local.substr(0, local.rfind('.')) + ".255").value(), port});
  }
  m_BroadThread = std::jthread([this](const std::stop_token& stop) { RunSender(stop); });
}

void LANBroadcaster::OnUpdate() {
  std::unique_lock lock(m_Mutex);
  for (std::size_t count = m_recvBuffs.size(); count > 0; --count) {
    const BroadcastPacket packet = std::move(m_recvBuffs.front());
    m_recvBuffs.pop_front();
    lock.unlock();
    onReceiveBoardCastMessage(packet.IP, packet.Port, EncodeUtf8(DecodeUtf8(AsText(packet.RawData))));
    lock.lock();
  }
}

void LANBroadcaster::OnDestroy() {
  m_BroadThread = {};
  m_UDPRecv = nullptr;
  m_UDPSend = nullptr;
  onReceiveBoardCastMessage.Clear();
}

void LANBroadcaster::OnDatagram(std::error_code error, const IpEndPoint& sender, ByteView bytes) {
  if (error) return EngineLog::Error(error.message());
  const std::lock_guard lock(m_Mutex);
  m_recvBuffs.push_back({sender.address.ToString(), sender.port, ToBytes(bytes)});
}

void LANBroadcaster::RunSender(const std::stop_token& stop) {
  std::condition_variable_any sleeper;
  std::unique_lock lock(m_Mutex);
  while (!stop.stop_requested()) {
    if (!m_waitSendBuffs.empty()) {
      const Bytes datagram = std::move(m_waitSendBuffs.front());
      m_waitSendBuffs.pop_front();
      lock.unlock();
      SendToAll(datagram);
      lock.lock();
    }
    sleeper.wait_for(lock, stop, kSendInterval, [] { return false; });
  }
}

void LANBroadcaster::SendToAll(ByteView datagram) {
  for (const IpEndPoint& destination : m_endPointSend) {
    EngineLog::Info(destination.ToString());
    try {
      m_UDPSend->SendTo(destination, datagram);
    } catch (const SocketError& error) {
      EngineLog::Error(error.what());
    }
  }
}

}  // namespace tarvex::network
