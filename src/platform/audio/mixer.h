#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/wave_stream.h"

// The sound engine's back end, and the only code that knows OpenAL.
namespace tarvex::sound {

// The output. One exists at a time, and it outlives its voices.
class Mixer {
 public:
  static constexpr int kSampleRate = 48'000;

  // Opens the speakers or, when `loopback` is set or there are none, a device that mixes only on request. Throws Error
  // when neither opens.
  explicit Mixer(bool loopback);
  ~Mixer();

  bool IsLoopback() const { return m_IsLoopback; }
  // Loopback only: mixes the next frames, as left and right in turn. The result is valid until the next call.
  std::span<const float> Render(int frames);

 private:
  struct Device;

  std::unique_ptr<Device> m_Device;
  bool m_IsLoopback = false;
  std::vector<float> m_Samples;
};

// One sound on its way through the mixer. It holds a second of samples at most.
class Voice {
 public:
  // Silent until the first Update. Throws Error when the mixer has no voice left.
  Voice(WaveStream stream, bool loop);
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;
  ~Voice();

  // Keeps the samples coming; false once the last one has been heard.
  bool Update(float gain, bool paused);

 private:
  void Refill();
  void QueueNext(unsigned buffer);

  WaveStream m_Stream;
  bool m_Loop;
  unsigned m_Source = 0;
  std::array<unsigned, 4> m_Buffers{};
  Bytes m_Piece;
};

}  // namespace tarvex::sound
