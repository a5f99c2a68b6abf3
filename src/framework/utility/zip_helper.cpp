#include "framework/utility/zip_helper.h"

#include <array>

#include "framework/core/framework_exception.h"
#include "framework/utility/byte_range.h"
#include "framework/utility/utility.h"
#include "platform/io/compression.h"
#include "platform/io/file.h"

namespace tarvex::framework {
namespace {

// Deflate, no flags, a constant time, no extra flags, an unknown system.
constexpr std::array<std::uint8_t, 10> kGzipHeader{0x1F, 0x8B, 8, 0, 25, 134, 2, 32, 0, 255};
constexpr int kMaxExtractionWaits = 32;

void Extract(ZipReader& archive, const ZipEntry& entry, const std::string& extract_path) {
  if (!IsContainedPath(entry.name)) {
    throw FrameworkException(Format("Zip entry '{0}' lies outside '{1}'.", entry.name, extract_path));
  }
  const std::string target = Utility::Path::Combine(extract_path, entry.name);
  if (entry.IsDirectory()) return CreateDirectories(target);
  CreateParentDirectories(target);
  File file(target, FileMode::Create);
  archive.Extract(entry, file);
}

}  // namespace

bool ZipHelper::Compress(ByteView bytes, int offset, int length, Stream& compressed_stream) {
  const auto range = ByteRange(bytes, offset, length);
  if (!range) return false;
  ViewStream source(*range);
  return Compress(source, compressed_stream);
}

bool ZipHelper::Compress(Stream& stream, Stream& compressed_stream) {
  try {
    compressed_stream.Write(kGzipHeader);
    const PlainSummary plain = Deflate(stream, compressed_stream, m_CachedBytes);
    compressed_stream.WriteValue(plain.crc);
    compressed_stream.WriteValue(static_cast<std::uint32_t>(plain.length));
    return true;
  } catch (const Error&) {
    return false;
  }
}

bool ZipHelper::Decompress(ByteView bytes, int offset, int length, Stream& decompressed_stream) {
  const auto range = ByteRange(bytes, offset, length);
  if (!range) return false;
  ViewStream source(*range);
  return Decompress2(source, decompressed_stream);
}

bool ZipHelper::Decompress2(Stream& stream, Stream& decompressed_stream) {
  Gunzip(stream, decompressed_stream, m_CachedBytes);
  return true;
}

void ZipHelper::CreateZipFile(const std::string& source_directory, const std::string& zip_file_path) {
  const std::string directory = Utility::Path::GetRegularPath(source_directory);
  if (!DirectoryExists(directory)) throw IoError(Format("The directory '{0}' does not exist.", directory));
  ZipWriter archive;
  for (const std::string& name : ListFiles(directory)) archive.AddFile(name, JoinPath(directory, name));
  archive.Save(zip_file_path);
}

void ZipHelper::ExtractZipFile(const std::string& zip_file_path, const std::string& extract_path) {
  ZipReader archive{std::filesystem::path(zip_file_path)};
  for (const ZipEntry& entry : archive.Entries()) Extract(archive, entry, extract_path);
}

Routine ZipHelper::ExtractZipFileAsync(std::string zip_file_path, std::string extract_path) {
  ZipReader archive{std::filesystem::path(zip_file_path)};
  int waits = 0;
  for (const ZipEntry& entry : archive.Entries()) {
    Extract(archive, entry, extract_path);
    if (entry.length > 0 && waits++ < kMaxExtractionWaits) co_await NextFrame();
  }
}

}  // namespace tarvex::framework
