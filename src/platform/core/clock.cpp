/*
 * Turns the machine's clocks, or a fixed step once driven, into game, real and calendar time.
 * BeginFrame advances the per-frame values, which the getters then return unchanged until the next
 * frame, while real and calendar time are worked out at each call. The state is made of atomics,
 * so each value can be read from any thread, but a group of them is not updated as one.
 */
#include "platform/core/clock.h"

#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/error.h"

namespace tarvex {
namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, DateTime::kTicksPerSecond>>;

// A stall, such as a long load, must not move the game on by all of its length.
constexpr double kLongestGameFrame = 1.0 / 3;
// The share of the gap closed each frame: from a smooth delta of 0.010, a frame of 0.020 gives
// 0.012.
constexpr float kSmoothing = 0.2f;

struct ClockState {
  const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::atomic<double> time = 0, unscaledTime = 0;
  std::atomic<float> delta = 0, smoothDelta = 0, unscaledDelta = 0, scale = 1;
  std::atomic<std::int64_t> frame = 0;
  std::atomic<int> targetFrameRate = 0;

  std::atomic<bool> driven = false;
  std::atomic<double> drivenStep = 0, drivenRealTime = 0;
  // Calendar ticks at real time 0 while driven; otherwise what is added to the machine's.
  std::atomic<std::int64_t> calendarBase = 0;
};

ClockState& State() {
  static ClockState state;
  return state;
}

std::int64_t ToTicks(double seconds) {
  // ToInteger truncates, so the rounding comes first; otherwise a product just below a whole tick
  // would lose that tick.
  return ToInteger<std::int64_t>(std::round(seconds * DateTime::kTicksPerSecond));
}

std::tm LocalFields(std::time_t moment) {
  std::tm fields{};
  // Fills the caller's own fields, unlike localtime, whose shared buffer another thread could
  // overwrite.
  localtime_r(&moment, &fields);
  return fields;
}

}  // namespace

DateTime DateTime::FromUnixSeconds(double seconds) {
  // The lower bound is the epoch's tick count in seconds, negated, so ticks never go below 0. The
  // negated test also rejects NaN.
  if (!(seconds >= -62'135'596'800.0 && seconds < 253'402'300'800.0))
    throw CastError("The time is not in the calendar.");
  return {kUnixEpochTicks + ToTicks(seconds)};
}

std::string DateTime::ToString(std::string_view pattern) const {
  using namespace std::chrono;
  const sys_time<Ticks> moment{Ticks(ticks - kUnixEpochTicks)};
  // Rounds down even before 1970, so the time of day is never negative.
  const sys_days day = floor<days>(moment);
  const year_month_day date(day);
  const hh_mm_ss<Ticks> time(moment - day);

  std::string text;
  for (std::size_t at = 0, run = 0; at < pattern.size(); at += run) {
    const char letter = pattern[at];
    // Length of the run of equal letters: "yyyy-MM" splits into 4, 1 and 2. At the end of the
    // pattern the search gives npos, which the minimum turns into the size.
    run = std::min(pattern.find_first_not_of(letter, at), pattern.size()) - at;
    const auto put = [&](auto value) { text += fmt::format("{:0{}}", value, run); };
    switch (letter) {
      case 'y': put(run <= 2 ? int{date.year()} % 100 : int{date.year()}); break;
      case 'M': put(unsigned{date.month()}); break;
      case 'd': put(unsigned{date.day()}); break;
      case 'H': put(time.hours().count()); break;
      // Hour 0 gives 11 % 12 + 1 = 12, and hour 13 gives 24 % 12 + 1 = 1.
      case 'h': put((time.hours().count() + 11) % 12 + 1); break;
      case 'm': put(time.minutes().count()); break;
      case 's': put(time.seconds().count()); break;
      // Cuts the seven digits without rounding: 1234567 ticks under "fff" give 123. A run longer
      // than seven still gives seven digits.
      case 'f': text += fmt::format("{:07}", time.subseconds().count()).substr(0, run); break;
      default: text.append(run, letter);
    }
  }
  return text;
}

