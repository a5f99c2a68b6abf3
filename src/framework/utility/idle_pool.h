#pragma once

#include <mutex>
#include <utility>

#include "framework/core/ring_queue.h"

namespace tarvex::framework {

// Idle tools that several threads borrow, oldest first. `Pointer` is a smart pointer.
template <class Pointer>
class IdlePool {
 public:
  // Null when none is idle.
  Pointer Take() {
    const std::scoped_lock lock(m_Mutex);
    return m_Idle.IsEmpty() ? nullptr : m_Idle.Pop();
  }
  void Give(Pointer tool) {
    const std::scoped_lock lock(m_Mutex);
    if (tool) m_Idle.Push(std::move(tool));
  }
  void Clear() {
    const std::scoped_lock lock(m_Mutex);
    m_Idle = {};
  }

 private:
  std::mutex m_Mutex;
  RingQueue<Pointer> m_Idle;
};

}  // namespace tarvex::framework
