/*
 * Wraps POSIX calls and std::filesystem for whole files, open files, locks and folders, and turns
 * failures into IoError by way of Fail. A File keeps its own position and transfers with pread and
 * pwrite, so Read and Write are ReadAt and WriteAt plus a step of that position. The whole-file
 * helpers open a File for one call; WriteAtomically writes a draft beside the target, syncs it and
 * renames it over the target. WriteAt first asks the simulation of a full disk, whose process-wide
 * state Full holds.
 */
#include "platform/io/file.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>

namespace tarvex {
namespace {

namespace fs = std::filesystem;

// The default argument reads errno at the call, so a caller that makes another system call first
// must save the code and pass it, as TryTake does.
[[noreturn]] void Fail(std::string_view verb, const std::string& path, int code = errno) {
  throw IoError(fmt::format("Could not {} '{}': {}.", verb, path, std::generic_category().message(code)));
}

void Check(std::string_view verb, const fs::path& path, const std::error_code& error) {
  if (error) Fail(verb, path.native(), error.value());
}

struct FullStorage {
  std::atomic<bool> isSet = false;
  std::mutex mutex;
  Callback<bool(const std::string&)> isFull;
};

FullStorage& Full() {
  static FullStorage full;
  return full;
}

bool IsFull(const std::string& path) {
  FullStorage& full = Full();
  if (!full.isSet) return false;
  Callback<bool(const std::string&)> is_full;
  {
    // The callback is copied under the lock and called outside it, so that it may take its time or
    // call SimulateFullStorage without a deadlock. The copy is tested because the callback may
    // have been cleared since isSet was read.
    const std::lock_guard lock(full.mutex);
    is_full = full.isFull;
  }
  return is_full && is_full(path);
}

int OpenFlags(FileMode mode) {
  switch (mode) {
    case FileMode::Read: return O_RDONLY;
    case FileMode::ReadWrite: return O_RDWR;
    case FileMode::Create: return O_RDWR | O_CREAT | O_TRUNC;
    // OpenOrCreate and Append share these flags. O_APPEND is left out because Linux would then
    // ignore the offset given to pwrite; the constructor moves the position to the end instead.
    default: return O_RDWR | O_CREAT;
  }
}

}  // namespace

File::File(const fs::path& path, FileMode mode) : m_Path(path.native()) {
  // A NUL inside the name would cut it short in c_str, and another file would be opened.
  if (m_Path.find('\0') != m_Path.npos) Fail("open", m_Path, EINVAL);
  m_Descriptor = ::open(m_Path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0644);
  if (m_Descriptor < 0) Fail("open", m_Path);
  struct stat facts {};
  // The system opens a directory for reading without complaint, so it is turned away here. The
  // destructor does not run when a constructor throws, hence the close before Fail.
  if (::fstat(m_Descriptor, &facts) == 0 && S_ISDIR(facts.st_mode)) {
    ::close(m_Descriptor);
    Fail("open", m_Path, EISDIR);
  }
  if (mode == FileMode::Append) m_Position = facts.st_size;
}

File::File(File&& other) noexcept { *this = std::move(other); }

// The swap hands the old descriptor to `other`, which closes it when it goes. A move construction
// swaps with the defaults, so `other` is left with -1 and closes nothing.
File& File::operator=(File&& other) noexcept {
  std::swap(m_Path, other.m_Path);
  std::swap(m_Descriptor, other.m_Descriptor);
  std::swap(m_Position, other.m_Position);
  return *this;
}

File::~File() {
  if (m_Descriptor >= 0) ::close(m_Descriptor);
}

std::size_t File::Read(std::span<std::uint8_t> buffer) {
  const std::size_t count = ReadAt(m_Position, buffer);
  m_Position += static_cast<std::int64_t>(count);
  return count;
}

void File::Write(ByteView bytes) {
  WriteAt(m_Position, bytes);
  m_Position += std::ssize(bytes);
}

void File::SetPosition(std::int64_t position) {
  if (position < 0) Fail("seek in", m_Path, EINVAL);
  m_Position = position;
}

std::int64_t File::Length() const {
  struct stat facts {};
  if (::fstat(m_Descriptor, &facts) != 0) Fail("measure", m_Path);
  return facts.st_size;
}

void File::SetLength(std::int64_t length) {
  if (::ftruncate(m_Descriptor, length) != 0) Fail("resize", m_Path);
  m_Position = std::min(m_Position, length);
}

// Loops because pread may give less than asked, and tries again after a signal (EINTR). A short
// count therefore means the end of the file: 8 bytes asked for at offset 6 of a 10-byte file give
// 4.
std::size_t File::ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const {
  std::int64_t done = 0;
  while (done < std::ssize(buffer)) {
    const ssize_t count = ::pread(m_Descriptor, buffer.data() + done, buffer.size() - done, offset + done);
    if (count == 0) break;
    if (count < 0 && errno != EINTR) Fail("read", m_Path);
    if (count > 0) done += count;
  }
  return static_cast<std::size_t>(done);
}

void File::WriteAt(std::int64_t offset, ByteView bytes) {
  // Asked before the first byte, so a simulated full disk takes nothing, and even an empty write
  // fails.
  if (IsFull(m_Path)) Fail("write", m_Path, ENOSPC);
  std::int64_t done = 0;
  while (done < std::ssize(bytes)) {
    const ssize_t count = ::pwrite(m_Descriptor, bytes.data() + done, bytes.size() - done, offset + done);
    if (count < 0 && errno != EINTR) Fail("write", m_Path);
    if (count > 0) done += count;
  }
}

void File::Sync() {
  if (::fdatasync(m_Descriptor) != 0) Fail("write", m_Path);
}

std::optional<FileLock> FileLock::TryTake(const fs::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) Fail("open", path.native());
  // The lock belongs to this opening of the file, not to the process, so a second TryTake in the
  // same process is refused too. Closing the descriptor releases it.
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return FileLock(descriptor);
  // Kept now, because close may change errno.
  const int code = errno;
  ::close(descriptor);
  if (code == EWOULDBLOCK) return std::nullopt;
  Fail("lock", path.native(), code);
}

