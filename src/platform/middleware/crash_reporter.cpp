/*
 * Turns engine log entries into lines of JSON, filtered and filled in from one mutex-guarded
 * State. The configuration methods only change that state. EnableExceptionHandler subscribes
 * Report to the log; from then on each entry runs Report, which checks it against the state and
 * hands it to Append. Nothing is written before InitWithAppId has stored an id, so the two start
 * calls may come in either order, though entries logged between them are lost.
 */
#include "platform/middleware/crash_reporter.h"

#include <fmt/core.h>

#include <mutex>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/frame_loop.h"
#include "platform/core/json.h"
#include "platform/core/threads.h"
#include "platform/io/file.h"

namespace tarvex {
namespace {

constexpr std::int64_t kMaxFileSize = 1 << 20;

struct State {
  bool debugMode = false;
  bool enabled = true;
  bool listening = false;
  bool quitAfterReport = false;
  LogType level = LogType::Error;
  std::optional<std::string> appId;
  std::string channel, version, userId;
  int scene = 0;
  Json sceneData = Json::Object();
};

// A function-local static is built on first use, so even a call during static initialisation finds
// it ready.
std::pair<std::mutex, State>& Guarded() {
  static std::pair<std::mutex, State> guarded;
  return guarded;
}

// Nothing may be logged in `use`: the log calls back into the reporter.
template <class Use>
auto WithState(Use use) {
  const std::lock_guard lock(Guarded().first);
  return use(Guarded().second);
}

// Report calls this with the state's mutex held, which keeps two threads from mixing the size
// check, the move and the write.
void Append(const Json& report) {
  const std::filesystem::path path = CrashReporter::ReportFile();
  try {
    // The size is checked before the write, so the last report may take the file past the limit:
    // at 1,048,575 bytes it still gets a line, and the next report moves it aside first.
    if (FileLength(path) >= kMaxFileSize) MoveFile(path, path.string() + ".old");
    CreateParentDirectories(path);
    File(path, FileMode::Append).Write(AsBytes(report.Dump() + '\n'));
  } catch (const IoError&) {
    // The error is in the log already, and logging this one would ask for another report.
  }
}

void Report(LogType type, std::string_view text) {
  WithState([&](const State& state) {
    // The comparison needs LogType's values to rise with severity.
    if (!state.enabled || !state.appId || type < state.level) return;
    Append(Json::Object({{"time", Clock::UtcNow().ToString()},
                         {"appId", *state.appId},
                         {"channel", state.channel},
                         {"version", state.version},
                         {"userId", state.userId},
                         {"scene", state.scene},
                         {"sceneData", state.sceneData},
                         {"message", text}}));
    // Entries may come from any thread, so the quit is left to the main thread.
    if (state.quitAfterReport) MainThread::Post([] { Application::Quit(1); });
  });
}

}  // namespace

void CrashReporter::ConfigDebugMode(bool enabled) {
  WithState([&](State& state) { state.debugMode = enabled; });
}

void CrashReporter::ConfigDefault(std::string channel, std::string version, std::optional<std::string> user, int) {
  WithState([&](State& state) {
    state.channel = std::move(channel);
    state.version = std::move(version);
    // Without a user, an id set earlier stays.
    if (user) state.userId = std::move(*user);
  });
}

void CrashReporter::ConfigAutoReportLogLevel(LogType level) {
  WithState([&](State& state) { state.level = level; });
}

void CrashReporter::ConfigAutoQuitApplication(bool quit_after_report) {
  WithState([&](State& state) { state.quitAfterReport = quit_after_report; });
}

void CrashReporter::InitWithAppId(std::string app_id) {
  WithState([&](State& state) {
    if (!state.appId) state.appId = std::move(app_id);
  });
}

void CrashReporter::EnableExceptionHandler() {
  // The exchange sets the flag and returns its old value under one lock, so of two racing calls
  // only one adds the listener.
  if (WithState([](State& state) { return std::exchange(state.listening, true); })) return;
  EngineLog::AddListener(&Report);
  FrameLoop::AtShutdown(FrameLoop::Stage::Devices, [] {
    EngineLog::RemoveListener(&Report);
    // A start after the shut-down may listen again.
    WithState([](State& state) { state.listening = false; });
  });
}

void CrashReporter::SetEnabled(bool enabled) {
  WithState([&](State& state) { state.enabled = enabled; });
}

bool CrashReporter::Enabled() {
  return WithState([](const State& state) { return state.enabled; });
}

void CrashReporter::PrintLog(std::string_view text) {
  // The lock is released before the line is logged: Info may come back into Report on this thread,
  // which takes the same mutex.
  if (WithState([](const State& state) { return state.debugMode; })) {
    EngineLog::Info(fmt::format("[CrashReporter] {}", text));
  }
}

void CrashReporter::SetUserId(std::string user_id) {
  WithState([&](State& state) { state.userId = std::move(user_id); });
}

void CrashReporter::SetScene(int scene_id) {
  WithState([&](State& state) { state.scene = scene_id; });
}

int CrashReporter::Scene() {
  return WithState([](const State& state) { return state.scene; });
}

void CrashReporter::AddSceneData(std::string key, std::string value) {
  WithState([&](State& state) { state.sceneData.Set(key, std::move(value)); });
}

std::filesystem::path CrashReporter::ReportFile() { return Application::Settings().cachePath / "crash_reports.jsonl"; }

}  // namespace tarvex
