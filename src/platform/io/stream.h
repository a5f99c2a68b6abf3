#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "platform/core/bytes.h"
#include "platform/core/error.h"

namespace tarvex {

// A file or a stream could not be opened, read or written. The text names the file and the system's reason.
class IoError : public Error {
 public:
  using Error::Error;
};

// Bytes with a position and a length. One thread at a time; failures throw IoError.
class Stream {
 public:
  virtual ~Stream() = default;

  // Fills `buffer` from the position on, and answers how many bytes came: fewer only at the end.
  virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
  // Writes at the position, over what is there and beyond. A gap after the old end reads as zeros.
  virtual void Write(ByteView bytes) = 0;
  virtual std::int64_t Position() const = 0;
  // May lie beyond the end, but not below 0.
  virtual void SetPosition(std::int64_t position) = 0;
  virtual std::int64_t Length() const = 0;
  // Cuts, or extends with zeros. A position beyond the new end moves back to it.
  virtual void SetLength(std::int64_t length) = 0;
  virtual void Flush() {}

  std::int64_t Remaining() const;
  // These throw when the stream ends early; ReadBytes does so before it allocates.
  void ReadExactly(std::span<std::uint8_t> buffer);
  Bytes ReadBytes(std::int64_t count);
  Bytes ReadToEnd() { return ReadBytes(Remaining()); }
  // A stream over bytes in memory answers the rest of them where they lie, without a copy, and then stands at its end
  // (or beyond it, where it stood). The view is valid until the bytes change. Other streams answer none and do not
  // move.
  virtual std::optional<ByteView> ReadRestInPlace() { return std::nullopt; }
  void CopyTo(Stream& destination);

  // Numbers in little-endian order.
  template <class Number>
  requires std::is_arithmetic_v<Number> Number ReadValue() {
    Number value;
    ReadExactly({reinterpret_cast<std::uint8_t*>(&value), sizeof value});
    return value;
  }
  template <class Number>
  requires std::is_arithmetic_v<Number>
  void WriteValue(Number value) { Write({reinterpret_cast<const std::uint8_t*>(&value), sizeof value}); }
};

// A growable stream in memory. It never gives capacity back, so one that is reused stops allocating.
class MemoryStream final : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(Bytes content) : m_Bytes(std::move(content)), m_Length(m_Bytes.size()) {}
  MemoryStream(const MemoryStream&) = default;
  MemoryStream& operator=(const MemoryStream&) = default;
  // A stream moved from is empty: its length goes with its bytes.
  MemoryStream(MemoryStream&& other) noexcept
      : m_Bytes(std::exchange(other.m_Bytes, {})),
        m_Length(std::exchange(other.m_Length, 0)),
        m_Position(std::exchange(other.m_Position, 0)) {}
  MemoryStream& operator=(MemoryStream&& other) noexcept {
    m_Bytes = std::exchange(other.m_Bytes, {});
    m_Length = std::exchange(other.m_Length, 0);
    m_Position = std::exchange(other.m_Position, 0);
    return *this;
  }
  static MemoryStream WithCapacity(std::size_t capacity);

  std::size_t Read(std::span<std::uint8_t> buffer) override;
  void Write(ByteView bytes) override;
  std::int64_t Position() const override { return static_cast<std::int64_t>(m_Position); }
  void SetPosition(std::int64_t position) override;
  std::int64_t Length() const override { return static_cast<std::int64_t>(m_Length); }
  void SetLength(std::int64_t length) override;
  std::optional<ByteView> ReadRestInPlace() override;

  std::size_t Capacity() const { return m_Bytes.capacity(); }
  void Clear() { SetLength(0); }
  // Makes the stream `count` bytes longer and answers those bytes, which are not cleared: they are for the caller to
  // overwrite before anything reads them. Valid until the length changes.
  std::span<std::uint8_t> Extend(std::size_t count);
  // The whole content, valid until the length changes.
  std::span<std::uint8_t> Data() { return {m_Bytes.data(), m_Length}; }
  ByteView Data() const { return {m_Bytes.data(), m_Length}; }
  // As ReadBytes, without the copy.
  ByteView ReadView(std::int64_t count);
  // Moves the content out and leaves the stream empty.
  Bytes Take();

 private:
  // Beyond the length, room that was written before: a stream that is cut and filled again clears nothing twice.
  Bytes m_Bytes;
  std::size_t m_Length = 0;
  std::size_t m_Position = 0;
};

// Reads bytes that somebody else owns. Writing throws.
class ViewStream final : public Stream {
 public:
  explicit ViewStream(ByteView bytes) : m_Bytes(bytes) {}

  std::size_t Read(std::span<std::uint8_t> buffer) override;
  void Write(ByteView bytes) override;
  std::int64_t Position() const override { return static_cast<std::int64_t>(m_Position); }
  void SetPosition(std::int64_t position) override;
  std::int64_t Length() const override { return static_cast<std::int64_t>(m_Bytes.size()); }
  void SetLength(std::int64_t length) override;
  std::optional<ByteView> ReadRestInPlace() override;

 private:
  ByteView m_Bytes;
  std::size_t m_Position = 0;
};

}  // namespace tarvex
