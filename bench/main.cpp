// tarvex-bench: each figure is our time over that of a plain baseline doing the same work in the same process, as
// medians of interleaved runs. Every measurement runs in a child process of its own.
#include <fmt/core.h>
#include <sys/wait.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>

#include "bench/harness.h"
#include "bench/update_content.h"

namespace tarvex::bench {
namespace {

// Parses the command line and runs a single mode, by default every measurement in turn. For that
// default the program starts itself again with --run for each name; the child measures and prints
// its two medians on a line that begins with this prefix, and the parent finds the line, reads the
// numbers back and prints a table row or a JSON entry. The text of that line is the only channel
// for the figure, so what RunOne prints and what FigureOf scans must change together.
constexpr std::string_view kFigurePrefix = "figure ";

// The medians that a child printed, or none when it failed.
std::optional<Figure> FigureOf(const Child& child) {
  // A child ended by a signal has no exit status to read, so WIFEXITED is asked first; such a
  // child counts as failed even if it had already printed a figure.
  if (!WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0) return std::nullopt;
  // The last occurrence is taken, so output that the measurement printed before its figure does no
  // harm.
  const std::size_t at = child.output.rfind(kFigurePrefix);
  if (at == std::string::npos) return std::nullopt;
  Figure figure;
  // sscanf answers how many numbers it converted; with fewer than two, a field of `figure` would
  // stay unset, so a truncated line counts as a failure.
  if (std::sscanf(child.output.c_str() + at + kFigurePrefix.size(), "ours %lf s, baseline %lf s", &figure.ours,
                  &figure.baseline) != 2) {
    return std::nullopt;
  }
  return figure;
}

// One line for each measurement: its name and what it measures.
std::string MeasurementList() {
  std::string list;
  for (const Measurement& measurement : Measurements()) {
    list += fmt::format("  {:<22} {}\n", measurement.name, measurement.description);
  }
  return list;
}

// An exception from the measurement passes through to main, which turns it into status 1; an
// unknown name gives 2. FigureOf treats both as failed.
int RunOne(const std::string& name) {
  for (const Measurement& measurement : Measurements()) {
    if (measurement.name != name) continue;
    const Figure figure = measurement.run();
    fmt::print("{}ours {:.9g} s, baseline {:.9g} s\n", kFigurePrefix, figure.ours, figure.baseline);
    std::fflush(stdout);
    return 0;
  }
  fmt::print(stderr, "No measurement is called {}. There are:\n{}", name, MeasurementList());
  return 2;
}

// A failed measurement is reported on stderr and skipped while the rest still run; its name is
// then absent from the table or object, and the final status is 1.
int RunAll(bool json) {
  bool failed = false;
  std::string object = "{";
  if (!json) fmt::print("{:<22} {:>12} {:>12} {:>7}  {}\n", "name", "ours", "baseline", "ratio", "what");
  for (const Measurement& measurement : Measurements()) {
    const std::optional<Figure> figure = FigureOf(RunChild({"--run", measurement.name}));
    if (!figure) {
      fmt::print(stderr, "{} failed.\n", measurement.name);
      failed = true;
      continue;
    }
    if (json) {
      // The object holds only its opening brace until the first success, so a size above 1 means
      // that an entry precedes this one and a comma is due, even when earlier measurements failed.
      object += fmt::format("{}\"{}\": {:.3f}", object.size() > 1 ? ", " : "", measurement.name, figure->Ratio());
    } else {
      fmt::print("{:<22} {:>10.3f}ms {:>10.3f}ms {:>7.3f}  {}\n", measurement.name, figure->ours * 1e3,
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
  // The order matters: both children update the same folder, so the first leaves the files in
  // place and the second finds nothing to fetch. Separate processes keep the first one's peak out
  // of the second's.
  const Child fetching = RunChild({"--update-client", root, content.Url()});
  const Child idle = RunChild({"--update-client", root, content.Url()});
  for (const Child* child : {&fetching, &idle}) {
    if (!WIFEXITED(child->status) || WEXITSTATUS(child->status) != 0) {
      fmt::print(stderr, "The update failed:\n{}\n", child->output);
      return 1;
    }
  }
  // Signed, since the difference of the two peaks can be negative; 6,291,456 bytes become 6.0.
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
  std::vector<int> frame_times;
  std::optional<int> steady_frames;
  app.add_flag("--json", json, "Print one object of name to ratio.");
  app.add_option("--memory", memory_files,
                 "Peak memory of an update of so many 4 MiB files, against one with nothing to fetch.");
  app.add_option("--steady-frames", steady_frames, "What the sample's last so many frames allocate and create.");
  app.add_option("--run", one, "Run one measurement, in this process, and print its two medians.");
  app.footer("Without an option it runs every measurement, each in a child process. The measurements:\n" +
             tarvex::bench::MeasurementList());
  app.add_option("--update-client", update_client, "Update from a prepared folder and server.")->expected(2)->group("");
  app.add_option("--frame-times", frame_times, "The sample's median frame at a size, or with an empty game.")
      ->expected(3)
      ->group("");
  // Returns from main on a parse error and after --help, so the code below sees only valid
  // arguments.
  CLI11_PARSE(app, argc, argv);
  try {
    // The first mode given wins, in this order, and --json matters to RunAll alone. expected(2)
    // and expected(3) above guarantee the elements indexed here.
    if (!update_client.empty()) return tarvex::bench::RunUpdateClient(update_client[0], update_client[1]);
    if (!frame_times.empty()) return tarvex::bench::RunFrameTimes(frame_times[0], frame_times[1], frame_times[2] != 0);
    if (!one.empty()) return tarvex::bench::RunOne(one);
    if (memory_files) return tarvex::bench::RunMemory(*memory_files);
    if (steady_frames) return tarvex::bench::RunSampleFrames(*steady_frames);
    return tarvex::bench::RunAll(json);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
  }
}
