#pragma once

#include <chrono>

#include "platform/core/callback.h"

namespace tarvex {

// The steps of one frame, in order.
enum class FramePhase {
  Input,        // window events and injected input
  Completions,  // work that was posted to the main thread; transfers
  Start,        // OnStart of new components
  Physics,      // fixed steps
  Update,       // OnUpdate
  Routines,     // routines and delayed calls
  Animation,    // tweens, animators, particles
  LateUpdate,   // OnLateUpdate
  PreRender,    // sound callbacks, UI geometry
  Render,       // the cameras, then the immediate-mode GUI
  EndOfFrame,   // routines that wait for it
  Present,
  Destruction,  // hooks, then objects given to Destroy(), then the freeing of memory
};

// Runs frames. A platform service hooks itself in when it is first used. Main thread only.
class FrameLoop {
 public:
  // `step` runs in every frame from now until shut-down, after the phase's earlier hooks. What leaves it is logged.
  static void Hook(FramePhase phase, Action step);
  static void Unhook(FramePhase phase, const Action& step);
  static void RunFrame();

  // Work that need not wait for a frame: `step` runs while the loop waits for its next frame, once as each wait begins
  // and again each time a thread calls WakeBetweenFrames, until shut-down. What leaves it is logged.
  static void HookBetweenFrames(Action step);
  static void UnhookBetweenFrames(const Action& step);
  // Any thread may call.
  static void WakeBetweenFrames();
  // Runs the between-frames steps, then sleeps until `due` or a wake; when the steps woke the loop it answers at once,
  // so that they run again. Answers true once `due` has come. Not inside a frame.
  static bool WaitBetweenFrames(std::chrono::steady_clock::time_point due);

  // `step` runs once in Shutdown: first the Scenes steps, then, after the thread pool has been joined and all routines
  // have ended, the Services steps, then, after objects have been freed, the Devices steps. Each stage runs last in,
  // first out.
  enum class Stage { Scenes, Services, Devices };
  static void AtShutdown(Stage stage, Action step);
  static void Shutdown();
};

}  // namespace tarvex
