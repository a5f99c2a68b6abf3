#include "platform/core/routine.h"

#include <vector>

#include "platform/core/clock.h"
#include "platform/core/core_steps.h"
#include "platform/core/engine_log.h"

namespace tarvex {
namespace detail {

struct RoutineState {
  explicit RoutineState(Routine started) : routine(std::move(started)), next(routine->m_Handle) {
    routine->await_ready();
  }

  bool IsOver() const { return !routine; }
  bool IsDue(bool end_of_frame) const;
  void Resume();
  void Stop();

  // The outermost coroutine, which owns those that it awaits.
  std::optional<Routine> routine;
  // The coroutine to resume, at once when `waiting` is false.
  std::coroutine_handle<> next;
  bool waiting = false;
  Wait wait{};
  double dueTime = 0;
  // The frame, or for an end-of-frame wait the count of frame ends, at which the wait began.
  std::int64_t began = 0;
  bool running = false;
  bool stopped = false;
};

namespace {

// Sums of frame times fall a hair short of the round number that they stand for.
constexpr double kTimeTolerance = 1e-7;

struct Scheduler {
  std::vector<std::shared_ptr<RoutineState>> routines;
  RoutineState* current = nullptr;
  std::int64_t frameEnds = 0;
};

Scheduler& TheScheduler() {
  static Scheduler scheduler;
  return scheduler;
}

void ResumeDue(bool end_of_frame) {
  auto& routines = TheScheduler().routines;
  for (std::size_t i = 0, count = routines.size(); i < count; ++i) {
    RoutineState& routine = *routines[i];
    bool due = false;
    if (!RunLogged([&] { due = routine.IsDue(end_of_frame); })) routine.Stop();
    if (due && !routine.IsOver()) routine.Resume();
  }
  std::erase_if(routines, [](const auto& routine) { return routine->IsOver(); });
}

}  // namespace

bool RoutineState::IsDue(bool end_of_frame) const {
  if (IsOver() || end_of_frame != (wait.kind == Wait::Kind::EndOfFrame)) return false;
  if (end_of_frame) return TheScheduler().frameEnds > began;
  if (Clock::FrameCount() == began) return false;
  switch (wait.kind) {
    case Wait::Kind::GameTime: return Clock::Time() + kTimeTolerance >= dueTime;
    case Wait::Kind::RealTime: return Clock::RealTime() + kTimeTolerance >= dueTime;
    case Wait::Kind::Condition: return wait.condition();
    default: return true;
  }
}

void RoutineState::Resume() {
  RoutineState* const outer = std::exchange(TheScheduler().current, this);
  running = true;
  waiting = false;
  // Nested coroutines hand over through `next`, so that a long loop of them needs no stack.
  while (next && !waiting && !stopped) std::exchange(next, {}).resume();
  running = false;
  TheScheduler().current = outer;

  if (!next) RunLogged([this] { routine->await_resume(); });
  if (!next || stopped) Stop();
}

void RoutineState::Stop() {
  stopped = true;
  if (running) return;
  wait = {};
  // Over before its locals are destructed, since they may stop it again.
  std::exchange(routine, std::nullopt);
}

void Wait::await_suspend(std::coroutine_handle<> waiter) {
  RoutineState& routine = *TheScheduler().current;
  routine.next = waiter;
  routine.waiting = true;
  routine.wait = *this;
  routine.dueTime = (kind == Kind::RealTime ? Clock::RealTime() : Clock::Time()) + seconds;
  routine.began = kind == Kind::EndOfFrame ? TheScheduler().frameEnds : Clock::FrameCount();
}

void PromiseBase::ContinueWith(std::coroutine_handle<> next) noexcept { TheScheduler().current->next = next; }

void ResumeRoutines() { ResumeDue(false); }

void ResumeEndOfFrameRoutines() {
  ++TheScheduler().frameEnds;
  ResumeDue(true);
}

void StopRoutines() {
  while (!TheScheduler().routines.empty()) {
    for (const auto& routine : std::exchange(TheScheduler().routines, {})) routine->Stop();
  }
}

}  // namespace detail

RoutineHandle RoutineHandle::Start(Routine routine, const Callback<void(const RoutineHandle&)>& started) {
  const auto state = std::make_shared<detail::RoutineState>(std::move(routine));
  detail::TheScheduler().routines.push_back(state);
  RoutineHandle handle;
  handle.m_State = state;
  if (started) started(handle);
  if (!state->IsOver()) state->Resume();
  return handle;
}

bool RoutineHandle::IsRunning() const {
  const auto state = m_State.lock();
  return state && !state->stopped;
}

void RoutineHandle::Stop() const {
  if (const auto state = m_State.lock()) state->Stop();
}

detail::Wait NextFrame() { return {detail::Wait::Kind::NextFrame}; }
detail::Wait EndOfFrame() { return {detail::Wait::Kind::EndOfFrame}; }
detail::Wait Seconds(double game_seconds) { return {detail::Wait::Kind::GameTime, game_seconds}; }
detail::Wait RealSeconds(double seconds) { return {detail::Wait::Kind::RealTime, seconds}; }
detail::Wait WaitUntil(Callback<bool()> condition) { return {detail::Wait::Kind::Condition, 0, std::move(condition)}; }

}  // namespace tarvex
