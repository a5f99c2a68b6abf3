/*
 * Holds the helpers that tests share: frames stepped on a driven clock, files and temporary
 * folders, a gzip source of zeros and a log recorder. StepSeconds and RunUntil both go through
 * StepFrames, which sets the clock's step before it runs frames, so game time moves as the test
 * asks. TempDir and LogCapture undo in their destructors what their constructors did.
 */
#include "support/support.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <sys/resource.h>

#include "platform/core/clock.h"
#include "platform/core/frame_loop.h"
#include "platform/core/text.h"
#include "platform/io/compression.h"

namespace tarvex::testing {

void StepFrames(int count, double seconds) {
  Clock::Drive(seconds);
  for (int i = 0; i < count; ++i) FrameLoop::RunFrame();
}

// Rounds up to whole frames. The small subtraction keeps a rounding error from adding one: a
// quotient of 30.0000000001 gives 30 frames, not 31.
void StepSeconds(double seconds, double step) { StepFrames(ToInteger(std::ceil(seconds / step - 1e-6)), step); }

bool RunUntil(const Callback<bool()>& done, double seconds) {
  using namespace std::chrono;
  // Real time, because the driven clock stands still when `seconds` is 0.
  const auto deadline = steady_clock::now() + 20s * kSlowdown;
  while (!done()) {
    if (steady_clock::now() > deadline) return false;
    StepFrames(1, seconds);
    // Leaves the processor to the threads that are being waited for.
    std::this_thread::sleep_for(200us);
  }
  return true;
}

std::int64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in units of 1024 bytes.
  return std::int64_t{usage.ru_maxrss} * 1024;
}

namespace {

class ZeroStream final : public Stream {
 public:
  explicit ZeroStream(std::int64_t length) : m_Length(length) {}
  std::size_t Read(std::span<std::uint8_t> buffer) override {
    // Cut to what is left, so a read at the end returns 0.
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(std::ssize(buffer), m_Length - m_Position));
    std::fill_n(buffer.begin(), count, std::uint8_t{0});
    m_Position += static_cast<std::int64_t>(count);
    return count;
  }
  void Write(ByteView) override { throw IoError("A stream of zeros cannot be written."); }
  std::int64_t Position() const override { return m_Position; }
  void SetPosition(std::int64_t position) override { m_Position = position; }
  std::int64_t Length() const override { return m_Length; }
  void SetLength(std::int64_t length) override { m_Length = length; }

 private:
  std::int64_t m_Length;
  std::int64_t m_Position = 0;
};

}  // namespace

Bytes GzipOfZeros(std::int64_t plain_length) {
  MemoryStream packed;
  packed.Write(Bytes{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0xFF});
  ZeroStream zeros(plain_length);
  const PlainSummary summary = Deflate(zeros, packed);
  // The gzip trailer is the checksum, then the length modulo 2^32, so the cast below may wrap: 5
  // GiB is stored as 1 GiB.
  packed.WriteValue(summary.crc);
  packed.WriteValue(static_cast<std::uint32_t>(summary.length));
  return packed.Take();
}

void WriteTestFile(const std::filesystem::path& path, std::string_view contents) {
  std::filesystem::create_directories(path.parent_path());
  // Flushed before the check, since an error in writing the buffer would otherwise go unseen when
  // the stream closes.
  if (!(std::ofstream(path, std::ios::binary) << contents).flush()) throw Error("Cannot write " + path.string());
}

std::string ReadTestFile(const std::filesystem::path& path) {
  // file_size throws for a missing file, so that is not taken for an empty one.
  std::string contents(std::filesystem::file_size(path), '\0');
  std::ifstream(path, std::ios::binary).read(contents.data(), std::ssize(contents));
  return contents;
}

TempDir::TempDir() {
  std::string pattern = std::filesystem::temp_directory_path() / "tarvex-XXXXXX";
  if (!mkdtemp(pattern.data())) throw Error("Cannot make a temporary folder.");
  // mkdtemp has replaced the X characters in place.
  m_Path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code reports a file error there instead of throwing it out of the
  // destructor.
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
