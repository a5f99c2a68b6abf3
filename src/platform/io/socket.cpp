#include "platform/io/socket.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/host_name.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <thread>

#include "platform/core/engine_log.h"

namespace tarvex {
namespace {

using asio::ip::tcp;
using asio::ip::udp;

void Check(const std::error_code& error, const std::string& what) {
  if (error) throw SocketError(what + ": " + error.message(), error.value());
}

// Runs calls of the library, and throws what they throw as our own error.
void Attempt(const std::string& what, const auto& calls) {
  try {
    calls();
  } catch (const std::system_error& error) {
    Check(error.code(), what);
  }
}

asio::ip::address ToAsio(const IpAddress& address) {
  const auto& b = address.bytes;
  if (address.family == IpFamily::V6) return asio::ip::address_v6(b, address.scope);
  return asio::ip::address_v4({b[0], b[1], b[2], b[3]});
}

IpAddress FromAsio(const asio::ip::address& address) {
  if (address.is_v6()) {
    return {IpFamily::V6, address.to_v6().to_bytes(), static_cast<std::uint32_t>(address.to_v6().scope_id())};
  }
  const auto b = address.to_v4().to_bytes();
  return {IpFamily::V4, {b[0], b[1], b[2], b[3]}};
}

template <class Protocol>
typename Protocol::endpoint ToAsio(const IpEndPoint& point) {
  if (point.port < 0 || point.port > 65535) {
    throw SocketError("The port " + std::to_string(point.port) + " is out of range.", 0);
  }
  return {ToAsio(point.address), static_cast<std::uint16_t>(point.port)};
}

// Keeps a program that we start, such as a browser, from holding our connections open.
void CloseOnExec(auto& socket) { ::fcntl(socket.native_handle(), F_SETFD, FD_CLOEXEC); }

// The thread of one socket. Once it runs, only this thread touches the socket.
class SocketThread {
 public:
  SocketThread() : m_Work(context.get_executor()) {
    m_Thread = std::thread([this] {
      while (!RunLogged([this] { context.run(); })) {
      }
    });
  }
  ~SocketThread() { Join(); }

  // Lets what was posted before run, closes the socket, and waits for the handlers that this cancels.
  void Close(const Action& close) {
    closing = true;
    asio::post(context, close);
    Join();
  }

  asio::io_context context{1};
  std::atomic<bool> closing = false;

 private:
  void Join() {
    m_Work.reset();
    if (m_Thread.joinable()) m_Thread.join();
  }

