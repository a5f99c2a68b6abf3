/*
 * Lends out pooled helpers and streams for compression work. The byte and stream overloads narrow
 * down to a few that run inside WithHelper, which borrows a helper, runs one operation on it and
 * gives it back. The pools sit in one process-wide object that SetZipHelper fills, so it has to
 * run before a helper can be had. Output that must stay within a size goes through CappedStream,
 * which breaks off the helper's work by throwing from a write.
 */
#include "framework/utility/zip_util.h"

#include <mutex>

#include "framework/core/framework_exception.h"
#include "framework/utility/byte_range.h"
#include "framework/utility/idle_pool.h"
#include "platform/core/format.h"

namespace tarvex::framework::Utility {
namespace {

// The mutex guards the prototype alone; taking from the pools and giving back to them happens
// without it.
struct Pools {
  std::mutex prototypeMutex;
  std::shared_ptr<ZipHelper> prototype;
  IdlePool<std::shared_ptr<ZipHelper>> helpers;
  IdlePool<std::unique_ptr<MemoryStream>> streams;
};

// Built once, on first use, even when several threads arrive together.
Pools& ThePools() {
  static Pools pools;
  return pools;
}

// A helper that has thrown does not go back to the pool.
bool WithHelper(std::string_view verb, const auto& operation) {
  // Taken outside the try, so that a missing prototype is reported as such and not as a failed
  // operation.
  std::shared_ptr<ZipHelper> helper = ZipUtil::GetZipHelper();
  try {
    // A plain false is not an exception: the helper still goes back to the pool, and the caller
    // gets the false.
    const bool succeeded = operation(*helper);
    ZipUtil::ReleaseZipHelper(std::move(helper));
    return succeeded;
  } catch (const FrameworkException&) {
    // Stands before the general handler, so that an error already of this type is not wrapped
    // again.
    throw;
  } catch (const std::exception& error) {
    // For the verb "compress" and the text "bad data" this reads: Can not compress with exception
    // 'bad data'. The caught exception goes along as the second argument.
    throw FrameworkException(Format("Can not {0} with exception '{1}'.", verb, error.what()), std::current_exception());
  }
}

// Passes writes on up to a limit, and throws past it.
class CappedStream final : public Stream {
 public:
  // Not derived from std::exception, so a handler for that type does not catch it on its way to
  // Decompress.
  struct Overflow {};

  CappedStream(Stream& destination, std::int64_t capacity) : m_Destination(destination), m_Capacity(capacity) {}
  std::size_t Read(std::span<std::uint8_t> buffer) override { return m_Destination.Read(buffer); }
  void Write(ByteView bytes) override {
    // A write is refused whole, before any of it is passed on. With a capacity of 10 and 8 bytes
    // written, 2 more go through, while 3 more throw and leave the count at 8.
    if (m_Written + std::ssize(bytes) > m_Capacity) throw Overflow();
    m_Destination.Write(bytes);
    m_Written += std::ssize(bytes);
  }
  std::int64_t Position() const override { return m_Destination.Position(); }
  void SetPosition(std::int64_t position) override { m_Destination.SetPosition(position); }
  std::int64_t Length() const override { return m_Destination.Length(); }
  void SetLength(std::int64_t length) override { m_Destination.SetLength(length); }
  void Flush() override { m_Destination.Flush(); }

