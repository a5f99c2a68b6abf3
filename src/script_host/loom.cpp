/*
 * Lets any thread hand work to the main thread, and lets callers start a limited number of
 * background jobs. Actions go into the current component's queue, which OnUpdate empties once a
 * frame. Shared::mutex guards the queue pointer and the job count, and each queue has its own
 * mutex for its lists.
 */
#include "script_host/loom.h"

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/shared_state.h"
#include "platform/scene/scene_object.h"

namespace tarvex::host {

struct Loom::Queue {
  struct DelayedQueueItem {
    // The due moment on Clock::Time, not the delay.
    double time;
    Action action;
  };

  std::mutex mutex;
  std::vector<Action> actions;
  std::vector<DelayedQueueItem> delayed;
  // The main thread's scratch list.
  std::vector<Action> running;
};

// Other threads cannot follow a Ref, so they reach the current component's queue through `queue`.
struct Loom::Shared {
  std::mutex mutex;
  std::shared_ptr<Queue> queue;
  int numThreads = 0;
  std::condition_variable threadFreed;

  Ref<Loom> current;
  bool initialized = false;
  bool started = false;
};

Loom::Shared& Loom::State() {
  static Shared shared;
  return shared;
}

Loom::Loom() : m_Queue(std::make_shared<Queue>()) {}

Ref<Loom> Loom::Current() {
  // `initialized` stays true while the component is disabled, so no second one is made then and
  // the result is null.
  if (!State().initialized && Application::Settings().isPlaying) {
    const Ref<SceneObject> object = SceneObject::Create("[PCSDK]");
    object->KeepAcrossScenes();
    object->AddComponent<Loom>();
  }
  return State().current;
}

void Loom::QueueOnMainThread(Action action, float time) {
  // Only the main thread may create the component here. Another thread relies on a queue that is
  // already registered.
  if (MainThread::IsCurrent()) Current();
  std::unique_lock shared_lock(State().mutex);
  const std::shared_ptr<Queue> queue = State().queue;
  shared_lock.unlock();

  const std::scoped_lock lock(Require(queue, "the main-thread queue").mutex);
  if (time == 0) {
    queue->actions.push_back(std::move(action));
  } else {
    // A delay of 1.5 queued at 12.0 is due at 13.5 and runs in the first update at or after that.
    queue->delayed.push_back({Clock::Time() + time, std::move(action)});
  }
}

void Loom::RunAsync(Action work) {
  if (MainThread::IsCurrent()) Current();
  Shared& shared = State();
  {
    std::unique_lock lock(shared.mutex);
    // Blocks the caller while maxThreads jobs are counted. A job counts from here on, even before
    // the pool starts it.
    shared.threadFreed.wait(lock, [&] { return shared.numThreads < maxThreads; });
    ++shared.numThreads;
  }
  ThreadPool::Queue([&shared, work = std::move(work)] {
    RunLogged(work);
    const std::scoped_lock lock(shared.mutex);
    --shared.numThreads;
    shared.threadFreed.notify_one();
  });
}

void Loom::OnCreate() {
  // The queue's object ends with the scenes; a start after the shut-down makes a new one on first use.
  detail::OncePerStart(State().started,
                       [] { FrameLoop::AtShutdown(FrameLoop::Stage::Devices, [] { State().initialized = false; }); });
  State().initialized = true;
  State().current = this;
  const std::scoped_lock lock(State().mutex);
  State().queue = m_Queue;
}

void Loom::OnEnable() {
  // Registers again after OnDisable has cleared `current`.
  if (!State().current) OnCreate();
}

void Loom::OnDisable() {
  // A component that is no longer current must not unregister its successor.
  if (State().current != this) return;
  State().current = nullptr;
  const std::scoped_lock lock(State().mutex);
  State().queue = nullptr;
}

void Loom::OnUpdate() {
  Queue& queue = *m_Queue;
  const auto run = [&queue](auto take) {
    {
      // The lock covers only the taking. An action may therefore queue another one without a
      // deadlock, and an immediate one waits for the next update.
      const std::scoped_lock lock(queue.mutex);
      take();
    }
    for (const Action& action : queue.running) RunLogged(action);
    queue.running.clear();
  };
  run([&] { queue.running.swap(queue.actions); });
  run([&] {
    // One reading of the clock serves the whole pass. Due actions run in the order in which they
    // were queued, not by their due time.
    std::erase_if(queue.delayed, [&queue, now = Clock::Time()](const Queue::DelayedQueueItem& item) {
      if (now >= item.time) queue.running.push_back(item.action);
      return now >= item.time;
    });
  });
}

}  // namespace tarvex::host
