#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/bytes.h"

namespace tarvex::network {

enum class KeyHandling {
  // Ignores a bad server key in silence, and keeps its private key.
  Lenient,
  // Logs a bad server key, and uses each private key for one agreement.
  Strict,
};

// The process's X25519 key exchange and the AES cipher that comes of it. Keys outlast connections, until shut-down.
// Main thread only.
template <KeyHandling kHandling>
class SessionCipher {
 public:
  // Makes a new private key and answers its public key as Base64. The current cipher stays until SetKey.
  static std::string GetDiffieHellmanKey();
  // Takes the server's public key as Base64; a text that is no such key changes nothing. Throws without a private key.
  static void SetKey(std::string_view key);
  // None, with an error in the log, before SetKey and for empty data.
  static std::optional<Bytes> AESEncrypt(ByteView data);

  // These take the key as a text of 16, 24 or 32 bytes, and give none when it or the data is empty. Cipher texts are
  // Base64. They throw for another key length and for data that does not decrypt.
  static std::optional<std::string> AESEncrypt(std::string_view data, std::string_view key);
  static std::optional<std::string> AESDecrypt(std::string_view data, std::string_view key);
  static std::optional<Bytes> AESDecrypt(ByteView data, std::string_view key);
};

// The main channel's cipher.
class EncryptAES : public SessionCipher<KeyHandling::Lenient> {};
// A second one, with keys of its own.
class SecurityAESEncrypt : public SessionCipher<KeyHandling::Strict> {};

}  // namespace tarvex::network
