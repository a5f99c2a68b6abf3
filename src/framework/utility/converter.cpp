#include "framework/utility/converter.h"

#include <algorithm>

#include "platform/core/text.h"

namespace tarvex::framework::Utility {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

float screen_dpi = 0;

float RequireDpi() {
  Ensure(screen_dpi > 0, "You must set screen DPI first.");
  return screen_dpi;
}

Bytes& Scratch() {
  static Bytes scratch;
  return scratch;
}

Bytes EncodeUtf16(std::string_view text) {
  Bytes bytes;
  const auto put = [&](char32_t unit) {
    bytes.push_back(static_cast<std::uint8_t>(unit));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  };
  for (const char32_t code : DecodeUtf8(text)) {
    if (code >= 0x10000) put(0xD800 + ((code - 0x10000) >> 10));
    put(code >= 0x10000 ? 0xDC00 + (code & 0x3FF) : code);
  }
  return bytes;
}

std::string DecodeUtf16(ByteView bytes) {
  const auto unit = [&](std::size_t at) -> char32_t {
    return at + 1 < bytes.size() ? static_cast<char32_t>(bytes[at] | bytes[at + 1] << 8) : kReplacement;
  };
  std::u32string codes;
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    const char32_t first = unit(at);
    if ((first & 0xFC00) == 0xD800 && (unit(at + 2) & 0xFC00) == 0xDC00) {
      at += 2;
      codes += 0x10000 + ((first & 0x3FF) << 10 | (unit(at) & 0x3FF));
    } else {
      codes += (first & 0xF800) == 0xD800 ? kReplacement : first;
    }
  }
  return EncodeUtf8(codes);
}

}  // namespace

void Converter::CheckRange(ByteView buffer, int start_index, std::size_t length) {
  Ensure(start_index >= 0 && static_cast<std::size_t>(start_index) + length <= buffer.size(),
         "Start index is invalid.");
}

Bytes Converter::GetBytes(std::string_view value, Encoding encoding) {
  if (encoding == Encoding::Utf8) return ToBytes(value);
  if (encoding == Encoding::Utf16) return EncodeUtf16(value);
  Ensure(encoding == Encoding::Ascii, "Encoding is invalid.");
  Bytes bytes;
  for (const char32_t code : DecodeUtf8(value)) bytes.push_back(code < 0x80 ? static_cast<std::uint8_t>(code) : '?');
  return bytes;
}

int Converter::GetBytes(std::string_view value, std::span<std::uint8_t> buffer, int start_index) {
  return GetBytes(value, Encoding::Utf8, buffer, start_index);
}

int Converter::GetBytes(std::string_view value, Encoding encoding, std::span<std::uint8_t> buffer, int start_index) {
  const Bytes bytes = GetBytes(value, encoding);
  CheckRange(buffer, start_index, bytes.size());
  std::ranges::copy(bytes, buffer.begin() + start_index);
  return static_cast<int>(bytes.size());
}

std::string Converter::GetString(ByteView value, Encoding encoding) {
  if (encoding == Encoding::Utf8) return EncodeUtf8(DecodeUtf8(AsText(value)));
  if (encoding == Encoding::Utf16) return DecodeUtf16(value);
  Ensure(encoding == Encoding::Ascii, "Encoding is invalid.");
  std::u32string codes;
  for (const std::uint8_t byte : value) codes += byte < 0x80 ? byte : kReplacement;
  return EncodeUtf8(codes);
}

std::string Converter::GetString(ByteView value, int start_index, int length, Encoding encoding) {
  Ensure(length >= 0, "Length is invalid.");
  CheckRange(value, start_index, static_cast<std::size_t>(length));
  return GetString(value.subspan(static_cast<std::size_t>(start_index), static_cast<std::size_t>(length)), encoding);
}

float Converter::ScreenDpi() { return screen_dpi; }
void Converter::SetScreenDpi(float dpi) { screen_dpi = dpi; }
float Converter::GetCentimetersFromPixels(float pixels) { return pixels * InchesToCentimeters / RequireDpi(); }
float Converter::GetPixelsFromCentimeters(float centimeters) {
  return centimeters * CentimetersToInches * RequireDpi();
}
float Converter::GetInchesFromPixels(float pixels) { return pixels / RequireDpi(); }
float Converter::GetPixelsFromInches(float inches) { return inches * RequireDpi(); }

std::uint8_t* Marshal::CachedHGlobalPtr() { return Scratch().data(); }
int Marshal::CachedHGlobalSize() { return static_cast<int>(Scratch().size()); }
void Marshal::FreeCachedHGlobal() { Scratch() = Bytes(); }

void Marshal::EnsureCachedHGlobalSize(int ensure_size) {
  Ensure(ensure_size >= 0, "Ensure size is invalid.");
  const auto size = static_cast<std::size_t>(ensure_size);
  if (Scratch().size() < size) Scratch() = Bytes((size + BlockSize - 1) / BlockSize * BlockSize);
}

void Marshal::CheckRange(int structure_size, ByteView bytes, int start_index, const char* too_short) {
  Ensure(structure_size >= 0, "Structure size is invalid.");
  Ensure(start_index >= 0, "Start index is invalid.");
  Ensure(std::int64_t{start_index} + structure_size <= std::ssize(bytes), too_short);
}

void Marshal::Copy(const void* from, int from_size, void* to, int to_size) {
  EnsureCachedHGlobalSize(to_size);
  std::fill_n(CachedHGlobalPtr(), to_size, 0);
  std::copy_n(static_cast<const std::uint8_t*>(from), std::min(from_size, to_size), CachedHGlobalPtr());
  std::copy_n(CachedHGlobalPtr(), to_size, static_cast<std::uint8_t*>(to));
}

}  // namespace tarvex::framework::Utility
