/*
 * Gives container streams their shared reading and writing helpers and implements the stream that
 * works on a disk file. The helpers rest on the virtual position, length, Read and Write, so
 * another kind of stream gets them without code of its own. The disk stream passes its calls to
 * the file through Opened, which turns use after Close into an IoError.
 */
#include "framework/file_system/file_system_stream.h"

#include <algorithm>
#include <array>

#include "framework/core/framework_exception.h"

namespace tarvex::framework {
namespace {

// Works in pieces of at most 4096 bytes: 10000 bytes go as 4096, 4096 and 1808. A source that ends
// early makes the answer smaller than `length`, so callers that need all of it must compare.
int Copy(Stream& from, Stream& to, int length) {
  std::array<std::uint8_t, 4096> buffer;
  int copied = 0;
  while (copied < length) {
    const std::size_t count =
        from.Read({buffer.data(), std::min(buffer.size(), static_cast<std::size_t>(length - copied))});
    if (count == 0) break;
    to.Write({buffer.data(), count});
    copied += static_cast<int>(count);
  }
  return copied;
}

// Takes const and mutable optionals alike, so both kinds of method can use it.
auto& Opened(auto& file) {
  if (!file) throw IoError("The stream is closed.");
  return *file;
}

}  // namespace

const char* NameOf(FileSystemAccess access) {
  switch (access) {
    case FileSystemAccess::Read: return "Read";
    case FileSystemAccess::Write: return "Write";
    case FileSystemAccess::ReadWrite: return "ReadWrite";
    default: return "Unspecified";
  }
}

void FileSystemStream::Seek(std::int64_t offset, SeekOrigin origin) {
  // In a stream of 100 bytes, offset -4 from the end goes to 96.
  SetPosition(offset + (origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? Position() : Length()));
}

int FileSystemStream::ReadByte() {
  std::uint8_t value = 0;
  return Read({&value, 1}) == 1 ? value : -1;
}

void FileSystemStream::WriteByte(std::uint8_t value) { Write({&value, 1}); }

std::size_t FileSystemStream::ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) {
  SetPosition(offset);
  return Read(buffer);
}

int FileSystemStream::Read(Stream& stream, int length) { return Copy(*this, stream, length); }
int FileSystemStream::Write(Stream& stream, int length) { return Copy(stream, *this, length); }

CommonFileSystemStream::CommonFileSystemStream(const std::string& full_path, FileSystemAccess access, bool create_new) {
  Ensure(!full_path.empty(), "Full path is invalid.");
  const bool writable = access == FileSystemAccess::Write || access == FileSystemAccess::ReadWrite;
  Ensure(writable || access == FileSystemAccess::Read, "Access is invalid.");
  // Write and ReadWrite open the file in the same mode; for Read, `create_new` has no effect.
  m_File.emplace(full_path, !writable ? FileMode::Read : create_new ? FileMode::Create : FileMode::ReadWrite);
}

std::int64_t CommonFileSystemStream::Position() const { return Opened(m_File).Position(); }
void CommonFileSystemStream::SetPosition(std::int64_t position) { Opened(m_File).SetPosition(position); }
std::int64_t CommonFileSystemStream::Length() const { return Opened(m_File).Length(); }
void CommonFileSystemStream::SetLength(std::int64_t length) { Opened(m_File).SetLength(length); }
std::size_t CommonFileSystemStream::Read(std::span<std::uint8_t> buffer) { return Opened(m_File).Read(buffer); }
void CommonFileSystemStream::Write(ByteView bytes) { Opened(m_File).Write(bytes); }

std::size_t CommonFileSystemStream::ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) {
  // Replaces the seek and read of the base class with the file's own positioned read.
  return Opened(m_File).ReadAt(offset, buffer);
}

}  // namespace tarvex::framework
