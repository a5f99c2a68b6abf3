#pragma once

#include <memory>
#include <string>

#include "framework/file_system/file_system_stream.h"
#include "platform/device/android_package.h"

// On Android the read-only area is no folder but lies inside an archive, and its path is like
// "jar:file:///data/game.apk!/assets". These streams read the files there. Main thread only.
namespace tarvex::runtime {

class ResourcesAndroidUtility {
 public:
  static AndroidPackage& ResourcesAndroidUtilityClass() { return AndroidPackage::Current(); }
  // Whether the read-only area lies in an expansion file.
  static bool IsObb();
  static int BundleVersionCode();
  // A file in the read-only area, a "file://" address or a plain path. Throws IoError.
  static Bytes ReadFileAllBytes(const std::string& url);
  // From the expansion file; null when it is not there.
  static std::unique_ptr<JavaInputStream> GetPackageAssetsInputStream(const std::string& path);
};

// For expansion files: reads the whole file once, and then serves it from memory. Writing throws.
class AndroidInputStream final : public framework::FileSystemStream {
 public:
  using FileSystemStream::Read;
  using FileSystemStream::Write;

  explicit AndroidInputStream(const std::string& full_path);

  std::int64_t Position() const override { return m_Position; }
  // Takes any value. Past the end there is nothing to read; reading before the start throws.
  void SetPosition(std::int64_t position) override { m_Position = position; }
  std::int64_t Length() const override { return static_cast<std::int64_t>(m_Buffer.size()); }
  std::size_t Read(std::span<std::uint8_t> buffer) override;
  void SetLength(std::int64_t length) override;
  void Write(ByteView bytes) override;
  void Close() override {}

 private:
  Bytes m_Buffer;
  std::int64_t m_Position = 0;
};

// Over a Java stream, which cannot tell its position; its length is what is left to read. Writing throws.
class AndroidFileSystemStream final : public framework::FileSystemStream {
 public:
  using FileSystemStream::Read;
  using FileSystemStream::Write;

  AndroidFileSystemStream(const std::string& full_path, framework::FileSystemAccess access, bool create_new);

  std::int64_t Position() const override;
  void SetPosition(std::int64_t position) override { Seek(position, framework::SeekOrigin::Begin); }
  std::int64_t Length() const override { return m_FileStream->Available(); }
  // Stops at either end, and does not go backwards from the current position.
  void Seek(std::int64_t offset, framework::SeekOrigin origin) override;
  std::size_t Read(std::span<std::uint8_t> buffer) override;
  void SetLength(std::int64_t length) override;
  void WriteByte(std::uint8_t value) override;
  void Write(ByteView bytes) override;
  void Flush() override;
  void Close() override { m_FileStream->Close(); }

 private:
  std::unique_ptr<JavaInputStream> m_FileStream;
  std::int64_t m_WholeLength = 0;
};

// The right one of the two for a path that begins with "jar:".
std::unique_ptr<framework::FileSystemStream> OpenPackageStream(const std::string& full_path,
                                                               framework::FileSystemAccess access, bool create_new);

}  // namespace tarvex::runtime
