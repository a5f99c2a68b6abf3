#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex {

// A calendar time without a zone, as ticks of 100 ns since the start of the year 1.
struct DateTime {
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  static DateTime FromUnixSeconds(double seconds);
  double UnixSeconds() const { return static_cast<double>(ticks - kUnixEpochTicks) / kTicksPerSecond; }
  std::int64_t UnixMilliseconds() const { return (ticks - kUnixEpochTicks) / (kTicksPerSecond / 1000); }

  // Runs of y, M, d, H, h, m, s and f stand for fields, as in "yyyy-MM-dd HH:mm:ss:fff". The rest is copied.
  std::string ToString(std::string_view pattern = "yyyy-MM-dd HH:mm:ss") const;
  auto operator<=>(const DateTime&) const = default;

  std::int64_t ticks = 0;
};

// The one source of time. Any thread may read it; only the main thread changes it.
class Clock {
 public:
  // Seconds of game time at the start of this frame, and since the frame before. Both follow the time scale.
  static double Time();
  static float DeltaTime();
  static float SmoothDeltaTime();
  static double UnscaledTime();
  static float UnscaledDeltaTime();
  // Seconds since start-up at this very moment; never goes back.
  static double RealTime();
  // 0 before the first frame.
  static std::int64_t FrameCount();

  static float TimeScale();
  static void SetTimeScale(float scale);
  // Frames a second that the program paces itself to; 0 or less is unpaced.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int rate);

  static DateTime UtcNow();
  static DateTime LocalNow();
  // The local zone's offset from UTC without daylight saving.
  static int BaseZoneOffsetSeconds();

  // Takes the clock off the machine's: from now on every reading, real and calendar time too, moves only by
  // `seconds` at each frame. Calling it again changes the step.
  static void Drive(double seconds);
  // Moves calendar time, for tests.
  static void SetUtcNow(DateTime now);

  // Called by the frame loop.
  static void BeginFrame();
};

}  // namespace tarvex
