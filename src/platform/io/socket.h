#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/callback.h"

// Every socket has a thread of its own, on which its handlers run one at a time. Destroying the socket closes it and
// joins that thread, so no handler runs afterwards; a handler must not destroy its own socket.
namespace tarvex {

class SocketError : public Error {
 public:
  SocketError(const std::string& text, int code) : Error(text), m_Code(code) {}
  // An errno value, or 0.
  int Code() const { return m_Code; }

 private:
  int m_Code;
};

enum class IpFamily { Unspecified, V4, V6 };

struct IpAddress {
  // Numeric text only.
  static std::optional<IpAddress> Parse(std::string_view text);
  std::string ToString() const;
  bool IsLoopback() const;
  bool operator==(const IpAddress&) const = default;

  IpFamily family = IpFamily::Unspecified;
  // In network order; IPv4 uses the first four.
  std::array<std::uint8_t, 16> bytes{};
  std::uint32_t scope = 0;
};

struct IpEndPoint {
  // "10.0.0.1:80" or "[::1]:80".
  std::string ToString() const;

  IpAddress address;
  int port = 0;
};

// Asks the system's resolver and waits. Throws SocketError rather than answer nothing.
std::vector<IpAddress> ResolveHost(const std::string& host);
std::string HostName();
// The addresses of all interfaces, in interface order, loopback included.
std::vector<IpAddress> InterfaceAddresses();
bool SystemSupportsIpv6();
// The local ports that any program of this machine listens on.
std::vector<int> TcpListenerPorts();
std::vector<int> UdpListenerPorts();

class TcpSocket {
 public:
  using Completion = Callback<void(std::error_code)>;
  // Is told what a read brought (0 bytes without an error: the peer has closed), and answers where the next read goes.
  using Receiver = Callback<std::span<std::uint8_t>(std::error_code, std::size_t)>;

  // Throws SocketError.
  explicit TcpSocket(IpFamily family);
  ~TcpSocket();

  // Throws SocketError for a port outside 0..65535.
  void Connect(const IpEndPoint& peer, Completion done);
  // Reads into `first` and goes on until the receiver answers an empty span, the peer closes or a read fails.
  void Receive(std::span<std::uint8_t> first, Receiver receiver);
  // Writes all of `bytes`, which must stay valid until `done`. One write at a time. What the system takes at once still
  // goes out when the socket is destroyed straight afterwards.
  void Send(ByteView bytes, Completion done);

  // From a completed connect to the first failed read or write.
  bool IsConnected() const;
  const IpEndPoint& Peer() const;

 private:
  friend class TcpListener;
  struct State;
  TcpSocket();

  std::unique_ptr<State> m_State;
};

class TcpListener {
 public:
  // An unspecified address is every IPv4 address; port 0 is any free one. Throws SocketError.
  TcpListener(const IpEndPoint& local, int backlog, Callback<void(std::unique_ptr<TcpSocket>)> on_accept);
  ~TcpListener();

  int Port() const;

 private:
  struct State;
  std::unique_ptr<State> m_State;
};

// An IPv4 datagram socket on every local address, which may broadcast.
class UdpSocket {
 public:
  using Receiver = Callback<void(std::error_code, const IpEndPoint& sender, ByteView)>;

  // Port 0 is any free one. Throws SocketError.
  explicit UdpSocket(int port);
  ~UdpSocket();

  int Port() const;
  // Reports every datagram, until a read fails.
  void Receive(Receiver receiver);
  // Sends on the calling thread. Throws SocketError.
  void SendTo(const IpEndPoint& peer, ByteView bytes);

 private:
  struct State;
  std::unique_ptr<State> m_State;
};

// Holds a lock that all programs of this machine share by name; waits for it. Throws IoError.
class NamedLock {
 public:
  explicit NamedLock(std::string_view name);
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;
  ~NamedLock();

 private:
  int m_Descriptor;
};

}  // namespace tarvex
