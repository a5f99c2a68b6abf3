#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The measuring side of tarvex-bench. Each measurement runs in a process of its own, so that process-wide state of one
// (the frame loop, the scene, the device, the Lua host) never colours another. Main thread only.
namespace tarvex::bench {

// The download agents of the sample's boot scene.
inline constexpr int kSampleDownloadAgents = 32;

// Medians of one measurement, in seconds per run of the measured work.
struct Figure {
  double ours = 0;
  double baseline = 0;
  double Ratio() const { return baseline > 0 ? ours / baseline : 0; }
};

// One side of a measurement: `run` is timed, `prepare`, which runs just before it, is not.
struct Side {
  std::function<void()> run;
  std::function<void()> prepare = {};
};

// Times `ours` and `baseline` `rounds` times each, in turn, starting each round with the other one, after one round
// of warm-up that is not counted. Each run is one run of the measured work.
Figure Interleave(int rounds, const Side& ours, const Side& baseline);

// As Interleave, for work that measures itself: each call answers its own figure in seconds.
Figure InterleaveFigures(int rounds, const std::function<double()>& ours, const std::function<double()>& baseline);

// What a run of this program in a process of its own printed, how it ended, and its peak memory.
struct Child {
  std::string output;
  int status = -1;
  std::int64_t peakBytes = 0;
};
Child RunChild(const std::vector<std::string>& arguments);
// The same for another program, found on the PATH unless `words[0]` is a path; its output is what it writes to its
// standard output.
Child RunProgram(std::vector<std::string> words);
// Throws with the end of what the child printed unless it ended with status 0.
void Check(const Child& child, std::string_view what);

// Seconds that `work` takes.
double Time(const std::function<void()>& work);

// A new folder below the system's temporary one, removed with all in it.
class Scratch {
 public:
  Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch();

  const std::filesystem::path& Path() const { return m_Path; }
  std::string operator/(std::string_view relative) const { return m_Path / relative; }

 private:
  std::filesystem::path m_Path;
};

// Sets up the application's folders below `root` and describes the platform's types: what every measurement needs
// before it touches the engine.
void PrepareApplication(const std::filesystem::path& root);

// Runs frames until `done`; throws after `limit` of the machine's time.
void RunFramesUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30));

// The source and build folders that the program was built from.
std::filesystem::path SourcePath(std::string_view relative);
std::filesystem::path BuildPath(std::string_view relative);

// One measurement: what it is called in the report, and the function that makes its figure.
struct Measurement {
  std::string name;
  std::string description;
  Figure (*run)();
};

const std::vector<Measurement>& Measurements();

// Runs the sample game and prints what its last `steady_frames` frames allocated and created. Answers the exit status.
int RunSampleFrames(int steady_frames);
// Runs the sample, or the client with an empty main module, at this size and prints its median frame time.
int RunFrameTimes(int width, int height, bool empty);

// The measurements of each area.
Figure MeasureUpdate();
Figure MeasureIdleStartLarge();
Figure MeasureCatalogueGrowth();
Figure MeasureContainerRead();
Figure MeasureScriptCall();
Figure MeasureScriptCallSpread();
Figure MeasureScriptCallMixed();
Figure MeasureScriptEvent();
Figure MeasureRecords();
Figure MeasurePackets();
Figure MeasurePacketsThreaded();
Figure MeasurePacketsThreadedOwned();
Figure MeasureDraw();
Figure MeasurePostEffects();
Figure MeasureIdleScene();
Figure MeasureFixedFrame();
Figure MeasureFrameShare();
Figure MeasureFirstStart();
Figure MeasureFirstStartSmallFiles();
Figure MeasureFirstStartLargeFiles();

}  // namespace tarvex::bench
