#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/core/framework_exception.h"
#include "platform/core/bytes.h"

namespace tarvex::framework::Utility {

// Values as little-endian bytes, and screen units. A range outside its buffer throws.
class Converter {
 public:
  static constexpr bool IsLittleEndian = std::endian::native == std::endian::little;
  static_assert(IsLittleEndian, "Stored numbers are copied as they lie in memory.");
  static constexpr float InchesToCentimeters = 2.54f;
  static constexpr float CentimetersToInches = 0.39370078f;

  enum class Encoding { Utf8, Utf16, Ascii };

  template <class Value>
  requires std::is_arithmetic_v<Value>
  static Bytes GetBytes(Value value) {
    Bytes bytes(sizeof value);
    GetBytes(value, bytes);
    return bytes;
  }
  template <class Value>
  requires std::is_arithmetic_v<Value>
  static void GetBytes(Value value, std::span<std::uint8_t> buffer, int start_index = 0) {
    CheckRange(buffer, start_index, sizeof value);
    std::memcpy(buffer.data() + start_index, &value, sizeof value);
  }

  static bool GetBoolean(ByteView value, int start_index = 0) { return Get<std::uint8_t>(value, start_index) != 0; }
  static char16_t GetChar(ByteView value, int start_index = 0) { return Get<char16_t>(value, start_index); }
  static std::int16_t GetInt16(ByteView value, int start_index = 0) { return Get<std::int16_t>(value, start_index); }
  static std::uint16_t GetUInt16(ByteView value, int start_index = 0) { return Get<std::uint16_t>(value, start_index); }
  static std::int32_t GetInt32(ByteView value, int start_index = 0) { return Get<std::int32_t>(value, start_index); }
  static std::uint32_t GetUInt32(ByteView value, int start_index = 0) { return Get<std::uint32_t>(value, start_index); }
  static std::int64_t GetInt64(ByteView value, int start_index = 0) { return Get<std::int64_t>(value, start_index); }
  static std::uint64_t GetUInt64(ByteView value, int start_index = 0) { return Get<std::uint64_t>(value, start_index); }
  static float GetSingle(ByteView value, int start_index = 0) { return Get<float>(value, start_index); }
  static double GetDouble(ByteView value, int start_index = 0) { return Get<double>(value, start_index); }

  // The forms with a buffer answer the number of bytes written. What an encoding cannot hold becomes "?", and what
  // does not decode becomes U+FFFD.
  static Bytes GetBytes(std::string_view value, Encoding encoding = Encoding::Utf8);
  static int GetBytes(std::string_view value, std::span<std::uint8_t> buffer, int start_index = 0);
  static int GetBytes(std::string_view value, Encoding encoding, std::span<std::uint8_t> buffer, int start_index = 0);
  static std::string GetString(ByteView value, Encoding encoding = Encoding::Utf8);
  static std::string GetString(ByteView value, int start_index, int length, Encoding encoding = Encoding::Utf8);

  // The conversions throw while the density is not positive.
  static float ScreenDpi();
  static void SetScreenDpi(float dpi);
  static float GetCentimetersFromPixels(float pixels);
  static float GetPixelsFromCentimeters(float centimeters);
  static float GetInchesFromPixels(float pixels);
  static float GetPixelsFromInches(float inches);

 private:
  static void CheckRange(ByteView buffer, int start_index, std::size_t length);

  template <class Value>
  static Value Get(ByteView bytes, int start_index) {
    CheckRange(bytes, start_index, sizeof(Value));
    Value value;
    std::memcpy(&value, bytes.data() + start_index, sizeof value);
    return value;
  }
};

// Records of a fixed layout as bytes. The images pass through one scratch buffer, so main thread only.
class Marshal {
 public:
  static constexpr int BlockSize = 4096;

  static std::uint8_t* CachedHGlobalPtr();
  static int CachedHGlobalSize();
  // The buffer grows in whole blocks.
  static void EnsureCachedHGlobalSize(int ensure_size);
  static void FreeCachedHGlobal();

  // A size beyond the record's own is filled with zeros; a smaller one cuts the image.
  template <class T>
  static Bytes StructureToBytes(const T& structure, int structure_size = sizeof(T)) {
    Ensure(structure_size >= 0, "Structure size is invalid.");
    Bytes result(static_cast<std::size_t>(structure_size));
    StructureToBytes(structure, structure_size, result);
    return result;
  }
  template <class T>
  static void StructureToBytes(const T& structure, std::span<std::uint8_t> result, int start_index = 0) {
    StructureToBytes(structure, sizeof(T), result, start_index);
  }
  template <class T>
  static void StructureToBytes(const T& structure, int structure_size, std::span<std::uint8_t> result,
                               int start_index = 0) {
    static_assert(std::is_trivially_copyable_v<T>);
    CheckRange(structure_size, result, start_index, "Result length is not enough.");
    Copy(&structure, sizeof(T), result.data() + start_index, structure_size);
  }

  template <class T>
  static T BytesToStructure(ByteView buffer, int start_index = 0) {
    return BytesToStructure<T>(sizeof(T), buffer, start_index);
  }
  template <class T>
  static T BytesToStructure(int structure_size, ByteView buffer, int start_index = 0) {
    static_assert(std::is_trivially_copyable_v<T>);
    CheckRange(structure_size, buffer, start_index, "Buffer length is not enough.");
    T structure;
    Copy(buffer.data() + start_index, structure_size, &structure, sizeof(T));
    return structure;
  }

 private:
  static void CheckRange(int structure_size, ByteView bytes, int start_index, const char* too_short);
  static void Copy(const void* from, int from_size, void* to, int to_size);
};

}  // namespace tarvex::framework::Utility
