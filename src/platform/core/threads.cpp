#include "platform/core/threads.h"

#include <algorithm>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/core_steps.h"
#include "platform/core/engine_log.h"

namespace tarvex {
namespace {

// Statics are initialised on the thread that runs main.
const std::thread::id kMainThread = std::this_thread::get_id();

// Work may block on files or the network, so there are more workers than a small machine has cores.
unsigned WorkerCount() { return std::clamp(std::thread::hardware_concurrency(), 8u, 16u); }

struct ThreadState {
  std::mutex mutex;
  std::vector<Action> posted;
  std::vector<Action> running;
  std::unique_ptr<asio::thread_pool> pool;
};

ThreadState& State() {
  static ThreadState state;
  return state;
}

}  // namespace

bool MainThread::IsCurrent() { return std::this_thread::get_id() == kMainThread; }

void MainThread::Post(Action action) {
  const std::lock_guard lock(State().mutex);
  State().posted.push_back(std::move(action));
}

void ThreadPool::Queue(Action work) {
  ThreadState& state = State();
  const std::lock_guard lock(state.mutex);
  if (!state.pool) state.pool = std::make_unique<asio::thread_pool>(WorkerCount());
  asio::post(*state.pool, [work = std::move(work)] { RunLogged(work); });
}

struct JobHandle::Job {
  // Takes batches until none is left.
  void Work() {
    for (int first; (first = next.fetch_add(batch)) < count;) {
      const int end = std::min(first + batch, count);
      try {
        for (int i = first; i < end; ++i) body(i);
      } catch (...) {
        if (!failed.exchange(true)) error = std::current_exception();
      }
      if ((unfinished -= end - first) == 0) unfinished.notify_all();
    }
  }

  int count = 0;
  int batch = 1;
  Callback<void(int)> body;
  std::atomic<int> next = 0;
  std::atomic<int> unfinished = 0;
  std::atomic<bool> failed = false;
  std::exception_ptr error;
};

JobHandle JobHandle::Schedule(int count, int batch, Callback<void(int)> body) {
  JobHandle handle;
  if (count <= 0) return handle;
  const auto job = handle.m_Job = std::make_shared<Job>();
  job->count = job->unfinished = count;
  job->batch = std::clamp(batch, 1, count);
  job->body = std::move(body);
  // The completing thread takes a share too, so a job of one batch never leaves it.
  const unsigned helpers = std::min(static_cast<unsigned>((count - 1) / job->batch), WorkerCount() - 1);
  for (unsigned i = 0; i < helpers; ++i) ThreadPool::Queue([job] { job->Work(); });
  return handle;
}

void JobHandle::Complete() {
  const std::shared_ptr<Job> job = std::exchange(m_Job, nullptr);
  if (!job) return;
  job->Work();
  for (int left; (left = job->unfinished) != 0;) job->unfinished.wait(left);
  if (job->error) std::rethrow_exception(std::exchange(job->error, nullptr));
}

void detail::RunPostedActions() {
  ThreadState& state = State();
  {
    const std::lock_guard lock(state.mutex);
    state.running.swap(state.posted);
  }
  for (const Action& action : state.running) RunLogged(action);
  state.running.clear();
}

void detail::StopThreads() {
  ThreadState& state = State();
  const auto take = [&state](auto& member) {
    const std::lock_guard lock(state.mutex);
    return std::exchange(member, {});
  };
  // Work that is queued meanwhile starts another pool.
  while (const auto pool = take(state.pool)) pool->join();
  take(state.posted);
}

}  // namespace tarvex
