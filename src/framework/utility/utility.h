#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/format.h"

// The framework's small helpers. Converter and Marshal are in converter.h, Verifier and Encryption in verifier.h,
// ZipUtil in zip_util.h, and Assembly in assembly.h.
namespace tarvex::framework::Utility {

struct Text {
  static std::string Format(std::string_view format, const auto&... args) { return tarvex::Format(format, args...); }
};

struct Path {
  static constexpr std::string_view RemoteVersionListFileName = "remote_res.dat";

  // Turns backslashes into slashes.
  static std::string GetRegularPath(std::string_view path);
  // The regular path of `name` below `root`; for URLs too.
  static std::string Combine(std::string_view root, std::string_view name);
  // A regular path as a URI: "file:///" goes in front unless it has a scheme.
  static std::string GetRemotePath(std::string_view path);
  // The name of the version list on the content servers, as in "remote_res_12_ab34.dat".
  static std::string GetRemoteListFullNameWithVer(std::string_view res_ver, std::optional<std::string_view> md5);
  // Removes the directory's empty sub-directories, and then the directory and its ".meta" file if it is empty.
  static bool RemoveEmptyDirectory(const std::string& directory_name);
};

// One seedable generator, not for secrets. Main thread only.
struct Random {
  static void SetSeed(int seed);
  // The upper bound is never reached, unless it equals the lower one. Bounds in the wrong order throw.
  static int GetRandom();
  static int GetRandom(int max_value);
  static int GetRandom(int min_value, int max_value);
  static double GetRandomDouble();
  static void GetRandomBytes(std::span<std::uint8_t> buffer);
};

struct Profiler {
  static void BeginSample(std::string_view) {}
  static void EndSample() {}
};

struct Nullable {
  template <class T>
  static constexpr bool IsNullable(const T&) {
    return false;
  }
  template <class T>
  static constexpr bool IsNullable(const std::optional<T>&) {
    return true;
  }
};

// Counters for profiling the loader, and the hooks that count. Main thread only.
struct LoadStatistics {
  static LoadStatistics& Instance();

  void OnCreateAssetTask(bool depend);
  void OnCreateAssetObject() { ++TotalAssetObject; }
  void OnLoadAssetCompleted() { ++TotalLoadAssetCompleted; }
  void OnCreateResourceObject() { ++TotalResourceObject; }
  void OnLoadResourceCompleted() { ++TotalLoadResourceCompleted; }
  // Counts at most once a frame.
  void OnAssetTaskUpdate();

  int TotalAssetTask = 0;
  int TotalDependencyAssetTask = 0;
  int TotalAssetObject = 0;
  int TotalLoadAssetCompleted = 0;
  int TotalResourceObject = 0;
  int TotalLoadResourceCompleted = 0;
  std::int64_t TotalAssetTaskUsedFrame = 0;
  std::int64_t LastAssetTaskUsedFrame = 0;
  std::vector<std::string> CollectAutoGCs;
};

// Compares dotted versions number by number, over the numbers of `a`: -1, 0 or 1. So "1.2" equals "1.2.3". A number
// that `b` lacks is 0. A text that is no version is logged and gives 0.
int CompareResVer(std::string_view a, std::string_view b);

}  // namespace tarvex::framework::Utility
