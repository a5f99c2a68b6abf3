#pragma once

#include <cstddef>
#include <memory>

#include "platform/core/callback.h"

namespace tarvex {

// The way back to the thread that runs the frame loop.
class MainThread {
 public:
  static bool IsCurrent();
  // Any thread may post. Actions run in order at the start of the next frame; those left at shut-down are dropped.
  static void Post(Action action);
};

// Worker threads for blocking or long work. They start on first use; shut-down waits for all queued work.
class ThreadPool {
 public:
  // Any thread may queue. An exception that leaves `work` is logged.
  static void Queue(Action work);
};

// Work that is scheduled and completed within one call of the main thread. An empty or finished handle is legal.
class JobHandle {
 public:
  // Runs `body(i)` for every i below `count`, in batches of `batch`, on the pool.
  static JobHandle Schedule(int count, int batch, Callback<void(int)> body);
  // Helps with what is left, waits for the rest, and rethrows the first exception of the body.
  void Complete();

 private:
  struct Job;
  std::shared_ptr<Job> m_Job;
};

// Something that finishes in a later frame and is polled on the main thread. A routine can `co_await` a shared pointer
// to one.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool IsDone() const = 0;
  virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

}  // namespace tarvex
