#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/engine_log.h"

// Every test starts with the platform's types described, a driven clock, and empty package, data and cache folders of
// its own in Application::Settings(). It ends with an orderly shut-down.
namespace tarvex::testing {

inline constexpr double kFrameSeconds = 1.0 / 60;

// Runs frames, each `seconds` long on every clock.
void StepFrames(int count = 1, double seconds = kFrameSeconds);
// Runs frames of `step` seconds until `seconds` have passed.
void StepSeconds(double seconds, double step = kFrameSeconds);
// How much slower than a plain build the sanitizers may run code that allocates and switches threads a lot, on a
// loaded machine; waits for other threads are that much longer.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int kSlowdown = 8;
#else
inline constexpr int kSlowdown = 1;
#endif

// Runs frames of `seconds` until `done`, for work on other threads or sockets; false after 20 s of the machine's time,
// times kSlowdown. Keep `seconds` at 0 where a game-time limit must not run out meanwhile.
[[nodiscard]] bool RunUntil(const Callback<bool()>& done, double seconds = 0);

// Paths below the checkout and below the build folder.
std::filesystem::path SourcePath(std::string_view relative);
std::filesystem::path BuildPath(std::string_view relative);

// Makes missing folders.
void WriteTestFile(const std::filesystem::path& path, std::string_view contents);
std::string ReadTestFile(const std::filesystem::path& path);

// The most memory that this process has held resident so far.
std::int64_t PeakResidentBytes();
inline constexpr std::int64_t kMiB = 1 << 20;
// What a hostile peer may make a test program hold at most. The sanitizers keep memory of their own beside the
// program's: the address sanitizer's quarantine holds up to 256 MiB of freed blocks, and the thread sanitizer's shadow
// is several times what the program touches.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::int64_t kResidentBound = 1024 * kMiB;
#elif defined(__SANITIZE_THREAD__)
inline constexpr std::int64_t kResidentBound = 2048 * kMiB;
#else
inline constexpr std::int64_t kResidentBound = 300 * kMiB;
#endif

// Gzip of so many zero bytes, made without holding them: a small file that inflates to a huge one.
Bytes GzipOfZeros(std::int64_t plain_length);

// A new folder, removed with all in it.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& Path() const { return m_Path; }
  std::string operator/(std::string_view relative) const { return m_Path / relative; }

 private:
  std::filesystem::path m_Path;
};

// Collects the engine log while it lives.
class LogCapture {
 public:
  LogCapture();
  LogCapture(const LogCapture&) = delete;
  ~LogCapture();

  std::vector<std::string> Infos() const { return Lines(LogType::Info); }
  std::vector<std::string> Warnings() const { return Lines(LogType::Warning); }
  std::vector<std::string> Errors() const { return Lines(LogType::Error); }
  // Lines of any level that hold `part`.
  int Count(std::string_view part) const;
  void Clear();

 private:
  void Add(LogType type, std::string_view text);
  std::vector<std::string> Lines(LogType type) const;

  mutable std::mutex m_Mutex;
  std::vector<std::pair<LogType, std::string>> m_Lines;
};

}  // namespace tarvex::testing
