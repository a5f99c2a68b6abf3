#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/io/file.h"

namespace tarvex::framework {

enum class FileSystemAccess : std::uint8_t { Unspecified, Read, Write, ReadWrite };
enum class SeekOrigin { Begin, Current, End };

const char* NameOf(FileSystemAccess access);

// The bytes under a container. A stream inside the application package may refuse to tell its position, and may give
// only what is left as its length; a container that is only read copes with both.
class FileSystemStream : public Stream {
 public:
  using Stream::Read;
  using Stream::Write;

  virtual void Seek(std::int64_t offset, SeekOrigin origin);
  // -1 at the end.
  virtual int ReadByte();
  virtual void WriteByte(std::uint8_t value);
  virtual void Close() = 0;
  // Reads from `offset` on; the position afterwards is unspecified.
  virtual std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer);

  // Copy up to `length` bytes out of this stream, or into it, and answer how many there were.
  int Read(Stream& stream, int length);
  int Write(Stream& stream, int length);
};

// One file on disk. Without `create_new` it must exist; with it, a writable one starts empty.
class CommonFileSystemStream final : public FileSystemStream {
 public:
  using FileSystemStream::Read;
  using FileSystemStream::Write;

  CommonFileSystemStream(const std::string& full_path, FileSystemAccess access, bool create_new);

  std::int64_t Position() const override;
  void SetPosition(std::int64_t position) override;
  std::int64_t Length() const override;
  void SetLength(std::int64_t length) override;
  std::size_t Read(std::span<std::uint8_t> buffer) override;
  std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) override;
  void Write(ByteView bytes) override;
  void Close() override { m_File.reset(); }
  void Dispose() { Close(); }

 private:
  std::optional<File> m_File;
};

}  // namespace tarvex::framework
