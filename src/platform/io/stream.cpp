#include "platform/io/stream.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <utility>

namespace tarvex {
namespace {

std::size_t ToOffset(std::int64_t value) {
  if (value < 0) throw IoError(fmt::format("A stream's position or length cannot be {}.", value));
  return static_cast<std::size_t>(value);
}

[[noreturn]] void ThrowShortRead() { throw IoError("Unable to read beyond the end of the stream."); }

std::size_t ReadFrom(ByteView bytes, std::size_t& position, std::span<std::uint8_t> buffer) {
  if (position >= bytes.size()) return 0;
  const std::size_t count = std::min(buffer.size(), bytes.size() - position);
  std::copy_n(bytes.data() + position, count, buffer.data());
  position += count;
  return count;
}

ByteView ReadRest(ByteView bytes, std::size_t& position) {
  const ByteView rest = bytes.subspan(std::min(position, bytes.size()));
  position = std::max(position, bytes.size());
  return rest;
}

}  // namespace

std::int64_t Stream::Remaining() const { return std::max<std::int64_t>(0, Length() - Position()); }

void Stream::ReadExactly(std::span<std::uint8_t> buffer) {
  if (Read(buffer) != buffer.size()) ThrowShortRead();
}

Bytes Stream::ReadBytes(std::int64_t count) {
  if (count < 0 || count > Remaining()) ThrowShortRead();
  Bytes bytes(static_cast<std::size_t>(count));
  ReadExactly(bytes);
  return bytes;
}

void Stream::CopyTo(Stream& destination) {
  std::array<std::uint8_t, 65536> buffer;
  while (const std::size_t count = Read(buffer)) destination.Write({buffer.data(), count});
}

MemoryStream MemoryStream::WithCapacity(std::size_t capacity) {
  MemoryStream stream;
  stream.m_Bytes.reserve(capacity);
  return stream;
}

std::size_t MemoryStream::Read(std::span<std::uint8_t> buffer) { return ReadFrom(Data(), m_Position, buffer); }

void MemoryStream::Write(ByteView bytes) {
  if (bytes.empty()) return;
  if (m_Position > m_Length) SetLength(static_cast<std::int64_t>(m_Position));
  // Over the content and the room beyond it, then appended.
  const std::size_t in_place = std::min(bytes.size(), m_Bytes.size() - m_Position);
  std::copy_n(bytes.data(), in_place, m_Bytes.data() + m_Position);
  m_Bytes.insert(m_Bytes.end(), bytes.data() + in_place, bytes.data() + bytes.size());
  m_Position += bytes.size();
  m_Length = std::max(m_Length, m_Position);
}

void MemoryStream::SetPosition(std::int64_t position) { m_Position = ToOffset(position); }

void MemoryStream::SetLength(std::int64_t length) {
  const std::size_t old_length = m_Length;
  const std::span<std::uint8_t> added = Extend(std::max(ToOffset(length), old_length) - old_length);
  std::fill(added.begin(), added.end(), std::uint8_t{0});
  m_Length = static_cast<std::size_t>(length);
  m_Position = std::min(m_Position, m_Length);
}

std::span<std::uint8_t> MemoryStream::Extend(std::size_t count) {
  const std::size_t start = m_Length;
  // Only room that was never used is cleared, by the vector.
  if (start + count > m_Bytes.size()) m_Bytes.resize(start + count);
  m_Length = start + count;
  return {m_Bytes.data() + start, count};
}

ByteView MemoryStream::ReadView(std::int64_t count) {
  if (count < 0 || count > Remaining()) ThrowShortRead();
  if (count == 0) return {};
  const ByteView view(m_Bytes.data() + m_Position, static_cast<std::size_t>(count));
  m_Position += view.size();
  return view;
}

std::optional<ByteView> MemoryStream::ReadRestInPlace() { return ReadRest(Data(), m_Position); }

Bytes MemoryStream::Take() {
  m_Bytes.resize(m_Length);
  m_Position = 0;
  m_Length = 0;
  return std::exchange(m_Bytes, {});
}

std::size_t ViewStream::Read(std::span<std::uint8_t> buffer) { return ReadFrom(m_Bytes, m_Position, buffer); }
void ViewStream::Write(ByteView) { throw IoError("The stream cannot be written."); }
void ViewStream::SetPosition(std::int64_t position) { m_Position = ToOffset(position); }
void ViewStream::SetLength(std::int64_t) { throw IoError("The stream cannot be written."); }
std::optional<ByteView> ViewStream::ReadRestInPlace() { return ReadRest(m_Bytes, m_Position); }

}  // namespace tarvex
