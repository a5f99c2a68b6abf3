#pragma once

#include <memory>
#include <string>

#include "platform/core/routine.h"
#include "platform/io/stream.h"

namespace tarvex::framework {

// Gzip and zip for Utility::ZipUtil. One caller at a time. Equal input gives equal gzip bytes, which the local file
// check and the packer rely on.
class ZipHelper {
 public:
  static constexpr int CachedBytesLength = 65536;

  virtual ~ZipHelper() = default;
  // A new helper of this object's class; a derived helper overrides it.
  virtual std::unique_ptr<ZipHelper> CreateAnother() const { return std::make_unique<ZipHelper>(); }

  // `compressed_stream` should be empty. False for a bad range and on any error.
  virtual bool Compress(ByteView bytes, int offset, int length, Stream& compressed_stream);
  virtual bool Compress(Stream& stream, Stream& compressed_stream);
  // False for a bad range; damaged data throws.
  virtual bool Decompress(ByteView bytes, int offset, int length, Stream& decompressed_stream);
  virtual bool Decompress2(Stream& stream, Stream& decompressed_stream);

  virtual void CreateZipFile(const std::string& source_directory, const std::string& zip_file_path);
  // An entry that would lie outside `extract_path` throws.
  virtual void ExtractZipFile(const std::string& zip_file_path, const std::string& extract_path);
  // Waits a frame after each of the first 32 files.
  virtual Routine ExtractZipFileAsync(std::string zip_file_path, std::string extract_path);

 private:
  Bytes m_CachedBytes = Bytes(CachedBytesLength);
};

}  // namespace tarvex::framework
