/*
 * Runs the game from its opening to an exit status. Run sets the signal handlers and lets Client
 * open the player and step frames until Status has a value, then shuts the frame loop down.
 * Failures, signals, the game's own quit and the frame limit all meet in Status, which the loop
 * polls between frames. The start of the main module divides the run: before it a headless run
 * reports downloads, and from it on the frame limit and the fixed step apply.
 */
#include "app/run.h"

#include <fmt/core.h>

#include <chrono>
#include <csignal>

#include "boot/start_up_stall.h"
#include "boot/x_hot_update_logic.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/graphics/screen.h"
#include "platform/io/file.h"
#include "platform/lua/script_error.h"
#include "resource_runtime/update/download_steps.h"
#include "resource_runtime/update/resource_update_component.h"
#include "script_host/lua/lua_manager.h"

namespace tarvex::app {
namespace {

constexpr int kFailure = 1;
constexpr double kFixedStep = 1.0 / 60;
// A headless download says how far it has come this often, in real time.
constexpr auto kProgressInterval = std::chrono::milliseconds(500);

// Set by the signal handler, which may do little more than write a variable of this type; the loop
// acts on it between frames.
volatile std::sig_atomic_t interruption = 0;

// Waits out what is left of a frame at the target rate, doing the work that need not wait for a frame meanwhile. A
// late frame is not made up for.
class Pacer {
 public:
  void Wait() {
    using namespace std::chrono;
    const int rate = Clock::TargetFrameRate();
    // At 50 frames per second the next frame is due 20 ms after the last due time. If the frame
    // took 35 ms, the present is later and becomes the new due time, so no burst of short frames
    // follows. A rate of 0 or less adds no wait.
    m_Due = std::max(m_Due + (rate > 0 ? nanoseconds(1s) / rate : 0ns), steady_clock::now());
    while (!FrameLoop::WaitBetweenFrames(m_Due)) {
    }
  }

 private:
  std::chrono::steady_clock::time_point m_Due;
};

class Client {
 public:
  explicit Client(const RunOptions& options) : m_Options(options) {}

  int Run() {
    if (!m_Options.script.empty()) m_Script = ReadAllText(m_Options.script);
    // Added before the player opens, so that the start of the main module cannot be missed.
    host::LuaManager::Starting().Add(Bind(this, &Client::OnMainModuleStarting));
    OpenPlayer(m_Options.surroundings);
    // Looks for components in the scene, so the boot scene has to be loaded first.
    if (m_Options.surroundings.headless) WatchForFailures();

    Pacer pacer;
    while (!Status()) {
      // A fixed-step run goes as fast as it can once the main module starts; until then the update
      // keeps its normal pace.
      if (!(m_Options.fixedStep && m_MainStartFrame)) pacer.Wait();
      FrameLoop::RunFrame();
      if (m_Options.surroundings.headless && !Status()) AnswerQuestion();
      if (m_Options.surroundings.headless && !m_MainStartFrame) ReportDownload();
    }
    // A quit with status 0 before the main module started would look like success. Fail sets the
    // flag that Status tests first, so the result becomes 1; a signal or a nonzero quit status is
    // kept.
    if (m_Options.surroundings.headless && !m_MainStartFrame && Status() == 0)
      Fail("The game quit before it had started.");
    if (!m_Options.screenshot.empty()) Screen::SaveScreenshot(m_Options.screenshot);
    return *Status();
  }

 private:
  // None while the run goes on.
  std::optional<int> Status() const {
    // The order sets the precedence: a recorded failure wins over a signal, and both win over the
    // game's own quit status.
    if (m_Failed) return kFailure;
    // The shell's convention: SIGINT, which is 2, gives 130.
    if (interruption != 0) return 128 + interruption;
    if (Application::QuitStatus()) return Application::QuitStatus();
    // With a limit of 3 and a main module started at frame count 100, the run ends once the count
    // reaches 103.
    const bool frames_ran =
        m_Options.frames && m_MainStartFrame && Clock::FrameCount() - *m_MainStartFrame >= *m_Options.frames;
    return frames_ran ? std::optional(0) : std::nullopt;
  }

