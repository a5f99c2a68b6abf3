#pragma once

#include <atomic>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/callback.h"
#include "platform/core/threads.h"

// Routines are coroutines that run on the main thread across frames:
//
//   Routine Door::Open(float seconds) {
//     co_await Seconds(seconds);
//     const std::string hash = co_await InBackground([path = m_Path] { return Hash(path); });
//     co_await Swing();  // another Routine or Task<T>, run in place
//   }
//   StartRoutine(Open(2));
//
// Take parameters by value, and never write a capturing lambda as a routine: the captures die before it resumes.
// g++ 12 miscopies temporaries with captures or braces inside a `co_await` expression; name such a value first.
namespace tarvex {

namespace detail {

struct RoutineState;

struct Wait {
  enum class Kind { NextFrame, EndOfFrame, GameTime, RealTime, Condition };

  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<> waiter);
  void await_resume() const {}

  Kind kind;
  double seconds = 0;
  Callback<bool()> condition;
};

struct PromiseBase {
  struct Final {
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> self) const noexcept {
      if (self.promise().caller) ContinueWith(self.promise().caller);
    }
    void await_resume() const noexcept {}
  };

  // Has the running routine go on at `next` as soon as the current coroutine has suspended.
  static void ContinueWith(std::coroutine_handle<> next) noexcept;

  std::suspend_always initial_suspend() const noexcept { return {}; }
  Final final_suspend() const noexcept { return {}; }
  void unhandled_exception() { error = std::current_exception(); }

  std::coroutine_handle<> caller;
  std::exception_ptr error;
};

template <class T>
struct Promise : PromiseBase {
  void return_value(T value) { result = std::move(value); }
  T Take() { return std::move(*result); }
  std::optional<T> result;
};
template <>
struct Promise<void> : PromiseBase {
  void return_void() {}
  void Take() {}
};

}  // namespace detail

// A coroutine that has not begun. Start it, or `co_await` it from another one, which gives its result or its exception.
template <class T>
class [[nodiscard]] Task {
 public:
  struct promise_type : detail::Promise<T> {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
  };

  Task(Task&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
  Task& operator=(Task&& other) noexcept {
    std::swap(m_Handle, other.m_Handle);
    return *this;
  }
  ~Task() {
    if (m_Handle) m_Handle.destroy();
  }

  bool await_ready() const {
    if (!m_Handle) ThrowMissingReference("a routine that was already started");
    return false;
  }
  void await_suspend(std::coroutine_handle<> caller) {
    m_Handle.promise().caller = caller;
    detail::PromiseBase::ContinueWith(m_Handle);
  }
  T await_resume() {
    if (m_Handle.promise().error) std::rethrow_exception(m_Handle.promise().error);
    return m_Handle.promise().Take();
  }

 private:
  friend struct detail::RoutineState;
  explicit Task(std::coroutine_handle<promise_type> handle) : m_Handle(handle) {}

  std::coroutine_handle<promise_type> m_Handle;
};

using Routine = Task<void>;

// Names a started routine without owning it.
class RoutineHandle {
 public:
  RoutineHandle() = default;

  // Runs the routine to its first wait. It goes on until it ends, is stopped or the engine shuts down; an exception
  // that leaves it is logged. Routines that use an object belong on a component: see Component::StartRoutine.
  // `started`, when given, receives the handle before the first step runs.
  static RoutineHandle Start(Routine routine, const Callback<void(const RoutineHandle&)>& started = {});

  bool IsRunning() const;
  // Ends the routine at its current wait; from inside the routine, at its next one. Harmless when it has ended.
  void Stop() const;

 private:
  std::weak_ptr<detail::RoutineState> m_State;
};

// Resumes in the Routines phase of the next frame.
detail::Wait NextFrame();
// Resumes after this frame's rendering; when begun at or after that point, after the next frame's.
detail::Wait EndOfFrame();
// These resume in the Routines phase of a later frame, even for zero seconds or a condition that already holds.
detail::Wait Seconds(double game_seconds);
detail::Wait RealSeconds(double seconds);
detail::Wait WaitUntil(Callback<bool()> condition);

template <std::derived_from<AsyncOperation> Operation>
detail::Wait operator co_await(std::shared_ptr<Operation> operation) {
  Require(operation, "an empty operation");
  return WaitUntil([operation] { return operation->IsDone(); });
}

// Runs `work` on the thread pool and resumes with its result or its exception. The work runs on when the routine is
// stopped, so it must own what it uses.
template <class Work, class Result = std::invoke_result_t<Work&>>
Task<Result> InBackground(Work work) {
  struct Outcome : detail::Promise<Result> {
    std::atomic<bool> done = false;
  };
  const auto outcome = std::make_shared<Outcome>();
  ThreadPool::Queue([outcome, work = std::move(work)]() mutable {
    try {
      if constexpr (std::is_void_v<Result>) {
        work();
      } else {
        outcome->return_value(work());
      }
    } catch (...) {
      outcome->unhandled_exception();
    }
    outcome->done = true;
  });
  detail::Wait finished = WaitUntil([outcome] { return outcome->done.load(); });
  co_await finished;
  if (outcome->error) std::rethrow_exception(std::exchange(outcome->error, nullptr));
  co_return outcome->Take();
}

}  // namespace tarvex
