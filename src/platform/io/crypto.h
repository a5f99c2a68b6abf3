#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io/stream.h"

// Text codecs, checksums and ciphers. Any thread may call.
namespace tarvex {

class CryptoError : public Error {
 public:
  using Error::Error;
};

// Two lower-case digits a byte. FromHex takes either case, and gives none for anything else.
std::string ToHex(ByteView bytes);
std::optional<Bytes> FromHex(std::string_view text);

// The standard alphabet, padded. FromBase64 skips blanks and line ends, and gives none for any other stray character
// and for missing or misplaced padding.
std::string ToBase64(ByteView bytes);
std::optional<Bytes> FromBase64(std::string_view text);

// The CRC-32 of zlib. To go on with more bytes, pass the result so far.
std::uint32_t Crc32(ByteView bytes, std::uint32_t crc = 0);

enum class HashKind { Md5, Sha1, Sha256 };

// A digest of bytes that come piece by piece.
class Hasher {
 public:
  explicit Hasher(HashKind kind);

  Hasher& Add(ByteView bytes);
  // Everything from the stream's position on.
  Hasher& Add(Stream& stream);
  // Gives the digest and starts again.
  Bytes Finish();

 private:
  std::unique_ptr<void, void (*)(void*)> m_Context;
};

Bytes Md5(ByteView bytes);
Bytes Sha1(ByteView bytes);
std::string Md5Hex(ByteView bytes);
// Throws IoError.
std::string Md5HexOfFile(const std::filesystem::path& path);

Bytes SecureRandomBytes(std::size_t count);
// A random identifier like "0f8fad5b-d9cb-469f-a165-70867728950e".
std::string NewGuid();

using X25519Key = std::array<std::uint8_t, 32>;

// Random, and clamped as RFC 7748 asks.
X25519Key NewX25519PrivateKey();
X25519Key X25519PublicKey(const X25519Key& private_key);
// None for a peer key that is not 32 bytes or is of low order.
std::optional<X25519Key> X25519SharedSecret(const X25519Key& private_key, ByteView peer_key);

// AES in ECB mode with PKCS#7 padding. One thread at a time.
class AesEcb {
 public:
  // Throws CryptoError unless the key has 16, 24 or 32 bytes.
  explicit AesEcb(ByteView key);

  Bytes Encrypt(ByteView plain);
  // Throws CryptoError for a broken block or wrong padding.
  Bytes Decrypt(ByteView cipher);

 private:
  using Context = std::unique_ptr<void, void (*)(void*)>;
  Context m_Encryptor;
  Context m_Decryptor;
};

}  // namespace tarvex
