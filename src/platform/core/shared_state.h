#pragma once

#include <memory>
#include <utility>

#include "platform/core/frame_loop.h"

namespace tarvex::detail {

// Empty before the first use of Shared<T>, and after shut-down.
template <class T>
std::unique_ptr<T>& SharedSlot() {
  static std::unique_ptr<T> state;
  return state;
}

// Runs `start` on the first call, and again on the first call after each shut-down: for a process-wide service that
// hooks itself into the frame loop or tidies up at shut-down, since shut-down drops every hook. Steps that `start`
// gives the Devices stage run before `started` is reset.
template <class Start>
void OncePerStart(bool& started, const Start& start) {
  if (std::exchange(started, true)) return;
  FrameLoop::AtShutdown(FrameLoop::Stage::Devices, [&started] { started = false; });
  start();
}

// The process-wide T, made on first use and dropped at shut-down.
template <class T>
T& Shared() {
  std::unique_ptr<T>& state = SharedSlot<T>();
  if (!state) [[unlikely]] {
    state = std::make_unique<T>();
    FrameLoop::AtShutdown(FrameLoop::Stage::Services, [] { SharedSlot<T>().reset(); });
  }
  return *state;
}

}  // namespace tarvex::detail
