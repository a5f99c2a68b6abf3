#include "framework/utility/utility.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <random>

#include "framework/core/framework_exception.h"
#include "framework/core/framework_log.h"
#include "platform/core/text.h"
#include "platform/io/file.h"

namespace tarvex::framework::Utility {
namespace {

std::mt19937& Generator() {
  static std::mt19937 generator(static_cast<std::uint32_t>(Clock::LocalNow().ticks));
  return generator;
}

std::optional<std::vector<int>> ParseVersion(std::string_view text) {
  std::vector<int> numbers;
  for (const std::string& element : Split(text, '.')) {
    const std::optional<int> number = ParseNumber<int>(element);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  return numbers;
}

}  // namespace

std::string Path::GetRegularPath(std::string_view path) {
  std::string regular(path);
  std::ranges::replace(regular, '\\', '/');
  return regular;
}

std::string Path::Combine(std::string_view root, std::string_view name) {
  return JoinPath(GetRegularPath(root), GetRegularPath(name));
}

std::string Path::GetRemotePath(std::string_view path) {
  std::string regular = GetRegularPath(path);
  if (Contains(regular, "://")) return regular;
  return (regular.starts_with('/') ? "file://" : "file:///") + regular;
}

std::string Path::GetRemoteListFullNameWithVer(std::string_view res_ver, std::optional<std::string_view> md5) {
  const std::size_t dot = RemoteVersionListFileName.rfind('.');
  return Format(md5 ? "{0}_{2}_{3}.{1}" : "{0}_{2}.{1}", RemoteVersionListFileName.substr(0, dot),
                RemoteVersionListFileName.substr(dot + 1), res_ver, md5);
}

bool Path::RemoveEmptyDirectory(const std::string& directory_name) {
  namespace fs = std::filesystem;
  Ensure(!directory_name.empty(), "Directory name is invalid.");
  try {
    if (!fs::is_directory(fs::symlink_status(directory_name))) return false;
    const std::vector<fs::directory_entry> entries(fs::directory_iterator(directory_name), {});
    for (const fs::directory_entry& entry : entries) RemoveEmptyDirectory(entry.path().string());
    if (!fs::is_empty(directory_name)) return false;
    fs::remove(directory_name);
    fs::remove(directory_name + ".meta");
    return true;
  } catch (const fs::filesystem_error&) {
    return false;
  }
}

void Random::SetSeed(int seed) { Generator().seed(static_cast<std::uint32_t>(seed)); }
int Random::GetRandom() { return GetRandom(std::numeric_limits<int>::max()); }
int Random::GetRandom(int max_value) { return GetRandom(0, max_value); }

int Random::GetRandom(int min_value, int max_value) {
  Ensure(min_value <= max_value, "Random range is invalid.");
  return min_value == max_value ? min_value : std::uniform_int_distribution(min_value, max_value - 1)(Generator());
}

double Random::GetRandomDouble() { return static_cast<double>(Generator()()) / 4294967296.0; }

void Random::GetRandomBytes(std::span<std::uint8_t> buffer) {
  for (std::uint8_t& byte : buffer) byte = static_cast<std::uint8_t>(Generator()());
}

LoadStatistics& LoadStatistics::Instance() {
  static LoadStatistics statistics;
  return statistics;
}

void LoadStatistics::OnCreateAssetTask(bool depend) {
  ++TotalAssetTask;
  if (depend) ++TotalDependencyAssetTask;
}

void LoadStatistics::OnAssetTaskUpdate() {
  if (std::exchange(LastAssetTaskUsedFrame, Clock::FrameCount()) != Clock::FrameCount()) ++TotalAssetTaskUsedFrame;
}

int CompareResVer(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  const auto left = ParseVersion(a);
  auto right = ParseVersion(b);
  if (!left || !right) {
    Log::Error("Can not compare the versions '{0}' and '{1}'.", a, b);
    return 0;
  }
  right->resize(left->size());
  return *left < *right ? -1 : *left > *right ? 1 : 0;
}

}  // namespace tarvex::framework::Utility