  asio::executor_work_guard<asio::io_context::executor_type> m_Work;
  std::thread m_Thread;
};

}  // namespace

std::optional<IpAddress> IpAddress::Parse(std::string_view text) {
  std::error_code error;
  const auto address = asio::ip::make_address(std::string(text), error);
  if (error) return std::nullopt;
  return FromAsio(address);
}

std::string IpAddress::ToString() const { return ToAsio(*this).to_string(); }
bool IpAddress::IsLoopback() const { return ToAsio(*this).is_loopback(); }

std::string IpEndPoint::ToString() const {
  const std::string host = address.ToString();
  return (address.family == IpFamily::V6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::vector<IpAddress> ResolveHost(const std::string& host) {
  std::vector<IpAddress> addresses;
  Attempt("Could not resolve host '" + host + "'", [&] {
    asio::io_context context;
    for (const auto& entry : tcp::resolver(context).resolve(host, "0", tcp::resolver::numeric_service)) {
      addresses.push_back(FromAsio(entry.endpoint().address()));
    }
    if (addresses.empty()) throw std::system_error(asio::error::host_not_found);
  });
  return addresses;
}

std::string HostName() {
  std::error_code ignored;
  return asio::ip::host_name(ignored);
}

struct TcpSocket::State : SocketThread {
  // So many reads in a row may find data before a waiting write gets its turn.
  static constexpr int kReadsPerTurn = 128;

  // While data waits, reading it directly saves a trip through the event queue for every header and body.
  void Read(std::span<std::uint8_t> buffer) {
    for (int i = 0; i < kReadsPerTurn && !buffer.empty(); ++i) {
      std::error_code error;
      const std::size_t count = socket.read_some(asio::buffer(buffer.data(), buffer.size()), error);
      if (error == asio::error::would_block) break;
      buffer = Report(error, count);
    }
    if (buffer.empty()) return;
    socket.async_read_some(asio::buffer(buffer.data(), buffer.size()),
                           [this](std::error_code error, std::size_t count) { Read(Report(error, count)); });
  }

  std::span<std::uint8_t> Report(std::error_code error, std::size_t count) {
    if (closing) return {};
    if (!error) return receiver(error, count);
    if (error == asio::error::eof) error.clear();
    if (error) connected = false;
    receiver(error, 0);
    return {};
  }

  void MarkConnected() {
    std::error_code ignored;
    socket.non_blocking(true, ignored);
    socket.set_option(tcp::no_delay(true), ignored);
    connected = true;
  }

  tcp::socket socket{context};
  IpEndPoint peer;
  Receiver receiver;
  std::atomic<bool> connected = false;
};

TcpSocket::TcpSocket() : m_State(std::make_unique<State>()) {}

TcpSocket::TcpSocket(IpFamily family) : TcpSocket() {
  Attempt("Could not open a socket", [&] { m_State->socket.open(family == IpFamily::V6 ? tcp::v6() : tcp::v4()); });
  CloseOnExec(m_State->socket);
}

TcpSocket::~TcpSocket() {
  m_State->Close([&socket = m_State->socket] {
    std::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
  });
}

void TcpSocket::Connect(const IpEndPoint& peer, Completion done) {
  State& state = *m_State;
  state.peer = peer;
  asio::post(state.context, [&state, target = ToAsio<tcp>(peer), done = std::move(done)] {
    state.socket.async_connect(target, [&state, done](std::error_code error) {
      if (state.closing) return;
      if (!error) state.MarkConnected();
      done(error);
    });
  });
}

void TcpSocket::Receive(std::span<std::uint8_t> first, Receiver receiver) {
  asio::post(m_State->context, [&state = *m_State, first, receiver = std::move(receiver)] {
    state.receiver = receiver;
    state.Read(first);
  });
}

void TcpSocket::Send(ByteView bytes, Completion done) {
  asio::post(m_State->context, [&state = *m_State, bytes, done = std::move(done)] {
    const auto all_at_once = [](const std::error_code& error, std::size_t) { return error ? 0 : SIZE_MAX; };
    asio::async_write(state.socket, asio::buffer(bytes.data(), bytes.size()), all_at_once,
                      [&state, done](std::error_code error, std::size_t) {
                        if (state.closing) return;
                        if (error) state.connected = false;
                        done(error);
                      });
  });
}

bool TcpSocket::IsConnected() const { return m_State->connected; }
const IpEndPoint& TcpSocket::Peer() const { return m_State->peer; }

struct TcpListener::State : SocketThread {
  void Accept() {
    acceptor.async_accept([this](std::error_code error, tcp::socket accepted) {
      if (closing) return;
      if (!error) {
        Accept();
        return Adopt(accepted);
      }
      // Out of descriptors, most likely; trying again at once would spin.
      pause.expires_after(std::chrono::milliseconds(100));
      pause.async_wait([this](std::error_code) { Accept(); });
    });
  }

  void Adopt(tcp::socket& accepted) {
    std::error_code error;
    const tcp::endpoint peer = accepted.remote_endpoint(error);
    if (error) return;
    CloseOnExec(accepted);
    std::unique_ptr<TcpSocket> connection(new TcpSocket());
    connection->m_State->socket.assign(peer.protocol(), accepted.release());
    connection->m_State->peer = {FromAsio(peer.address()), peer.port()};
    connection->m_State->MarkConnected();
    onAccept(std::move(connection));
  }

  tcp::acceptor acceptor{context};
  asio::steady_timer pause{context};
  Callback<void(std::unique_ptr<TcpSocket>)> onAccept;
  int port = 0;
};

TcpListener::TcpListener(const IpEndPoint& local, int backlog, Callback<void(std::unique_ptr<TcpSocket>)> on_accept)
    : m_State(std::make_unique<State>()) {
  const tcp::endpoint point = ToAsio<tcp>(local);
  tcp::acceptor& acceptor = m_State->acceptor;
  Attempt("Could not listen on " + local.ToString(), [&] {
    acceptor.open(point.protocol());
    CloseOnExec(acceptor);
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(point);
    acceptor.listen(backlog);
    m_State->port = acceptor.local_endpoint().port();
  });
  m_State->onAccept = std::move(on_accept);
  asio::post(m_State->context, [&state = *m_State] { state.Accept(); });
}

TcpListener::~TcpListener() {
  m_State->Close([&state = *m_State] {
    std::error_code ignored;
    state.acceptor.close(ignored);
    state.pause.cancel();
  });
}

int TcpListener::Port() const { return m_State->port; }

struct UdpSocket::State : SocketThread {
  void Read() {
    socket.async_receive_from(asio::buffer(buffer), sender, [this](std::error_code error, std::size_t count) {
      if (closing) return;
      receiver(error, {FromAsio(sender.address()), sender.port()}, {buffer.data(), count});
      if (!error) Read();
    });
  }

  udp::socket socket{context};
  udp::endpoint sender;
  Bytes buffer;
  Receiver receiver;
  int descriptor = -1;
  int port = 0;
};

UdpSocket::UdpSocket(int port) : m_State(std::make_unique<State>()) {
  udp::socket& socket = m_State->socket;
  Attempt("Could not bind UDP port " + std::to_string(port), [&] {
    socket.open(udp::v4());
    CloseOnExec(socket);
    socket.set_option(udp::socket::broadcast(true));
    socket.bind(ToAsio<udp>({{}, port}));
    m_State->port = socket.local_endpoint().port();
    m_State->descriptor = socket.native_handle();
  });
}

UdpSocket::~UdpSocket() {
  m_State->Close([&socket = m_State->socket] {
    std::error_code ignored;
    socket.close(ignored);
  });
}

int UdpSocket::Port() const { return m_State->port; }

void UdpSocket::Receive(Receiver receiver) {
  asio::post(m_State->context, [&state = *m_State, receiver = std::move(receiver)] {
    state.receiver = receiver;
    state.buffer.resize(65536);
    state.Read();
  });
}

void UdpSocket::SendTo(const IpEndPoint& peer, ByteView bytes) {
  // The system call is safe beside a read on the socket's thread; the library's socket object is not.
  const udp::endpoint target = ToAsio<udp>(peer);
  if (::sendto(m_State->descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL, target.data(),
               static_cast<socklen_t>(target.size())) < 0) {
    const std::error_code error(errno, std::system_category());
    Check(error, "Could not send to " + peer.ToString());
  }
}

}  // namespace tarvex
