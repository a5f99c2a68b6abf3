#include "platform/core/frame_loop.h"

#include <array>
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
  bool inFrame = false;
};

LoopState& State() {
  static LoopState state;
  return state;
}

std::vector<Action>& HooksOf(FramePhase phase) { return State().hooks[static_cast<std::size_t>(phase)]; }

void RunPhase(FramePhase phase) {
  if (phase == FramePhase::Completions) detail::RunPostedActions();
  if (phase == FramePhase::Routines) detail::ResumeRoutines();
  if (phase == FramePhase::EndOfFrame) detail::ResumeEndOfFrameRoutines();

  std::vector<Action>& hooks = HooksOf(phase);
  std::erase(hooks, Action());
  for (std::size_t i = 0; i < hooks.size(); ++i) {
    if (hooks[i]) RunLogged(hooks[i]);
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

void FrameLoop::Unhook(FramePhase phase, const Action& step) {
  for (Action& hook : HooksOf(phase)) {
    if (hook == step) hook = nullptr;
  }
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
  FreeObjects();
  RunStage(Stage::Devices);
  FreeObjects();
}

}  // namespace tarvex
