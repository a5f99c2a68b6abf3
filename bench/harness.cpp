/*
 * Times two sides of a measurement against each other, runs programs as children, and gives
 * measurements their folders and frames. Interleave wraps each side in a function that prepares it
 * and then times it, and InterleaveFigures alternates these functions and answers their medians.
 * RunChild starts this same program through RunProgram, which collects the output, exit status and
 * peak memory; Check turns a bad status into an error.
 */
#include "bench/harness.h"

#include <fmt/core.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/frame_loop.h"
#include "platform/reflection/type_registry.h"
#include "platform/register_types.h"

extern char** environ;

namespace tarvex::bench {
namespace {

// Sorts its own copy. An even count gives the mean of the middle two: 1, 2, 4, 9 gives 3. The list
// must not be empty, as `middle - 1` would wrap around.
double Median(std::vector<double> values) {
  std::ranges::sort(values);
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

void Check(const Child& child, std::string_view what) {
  // A child ended by a signal has no exit status and fails the first test. So does the initial
  // status of -1, which stands for a child that was never waited for.
  if (!WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0) {
    // Keeps the last 2,000 bytes; the minimum stops the subtraction from wrapping on shorter
    // output.
    const std::string tail =
        child.output.substr(child.output.size() - std::min<std::size_t>(child.output.size(), 2000));
    throw Error(fmt::format("{} failed:\n{}", what, tail));
  }
}

double Time(const std::function<void()>& work) {
  // The steady clock never jumps when the system's time is set.
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Needs at least one round, since Median needs a value. The order goes ours, baseline, baseline,
// ours, so a steady drift in the machine's speed falls on both sides alike.
Figure InterleaveFigures(int rounds, const std::function<double()>& ours, const std::function<double()>& baseline) {
  ours();
  baseline();
  std::vector<double> our_times, baseline_times;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      our_times.push_back(ours());
      baseline_times.push_back(baseline());
    } else {
      baseline_times.push_back(baseline());
      our_times.push_back(ours());
    }
  }
  return {Median(our_times), Median(baseline_times)};
}

Figure Interleave(int rounds, const Side& ours, const Side& baseline) {
  const auto timed = [](const Side& side) {
    // Holds the side by reference, which is enough because InterleaveFigures is done with the
    // functions before Interleave returns.
    return [&side] {
      // Calling an empty std::function would throw, so a side without preparation is passed over.
      if (side.prepare) side.prepare();
      return Time(side.run);
    };
  };
  return InterleaveFigures(rounds, timed(ours), timed(baseline));
}

// Runs this program again with `arguments`, and collects what it prints and its peak memory.
Child RunChild(const std::vector<std::string>& arguments) {
  // Linux's link to the running program. As it contains a slash, the PATH is not searched.
  std::vector<std::string> words{"/proc/self/exe"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunProgram(std::move(words));
}

Child RunProgram(std::vector<std::string> words) {
  std::vector<char*> argv;
  // argv points into the strings of `words`, so these must stay unchanged until the child has been
  // started.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) throw std::runtime_error("Cannot make a pipe.");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output goes into the pipe; what the child writes to standard error appears on
  // this program's own.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The read below reports the end only once no process holds the write end open. Were this copy
  // left open, the loop would wait forever.
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    throw std::runtime_error("Cannot start a measurement.");
  }
  Child child;
  char buffer[4096];
  // Empties the pipe before waiting for the child: one that prints more than the pipe holds would
  // block in its write and never exit. An interrupted read is tried again.
  for (ssize_t count; (count = read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
    if (count > 0)
      child.output.append(buffer, static_cast<std::size_t>(count));
    else if (errno != EINTR)
      break;
  }
  close(pipe_ends[0]);
  rusage usage{};
  // wait4 reports the usage of this one child, where getrusage would mix in earlier ones.
  while (wait4(pid, &child.status, 0, &usage) < 0 && errno == EINTR) {
  }
  // Linux gives the peak in KiB.
  child.peakBytes = static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
  return child;
}

Scratch::Scratch() {
  std::string pattern = std::filesystem::temp_directory_path() / "tarvex-bench-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real path
  // afterwards.
  if (!mkdtemp(pattern.data())) throw Error("Cannot make a temporary folder.");
  m_Path = pattern;
}

Scratch::~Scratch() {
  // With an error code remove_all reports failure instead of throwing, which would end the program
  // from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_Path, ignored);
}

void PrepareApplication(const std::filesystem::path& root) {
  ApplicationSettings& settings = Application::Settings();
  // Creates the folder, with its parents, before any setting names it.
  const auto folder = [&](std::string_view name) {
    std::filesystem::create_directories(root / name);
    return root / name;
  };
  settings.packagePath = folder("package");
  settings.persistentDataPath = folder("data");
  settings.cachePath = folder("cache");
  settings.dataPath = folder("project/Assets");
  TypeRegistry::Instance().Include(&RegisterPlatformTypes);
}

void RunFramesUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // `done` is asked first, so finished work runs no frame and passes even after the limit. The
  // limit is looked at between frames and cannot interrupt one that hangs.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) throw Error("The measured work did not finish in time.");
    FrameLoop::RunFrame();
  }
}

std::filesystem::path SourcePath(std::string_view relative) {
  // The folder is a macro set by the build, so the program relies on that tree still being in
  // place.
  return std::filesystem::path(TARVEX_SOURCE_DIR) / relative;
}
std::filesystem::path BuildPath(std::string_view relative) {
  return std::filesystem::path(TARVEX_BINARY_DIR) / relative;
}

const std::vector<Measurement>& Measurements() {
  // Built on the first call and kept until the program ends, so the reference stays valid.
  static const std::vector<Measurement> measurements = {
      {"first_start", "the client's first start with 2,000 more files of 128 KiB", &MeasureFirstStart},
      {"first_start_small", "the client's first start with 10,000 more files of 16 KiB", &MeasureFirstStartSmallFiles},
      {"first_start_large", "the client's first start with 64 more files of 4 MiB", &MeasureFirstStartLargeFiles},
      {"update", "the client's update to a version with 256 more files of 1 MiB", &MeasureUpdate},
      {"idle_start_large", "the client's idle start with 50,000 shipped raw files against one with none",
       &MeasureIdleStartLarge},
      {"catalogue_growth", "a catalogue of 100,000 assets against one of 10,000", &MeasureCatalogueGrowth},
      {"container_read", "4 KiB scripts by name through the loader, from their containers", &MeasureContainerRead},
      {"script_call", "a bound method with two numbers, called from Lua", &MeasureScriptCall},
      {"script_call_spread", "the same calls spread over 1,000 objects, called in turn", &MeasureScriptCallSpread},
      {"script_call_mixed", "the same calls, each among three field reads of another object", &MeasureScriptCallMixed},
      {"script_event", "Util.CallLuaEvent with four values", &MeasureScriptEvent},
      {"records", "vectors made, added and read from Lua", &MeasureRecords},
      {"packets", "100,000 frames from the socket to a script's handler", &MeasurePackets},
      {"packets_threaded", "the same against a hand loop with a receive thread", &MeasurePacketsThreaded},
      {"packets_threaded_owned", "the same, the hand loop's packets owned by userdata", &MeasurePacketsThreadedOwned},
      {"draw", "2,000 small lit renderers of 20 materials, forward graph", &MeasureDraw},
      {"post_effects", "a deferred frame with every post effect on, against the same frame with none",
       &MeasurePostEffects},
      {"idle_scene", "100 ticking components among 10,000 idle objects", &MeasureIdleScene},
      {"fixed_frame", "the sample's frame at 16x16 against the client's with an empty game", &MeasureFixedFrame},
      {"frame_share", "the sample's frame at 16x16 against its frame at 640x360", &MeasureFrameShare},
  };
  return measurements;
}

}  // namespace tarvex::bench
