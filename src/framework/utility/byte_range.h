#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tarvex::framework {

// `length` bytes from `offset` on; none unless they all lie inside `bytes`.
template <class Byte>
std::optional<std::span<Byte>> ByteRange(std::span<Byte> bytes, int offset, int length) {
  if (offset < 0 || length < 0 || std::int64_t{offset} + length > std::ssize(bytes)) return std::nullopt;
  return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

}  // namespace tarvex::framework
