#include "platform/core/frame_loop.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/core_steps.h"
#include "platform/core/engine_log.h"

namespace tarvex {
namespace {

constexpr std::size_t kPhaseCount = static_cast<std::size_t>(FramePhase::Destruction) + 1;

struct LoopState {
  // An unhooked step is left empty until its phase next begins, so that hooks may change while the phase runs.
  std::array<std::vector<Action>, kPhaseCount> hooks;
  std::array<std::vector<Action>, 3> shutdownSteps;
  std::vector<Action> betweenFrames;
  bool inFrame = false;

  // Set by WakeBetweenFrames, and taken by the wait that it ends.
  std::mutex wakeMutex;
  std::condition_variable woken;
  bool isWoken = false;
  int lateRounds = 0;
};

LoopState& State() {
  static LoopState state;
  return state;
}

std::vector<Action>& HooksOf(FramePhase phase) { return State().hooks[static_cast<std::size_t>(phase)]; }

void RunHooks(std::vector<Action>& hooks) {
  std::erase(hooks, Action());
  for (std::size_t i = 0; i < hooks.size(); ++i) {
    if (hooks[i]) RunLogged(hooks[i]);
  }
}

void RunPhase(FramePhase phase) {
  if (phase == FramePhase::Completions) detail::RunPostedActions();
  if (phase == FramePhase::Routines) detail::ResumeRoutines();
  if (phase == FramePhase::EndOfFrame) detail::ResumeEndOfFrameRoutines();
  RunHooks(HooksOf(phase));
}

void ClearHook(std::vector<Action>& hooks, const Action& step) {
  for (Action& hook : hooks) {
    if (hook == step) hook = nullptr;
  }
}

void FreeObjects() {
  Object::DestroyDoomed();
  Object::CollectGarbage();
}

void RunStage(FrameLoop::Stage stage) {
  std::vector<Action>& steps = State().shutdownSteps[static_cast<std::size_t>(stage)];
  while (!steps.empty()) {
    const Action step = std::move(steps.back());
    steps.pop_back();
    RunLogged(step);
  }
}

}  // namespace

void FrameLoop::Hook(FramePhase phase, Action step) { HooksOf(phase).push_back(std::move(step)); }

void FrameLoop::Unhook(FramePhase phase, const Action& step) { ClearHook(HooksOf(phase), step); }

void FrameLoop::HookBetweenFrames(Action step) { State().betweenFrames.push_back(std::move(step)); }

void FrameLoop::UnhookBetweenFrames(const Action& step) { ClearHook(State().betweenFrames, step); }

void FrameLoop::WakeBetweenFrames() {
  LoopState& state = State();
  {
    const std::lock_guard lock(state.wakeMutex);
    state.isWoken = true;
  }
  state.woken.notify_one();
}

bool FrameLoop::WaitBetweenFrames(std::chrono::steady_clock::time_point due) {
  LoopState& state = State();
  if (state.inFrame) throw Error("The loop cannot wait for a frame inside a frame.");
  RunHooks(state.betweenFrames);
  std::unique_lock lock(state.wakeMutex);
  // A step may have woken the loop for another: a transfer that ends makes work for the steps that follow it, and for
  // those that went before it. They run again first, a few times at most once the frame is due.
  constexpr int kMaxLateRounds = 4;
  if (std::exchange(state.isWoken, false) &&
      (std::chrono::steady_clock::now() < due || ++state.lateRounds < kMaxLateRounds)) {
    return false;
  }
  state.lateRounds = 0;
  state.woken.wait_until(lock, due, [&state] { return state.isWoken; });
  // A wake that comes with the due time is taken by the frame, whose completions see its work.
  state.isWoken = false;
  return std::chrono::steady_clock::now() >= due;
}

void FrameLoop::RunFrame() {
  LoopState& state = State();
  if (state.inFrame) throw Error("A frame cannot run inside a frame.");
  state.inFrame = true;
  const ScopeExit leave([&state] { state.inFrame = false; });

  Clock::BeginFrame();
  for (std::size_t phase = 0; phase < kPhaseCount; ++phase) RunPhase(static_cast<FramePhase>(phase));
  FreeObjects();
}

void FrameLoop::AtShutdown(Stage stage, Action step) {
  State().shutdownSteps[static_cast<std::size_t>(stage)].push_back(std::move(step));
}

void FrameLoop::Shutdown() {
  RunStage(Stage::Scenes);
  detail::StopRoutines();
  detail::StopThreads();
  FreeObjects();
  RunStage(Stage::Services);

  // A service may have made objects or queued work while it closed.
  RunStage(Stage::Scenes);
  detail::StopRoutines();
  detail::StopThreads();
  State().hooks = {};
  State().betweenFrames = {};
  FreeObjects();
  RunStage(Stage::Devices);
  FreeObjects();
}

}  // namespace tarvex
