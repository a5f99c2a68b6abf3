#include <array>
#include <memory>

#include "harness.h"
#include "platform/audio/wave_stream.h"

// WAV sounds, read to the end twice as a looping voice reads them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvex::fuzz::Run(data, size, [](tarvex::ByteView input) {
    tarvex::sound::WaveStream wave(std::make_shared<const tarvex::Bytes>(input.begin(), input.end()));
    std::array<std::uint8_t, 4096> buffer;
    for (int pass = 0; pass < 2; ++pass) {
      while (wave.Read(buffer) > 0) {
      }
      wave.Rewind();
    }
    static_cast<void>(wave.Seconds());
  });
}
