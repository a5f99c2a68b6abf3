#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvex::serve {

// A tiny game server on loopback, from construction to destruction. It speaks the main channel's protocol (see
// docs/network.md) and on purpose shares no code with the client. Any thread may call.
//
//   kKeyExchangeId, plain   the client's public key as Base64 text; answered with the server's in the same form
//   kPingId                 a PingRequest; answered with a PingResponse
//   any other id            echoed under the same id, as an LZ4 block
//
// Nothing in a frame says whether it is encrypted. Once a connection has a key, a frame counts as encrypted when it
// decrypts to valid padding and a valid head.
class GameServer {
 public:
  static constexpr int kKeyExchangeId = 10101;
  static constexpr int kPingId = 9999;

  struct Message {
    int index = 0;
    int id = 0;
    bool encrypted = false;
    std::string body;
  };

  // Port 0 is any free one. With `keep_log`, Messages() has all that arrived. Throws std::runtime_error when the port
  // is taken.
  explicit GameServer(int port = 0, bool keep_log = true);
  ~GameServer();

  int Port() const;
  // A world list, as JSON, that names only this server.
  std::string WorldList() const;
  std::vector<Message> Messages() const;

  void SetAnswersPings(bool answers);
  // The time in ping answers, in milliseconds since 1970; 0 is the machine's.
  void SetTimestamp(std::int64_t milliseconds);

 private:
  struct State;
  std::unique_ptr<State> m_State;
};

}  // namespace tarvex::serve
