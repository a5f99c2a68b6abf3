/*
 * Wraps OpenSSL and zlib for hex and Base64 text, checksums, digests, random bytes, X25519 key
 * agreement and AES in ECB mode. Library failures mostly pass through `Check`, which throws
 * `CryptoError`; malformed text and unusable peer keys come back as an empty optional instead.
 * `Hasher` and `AesEcb` keep library contexts and reset them for reuse, so their objects carry
 * state between calls, while the free functions keep none.
 */
#include "platform/io/crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>

#include "platform/io/file.h"

namespace tarvex {
namespace {

constexpr std::size_t kAesBlock = 16;

void Check(bool succeeded, const char* failure) {
  if (succeeded) return;
  // OpenSSL queues errors per thread; left there, they could be taken for the failure of a later
  // call.
  ERR_clear_error();
  throw CryptoError(failure);
}

// OpenSSL counts in int. Below 2^30 there is also room for Base64, whose output is a third longer
// than its input.
int ToLength(std::size_t size) {
  Check(size < (1u << 30), "The data is too long.");
  return static_cast<int>(size);
}

bool IsBase64Digit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

const EVP_MD* DigestOf(HashKind kind) {
  return kind == HashKind::Md5 ? EVP_md5() : kind == HashKind::Sha1 ? EVP_sha1() : EVP_sha256();
}

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

Key LoadPrivateKey(const X25519Key& bytes) {
  Key key(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, bytes.data(), bytes.size()), &EVP_PKEY_free);
  Check(key != nullptr, "X25519 is not available.");
  return key;
}

std::unique_ptr<void, void (*)(void*)> NewCipher(ByteView key, bool encrypt) {
  Check(key.size() == 16 || key.size() == 24 || key.size() == 32,
        "Specified key is not a valid size for this algorithm.");
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                             : key.size() == 24 ? EVP_aes_192_ecb()
                                                : EVP_aes_256_ecb();
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  std::unique_ptr<void, void (*)(void*)> owner(context,
                                               [](void* p) { EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX*>(p)); });
  Check(context && EVP_CipherInit_ex(context, cipher, nullptr, key.data(), nullptr, encrypt), "AES is not available.");
  return owner;
}

Bytes Transform(void* cipher, ByteView input) {
  auto* context = static_cast<EVP_CIPHER_CTX*>(cipher);
  // Padding adds 1 to 16 bytes when encrypting: 5 bytes become 16, and 16 become 32.
  Bytes output(input.size() + kAesBlock);
  int body = 0;
  int tail = 0;
  // The first call, with nulls and -1, keeps the key and direction but drops what an earlier
  // message left behind, even a failed one. When decrypting, the last block is held back until the
  // final call has checked its padding.
  Check(EVP_CipherInit_ex(context, nullptr, nullptr, nullptr, nullptr, -1) &&
            EVP_CipherUpdate(context, output.data(), &body, input.data(), ToLength(input.size())) &&
            EVP_CipherFinal_ex(context, output.data() + body, &tail),
        "The data is not whole blocks with valid padding.");
  output.resize(static_cast<std::size_t>(body + tail));
  return output;
}

}  // namespace

std::string ToHex(ByteView bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) text.append({kDigits[byte >> 4], kDigits[byte & 15]});
  return text;
}

std::optional<Bytes> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char* pair = text.data() + 2 * i;
    // Both characters must be used up: for `4g` the parser stops after `4`, and for `-1` it takes
    // nothing.
    if (std::from_chars(pair, pair + 2, bytes[i], 16).ptr != pair + 2) return std::nullopt;
  }
  return bytes;
}

std::string ToBase64(ByteView bytes) {
  // Each started group of 3 bytes takes 4 characters, so 4 bytes give 8. The encoder also writes a
  // closing zero, which lands on the string's own terminator.
  std::string text((bytes.size() + 2) / 3 * 4, '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), ToLength(bytes.size()));
  return text;
}

std::optional<Bytes> FromBase64(std::string_view text) {
  std::string digits(text);
  std::erase_if(digits, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  // The library's decoder takes padding anywhere and counts it as data.
  const std::size_t padding = digits.ends_with("==") ? 2 : digits.ends_with('=') ? 1 : 0;
  if (digits.size() % 4 != 0 || !std::all_of(digits.data(), digits.data() + digits.size() - padding, IsBase64Digit)) {
    return std::nullopt;
  }
  Bytes bytes(digits.size() / 4 * 3);
  if (bytes.empty()) return bytes;
  if (EVP_DecodeBlock(bytes.data(), AsBytes(digits).data(), ToLength(digits.size())) < 0) return std::nullopt;
  // Padding was decoded as zero bytes: a last group ending in `==` gives 3 bytes, of which 1 is
  // kept.
  bytes.resize(bytes.size() - padding);
  return bytes;
}

std::uint32_t Crc32(ByteView bytes, std::uint32_t crc) {
  // The library answers a null pointer with 0.
  return bytes.empty() ? crc : static_cast<std::uint32_t>(crc32_z(crc, bytes.data(), bytes.size()));
}

Hasher::Hasher(HashKind kind)
    : m_Context(EVP_MD_CTX_new(), [](void* p) { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(p)); }) {
  Check(m_Context && EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_Context.get()), DigestOf(kind), nullptr),
        "The digest is not available.");
}