  void OnMainModuleStarting(LuaState& state) {
    // Only the first start counts, so starting the main module again does not extend a limited
    // run.
    if (!m_MainStartFrame) m_MainStartFrame = Clock::FrameCount();
    if (m_Options.fixedStep) Clock::Drive(kFixedStep);
    if (!m_Script) return;
    // An entry in package.preload is found before any file, so require 'Main' gets this script.
    // Mode 't' accepts source text only, and assert turns a syntax error into a Lua error.
    const auto preload =
        state.DoString("return function(code, name) package.preload.Main = assert(load(code, name, 't')) end", "chunk",
                       kValueType<Callback<void(std::string, std::string)>>);
    // The leading "@" tells Lua that the chunk's name is a file name, so messages show the
    // script's path and line.
    preload.As<Callback<void(std::string, std::string)>>()(*m_Script, "@" + m_Options.script.string());
  }

  // Nobody can click in a headless run, so whatever would wait for the player ends it.
  void WatchForFailures() {
    boot::StartUpStalled().Add(Bind(this, &Client::Fail));
    for (const auto& update : SceneObject::FindComponents<runtime::ResourceUpdateComponent>()) {
      update->OnUpdateFailed.listeners.Add([this] { Fail("The hot update failed."); });
    }
    EngineLog::AddUncaughtListener([this](const std::exception& error) {
      if (MainThread::IsCurrent() && dynamic_cast<const ScriptError*>(&error)) Fail("A script raised an error.");
    });
  }

  static void AnswerQuestion() {
    const Ref<boot::XHotUpdateLogic> screen = boot::XHotUpdateLogic::Instance;
    if (screen && screen->IsAsking()) RunLogged([&] { screen->Confirm(); });
  }

  // Nobody sees the update screen of a headless run, so a download prints its progress instead, whenever its bytes
  // have moved.
  void ReportDownload() {
    const auto now = std::chrono::steady_clock::now();
    if (now < m_NextProgress) return;
    m_NextProgress = now + kProgressInterval;
    for (const auto& download : SceneObject::FindComponents<runtime::DownloadResources>()) {
      const int files = download->ResourceTotalCount();
      const std::int64_t bytes = download->CurrentTotalUpdateLength();
      // exchange stores the new count while comparing it with the old, so a stalled download
      // prints nothing. The test for no files comes first and leaves the stored count alone.
      if (files == 0 || bytes == std::exchange(m_ReportedBytes, bytes)) continue;
      using runtime::DownloadResources;
      EngineLog::Info(
          fmt::format("Downloading: {} of {} files, {} of {}, {}/s", static_cast<int>(download->UpdateSuccessCount()),
                      files, DownloadResources::GetByteLengthString(bytes),
                      DownloadResources::GetByteLengthString(download->ResourceTotalZipLength()),
                      DownloadResources::GetByteLengthString(static_cast<std::int64_t>(download->CurrentSpeed()))));
    }
  }

  void Fail(const std::string& reason) {
    // Only the first reason is logged; later ones are usually its consequences, and the flag stays
    // set.
    if (!std::exchange(m_Failed, true)) EngineLog::Error("The run ends: " + reason);
  }

  // Held by reference, so the options must outlive the client.
  const RunOptions& m_Options;
  std::optional<std::string> m_Script;
  std::optional<std::int64_t> m_MainStartFrame;
  bool m_Failed = false;
  std::chrono::steady_clock::time_point m_NextProgress;
  std::int64_t m_ReportedBytes = 0;
};

}  // namespace

int Run(const RunOptions& options) {
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, [](int number) { interruption = number; });
  Client client(options);
  // Stays a failure when client.Run throws, because the assignment is then never reached.
  int status = kFailure;
  RunLogged([&] { status = client.Run(); });
  // Among other things this releases the lock on the data folder. The client is still alive here,
  // as its listeners hold pointers to it.
  FrameLoop::Shutdown();
  return status;
}

}  // namespace tarvex::app