double Clock::Time() { return State().time; }
float Clock::DeltaTime() { return State().delta; }
float Clock::SmoothDeltaTime() { return State().smoothDelta; }
double Clock::UnscaledTime() { return State().unscaledTime; }
float Clock::UnscaledDeltaTime() { return State().unscaledDelta; }
std::int64_t Clock::FrameCount() { return State().frame; }
float Clock::TimeScale() { return State().scale; }
int Clock::TargetFrameRate() { return State().targetFrameRate; }
void Clock::SetTargetFrameRate(int rate) { State().targetFrameRate = rate; }

void Clock::SetTimeScale(float scale) {
  // Written as a negation so that NaN is refused too.
  if (!(scale >= 0) || std::isinf(scale)) throw Error("The time scale must be a finite number of 0 or more.");
  State().scale = scale;
}

double Clock::RealTime() {
  const ClockState& state = State();
  if (state.driven) return state.drivenRealTime;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - state.start).count();
}

DateTime Clock::UtcNow() {
  const ClockState& state = State();
  if (state.driven) return {state.calendarBase + ToTicks(state.drivenRealTime)};
  const auto since_epoch = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  return {DateTime::kUnixEpochTicks + since_epoch.count() + state.calendarBase};
}

DateTime Clock::LocalNow() {
  const DateTime now = UtcNow();
  return {now.ticks + LocalFields(static_cast<std::time_t>(now.UnixSeconds())).tm_gmtoff * DateTime::kTicksPerSecond};
}

int Clock::BaseZoneOffsetSeconds() {
  constexpr std::time_t kHalfYear = 182 * 24 * 3600;
  const auto now = static_cast<std::time_t>(UtcNow().UnixSeconds());
  const std::tm today = LocalFields(now);
  // While daylight saving is on, the offset is taken from half a year ahead, when it should be
  // off: 7200 now and 3600 then gives 3600.
  return static_cast<int>(today.tm_isdst > 0 ? LocalFields(now + kHalfYear).tm_gmtoff : today.tm_gmtoff);
}

void Clock::Drive(double seconds) {
  ClockState& state = State();
  state.drivenStep = seconds;
  if (state.driven) return;
  // A whole millisecond, so that driven steps move the calendar by whole ticks: a start halfway between two ticks
  // would round one way at the start and the other way later.
  const double real_time = std::round(RealTime() * 1000) / 1000;
  // Chosen so that calendar time carries on without a jump. UtcNow must still read the machine
  // here, so the driven flag is set last.
  state.calendarBase = UtcNow().ticks - ToTicks(real_time);
  state.drivenRealTime = real_time;
  state.driven = true;
}

// Both branches of UtcNow add the base, so shifting it works whether or not the clock is driven.
void Clock::SetUtcNow(DateTime now) { State().calendarBase += now.ticks - UtcNow().ticks; }

void Clock::BeginFrame() {
  ClockState& state = State();
  // Undriven, the unscaled time is the real time at which the last frame began, so the difference
  // is that frame's length.
  const double elapsed = state.driven ? state.drivenStep.load() : RealTime() - state.unscaledTime;
  if (state.driven) state.drivenRealTime += elapsed;
  // An undriven stall of 2 s at scale 0.5 moves game time by 1/6 s but unscaled time by 2 s. A
  // driven step is not capped.
  const double game = (state.driven ? elapsed : std::min(elapsed, kLongestGameFrame)) * state.scale;

  state.unscaledTime += elapsed;
  state.unscaledDelta = static_cast<float>(elapsed);
  state.time += game;
  state.delta = static_cast<float>(game);
  // The first frame has nothing to blend with and takes its delta as it is, so the frame count
  // must go up only afterwards.
  state.smoothDelta =
      state.frame == 0 ? state.delta.load() : std::lerp(state.smoothDelta.load(), state.delta.load(), kSmoothing);
  ++state.frame;
}

}  // namespace tarvex
