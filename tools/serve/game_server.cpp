/*
 * Runs a small message server on one background thread. Accept starts a Serve coroutine for each
 * connection, which reads a frame, has its own Session open it, lets State::Answer choose the
 * reply and writes that before it reads on. Incoming frames carry a 2-byte length, outgoing ones a
 * 12-byte head, and replies are never encrypted, even once a key exists. Connections share State:
 * the mutex guards the log, and the two settings are atomic because callers may change them while
 * the thread runs.
 */
#include "serve/game_server.h"

#include <google/protobuf/unknown_field_set.h>
#include <lz4.h>
#include <openssl/evp.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace tarvex::serve {
namespace {

using asio::ip::tcp;
using Message = GameServer::Message;

constexpr std::size_t kHeadLength = 6;
constexpr std::size_t kKeyLength = 32;
constexpr std::size_t kKeyTextLength = 44;

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

unsigned char* Raw(std::string& bytes) { return reinterpret_cast<unsigned char*>(bytes.data()); }
const unsigned char* Raw(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

// Needs the unsigned view: a signed char above 0x7F would be sign-extended and spoil the result.
// Bytes 27 0F give 39 * 256 + 15 = 9999. The caller makes sure that both bytes exist.
int ReadShort(const std::string& bytes, std::size_t at) { return Raw(bytes)[at] << 8 | Raw(bytes)[at + 1]; }

// Highest byte first: size drops before the shift uses it, so 300 in two bytes is shifted by 8,
// then by 0, giving 01 2C.
void AppendBigEndian(std::string& bytes, std::size_t value, int size) {
  while (size-- > 0) bytes += static_cast<char>(value >> (8 * size));
}

// The head is the index, the id and a pair that must be zero, two bytes each: 00 05 27 0F 00 00 is
// index 5, id 9999 and an empty body. The empty string that a failed Decrypt returns is too short
// and gives nothing.
std::optional<Message> ParseMessage(const std::string& plain, bool encrypted) {
  if (plain.size() < kHeadLength || ReadShort(plain, 4) != 0) return std::nullopt;
  return Message{ReadShort(plain, 0), ReadShort(plain, 2), encrypted, plain.substr(kHeadLength)};
}

std::string Compress(const std::string& plain) {
  const int length = static_cast<int>(plain.size());
  std::string block(LZ4_compressBound(length), '\0');
  block.resize(LZ4_compress_default(plain.data(), block.data(), length, static_cast<int>(block.size())));
  return block;
}

std::string PingAnswer(const std::string& request, std::int64_t timestamp) {
  using namespace std::chrono;
  if (timestamp == 0) timestamp = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // The answer is the request with one more field.
  google::protobuf::UnknownFieldSet fields;
  // Parsed without a schema, so the request's fields survive into the answer whatever they are. An
  // empty request is valid too.
  if (!fields.ParseFromString(request)) throw std::runtime_error("bad ping");
  fields.AddVarint(2, static_cast<std::uint64_t>(timestamp));
  std::string answer;
  fields.SerializeToString(&answer);
  return answer;
}

// One connection's key and running index. What breaks the protocol throws, which ends the connection.
class Session {
 public:
  Message Open(const std::string& frame) const {
    // A plain frame normally fails here on its padding or head and is then read as it stands. If
    // both readings fail, value() throws.
    std::optional<Message> message = ParseMessage(Decrypt(frame), true);
    if (!message) message = ParseMessage(frame, false);
    return message.value();
  }

  std::string ExchangeKeys(const std::string& client_text) {
    // A 32-byte key is 44 Base64 characters, the last one padding. EVP_DecodeBlock writes that
    // padding as a zero byte, 33 bytes in all, so the buffer must be larger than the key.
    std::string client_key(kKeyTextLength, '\0');
    if (client_text.size() != kKeyTextLength ||
        EVP_DecodeBlock(Raw(client_key), Raw(client_text), kKeyTextLength) < 0) {
      throw std::runtime_error("bad key");
    }
    const Owned<EVP_PKEY> own(EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519"), &EVP_PKEY_free);
    const Owned<EVP_PKEY> peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, Raw(client_key), kKeyLength),
                               &EVP_PKEY_free);
    const Owned<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new(own.get(), nullptr), &EVP_PKEY_CTX_free);
    std::string public_key(kKeyLength, '\0');
    // Room in the buffer going in, bytes written coming out. Both results are 32 bytes, so one
    // variable serves both calls.
    std::size_t length = kKeyLength;
    m_Secret.resize(kKeyLength);
    if (EVP_PKEY_derive_init(context.get()) <= 0 || EVP_PKEY_derive_set_peer(context.get(), peer.get()) <= 0 ||
        EVP_PKEY_derive(context.get(), Raw(m_Secret), &length) <= 0 ||
        EVP_PKEY_get_raw_public_key(own.get(), Raw(public_key), &length) <= 0) {
      throw std::runtime_error("bad key");
    }
    std::string text(kKeyTextLength, '\0');
    EVP_EncodeBlock(Raw(text), Raw(public_key), kKeyLength);
    return text;
  }

