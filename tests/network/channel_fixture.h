#pragma once

#include <mutex>

#include "network/net_channel.h"
#include "support/support.h"

namespace tarvex::testing {

// Bytes from hexadecimal pairs, with or without blanks.
Bytes Hex(std::string_view text);

// A server that knows no protocol: it collects what it is sent, and writes to its latest connection what it is told.
class RawPeer {
 public:
  explicit RawPeer(const char* address = "127.0.0.1");

  int Port() const { return m_Listener.Port(); }
  int Connections() const;
  // Runs frames until `count` bytes have come, and takes all that have.
  Bytes Take(std::size_t count);
  // Returns when the system has the bytes.
  void Write(ByteView bytes);
  void Hangup();

 private:
  struct Connection {
    std::array<std::uint8_t, 4096> buffer;
    std::unique_ptr<TcpSocket> socket;
  };
  void Adopt(std::unique_ptr<TcpSocket> socket);
  Connection& Latest();

  mutable std::mutex m_Mutex;
  Bytes m_Received;
  std::deque<Connection> m_Connections;
  TcpListener m_Listener;
};

// Makes channels from scene data and writes down their events.
class ChannelTest : public ::testing::Test {
 protected:
  ChannelTest();

  // The main channel, with `fields` (a JSON object) laid over its settings.
  Ref<network::NetChannel> MakeChannel(int port, std::string_view fields = "{}");
  // MakeChannel and StartUp, until it is connected; forgets the events so far.
  Ref<network::NetChannel> Connect(int port, std::string_view fields = "{}");
  [[nodiscard]] bool WaitForEvents(std::size_t count) {
    return RunUntil([&] { return events.size() >= count; });
  }

  // Like "connected", "packet 7", "ReceiveError 0 Recv0Byte".
  std::vector<std::string> events;
  std::vector<network::PacketPtr> packets;
  LogCapture log;
};

}  // namespace tarvex::testing
