// tarvex-bench: each figure is our time over that of a plain baseline doing the same work in the same process, as
// medians of interleaved runs. Every measurement runs in a child process of its own.
#include <fmt/core.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>

#include "bench/harness.h"
#include "bench/update_content.h"

extern char** environ;

namespace tarvex::bench {
namespace {

constexpr std::string_view kFigurePrefix = "figure ";

struct Child {
  std::string output;
  int status = -1;
  std::int64_t peakBytes = 0;
};

// Runs this program again with `arguments`, and collects what it prints and its peak memory.
Child RunChild(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{"/proc/self/exe"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) throw std::runtime_error("Cannot make a pipe.");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    throw std::runtime_error("Cannot start a measurement.");
  }
  Child child;
  char buffer[4096];
  for (ssize_t count; (count = read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
    if (count > 0)
      child.output.append(buffer, static_cast<std::size_t>(count));
    else if (errno != EINTR)
      break;
  }
  close(pipe_ends[0]);
  rusage usage{};
  while (wait4(pid, &child.status, 0, &usage) < 0 && errno == EINTR) {
  }
  child.peakBytes = static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
  return child;
}

// The medians that a child printed, or none when it failed.
std::optional<Figure> FigureOf(const Child& child) {
  if (!WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0) return std::nullopt;
  const std::size_t at = child.output.rfind(kFigurePrefix);
  if (at == std::string::npos) return std::nullopt;
  Figure figure;
  if (std::sscanf(child.output.c_str() + at + kFigurePrefix.size(), "%lf %lf", &figure.ours, &figure.baseline) != 2) {
    return std::nullopt;
  }
  return figure;
}

int RunOne(const std::string& name) {
  for (const Measurement& measurement : Measurements()) {
    if (measurement.name != name) continue;
    const Figure figure = measurement.run();
    fmt::print("{}{:.9g} {:.9g}\n", kFigurePrefix, figure.ours, figure.baseline);
    std::fflush(stdout);
    return 0;
  }
  fmt::print(stderr, "No measurement is called {}.\n", name);
  return 2;
}

int RunAll(bool json) {
  bool failed = false;
  std::string object = "{";
  if (!json) fmt::print("{:<18} {:>12} {:>12} {:>7}  {}\n", "name", "ours", "baseline", "ratio", "what");
  for (const Measurement& measurement : Measurements()) {
    const std::optional<Figure> figure = FigureOf(RunChild({"--run", measurement.name}));
    if (!figure) {
      fmt::print(stderr, "{} failed.\n", measurement.name);
      failed = true;
      continue;
    }
    if (json) {
      object += fmt::format("{}\"{}\": {:.3f}", object.size() > 1 ? ", " : "", measurement.name, figure->Ratio());
    } else {
      fmt::print("{:<18} {:>10.3f}ms {:>10.3f}ms {:>7.3f}  {}\n", measurement.name, figure->ours * 1e3,
                 figure->baseline * 1e3, figure->Ratio(), measurement.description);
      std::fflush(stdout);
    }
  }
  if (json) fmt::print("{}}}\n", object);
  return failed ? 1 : 0;
}

// Peak memory of an update that fetches `files` files of 4 MiB, and of the same update once they are in place.
int RunMemory(int files) {
  constexpr int kFileBytes = 4 << 20;
  const Scratch scratch;
  UpdateContent content(scratch.Path(), files, kFileBytes);
  const std::string root = scratch.Path();
  const Child fetching = RunChild({"--update-client", root, content.Url()});
  const Child idle = RunChild({"--update-client", root, content.Url()});
  for (const Child* child : {&fetching, &idle}) {
    if (!WIFEXITED(child->status) || WEXITSTATUS(child->status) != 0) {
      fmt::print(stderr, "The update failed:\n{}\n", child->output);
      return 1;
    }
  }
  const auto mib = [](std::int64_t bytes) { return static_cast<double>(bytes) / (1 << 20); };
  fmt::print("update of {} files of 4 MiB ({} MiB): peak {:.1f} MiB\n", files, files * 4, mib(fetching.peakBytes));
  fmt::print("update with nothing to fetch:         peak {:.1f} MiB\n", mib(idle.peakBytes));
  fmt::print("difference:                           {:.1f} MiB\n", mib(fetching.peakBytes - idle.peakBytes));
  fmt::print("{}", fetching.output + idle.output);
  return 0;
}

}  // namespace
}  // namespace tarvex::bench

int main(int argc, char** argv) {
  CLI::App app("Measures Tarvex against plain baselines doing the same work.", "tarvex-bench");
  bool json = false;
  std::string one;
  std::optional<int> memory_files;
  std::vector<std::string> update_client;
  std::optional<int> steady_frames;
  app.add_flag("--json", json, "Print one object of name to ratio.");
  app.add_option("--memory", memory_files,
                 "Peak memory of an update of so many 4 MiB files, against one with nothing to fetch.");
  app.add_option("--steady-frames", steady_frames, "What the sample's last so many frames allocate and create.");
  app.add_option("--run", one, "Run one measurement and print its medians.")->group("");
  app.add_option("--update-client", update_client, "Update from a prepared folder and server.")->expected(2)->group("");
  CLI11_PARSE(app, argc, argv);
  try {
    if (!update_client.empty()) return tarvex::bench::RunUpdateClient(update_client[0], update_client[1]);
    if (!one.empty()) return tarvex::bench::RunOne(one);
    if (memory_files) return tarvex::bench::RunMemory(*memory_files);
    if (steady_frames) return tarvex::bench::RunSampleFrames(*steady_frames);
    return tarvex::bench::RunAll(json);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
  }
}
