// The steady frames of the sample game: the client as a user starts it, headless, against its content and game
// servers on loopback. Counts what each frame allocates on the main thread and which device objects it creates.
#include <fmt/core.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "app/run.h"
#include "bench/allocation_counter.h"
#include "bench/harness.h"
#include "pack/pack.h"
#include "platform/core/error.h"
#include "platform/core/frame_loop.h"
#include "platform/graphics/graphics.h"
#include "platform/io/file.h"
#include "serve/content_server.h"
#include "serve/game_server.h"

namespace tarvex::bench {
namespace {

constexpr int kFrames = 600;

constexpr std::string_view kFrameTimePrefix = "frame ";

struct FrameMark {
  std::int64_t allocations = 0;
  std::int64_t deviceObjects = 0;
  double seconds = 0;
};

// Written by a hook that must not allocate itself.
std::array<FrameMark, kFrames + 64> g_Marks;
int g_MarkCount = 0;

void Mark() {
  if (g_MarkCount >= std::ssize(g_Marks)) return;
  g_Marks[static_cast<std::size_t>(g_MarkCount++)] = {
      AllocationsOnThisThread(), Graphics::IsOpen() ? Graphics::Counters().objectsCreated : 0,
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count()};
}

// The sample as a user starts it, headless, against its own content and game servers on loopback, for kFrames frames
// of the main module, each given 1/60 s without pacing. `main_module` stands in for the game's own when set.
int RunSample(int width, int height, const std::filesystem::path& main_module = {}) {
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
                          .width = width,
                          .height = height};
  options.script = main_module;
  options.frames = kFrames;
  options.fixedStep = true;
  FrameLoop::Hook(FramePhase::Input, &Mark);
  const int status = app::Run(options);
  if (status != 0) fmt::print(stderr, "The sample ended with status {}.\n", status);
  return status;
}

}  // namespace

int RunFrameTimes(int width, int height, bool empty) {
  const Scratch scratch;
  const std::filesystem::path main_module = scratch.Path() / "Empty.lua";
  if (empty) WriteAllText(main_module, "-- A game that shows nothing.\n");
  if (RunSample(width, height, empty ? main_module : std::filesystem::path()) != 0) return 1;
  if (g_MarkCount < kFrames / 2) {
    fmt::print(stderr, "The sample ran only {} frames.\n", g_MarkCount);
    return 1;
  }
  // The median of the last half of the frames, from the start of one to the start of the next.
  std::vector<double> seconds;
  for (int i = g_MarkCount / 2; i + 1 < g_MarkCount; ++i) {
    seconds.push_back(g_Marks[static_cast<std::size_t>(i + 1)].seconds - g_Marks[static_cast<std::size_t>(i)].seconds);
  }
  std::ranges::nth_element(seconds, seconds.begin() + std::ssize(seconds) / 2);
  fmt::print("{}{:.9g}\n", kFrameTimePrefix, seconds[seconds.size() / 2]);
  return 0;
}

namespace {

// The median frame of one run of the sample in a process of its own.
double FrameTime(int width, int height, bool empty) {
  const Child child = RunChild({"--frame-times", std::to_string(width), std::to_string(height), empty ? "1" : "0"});
  const std::size_t at = child.output.rfind(kFrameTimePrefix);
  if (!WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0 || at == std::string::npos) {
    throw Error("A run of the sample failed:\n" + child.output);
  }
  return std::stod(child.output.substr(at + kFrameTimePrefix.size()));
}

}  // namespace

Figure MeasureFixedFrame() {
  return InterleaveFigures(
      3, [] { return FrameTime(16, 16, false); }, [] { return FrameTime(16, 16, true); });
}

Figure MeasureFrameShare() {
  return InterleaveFigures(
      3, [] { return FrameTime(16, 16, false); }, [] { return FrameTime(640, 360, false); });
}

int RunSampleFrames(int steady_frames) {
  if (RunSample(640, 360) != 0) return 1;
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
