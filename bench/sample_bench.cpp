// The steady frames of the sample game: the client as a user starts it, headless, against its content and game
// servers on loopback. Counts what each frame allocates on the main thread and which device objects it creates.
#include <fmt/core.h>

#include <array>

#include "app/run.h"
#include "bench/allocation_counter.h"
#include "bench/harness.h"
#include "pack/pack.h"
#include "platform/core/frame_loop.h"
#include "platform/graphics/graphics.h"
#include "serve/content_server.h"
#include "serve/game_server.h"

namespace tarvex::bench {
namespace {

constexpr int kFrames = 600;

struct FrameMark {
  std::int64_t allocations = 0;
  std::int64_t deviceObjects = 0;
};

// Written by a hook that must not allocate itself.
std::array<FrameMark, kFrames + 64> g_Marks;
int g_MarkCount = 0;

void Mark() {
  if (g_MarkCount >= std::ssize(g_Marks)) return;
  g_Marks[static_cast<std::size_t>(g_MarkCount++)] = {AllocationsOnThisThread(),
                                                      Graphics::IsOpen() ? Graphics::Counters().objectsCreated : 0};
}

}  // namespace

int RunSampleFrames(int steady_frames) {
  const Scratch scratch;
  std::filesystem::copy(BuildPath("sample"), scratch.Path() / "source", std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(scratch.Path() / "out/server");
  serve::ContentServer server(scratch.Path() / "out/server");
  serve::GameServer game;
  server.Route("/worlds.json", game.WorldList());
  pack::Pack(scratch.Path() / "source", scratch.Path() / "out", server.Url());

  app::RunOptions options;
  options.surroundings = {.package = scratch.Path() / "out/package",
                          .data = scratch.Path() / "data",
                          .headless = true,
                          .width = 640,
                          .height = 360};
  options.frames = kFrames;
  options.fixedStep = true;
  FrameLoop::Hook(FramePhase::Input, &Mark);
  const int status = app::Run(options);
  if (status != 0) {
    fmt::print(stderr, "The sample ended with status {}.\n", status);
    return 1;
  }
  if (g_MarkCount < steady_frames + 1) {
    fmt::print(stderr, "The sample ran only {} frames.\n", g_MarkCount);
    return 1;
  }
  // The last marks, from the start of one frame to the start of the next.
  std::int64_t frames_that_allocate = 0, allocations = 0, most = 0;
  const int first = g_MarkCount - 1 - steady_frames;
  for (int i = first; i < g_MarkCount - 1; ++i) {
    const std::int64_t count =
        g_Marks[static_cast<std::size_t>(i + 1)].allocations - g_Marks[static_cast<std::size_t>(i)].allocations;
    frames_that_allocate += count > 0;
    allocations += count;
    most = std::max(most, count);
  }
  const std::int64_t objects = g_Marks[static_cast<std::size_t>(g_MarkCount - 1)].deviceObjects -
                               g_Marks[static_cast<std::size_t>(first)].deviceObjects;
  fmt::print(
      "sample, last {} of {} frames: {} allocations on the main thread ({} frames allocate, at most {} in one), "
      "{} device objects created\n",
      steady_frames, g_MarkCount, allocations, frames_that_allocate, most, objects);
  return 0;
}

}  // namespace tarvex::bench
