/*
 * Reads assets that lie inside the Android package or its expansion file. OpenPackageStream picks
 * the stream by IsObb: one loads the whole file through ReadFileAllBytes, the other draws bytes
 * from a Java stream as they are asked for. Both cut the path at the split flag, the first only to
 * check it, the second to get the name for the asset manager. Every attempt to write ends in a
 * FrameworkException.
 */
#include "resource_runtime/android/android_streams.h"

#include <algorithm>

#include "framework/core/framework_exception.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/device/device.h"

namespace tarvex::runtime {
namespace {

using framework::Ensure;
using framework::FileSystemAccess;
using framework::FrameworkException;
using framework::SeekOrigin;

constexpr std::string_view kSplitFlag = "!/assets/";

std::string ReadOnlyArea() { return Application::Settings().packagePath; }

// The file's path among the package's assets.
std::string AssetPathOf(const std::string& full_path) {
  // Searches from the end, so the last flag counts: "/data/game.apk!/assets/ui/a.dat" gives
  // "ui/a.dat".
  const std::size_t split = full_path.rfind(kSplitFlag);
  Ensure(split != std::string::npos, "Can not find split flag in full path.");
  return full_path.substr(split + kSplitFlag.size());
}

[[noreturn]] void ThrowNotSupported(std::string_view what) {
  throw FrameworkException(Format("{0} is not supported in AndroidFileSystemStream.", what));
}

[[noreturn]] void ThrowReadOnly() { throw FrameworkException("Writing is not implemented in AndroidInputStream."); }

}  // namespace

// The area must end in exactly this text, apart from upper and lower case; with a slash after it
// the answer would be false.
bool ResourcesAndroidUtility::IsObb() { return ToLower(ReadOnlyArea()).ends_with(".obb!/assets"); }

int ResourcesAndroidUtility::BundleVersionCode() {
  // Java is asked on the first call only, and later calls get the stored number.
  static const int code = AndroidPackage::Current().VersionCode(Application::Settings().identifier);
  return code;
}

Bytes ResourcesAndroidUtility::ReadFileAllBytes(const std::string& url) {
  const std::size_t area_length = ReadOnlyArea().size();
  // The length test keeps the cut below in range: an address no longer than the area has no file
  // part.
  if (Device::IsAndroid() && url.starts_with("jar:file://") && url.size() > area_length) {
    AndroidPackage& java = ResourcesAndroidUtilityClass();
    // Cuts by length alone, so the address must begin with the read-only area. An area of 33
    // characters puts the slash at index 33 and the path at 34.
    const std::string path = url.substr(area_length + 1);
    std::optional<Bytes> bytes =
        IsObb() ? java.ReadPackageAssetsAllBytesWithObb(path) : java.ReadPackageAssetsAllBytes(path);
    // No bytes from Java is not yet a failure; the plain read below is tried next.
    if (bytes) return std::move(*bytes);
  }
  constexpr std::string_view kFileScheme = "file://";
  return ReadAllBytes(url.starts_with(kFileScheme) ? url.substr(kFileScheme.size()) : url);
}

std::unique_ptr<JavaInputStream> ResourcesAndroidUtility::GetPackageAssetsInputStream(const std::string& path) {
  return ResourcesAndroidUtilityClass().GetPackageAssetsInputStreamWithObb(path);
}

AndroidInputStream::AndroidInputStream(const std::string& full_path) {
  // Called for its check alone: a path without the split flag throws before anything is read.
  AssetPathOf(full_path);
  m_Buffer = ResourcesAndroidUtility::ReadFileAllBytes(full_path);
}

std::size_t AndroidInputStream::Read(std::span<std::uint8_t> buffer) {
  Ensure(m_Position >= 0, "Position is invalid.");
  // Signed, because the position may lie past the end. With 10 bytes, position 8 and a buffer of
  // 4, it copies 2; at position 12 the count is -2 and the answer 0.
  const std::int64_t count = std::min(Length() - m_Position, std::ssize(buffer));
  if (count <= 0) return 0;
  std::copy_n(m_Buffer.begin() + m_Position, count, buffer.begin());
  m_Position += count;
  return static_cast<std::size_t>(count);
}

void AndroidInputStream::SetLength(std::int64_t) { ThrowReadOnly(); }

void AndroidInputStream::Write(ByteView) { ThrowReadOnly(); }

AndroidFileSystemStream::AndroidFileSystemStream(const std::string& full_path, FileSystemAccess access,
                                                 bool create_new) {
  Ensure(!full_path.empty(), "Full path is invalid.");
  if (access != FileSystemAccess::Read) ThrowNotSupported(Format("'{0}'", NameOf(access)));
  if (create_new) ThrowNotSupported("Create new");
  const std::string file_name = AssetPathOf(full_path);

  AndroidPackage& java = AndroidPackage::Current();
  Ensure(java.HasPlayer(), "Engine player is invalid.");
  Ensure(java.HasCurrentActivity(), "Current activity is invalid.");
  Ensure(java.HasAssetManager(), "Asset manager is invalid.");
  if (ResourcesAndroidUtility::IsObb()) {
    m_FileStream = ResourcesAndroidUtility::GetPackageAssetsInputStream(file_name);
    EngineLog::Info(Format("Obb Stream {0}", m_FileStream != nullptr));
  } else {
    m_FileStream = java.OpenAsset(file_name);
  }
  if (!m_FileStream) throw FrameworkException(Format("Open file '{0}' from Android asset manager failure.", file_name));
  // Taken before the first read, since Available shrinks as the stream is read and Seek needs the
  // whole length to count from the end.
  m_WholeLength = m_FileStream->Available();
}

void AndroidFileSystemStream::Seek(std::int64_t offset, SeekOrigin origin) {
  // Begin and End are both reached by skipping forward from the start, so the stream goes back
  // there first.
  if (origin != SeekOrigin::Current) m_FileStream->Reset();
  // With 100 bytes, -20 from the end skips 80, and +5 from the end counts as 0 and skips 100.
  std::int64_t left = origin == SeekOrigin::End ? m_WholeLength + std::min<std::int64_t>(offset, 0) : offset;
  while (left > 0) {
    // Skip may pass over fewer bytes than asked, so the rest is tried again until nothing moves.
    const std::int64_t skipped = m_FileStream->Skip(left);
    if (skipped <= 0) return;
    left -= skipped;
  }
}

std::size_t AndroidFileSystemStream::Read(std::span<std::uint8_t> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    // One read may bring less than asked before the end is reached, so only a result below 1 ends
    // the loop early.
    const int count = m_FileStream->Read(buffer.subspan(total));
    if (count < 1) break;
    total += static_cast<std::size_t>(count);
  }
  return total;
}

std::int64_t AndroidFileSystemStream::Position() const { ThrowNotSupported("Get position"); }
void AndroidFileSystemStream::SetLength(std::int64_t) { ThrowNotSupported("SetLength"); }
void AndroidFileSystemStream::WriteByte(std::uint8_t) { ThrowNotSupported("WriteByte"); }
void AndroidFileSystemStream::Write(ByteView) { ThrowNotSupported("Write"); }
void AndroidFileSystemStream::Flush() { ThrowNotSupported("Flush"); }

std::unique_ptr<framework::FileSystemStream> OpenPackageStream(const std::string& full_path, FileSystemAccess access,
                                                               bool create_new) {
  // This stream takes neither the access nor create_new, so a request to write fails at the write
  // and not here.
  if (ResourcesAndroidUtility::IsObb()) return std::make_unique<AndroidInputStream>(full_path);
  return std::make_unique<AndroidFileSystemStream>(full_path, access, create_new);
}

}  // namespace tarvex::runtime
