#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/utility/zip_helper.h"

namespace tarvex::framework::Utility {

// Compression through a pool of helpers, so that any number of threads may call. SetZipHelper must come first.
// A helper's error comes out as FrameworkException; where it only reports failure, the result is false or none.
struct ZipUtil {
  // Installs the prototype and empties both pools.
  static void SetZipHelper(std::shared_ptr<ZipHelper> zip_helper);
  static std::shared_ptr<ZipHelper> GetZipHelper();
  static void ReleaseZipHelper(std::shared_ptr<ZipHelper> zip_helper);
  // The stream comes empty.
  static std::unique_ptr<MemoryStream> GetMemoryStream();
  static void ReleaseMemoryStream(std::unique_ptr<MemoryStream> memory_stream);

  static Bytes Compress(ByteView bytes);
  static std::optional<Bytes> Compress(ByteView bytes, int offset, int length);
  static bool Compress(ByteView bytes, Stream& compressed_stream);
  static bool Compress(ByteView bytes, int offset, int length, Stream& compressed_stream);
  static bool Compress(Stream& stream, Stream& compressed_stream);

  static std::optional<Bytes> Decompress(ByteView bytes);
  static std::optional<Bytes> Decompress(ByteView bytes, int offset, int length);
  static bool Decompress(ByteView bytes, Stream& decompressed_stream);
  static bool Decompress(ByteView bytes, int offset, int length, Stream& decompressed_stream);
  static bool Decompress(Stream& stream, Stream& decompressed_stream);
  // Writes no more than `max_length` bytes, and is false when the data would give more.
  static bool Decompress(Stream& stream, Stream& decompressed_stream, std::int64_t max_length);
  // None unless the data gives exactly `length` bytes; never holds more.
  static std::optional<Bytes> DecompressExactly(ByteView bytes, std::int64_t length);

  static void ZipDirectory(const std::string& source_directory, const std::string& zip_file_path);
  static void UnZipDirectory(const std::string& zip_file_path, const std::string& extract_path);
  static Routine UnZipDirectoryAsync(std::string zip_file_path, std::string extract_path);
};

}  // namespace tarvex::framework::Utility