  // An expanded length of 0 marks a plain body.
  std::string Frame(int id, const std::string& body, std::size_t expanded_length = 0) {
    std::string frame;
    AppendBigEndian(frame, body.size(), 4);
    // Wraps from 65535 to 0.
    AppendBigEndian(frame, m_Index++, 2);
    AppendBigEndian(frame, static_cast<std::size_t>(id), 2);
    AppendBigEndian(frame, expanded_length, 4);
    return frame + body;
  }

 private:
  // Empty when there is no key, or the frame is no cipher text.
  std::string Decrypt(const std::string& frame) const {
    if (m_Secret.empty()) return {};
    const Owned<EVP_CIPHER_CTX> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    std::string plain(frame.size() + 16, '\0');
    int body = 0;
    int tail = 0;
    // AES-128 reads 16 bytes of key, so only the first half of the 32-byte secret counts. The
    // final step checks the padding and fails on a length that is not whole blocks.
    const bool valid =
        EVP_DecryptInit(context.get(), EVP_aes_128_ecb(), Raw(m_Secret), nullptr) &&
        EVP_DecryptUpdate(context.get(), Raw(plain), &body, Raw(frame), static_cast<int>(frame.size())) &&
        EVP_DecryptFinal(context.get(), Raw(plain) + body, &tail);
    return valid ? plain.substr(0, body + tail) : std::string();
  }

  std::string m_Secret;
  std::uint16_t m_Index = 0;
};

}  // namespace

struct GameServer::State {
  asio::awaitable<void> Accept() {
    for (;;) {
      tcp::socket socket = co_await acceptor.async_accept(asio::use_awaitable);
      // A throw in Serve ends that connection alone: detached drops the exception, and the socket
      // closes when the coroutine is destroyed.
      asio::co_spawn(context, Serve(std::move(socket)), asio::detached);
    }
  }

  asio::awaitable<void> Serve(tcp::socket socket) {
    socket.set_option(tcp::no_delay(true));
    Session session;
    for (std::string frame;;) {
      frame.resize(2);
      co_await asio::async_read(socket, asio::buffer(frame), asio::use_awaitable);
      frame.resize(ReadShort(frame, 0));
      co_await asio::async_read(socket, asio::buffer(frame), asio::use_awaitable);
      const std::string answer = Answer(session, session.Open(frame));
      co_await asio::async_write(socket, asio::buffer(answer), asio::use_awaitable);
    }
  }

  std::string Answer(Session& session, const Message& message) {
    const std::lock_guard lock(mutex);
    if (keepsLog) log.push_back(message);
    if (message.id == kKeyExchangeId) return session.Frame(message.id, session.ExchangeKeys(message.body));
    // With answers off, Frame is not called, so the index stays put, and writing the empty string
    // sends nothing.
    if (message.id == kPingId) return answersPings ? session.Frame(kPingId, PingAnswer(message.body, timestamp)) : "";
    // LZ4 makes a non-empty block even from no input, and its expanded length of 0 would mark it
    // as plain.
    if (message.body.empty()) return session.Frame(message.id, {});
    return session.Frame(message.id, Compress(message.body), message.body.size());
  }

  asio::io_context context{1};
  tcp::acceptor acceptor{context};
  std::thread thread;
  int port = 0;
  bool keepsLog = false;

  std::mutex mutex;
  std::vector<Message> log;
  std::atomic<bool> answersPings = true;
  std::atomic<std::int64_t> timestamp = 0;
};

GameServer::GameServer(int port, bool keep_log) : m_State(std::make_unique<State>()) {
  State& state = *m_State;
  try {
    state.acceptor = tcp::acceptor(state.context, {asio::ip::address_v4::loopback(), static_cast<std::uint16_t>(port)});
  } catch (const std::system_error& error) {
    throw std::runtime_error("Could not listen on port " + std::to_string(port) + ": " + error.code().message() + ".");
  }
  state.port = state.acceptor.local_endpoint().port();
  state.keepsLog = keep_log;
  // Spawned before the thread starts, so that run() finds work and does not return at once. The
  // port and keepsLog are set by then and do not change, so they need no lock.
  asio::co_spawn(state.context, state.Accept(), asio::detached);
  state.thread = std::thread([&state] { state.context.run(); });
}

GameServer::~GameServer() {
  // Makes run() return even with connections open. The join must come before State is destroyed,
  // since the thread uses it.
  m_State->context.stop();
  m_State->thread.join();
}

int GameServer::Port() const { return m_State->port; }

std::string GameServer::WorldList() const {
  return R"({"status": 0, "authInfo": {"token": "local"}, "worldList": [{"worldId": 1, "worldName": "Local", )"
         R"("worldStatus": 1, "newStatus": true, "suggestStatus": true, "host": "localhost", "port": )" +
         std::to_string(Port()) + "}]}";
}

std::vector<Message> GameServer::Messages() const {
  const std::lock_guard lock(m_State->mutex);
  return m_State->log;
}

void GameServer::SetAnswersPings(bool answers) { m_State->answersPings = answers; }
void GameServer::SetTimestamp(std::int64_t milliseconds) { m_State->timestamp = milliseconds; }

}  // namespace tarvex::serve