Hasher& Hasher::Add(ByteView bytes) {
  Check(EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_Context.get()), bytes.data(), bytes.size()), "The digest failed.");
  return *this;
}

Hasher& Hasher::Add(Stream& stream) {
  std::array<std::uint8_t, 65536> buffer;
  while (const std::size_t count = stream.Read(buffer)) Add({buffer.data(), count});
  return *this;
}

Bytes Hasher::Finish() {
  auto* context = static_cast<EVP_MD_CTX*>(m_Context.get());
  Bytes digest(EVP_MAX_MD_SIZE);
  unsigned length = 0;
  // Starting again with the same digest leaves the hasher ready for new data.
  Check(EVP_DigestFinal_ex(context, digest.data(), &length) && EVP_DigestInit_ex(context, nullptr, nullptr),
        "The digest failed.");
  digest.resize(length);
  return digest;
}

Bytes Md5(ByteView bytes) { return Hasher(HashKind::Md5).Add(bytes).Finish(); }
Bytes Sha1(ByteView bytes) { return Hasher(HashKind::Sha1).Add(bytes).Finish(); }
std::string Md5Hex(ByteView bytes) { return ToHex(Md5(bytes)); }

std::string Md5HexOfFile(const std::filesystem::path& path) {
  File file(path, FileMode::Read);
  return ToHex(Hasher(HashKind::Md5).Add(file).Finish());
}

Bytes SecureRandomBytes(std::size_t count) {
  Bytes bytes(count);
  Check(count == 0 || RAND_bytes(bytes.data(), ToLength(count)) == 1, "The system gives no secure random numbers.");
  return bytes;
}

std::string NewGuid() {
  Bytes bytes = SecureRandomBytes(16);
  // Marks a version 4 UUID: byte 6 gets the high digit 4 (0xC7 becomes 0x47) and byte 8 the top
  // bits 10 (0xFF becomes 0xBF).
  bytes[6] = (bytes[6] & 0x0F) | 0x40;
  bytes[8] = (bytes[8] & 0x3F) | 0x80;
  std::string text = ToHex(bytes);
  // The positions count the hyphens already put in, so they must rise; the 32 digits end up
  // grouped 8-4-4-4-12.
  for (const std::size_t at : {8, 13, 18, 23}) text.insert(at, 1, '-');
  return text;
}

X25519Key NewX25519PrivateKey() {
  X25519Key key;
  std::ranges::copy(SecureRandomBytes(key.size()), key.begin());
  // X25519 clamping: the low three bits and the top bit are cleared and the second highest is set,
  // so a last byte of 0xFF becomes 0x7F and 0x00 becomes 0x40.
  key.front() &= 248;
  key.back() = (key.back() & 127) | 64;
  return key;
}

X25519Key X25519PublicKey(const X25519Key& private_key) {
  X25519Key key;
  std::size_t length = key.size();
  Check(EVP_PKEY_get_raw_public_key(LoadPrivateKey(private_key).get(), key.data(), &length), "X25519 failed.");
  return key;
}

// A peer key of the wrong length, or one that the library refuses, gives an empty optional;
// failing to load the own key throws.
std::optional<X25519Key> X25519SharedSecret(const X25519Key& private_key, ByteView peer_key) {
  X25519Key secret;
  std::size_t length = secret.size();
  if (peer_key.size() != length) return std::nullopt;
  const Key own = LoadPrivateKey(private_key);
  const Key peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peer_key.data(), length), &EVP_PKEY_free);
  const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new(own.get(), nullptr),
                                                                            &EVP_PKEY_CTX_free);
  if (peer && context && EVP_PKEY_derive_init(context.get()) > 0 &&
      EVP_PKEY_derive_set_peer(context.get(), peer.get()) > 0 &&
      EVP_PKEY_derive(context.get(), secret.data(), &length) > 0) {
    return secret;
  }
  // This path bypasses `Check`, so it empties the error queue itself.
  ERR_clear_error();
  return std::nullopt;
}

// `Transform` keeps the direction set here, so each direction needs its own context.
AesEcb::AesEcb(ByteView key) : m_Encryptor(NewCipher(key, true)), m_Decryptor(NewCipher(key, false)) {}
Bytes AesEcb::Encrypt(ByteView plain) { return Transform(m_Encryptor.get(), plain); }
// Empty input throws too, since even an empty plain text encrypts to one block of padding.
Bytes AesEcb::Decrypt(ByteView cipher) { return Transform(m_Decryptor.get(), cipher); }

}  // namespace tarvex
