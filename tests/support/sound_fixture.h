#pragma once

#include <fmt/core.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/sound_engine.h"
#include "platform/core/math.h"
#include "platform/io/crypto.h"

namespace tarvex::testing {

// A WAV file of one channel and 16 bits: a sine of 1 kHz at half the full level.
inline std::string ToneWave(double seconds) {
  constexpr int kRate = 8000;
  const int frames = static_cast<int>(seconds * kRate);
  std::string wave;
  const auto put = [&wave](int value, int size) {
    for (int i = 0; i < size; ++i) wave += static_cast<char>(value >> 8 * i);
  };
  wave += "RIFF";
  put(36 + frames * 2, 4);
  wave += "WAVEfmt ";
  for (const auto& [value, size] : {std::pair{16, 4}, {1, 2}, {1, 2}, {kRate, 4}, {kRate * 2, 4}, {2, 2}, {16, 2}}) {
    put(value, size);
  }
  wave += "data";
  put(frames * 2, 4);
  for (int i = 0; i < frames; ++i) put(static_cast<int>(16384 * std::sin(kPi * static_cast<float>(i % 8) / 4)), 2);
  return wave;
}

// A bank's Play action with a tone inside. `more` is further members, each with a comma in front.
inline std::string PlayTone(double seconds, std::string_view bus = "Sound", std::string_view more = "") {
  return fmt::format(R"({{"action":"Play","bus":"{}","wave":"{}"{}}})", bus, ToBase64(AsBytes(ToneWave(seconds))),
                     more);
}

// Records the left channel of what the sound engine mixes.
class SoundCapture {
 public:
  SoundCapture() { sound::SoundEngine::Mixed().Add(Bind(this, &SoundCapture::Add)); }
  SoundCapture(const SoundCapture&) = delete;
  ~SoundCapture() { sound::SoundEngine::Mixed().Remove(Bind(this, &SoundCapture::Add)); }

  void Clear() { m_Samples.clear(); }
  // The greatest level between two times since the last Clear; 0 where nothing was mixed.
  float Peak(double from = 0, double to = 1000) const {
    float peak = 0;
    for (auto i = static_cast<std::size_t>(from * kRate); i < m_Samples.size() && i < to * kRate; ++i) {
      peak = std::max(peak, std::abs(m_Samples[i]));
    }
    return peak;
  }

 private:
  static constexpr double kRate = 48'000;

  void Add(std::span<const float> frames) {
    for (std::size_t i = 0; i < frames.size(); i += 2) m_Samples.push_back(frames[i]);
  }

  std::vector<float> m_Samples;
};

}  // namespace tarvex::testing
