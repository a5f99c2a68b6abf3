#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>

#include "platform/core/bytes.h"

namespace tarvex::sound {

// Reads the samples of a WAV sound piece by piece: PCM of 8 or 16 bits, in one or two channels.
class WaveStream {
 public:
  // Both throw FormatError for any other sound, and Error for a file that cannot be opened.
  explicit WaveStream(const std::filesystem::path& file);
  explicit WaveStream(std::shared_ptr<const Bytes> bytes);

  int Channels() const { return m_Channels; }
  int BitsPerSample() const { return m_BitsPerSample; }
  int SampleRate() const { return m_SampleRate; }
  std::size_t FrameSize() const { return static_cast<std::size_t>(m_Channels * m_BitsPerSample / 8); }
  double Seconds() const { return static_cast<double>(m_DataSize / FrameSize()) / m_SampleRate; }

  // Fills the start of `out` with whole frames and answers how many bytes those are; 0 at the end.
  std::size_t Read(std::span<std::uint8_t> out);
  void Rewind();

 private:
  struct Close {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  void ReadHeader();
  void ReadFormat();
  std::uint32_t ReadNumber(std::size_t size);

  std::shared_ptr<const Bytes> m_Bytes;
  std::unique_ptr<std::FILE, Close> m_File;
  int m_Channels = 0;
  int m_BitsPerSample = 0;
  int m_SampleRate = 0;
  long m_DataStart = 0;
  std::size_t m_DataSize = 0;
  std::size_t m_Position = 0;
};

}  // namespace tarvex::sound
