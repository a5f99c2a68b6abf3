/*
 * Converts numbers between the machine's byte order and big or little endian, reversing the bytes
 * only where the two differ.
 */
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <type_traits>

namespace tarvex::network {

// Byte order of numbers. Each conversion is its own inverse.
struct Converter {
  template <class Number>
  requires std::is_arithmetic_v<Number>
  static constexpr Number swapByteOrder(Number value) {
    // Goes through a byte array, so floating-point numbers work as well as integers. For example,
    // the 16-bit 0x1234 becomes 0x3412.
    auto bytes = std::bit_cast<std::array<std::byte, sizeof(Number)>>(value);
    std::ranges::reverse(bytes);
    return std::bit_cast<Number>(bytes);
  }
  static constexpr auto GetBigEndian(auto value) {
    return std::endian::native == std::endian::big ? value : swapByteOrder(value);
  }
  static constexpr auto GetLittleEndian(auto value) {
    return std::endian::native == std::endian::little ? value : swapByteOrder(value);
  }
};

}  // namespace tarvex::network
