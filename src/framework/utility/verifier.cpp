#include "framework/utility/verifier.h"

#include "framework/core/framework_exception.h"
#include "framework/utility/byte_range.h"
#include "framework/utility/idle_pool.h"

namespace tarvex::framework::Utility {
namespace {

IdlePool<std::unique_ptr<Hasher>>& Md5Queue() {
  // Born with a hasher, so that the crypto library starts before the pool and therefore ends after it.
  static struct Pool : IdlePool<std::unique_ptr<Hasher>> {
    Pool() { Give(std::make_unique<Hasher>(HashKind::Md5)); }
  } pool;
  return pool;
}

std::string HashToHex(auto& source) {
  std::unique_ptr<Hasher> hasher = Verifier::GetMD5();
  const Bytes digest = hasher->Add(source).Finish();
  Verifier::ReleaseMD5(std::move(hasher));
  return ToHex(digest);
}

int MaskedCrc32(Stream& stream, ByteView code, std::int64_t masked_length) {
  std::array<std::uint8_t, 4096> buffer;
  std::uint32_t crc = 0;
  std::int64_t position = 0;
  while (const std::size_t count = stream.Read(buffer)) {
    for (std::size_t i = 0; i < count && position < masked_length; ++i) {
      buffer[i] ^= code[static_cast<std::size_t>(position++) % code.size()];
    }
    crc = tarvex::Crc32({buffer.data(), count}, crc);
  }
  return static_cast<int>(crc);
}

}  // namespace

Verifier::Crc32::Table Verifier::Crc32::InitializeTable(std::uint32_t polynomial) {
  Table table;
  for (std::uint32_t i = 0; i < TableLength; ++i) {
    std::uint32_t entry = i;
    for (int bit = 0; bit < 8; ++bit) entry = entry & 1 ? entry >> 1 ^ polynomial : entry >> 1;
    table[i] = entry;
  }
  return table;
}

std::uint32_t Verifier::Crc32::CalculateHash(const Table& table, std::uint32_t value, ByteView bytes) {
  for (const std::uint8_t byte : bytes) value = table[(byte ^ value) & 0xFF] ^ value >> 8;
  return value;
}

std::string Verifier::GetMD5HashFromBytes(ByteView bytes) { return HashToHex(bytes); }

std::string Verifier::GetMD5HashFromStream(Stream& stream) {
  std::string hash = HashToHex(stream);
  stream.SetPosition(0);
  return hash;
}

std::unique_ptr<Hasher> Verifier::GetMD5() {
  std::unique_ptr<Hasher> hasher = Md5Queue().Take();
  return hasher ? std::move(hasher) : std::make_unique<Hasher>(HashKind::Md5);
}

void Verifier::ReleaseMD5(std::unique_ptr<Hasher> hasher) { Md5Queue().Give(std::move(hasher)); }

int Verifier::GetCrc32(ByteView bytes) { return static_cast<int>(tarvex::Crc32(bytes)); }

int Verifier::GetCrc32(ByteView bytes, int offset, int length) {
  const auto range = ByteRange(bytes, offset, length);
  Ensure(range.has_value(), "Offset or length is invalid.");
  return GetCrc32(*range);
}

int Verifier::GetCrc32(Stream& stream) { return MaskedCrc32(stream, {}, 0); }

int Verifier::GetCrc32(Stream& stream, ByteView code, int length) {
  Ensure(!code.empty(), "Code length is invalid.");
  return MaskedCrc32(stream, code, length < 0 ? stream.Length() : length);
}

Bytes Verifier::GetCrc32Bytes(int crc32) {
  Bytes bytes(4);
  GetCrc32Bytes(crc32, bytes);
  return bytes;
}

void Verifier::GetCrc32Bytes(int crc32, std::span<std::uint8_t> bytes, int offset) {
  const auto range = ByteRange(bytes, offset, 4);
  Ensure(range.has_value(), "Offset or length is invalid.");
  for (std::size_t i = 0; i < 4; ++i) (*range)[i] = static_cast<std::uint8_t>(crc32 >> (24 - 8 * i));
}

void Encryption::GetSelfXorBytes(std::span<std::uint8_t> bytes, ByteView code) {
  GetSelfXorBytes(bytes, 0, static_cast<int>(bytes.size()), code);
}

void Encryption::GetSelfXorBytes(std::span<std::uint8_t> bytes, int start_index, int length, ByteView code) {
  Ensure(!code.empty(), "Code length is invalid.");
  if (!ByteRange(bytes, start_index, length)) return;
  const auto start = static_cast<std::size_t>(start_index);
  for (std::size_t i = start; i < start + static_cast<std::size_t>(length); ++i) bytes[i] ^= code[i % code.size()];
}

void Encryption::GetQuickSelfXorBytes(std::span<std::uint8_t> bytes, ByteView code) {
  GetSelfXorBytes(bytes, 0, QuickEncryptLength, code);
}

Bytes Encryption::GetXorBytes(ByteView bytes, int start_index, int length, ByteView code) {
  Bytes masked = ToBytes(bytes);
  GetSelfXorBytes(masked, start_index, length, code);
  return masked;
}

Bytes Encryption::GetQuickXorBytes(ByteView bytes, ByteView code) {
  return GetXorBytes(bytes, 0, QuickEncryptLength, code);
}

}  // namespace tarvex::framework::Utility
