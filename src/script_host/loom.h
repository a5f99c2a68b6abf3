#pragma once

#include <memory>

#include "platform/core/callback.h"
#include "platform/scene/component.h"

namespace tarvex::host {

// Carries actions from any thread to the main thread, and runs work on a bounded number of pool threads.
class Loom : public Component {
 public:
  static constexpr int maxThreads = 8;

  Loom();

  // Main thread only. The first use while the application plays makes the queue, on a scene object "[PCSDK]" that
  // survives scene loads. Empty while no queue is enabled.
  static Ref<Loom> Current();
  static void StartUp() {}

  // Runs `action` in the next frame, or in the first one `time` game seconds from now; what it throws is logged.
  // Any thread may call once the queue exists. Throws when there is none.
  static void QueueOnMainThread(Action action, float time = 0);
  // Waits while `maxThreads` work items run. Any thread may call.
  static void RunAsync(Action work);

 private:
  struct Queue;
  struct Shared;
  static Shared& State();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  std::shared_ptr<Queue> m_Queue;
};

}  // namespace tarvex::host
