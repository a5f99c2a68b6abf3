/*
 * Reads WAV sound from a file or from memory through one C file handle. Both constructors run
 * ReadHeader, which checks the chunks and stops at the first sample, so a constructed stream is
 * ready for Read. Read then hands out whole frames up to the end of the data, and Rewind goes back
 * to the first.
 */
#include "platform/audio/wave_stream.h"

#include <algorithm>
#include <string_view>

#include "platform/core/error.h"

namespace tarvex::sound {
namespace {

constexpr std::uint32_t kPcm = 1;
constexpr std::uint32_t kFormatSize = 16;
constexpr std::uint32_t kMaxSampleRate = 192'000;

constexpr std::uint32_t Tag(std::string_view text) {
  // The first letter takes the lowest byte, as in ReadNumber, so that a tag read from the file
  // compares equal.
  return static_cast<std::uint32_t>(text[0] | text[1] << 8 | text[2] << 16 | text[3] << 24);
}

}  // namespace

WaveStream::WaveStream(const std::filesystem::path& file) : m_File(std::fopen(file.c_str(), "rb")) {
  if (!m_File) throw Error("Cannot open " + file.string());
  ReadHeader();
}

WaveStream::WaveStream(std::shared_ptr<const Bytes> bytes) : m_Bytes(std::move(bytes)) {
  // The handle reads the shared bytes in place, so m_Bytes must outlive it; being declared before
  // m_File, it is destroyed after.
  if (!m_Bytes->empty()) m_File.reset(fmemopen(const_cast<std::uint8_t*>(m_Bytes->data()), m_Bytes->size(), "rb"));
  if (!m_File) throw FormatError("The sound is empty.");
  ReadHeader();
}

std::uint32_t WaveStream::ReadNumber(std::size_t size) {
  std::uint8_t bytes[4] = {};
  if (std::fread(bytes, 1, size, m_File.get()) != size) throw FormatError("The sound ends before its samples.");
  // Low byte first. Of a two-byte number the upper bytes stay 0: E8 03 gives 1000.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void WaveStream::ReadHeader() {
  std::fseek(m_File.get(), 0, SEEK_END);
  const long file_size = std::ftell(m_File.get());
  std::rewind(m_File.get());

  const std::uint32_t container = ReadNumber(4);
  ReadNumber(4);
  if (container != Tag("RIFF") || ReadNumber(4) != Tag("WAVE")) throw FormatError("The sound is not a WAV file.");
  for (;;) {
    const std::uint32_t tag = ReadNumber(4);
    const long size = ReadNumber(4);
    const long start = std::ftell(m_File.get());
    if (size > file_size - start) throw FormatError("The sound is cut short.");
    if (tag == Tag("data")) {
      if (m_Channels == 0) throw FormatError("The sound has no format before its samples.");
      m_DataStart = start;
      m_DataSize = static_cast<std::size_t>(size);
      return;
    }
    if (tag == Tag("fmt ") && size >= kFormatSize) ReadFormat();
    // Chunks are padded to an even length, so one of 5 bytes is left by 6. Counting from start
    // also passes over whatever ReadFormat left unread.
    std::fseek(m_File.get(), std::min(start + size + size % 2, file_size), SEEK_SET);
  }
}

void WaveStream::ReadFormat() {
  const std::uint32_t encoding = ReadNumber(2);
  const std::uint32_t channels = ReadNumber(2);
  const std::uint32_t rate = ReadNumber(4);
  ReadNumber(4);  // Bytes a second and bytes a frame follow from the rest.
  ReadNumber(2);
  const std::uint32_t bits = ReadNumber(2);
  if (encoding != kPcm || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0 ||
      rate > kMaxSampleRate) {
    throw FormatError("The sound is not PCM of 8 or 16 bits in one or two channels.");
  }
  m_Channels = static_cast<int>(channels);
  m_SampleRate = static_cast<int>(rate);
  m_BitsPerSample = static_cast<int>(bits);
}

std::size_t WaveStream::Read(std::span<std::uint8_t> out) {
  // With frames of 4 bytes, 1001 bytes of room give 250 frames, or 1000 bytes. An incomplete last
  // frame is never handed out.
  const std::size_t frames = std::min(out.size(), m_DataSize - m_Position) / FrameSize();
  const std::size_t size = std::fread(out.data(), FrameSize(), frames, m_File.get()) * FrameSize();
  m_Position += size;
  return size;
}

void WaveStream::Rewind() {
  std::fseek(m_File.get(), m_DataStart, SEEK_SET);
  m_Position = 0;
}

}  // namespace tarvex::sound
