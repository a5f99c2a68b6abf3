#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/io/crypto.h"

namespace tarvex::framework::Utility {

// Checksums of content. Any thread may call.
class Verifier {
 public:
  // A running CRC-32 with a reflected polynomial of the caller's choice.
  class Crc32 {
   public:
    static constexpr int TableLength = 256;
    static constexpr std::uint32_t DefaultPolynomial = 0xEDB88320;
    static constexpr std::uint32_t DefaultSeed = 0xFFFFFFFF;
    using Table = std::array<std::uint32_t, TableLength>;

    explicit Crc32(std::uint32_t polynomial = DefaultPolynomial, std::uint32_t seed = DefaultSeed)
        : m_Seed(seed), m_Table(InitializeTable(polynomial)), m_Hash(seed) {}

    void Initialize() { m_Hash = m_Seed; }
    void HashCore(ByteView bytes) { m_Hash = CalculateHash(m_Table, m_Hash, bytes); }
    std::uint32_t HashFinal() const { return ~m_Hash; }

    static Table InitializeTable(std::uint32_t polynomial);
    static std::uint32_t CalculateHash(const Table& table, std::uint32_t value, ByteView bytes);

   private:
    std::uint32_t m_Seed;
    Table m_Table;
    std::uint32_t m_Hash;
  };

  // 32 lower-case hexadecimal digits. The stream is hashed from its position on, and then rewound to 0.
  static std::string GetMD5HashFromBytes(ByteView bytes);
  static std::string GetMD5HashFromStream(Stream& stream);
  // A pooled hasher. Give it back only after its Finish.
  static std::unique_ptr<Hasher> GetMD5();
  static void ReleaseMD5(std::unique_ptr<Hasher> hasher);

  static int GetCrc32(ByteView bytes);
  static int GetCrc32(ByteView bytes, int offset, int length);
  static int GetCrc32(Stream& stream);
  // As if the first `length` bytes, or all of them for a negative length, were masked with `code`.
  static int GetCrc32(Stream& stream, ByteView code, int length);
  // Most significant byte first.
  static Bytes GetCrc32Bytes(int crc32);
  static void GetCrc32Bytes(int crc32, std::span<std::uint8_t> bytes, int offset = 0);
};

// A repeating XOR mask. It hides content from a glance and is no protection. Masking twice restores the bytes.
struct Encryption {
  // The quick forms mask so many leading bytes, and leave a shorter array as it is.
  static constexpr int QuickEncryptLength = 256;

  // Byte i takes code byte i modulo the code's length. A range outside the array changes nothing.
  static void GetSelfXorBytes(std::span<std::uint8_t> bytes, ByteView code);
  static void GetSelfXorBytes(std::span<std::uint8_t> bytes, int start_index, int length, ByteView code);
  static void GetQuickSelfXorBytes(std::span<std::uint8_t> bytes, ByteView code);
  static Bytes GetXorBytes(ByteView bytes, int start_index, int length, ByteView code);
  static Bytes GetQuickXorBytes(ByteView bytes, ByteView code);
};

}  // namespace tarvex::framework::Utility
