#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/bytes.h"

// The encodings of the version lists: bytes, little-endian 32-bit integers, 7-bit encoded integers, and texts with a
// 7-bit encoded length in front.
namespace tarvex::framework {

// Reads bytes that somebody else owns. Every short read throws FormatError.
class BinaryReader {
 public:
  explicit BinaryReader(ByteView bytes) : m_Rest(bytes) {}

  bool AtEnd() const { return m_Rest.empty(); }
  std::uint8_t ReadByte() { return Take(1)[0]; }
  int ReadInt32();
  int Read7BitEncodedInt32();
  // A 7-bit encoded count of things of at least `item_size` bytes each; one that the bytes left cannot hold throws.
  int ReadCount(std::size_t item_size = 1);
  // Valid as long as the bytes are.
  std::string_view ReadString() { return AsText(Take(static_cast<std::size_t>(ReadCount()))); }

 private:
  ByteView Take(std::size_t count);

  ByteView m_Rest;
};

class BinaryWriter {
 public:
  const Bytes& Data() const { return m_Bytes; }
  void Clear() { m_Bytes.clear(); }

  void WriteByte(std::uint8_t value) { m_Bytes.push_back(value); }
  void WriteInt32(int value);
  // A negative value takes five bytes.
  void Write7BitEncodedInt32(int value);
  void WriteString(std::string_view text);

 private:
  Bytes m_Bytes;
};

}  // namespace tarvex::framework
