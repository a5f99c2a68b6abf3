#pragma once

#include <memory>

#include "platform/core/frame_loop.h"

namespace tarvex::detail {

// Empty before the first use of Shared<T>, and after shut-down.
template <class T>
std::unique_ptr<T>& SharedSlot() {
  static std::unique_ptr<T> state;
  return state;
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
