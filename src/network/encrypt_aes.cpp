/*
 * Holds one key agreement and its AES cipher for each KeyHandling. GetDiffieHellmanKey has to come
 * first and SetKey second; from then on the AESEncrypt without a key argument uses the agreed
 * cipher. The overloads that take a key build a cipher for that one call and leave this state
 * alone.
 */
#include "network/encrypt_aes.h"

#include "platform/core/engine_log.h"
#include "platform/core/shared_state.h"
#include "platform/core/text.h"
#include "platform/io/crypto.h"

namespace tarvex::network {
namespace {

constexpr std::size_t kSessionKeyLength = 16;

struct Keys {
  std::optional<X25519Key> privateKey;
  std::optional<AesEcb> encryptor;
};

// They end with the run: a start after a shut-down has no session key until its own exchange.
template <KeyHandling>
Keys& KeysOf() {
  // Each KeyHandling has its own copy of both statics, so the two ciphers share no keys.
  static Keys keys;
  static bool started = false;
  detail::OncePerStart(started, [] { FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] { keys = {}; }); });
  return keys;
}

}  // namespace

template <KeyHandling kHandling>
std::string SessionCipher<kHandling>::GetDiffieHellmanKey() {
  // A second call replaces the private key, so an answer to the earlier public key no longer leads
  // to the server's secret.
  return ToBase64(X25519PublicKey(KeysOf<kHandling>().privateKey.emplace(NewX25519PrivateKey())));
}

template <KeyHandling kHandling>
void SessionCipher<kHandling>::SetKey(std::string_view key) {
  constexpr bool kStrict = kHandling == KeyHandling::Strict;
  if (key.empty()) {
    if (kStrict) EngineLog::Error("AES Key Error! ->");
    return;
  }
  Keys& keys = KeysOf<kHandling>();
  const std::optional<Bytes> server_key = FromBase64(key);
  // Text that is not Base64 passes this check and is turned down below. The check has to stand
  // before the next line, which dereferences the private key.
  if (server_key && !keys.privateKey) throw CryptoError("SetKey needs the private key that GetDiffieHellmanKey makes.");
  const auto secret = server_key ? X25519SharedSecret(*keys.privateKey, *server_key) : std::nullopt;
  if (!secret) {
    if (kStrict) EngineLog::Warning("SetKey publicKey is invalid.");
    return;
  }
  keys.encryptor = AesEcb(ByteView(*secret).first(kSessionKeyLength));
  // Another server key then throws until GetDiffieHellmanKey has run again. A rejected key returns
  // earlier, so the private key is still there for another try.
  if (kStrict) keys.privateKey.reset();
}

template <KeyHandling kHandling>
std::optional<Bytes> SessionCipher<kHandling>::AESEncrypt(ByteView data) {
  std::optional<AesEcb>& encryptor = KeysOf<kHandling>().encryptor;
  if (encryptor && !data.empty()) return encryptor->Encrypt(data);
  // A logged length other than 0 means that no cipher was set.
  EngineLog::Error("Encrypt Parameter Error,data.Length: " + std::to_string(data.size()));
  return std::nullopt;
}

template <KeyHandling kHandling>
std::optional<std::string> SessionCipher<kHandling>::AESEncrypt(std::string_view data, std::string_view key) {
  if (data.empty() || key.empty()) return std::nullopt;
  return ToBase64(AesEcb(AsBytes(key)).Encrypt(AsBytes(data)));
}

template <KeyHandling kHandling>
std::optional<std::string> SessionCipher<kHandling>::AESDecrypt(std::string_view data, std::string_view key) {
  if (data.empty() || key.empty()) return std::nullopt;
  const std::optional<Bytes> cipher = FromBase64(data);
  if (!cipher) throw FormatError("The cipher text is not valid Base64.");
  return EncodeUtf8(DecodeUtf8(AsText(AesEcb(AsBytes(key)).Decrypt(*cipher))));
}

template <KeyHandling kHandling>
std::optional<Bytes> SessionCipher<kHandling>::AESDecrypt(ByteView data, std::string_view key) {
  if (!data.empty() && !key.empty()) return AesEcb(AsBytes(key)).Decrypt(data);
  EngineLog::Error("Encrypt Parameter Error");
  return std::nullopt;
}

// The member bodies are in this source file, so a further KeyHandling value needs its own line
// here.
template class SessionCipher<KeyHandling::Lenient>;
template class SessionCipher<KeyHandling::Strict>;

}  // namespace tarvex::network
