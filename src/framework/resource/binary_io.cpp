#include "framework/resource/binary_io.h"

#include "framework/utility/converter.h"

namespace tarvex::framework {

ByteView BinaryReader::Take(std::size_t count) {
  if (count > m_Rest.size()) throw FormatError("The list ends too early.");
  const ByteView taken = m_Rest.first(count);
  m_Rest = m_Rest.subspan(count);
  return taken;
}

int BinaryReader::ReadInt32() { return Utility::Converter::GetInt32(Take(4)); }

int BinaryReader::Read7BitEncodedInt32() {
  std::uint32_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    const std::uint8_t byte = ReadByte();
    value |= std::uint32_t{byte & 0x7Fu} << shift;
    if (byte < 0x80) return static_cast<int>(value);
  }
  throw FormatError("7 bit encoded int is invalid.");
}

int BinaryReader::ReadCount(std::size_t item_size) {
  const int count = Read7BitEncodedInt32();
  if (count < 0) throw FormatError("The list holds a negative count.");
  if (static_cast<std::size_t>(count) * item_size > m_Rest.size()) throw FormatError("The list ends too early.");
  return count;
}

void BinaryWriter::WriteInt32(int value) {
  for (const std::uint8_t byte : Utility::Converter::GetBytes(value)) WriteByte(byte);
}

void BinaryWriter::Write7BitEncodedInt32(int value) {
  auto rest = static_cast<std::uint32_t>(value);
  for (; rest > 0x7F; rest >>= 7) WriteByte(static_cast<std::uint8_t>(rest | 0x80));
  WriteByte(static_cast<std::uint8_t>(rest));
}

void BinaryWriter::WriteString(std::string_view text) {
  Write7BitEncodedInt32(static_cast<int>(text.size()));
  m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
}

}  // namespace tarvex::framework
