/*
 * Runs callbacks on unscaled time from one list that a frame hook walks. Add, Remove and Exists
 * find a timer by comparing callbacks. Removal only blanks the callback, and Update erases blank
 * entries after its walk, so callbacks may add and remove timers while it runs.
 */
#include "platform/ui/ui_timers.h"

#include <algorithm>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"

namespace tarvex::ui {
namespace {

struct Timer {
  // Empty once the timer is over.
  Action callback;
  double interval = 0;
  double due = 0;
  int timesLeft = 0;
};

void Update(std::vector<Timer>& timers) {
  const double now = Clock::UnscaledTime() + 1e-6;
  // Timers that callbacks add lie beyond `count`.
  for (std::size_t i = 0, count = timers.size(); i < count; ++i) {
    Timer& timer = timers[i];
    if (!timer.callback || now < timer.due) continue;
    // Copied, and the timer is updated before the call, because a callback that adds a timer can
    // reallocate the list and leave `timer` dangling. With interval 1 and due 10, a call at 10.02
    // sets the next due time to 11, one at 13.5 sets it to 13.5.
    const Action callback = timer.callback;
    // After a long frame it runs once, not once for each interval missed.
    timer.due = std::max(timer.due + timer.interval, now);
    // A count that starts at 0 or below is never touched, so that timer repeats.
    if (timer.timesLeft > 0 && --timer.timesLeft == 0) timer.callback = nullptr;
    RunLogged(callback);
  }
  std::erase_if(timers, [](const Timer& timer) { return !timer.callback; });
}

std::vector<Timer>& Timers() {
  static std::vector<Timer> timers;
  static bool hooked = false;
  detail::OncePerStart(hooked, [] {
    FrameLoop::Hook(FramePhase::Routines, [] { Update(timers); });
    FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] { timers.clear(); });
  });
  return timers;
}

}  // namespace

void UITimers::Add(float seconds, int times, Action callback) {
  if (!callback) ThrowMissingReference("a timer's callback");
  // Must come before `callback` is moved from below.
  Remove(callback);
  Timers().push_back({std::move(callback), seconds, Clock::UnscaledTime() + seconds, times});
}

void UITimers::Remove(const Action& callback) {
  for (Timer& timer : Timers()) {
    if (timer.callback == callback) timer.callback = nullptr;
  }
}

bool UITimers::Exists(const Action& callback) {
  // An empty callback would match timers that are blanked but not yet erased.
  return callback && std::ranges::find(Timers(), callback, &Timer::callback) != Timers().end();
}

}  // namespace tarvex::ui