 private:
  Stream& m_Destination;
  const std::int64_t m_Capacity;
  // Counts what went through this wrapper, not the destination's length, so bytes already there do
  // not use up the limit and moving the position back frees nothing.
  std::int64_t m_Written = 0;
};

// Called before a helper is borrowed, so a bad range leaves the pool untouched.
void CheckRange(ByteView bytes, int offset, int length) {
  Ensure(ByteRange(bytes, offset, length).has_value(), "Offset or length is invalid.");
}

int LengthOf(ByteView bytes) { return ToInteger(static_cast<double>(bytes.size())); }

}  // namespace

void ZipUtil::SetZipHelper(std::shared_ptr<ZipHelper> zip_helper) {
  Pools& pools = ThePools();
  const std::scoped_lock lock(pools.prototypeMutex);
  pools.prototype = zip_helper;
  pools.streams.Clear();
  // Has to come before the new helper is given, which would otherwise be cleared with the old
  // ones. The prototype itself thus serves as the first pooled helper.
  pools.helpers.Clear();
  pools.helpers.Give(std::move(zip_helper));
}

std::shared_ptr<ZipHelper> ZipUtil::GetZipHelper() {
  Pools& pools = ThePools();
  // An idle helper is reused without the lock; only when there is none does the prototype make
  // another, under the lock that SetZipHelper holds while replacing it.
  if (std::shared_ptr<ZipHelper> idle = pools.helpers.Take()) return idle;
  const std::scoped_lock lock(pools.prototypeMutex);
  Ensure(pools.prototype != nullptr, "Zip helper is invalid.");
  return pools.prototype->CreateAnother();
}

void ZipUtil::ReleaseZipHelper(std::shared_ptr<ZipHelper> zip_helper) {
  ThePools().helpers.Give(std::move(zip_helper));
}

std::unique_ptr<MemoryStream> ZipUtil::GetMemoryStream() {
  std::unique_ptr<MemoryStream> idle = ThePools().streams.Take();
  return idle ? std::move(idle) : std::make_unique<MemoryStream>();
}

void ZipUtil::ReleaseMemoryStream(std::unique_ptr<MemoryStream> memory_stream) {
  // Cleared on the way in, which is why GetMemoryStream can hand out a pooled stream as an empty
  // one.
  Require(memory_stream, "the memory stream").Clear();
  ThePools().streams.Give(std::move(memory_stream));
}

Bytes ZipUtil::Compress(ByteView bytes) {
  std::unique_ptr<MemoryStream> stream = GetMemoryStream();
  Ensure(Compress(bytes, *stream), "Can not compress.");
  // The result needs its own bytes, because the stream is cleared and pooled on the next line.
  // When the check above throws, the stream is destroyed instead of pooled.
  Bytes compressed = ToBytes(stream->Data());
  ReleaseMemoryStream(std::move(stream));
  return compressed;
}

std::optional<Bytes> ZipUtil::Compress(ByteView bytes, int offset, int length) {
  // A local stream, not a pooled one, since the result is taken out of it.
  MemoryStream stream;
  return Compress(bytes, offset, length, stream) ? std::optional(stream.Take()) : std::nullopt;
}

bool ZipUtil::Compress(ByteView bytes, Stream& compressed_stream) {
  return Compress(bytes, 0, LengthOf(bytes), compressed_stream);
}

bool ZipUtil::Compress(ByteView bytes, int offset, int length, Stream& compressed_stream) {
  CheckRange(bytes, offset, length);
  return WithHelper("compress",
                    [&](ZipHelper& helper) { return helper.Compress(bytes, offset, length, compressed_stream); });
}

bool ZipUtil::Compress(Stream& stream, Stream& compressed_stream) {
  return WithHelper("compress", [&](ZipHelper& helper) { return helper.Compress(stream, compressed_stream); });
}

std::optional<Bytes> ZipUtil::Decompress(ByteView bytes) { return Decompress(bytes, 0, LengthOf(bytes)); }

std::optional<Bytes> ZipUtil::Decompress(ByteView bytes, int offset, int length) {
  MemoryStream stream;
  return Decompress(bytes, offset, length, stream) ? std::optional(stream.Take()) : std::nullopt;
}

bool ZipUtil::Decompress(ByteView bytes, Stream& decompressed_stream) {
  return Decompress(bytes, 0, LengthOf(bytes), decompressed_stream);
}

bool ZipUtil::Decompress(ByteView bytes, int offset, int length, Stream& decompressed_stream) {
  CheckRange(bytes, offset, length);
  return WithHelper("decompress",
                    [&](ZipHelper& helper) { return helper.Decompress(bytes, offset, length, decompressed_stream); });
}

bool ZipUtil::Decompress(Stream& stream, Stream& decompressed_stream) {
  return WithHelper("decompress", [&](ZipHelper& helper) { return helper.Decompress2(stream, decompressed_stream); });
}

bool ZipUtil::Decompress(Stream& stream, Stream& decompressed_stream, std::int64_t max_length) {
  return WithHelper("decompress", [&](ZipHelper& helper) {
    CappedStream capped(decompressed_stream, max_length);
    // Caught inside the operation, so WithHelper sees an ordinary false and pools the helper
    // again. With a limit of 100 and two writes of 60 bytes, the first 60 stay in the destination
    // and the second write ends the work.
    try {
      return helper.Decompress2(stream, capped);
    } catch (const CappedStream::Overflow&) {
      return false;
    }
  });
}

std::optional<Bytes> ZipUtil::DecompressExactly(ByteView bytes, std::int64_t length) {
  ViewStream packed(bytes);
  MemoryStream plain;
  // The cap catches data that is too long, the comparison data that is too short: for a length of
  // 10, data giving 12 bytes fails in the first test and data giving 7 in the second.
  if (!Decompress(packed, plain, length) || plain.Length() != length) return std::nullopt;
  return plain.Take();
}

void ZipUtil::ZipDirectory(const std::string& source_directory, const std::string& zip_file_path) {
  std::shared_ptr<ZipHelper> helper = GetZipHelper();
  helper->CreateZipFile(source_directory, zip_file_path);
  // Skipped when the helper throws, so such a helper is dropped here too.
  ReleaseZipHelper(std::move(helper));
}

void ZipUtil::UnZipDirectory(const std::string& zip_file_path, const std::string& extract_path) {
  std::shared_ptr<ZipHelper> helper = GetZipHelper();
  helper->ExtractZipFile(zip_file_path, extract_path);
  ReleaseZipHelper(std::move(helper));
}

// Takes the paths by value, because a coroutine may outlive its caller's strings.
Routine ZipUtil::UnZipDirectoryAsync(std::string zip_file_path, std::string extract_path) {
  std::shared_ptr<ZipHelper> helper = GetZipHelper();
  Routine extraction = helper->ExtractZipFileAsync(std::move(zip_file_path), std::move(extract_path));
  // The helper stays borrowed until the extraction has ended; released earlier, it could be lent
  // to someone else in the middle of it.
  co_await extraction;
  ReleaseZipHelper(std::move(helper));
}

}  // namespace tarvex::framework::Utility
