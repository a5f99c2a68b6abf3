/*
 * Packs and unpacks deflate, gzip and LZ4 data. The zlib work goes through `Pump`, which reads the
 * source into one half of a buffer, lets zlib write to the other half and passes that on, so its
 * own buffers stay the same size however long the stream is. The window argument alone chooses
 * between raw deflate and gzip, and `Gunzip` repeats `Expand` on one `Pump` while another member
 * follows. LZ4 instead works on whole blocks in memory.
 */
#include "platform/io/compression.h"

#include <fmt/core.h>
#include <lz4.h>
#include <zlib.h>

#include <algorithm>

#include "platform/io/crypto.h"

namespace tarvex {
namespace {

// zlib takes a negative window as raw deflate, and 16 added to the window as gzip.
constexpr int kRawWindow = -MAX_WBITS;
constexpr int kGzipWindow = MAX_WBITS + 16;
constexpr int kMemoryLevel = 8;

// Carries bytes from one stream through zlib into another.
class Pump {
 public:
  Pump(Stream& source, Stream& destination, std::span<std::uint8_t> buffer)
      : m_Source(source), m_Destination(destination) {
    if (buffer.size() < 64) {
      m_OwnBuffer.resize(kBufferSize);
      buffer = m_OwnBuffer;
    }
    // A 100-byte buffer gives halves of 50; of a buffer beyond 65536 bytes the rest goes unused.
    const std::size_t half = std::min(buffer.size(), kBufferSize) / 2;
    m_Input = buffer.first(half);
    m_Output = buffer.subspan(half, half);
  }

  PlainSummary Compress(int window) {
    if (deflateInit2(&m_Zlib, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::bad_alloc();
    }
    const ScopeExit end([this] { deflateEnd(&m_Zlib); });
    PlainSummary plain;
    for (int status = Z_OK; status != Z_STREAM_END;) {
      // Still no input after a refill means that the source has ended; Z_FINISH is then repeated
      // until zlib has written out all it holds.
      if (m_Zlib.avail_in == 0) Count(plain, Refill());
      Step([&] { status = deflate(&m_Zlib, m_Zlib.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH); });
    }
    return plain;
  }

  // With a gzip window zlib checks the trailer itself, and the summary stays empty.
  PlainSummary Expand(int window) {
    if (inflateInit2(&m_Zlib, window) != Z_OK) throw std::bad_alloc();
    const ScopeExit end([this] { inflateEnd(&m_Zlib); });
    PlainSummary plain;
    for (int status = Z_OK; status != Z_STREAM_END;) {
      if (m_Zlib.avail_in == 0) Refill();
      // The output is written before the status is checked, so a failed expansion can leave
      // partial data in the destination.
      const ByteView produced = Step([&] { status = inflate(&m_Zlib, Z_NO_FLUSH); });
      if (status == Z_BUF_ERROR) throw FormatError("The compressed data ends early.");
      if (status != Z_OK && status != Z_STREAM_END) {
        throw FormatError(fmt::format("The compressed data is damaged: {}.", m_Zlib.msg ? m_Zlib.msg : zError(status)));
      }
      if (window == kRawWindow) Count(plain, produced);
    }
    // zlib may stop in the middle of what was read. If 1000 bytes were read and 60 are left over,
    // the source goes back by 60, so it must be able to seek.
    m_Source.SetPosition(m_Source.Position() - m_Zlib.avail_in);
    // A further `Expand` then refills from the source instead of using the leftovers twice.
    m_Zlib.avail_in = 0;
    return plain;
  }

 private:
  static constexpr std::size_t kBufferSize = 65536;

  static void Count(PlainSummary& plain, ByteView bytes) {
    plain.length += std::ssize(bytes);
    plain.crc = Crc32(bytes, plain.crc);
  }

  ByteView Refill() {
    const std::size_t count = m_Source.Read(m_Input);
    m_Zlib.next_in = m_Input.data();
    m_Zlib.avail_in = static_cast<uInt>(count);
    return m_Input.first(count);
  }

  ByteView Step(const auto& run) {
    m_Zlib.next_out = m_Output.data();
    m_Zlib.avail_out = static_cast<uInt>(m_Output.size());
    run();
    const ByteView produced = m_Output.first(m_Output.size() - m_Zlib.avail_out);
    m_Destination.Write(produced);
    return produced;
  }

  Stream& m_Source;
  Stream& m_Destination;
  Bytes m_OwnBuffer;
  std::span<std::uint8_t> m_Input;
  std::span<std::uint8_t> m_Output;
  z_stream m_Zlib{};
};

bool GzipMemberFollows(Stream& source) {
  const std::int64_t position = source.Position();
  // Zeroed, so that a source with fewer than two bytes left answers no.
  std::uint8_t magic[2]{};
  source.Read(magic);
  source.SetPosition(position);
  return HasGzipMagic(magic);
}

}  // namespace

PlainSummary Deflate(Stream& source, Stream& destination, std::span<std::uint8_t> buffer) {
  return Pump(source, destination, buffer).Compress(kRawWindow);
}

PlainSummary Inflate(Stream& source, Stream& destination, std::span<std::uint8_t> buffer) {
  return Pump(source, destination, buffer).Expand(kRawWindow);
}

Bytes Gzip(ByteView plain) {
  ViewStream source(plain);
  MemoryStream packed;
  Pump(source, packed, {}).Compress(kGzipWindow);
  return packed.Take();
}

Bytes Gunzip(ByteView packed) {
  ViewStream source(packed);
  MemoryStream plain;
  Gunzip(source, plain);
  return plain.Take();
}

void Gunzip(Stream& source, Stream& destination, std::span<std::uint8_t> buffer) {
  Pump pump(source, destination, buffer);
  // At least one member is needed, so empty input throws. Bytes after a member that lack the magic
  // are left unread.
  do {
    pump.Expand(kGzipWindow);
  } while (GzipMemberFollows(source));
}

bool HasGzipMagic(ByteView bytes) { return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B; }

Bytes Lz4Compress(ByteView plain) {
  if (plain.size() > LZ4_MAX_INPUT_SIZE) throw FormatError("The data is too long for one LZ4 block.");
  const int length = static_cast<int>(plain.size());
  Bytes block(static_cast<std::size_t>(LZ4_compressBound(length)));
  block.resize(static_cast<std::size_t>(LZ4_compress_default(
      AsText(plain).data(), reinterpret_cast<char*>(block.data()), length, static_cast<int>(block.size()))));
  return block;
}

void Lz4Expand(ByteView block, std::span<std::uint8_t> plain) {
  const int length = static_cast<int>(plain.size());
  // The size limit keeps the casts to int in range. Too much output makes the decoder return a
  // negative number, too little a smaller one, and neither equals `length`.
  if (std::max(block.size(), plain.size()) > LZ4_MAX_INPUT_SIZE ||
      LZ4_decompress_safe(AsText(block).data(), reinterpret_cast<char*>(plain.data()), static_cast<int>(block.size()),
                          length) != length) {
    throw FormatError(fmt::format("The LZ4 block of {} bytes does not expand to {}.", block.size(), plain.size()));
  }
}

}  // namespace tarvex
