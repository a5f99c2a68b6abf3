#include "bench/harness.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/frame_loop.h"
#include "platform/reflection/type_registry.h"
#include "platform/register_types.h"

namespace tarvex::bench {
namespace {

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

double Time(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Figure Interleave(int rounds, const Side& ours, const Side& baseline) {
  const auto once = [](const Side& side) {
    if (side.prepare) side.prepare();
    return Time(side.run);
  };
  once(ours);
  once(baseline);
  std::vector<double> our_times, baseline_times;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      our_times.push_back(once(ours));
      baseline_times.push_back(once(baseline));
    } else {
      baseline_times.push_back(once(baseline));
      our_times.push_back(once(ours));
    }
  }
  return {Median(our_times), Median(baseline_times)};
}

Scratch::Scratch() {
  std::string pattern = std::filesystem::temp_directory_path() / "tarvex-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) throw Error("Cannot make a temporary folder.");
  m_Path = pattern;
}

Scratch::~Scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(m_Path, ignored);
}

void PrepareApplication(const std::filesystem::path& root) {
  ApplicationSettings& settings = Application::Settings();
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
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) throw Error("The measured work did not finish in time.");
    FrameLoop::RunFrame();
  }
}

std::filesystem::path SourcePath(std::string_view relative) {
  return std::filesystem::path(TARVEX_SOURCE_DIR) / relative;
}
std::filesystem::path BuildPath(std::string_view relative) {
  return std::filesystem::path(TARVEX_BINARY_DIR) / relative;
}

const std::vector<Measurement>& Measurements() {
  static const std::vector<Measurement> measurements = {
      {"update", "256 files of 1 MiB from loopback, verified and recorded", &MeasureUpdate},
      {"catalogue_growth", "a catalogue of 100,000 assets against one of 10,000", &MeasureCatalogueGrowth},
      {"container_read", "4 KiB files by name from a container", &MeasureContainerRead},
      {"script_call", "a bound method with two numbers, called from Lua", &MeasureScriptCall},
      {"script_event", "Util.CallLuaEvent with four values", &MeasureScriptEvent},
      {"packets", "100,000 frames from the socket to the channel's event", &MeasurePackets},
      {"draw", "2,000 small lit renderers of 20 materials, forward graph", &MeasureDraw},
      {"post_effects", "a deferred frame with every post effect on, against the same frame with none",
       &MeasurePostEffects},
      {"idle_scene", "100 ticking components among 10,000 idle objects", &MeasureIdleScene},
  };
  return measurements;
}

}  // namespace tarvex::bench
