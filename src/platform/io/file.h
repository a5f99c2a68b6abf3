#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/callback.h"
#include "platform/io/stream.h"

// Files and folders. Any thread may call. Failures throw IoError, unless a function says otherwise.
namespace tarvex {

enum class FileMode {
  Read,          // must exist
  ReadWrite,     // must exist
  OpenOrCreate,  // read and write; keeps the content
  Create,        // read and write; starts empty
  Append,        // as OpenOrCreate, with the position at the end
};

// An open file. Nothing is buffered: a Write has reached the system when it returns, and survives a crash of the
// process. Sync makes it survive a power cut too.
class File final : public Stream {
 public:
  File(const std::filesystem::path& path, FileMode mode);
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File() override;

  std::size_t Read(std::span<std::uint8_t> buffer) override;
  void Write(ByteView bytes) override;
  std::int64_t Position() const override { return m_Position; }
  void SetPosition(std::int64_t position) override;
  std::int64_t Length() const override;
  void SetLength(std::int64_t length) override;

  // One system call, which leaves the position alone; several threads may read at once.
  std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const;
  void WriteAt(std::int64_t offset, ByteView bytes);
  void Sync();
  const std::string& Path() const { return m_Path; }

 private:
  std::string m_Path;
  int m_Descriptor = -1;
  std::int64_t m_Position = 0;
};

// An advisory lock on a file, held until the object goes or the process ends, however it ends. Meanwhile nobody else
// can take it, in this process or another.
class FileLock {
 public:
  // None while someone else holds it. Makes the file when it is missing.
  static std::optional<FileLock> TryTake(const std::filesystem::path& path);
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  ~FileLock();

 private:
  explicit FileLock(int descriptor) : m_Descriptor(descriptor) {}

  int m_Descriptor = -1;
};

Bytes ReadAllBytes(const std::filesystem::path& path);
std::string ReadAllText(const std::filesystem::path& path);
// None where ReadAllBytes would throw.
std::optional<Bytes> TryReadAllBytes(const std::filesystem::path& path);

// These make missing folders. After WriteAtomically the file holds the old content or the new, whatever goes wrong.
void WriteAllBytes(const std::filesystem::path& path, ByteView bytes);
void WriteAllText(const std::filesystem::path& path, std::string_view text);
void WriteAtomically(const std::filesystem::path& path, ByteView bytes);

// These never throw.
bool FileExists(const std::filesystem::path& path);
bool DirectoryExists(const std::filesystem::path& path);
std::optional<std::int64_t> FileLength(const std::filesystem::path& path);

// What tells one state of a regular file from another without reading it: a write changes the time of change, and a
// file put in its place by a rename is another file.
struct FileStamp {
  bool operator==(const FileStamp&) const = default;
  std::int64_t length = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::uint64_t device = 0;
  std::uint64_t identity = 0;
};
// None for a missing path or one that is no regular file. Never throws.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

void CreateDirectories(const std::filesystem::path& path);
void CreateParentDirectories(const std::filesystem::path& path);
// False when there was nothing to delete. A directory goes with all that it holds.
bool DeleteFile(const std::filesystem::path& path);
bool DeleteDirectory(const std::filesystem::path& path);
// Whichever of the two is there.
bool DeleteFileOrDirectory(const std::filesystem::path& path);
// Replaces `to` in one step.
void MoveFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Every file below `directory`, as sorted paths relative to it. Empty for a missing directory.
std::vector<std::string> ListFiles(const std::filesystem::path& directory);

// Whether the text of an error tells of a write that failed for want of free storage. Errors reach the player as texts.
bool IsOutOfStorage(std::string_view error);
// Stands in for a disk that has filled, for tests: while it is set, every write to a file whose path it accepts fails
// as on a full disk. Any thread may write meanwhile.
void SimulateFullStorage(Callback<bool(const std::string& path)> is_full);

// Joins with exactly one slash; for URLs too. An empty side gives the other one.
std::string JoinPath(std::string_view left, std::string_view right);
// Whether a name from outside stays below the folder that it is joined to: not empty, not absolute, and without a ".."
// step or a NUL. A backslash counts as a slash.
bool IsContainedPath(std::string_view relative);

}  // namespace tarvex