FileLock::FileLock(FileLock&& other) noexcept { *this = std::move(other); }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  std::swap(m_Descriptor, other.m_Descriptor);
  return *this;
}

FileLock::~FileLock() {
  if (m_Descriptor >= 0) ::close(m_Descriptor);
}

Bytes ReadAllBytes(const fs::path& path) { return File(path, FileMode::Read).ReadToEnd(); }

std::string ReadAllText(const fs::path& path) { return std::string(AsText(ReadAllBytes(path))); }

std::optional<Bytes> TryReadAllBytes(const fs::path& path) {
  try {
    return ReadAllBytes(path);
  } catch (const IoError&) {
    return std::nullopt;
  }
}

void WriteAllBytes(const fs::path& path, ByteView bytes) {
  CreateParentDirectories(path);
  File(path, FileMode::Create).Write(bytes);
}

void WriteAllText(const fs::path& path, std::string_view text) { WriteAllBytes(path, AsBytes(text)); }

void WriteAtomically(const fs::path& path, ByteView bytes) {
  // Writers that overlap need drafts of their own. Counting from 0 whenever none is busy means that a draft left by a
  // crash is reused, not kept for ever.
  static std::atomic<int> busy = 0;
  static std::atomic<unsigned> overlaps = 0;
  // A lone writer gets 0; one that starts while another is busy gets the next count of overlaps,
  // which is not reset. For "a.cfg" that makes "a.cfg.0.tmp" and then "a.cfg.1.tmp".
  const unsigned number = busy++ == 0 ? 0 : ++overlaps;
  const ScopeExit done([] { --busy; });
  const std::string draft = fmt::format("{}.{}.tmp", path.native(), number);

  CreateParentDirectories(path);
  try {
    File file(draft, FileMode::Create);
    file.Write(bytes);
    // The sync comes before the rename, or a power cut could leave the target's name on content
    // that never reached the disk.
    file.Sync();
    MoveFile(draft, path);
  } catch (...) {
    ::unlink(draft.c_str());
    throw;
  }
}

