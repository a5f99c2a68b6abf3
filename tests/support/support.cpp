#include "support/support.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/core/clock.h"
#include "platform/core/frame_loop.h"
#include "platform/core/text.h"

namespace tarvex::testing {

void StepFrames(int count, double seconds) {
  Clock::Drive(seconds);
  for (int i = 0; i < count; ++i) FrameLoop::RunFrame();
}

void StepSeconds(double seconds, double step) { StepFrames(ToInteger(std::ceil(seconds / step - 1e-6)), step); }

bool RunUntil(const Callback<bool()>& done, double seconds) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + 20s;
  while (!done()) {
    if (steady_clock::now() > deadline) return false;
    StepFrames(1, seconds);
    // Leaves the processor to the threads that are being waited for.
    std::this_thread::sleep_for(200us);
  }
  return true;
}

void WriteTestFile(const std::filesystem::path& path, std::string_view contents) {
  std::filesystem::create_directories(path.parent_path());
  if (!(std::ofstream(path, std::ios::binary) << contents).flush()) throw Error("Cannot write " + path.string());
}

std::string ReadTestFile(const std::filesystem::path& path) {
  std::string contents(std::filesystem::file_size(path), '\0');
  std::ifstream(path, std::ios::binary).read(contents.data(), std::ssize(contents));
  return contents;
}

TempDir::TempDir() {
  std::string pattern = std::filesystem::temp_directory_path() / "tarvex-XXXXXX";
  if (!mkdtemp(pattern.data())) throw Error("Cannot make a temporary folder.");
  m_Path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(m_Path, ignored);
}

LogCapture::LogCapture() { EngineLog::AddListener(Bind(this, &LogCapture::Add)); }

LogCapture::~LogCapture() { EngineLog::RemoveListener(Bind(this, &LogCapture::Add)); }

void LogCapture::Add(LogType type, std::string_view text) {
  const std::lock_guard lock(m_Mutex);
  m_Lines.emplace_back(type, text);
}

std::vector<std::string> LogCapture::Lines(LogType type) const {
  const std::lock_guard lock(m_Mutex);
  std::vector<std::string> lines;
  for (const auto& [line_type, text] : m_Lines) {
    if (line_type == type) lines.push_back(text);
  }
  return lines;
}

int LogCapture::Count(std::string_view part) const {
  const std::lock_guard lock(m_Mutex);
  return static_cast<int>(
      std::ranges::count_if(m_Lines, [part](const auto& line) { return Contains(line.second, part); }));
}

void LogCapture::Clear() {
  const std::lock_guard lock(m_Mutex);
  m_Lines.clear();
}

}  // namespace tarvex::testing