bool FileExists(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

bool DirectoryExists(const fs::path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

std::optional<std::int64_t> FileLength(const fs::path& path) {
  std::error_code error;
  const auto length = fs::file_size(path, error);
  if (error) return std::nullopt;
  return static_cast<std::int64_t>(length);
}

bool IsOutOfStorage(std::string_view error) {
  // This works on a text because Fail builds its messages from the same generic_category wording.
  for (const int code : {ENOSPC, EDQUOT}) {
    if (error.find(std::generic_category().message(code)) != error.npos) return true;
  }
  return false;
}

void SimulateFullStorage(Callback<bool(const std::string& path)> is_full) {
  FullStorage& full = Full();
  const std::lock_guard lock(full.mutex);
  full.isSet = static_cast<bool>(is_full);
  full.isFull = std::move(is_full);
}

std::optional<FileStamp> StampOf(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileStamp{.length = status.st_size,
                   .modifiedNanoseconds = status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
                   .device = status.st_dev,
                   .identity = status.st_ino};
}

void CreateDirectories(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  Check("make the folder", path, error);
}

void CreateParentDirectories(const fs::path& path) {
  if (path.has_parent_path()) CreateDirectories(path.parent_path());
}

bool DeleteFile(const fs::path& path) {
  if (::unlink(path.c_str()) == 0) return true;
  // ENOTDIR arises when a step of the path is a file, as in "a.txt/b", so there too nothing is
  // left to delete.
  if (errno != ENOENT && errno != ENOTDIR) Fail("delete", path.native());
  return false;
}

bool DeleteDirectory(const fs::path& path) {
  if (!DirectoryExists(path)) return false;
  std::error_code error;
  fs::remove_all(path, error);
  Check("delete", path, error);
  return true;
}

// The directory is tried first, since DeleteFile throws for one instead of returning false.
bool DeleteFileOrDirectory(const fs::path& path) { return DeleteDirectory(path) || DeleteFile(path); }

void MoveFile(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (error) Check(fmt::format("move '{}' to", from.native()), to, error);
}

std::vector<std::string> ListFiles(const fs::path& directory) {
  std::vector<std::string> files;
  if (!DirectoryExists(directory)) return files;
  std::error_code error;
  // An error ends the walk and is thrown below, so a partial list is not returned. An error about
  // a single entry's type merely leaves that entry out.
  for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (it->is_regular_file(ignored)) files.push_back(it->path().lexically_relative(directory).generic_string());
  }
  Check("list", directory, error);
  std::ranges::sort(files);
  return files;
}

std::string JoinPath(std::string_view left, std::string_view right) {
  // An empty side returns before any trimming, so no slash is added. Otherwise "a//" and "/b" give
  // "a/b", and "/" with "b" gives "/b".
  if (left.empty() || right.empty()) return std::string(left.empty() ? right : left);
  while (left.ends_with('/')) left.remove_suffix(1);
  while (right.starts_with('/')) right.remove_prefix(1);
  std::string joined;
  joined.reserve(left.size() + 1 + right.size());
  return std::move(joined.append(left).append(1, '/').append(right));
}

bool IsContainedPath(std::string_view relative) {
  if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return false;
  // Catalogues hold a hundred thousand names, and hardly any has two dots.
  if (relative.find("..") == std::string_view::npos) return relative.find('\0') == std::string_view::npos;
  std::size_t step = 0;
  // The loop runs one past the end, where a made-up slash closes the last step. In "a/../b" the
  // step from 2 to 4 is "..", which fails the name; "a..b/c" passes, as its steps are "a..b" and
  // "c".
  for (std::size_t i = 0; i <= relative.size(); ++i) {
    const char c = i < relative.size() ? relative[i] : '/';
    if (c == '\0') return false;
    if (c != '/' && c != '\\') continue;
    if (relative.substr(step, i - step) == "..") return false;
    step = i + 1;
  }
  return true;
}

}  // namespace tarvex
