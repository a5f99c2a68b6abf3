/*
 * Builds slash-separated audio paths: the bank folder with a closing slash, and absolute paths
 * joined from a base and a relative part.
 */
#include "presentation/audio/audio_utilities.h"

#include <filesystem>

#include "platform/core/text.h"

namespace tarvex::presentation {

std::string AudioUtilities::GetStandaloneBankLoadPath() {
  std::string path = "AB/assets/rawassets/audio";
  FixPathSeparator(path);
  return path;
}

std::string AudioUtilities::GetBankLoadPath() { return GetStandaloneBankLoadPath(); }

void AudioUtilities::FixPathSeparator(std::string& path) {
  path = ReplaceAll(Trim(path), "\\", "/");
  // An empty path comes out as "/".
  if (!path.ends_with('/')) path += '/';
}

std::string AudioUtilities::GetFullPath(std::string_view base_path, std::string_view relative_path) {
  constexpr std::string_view kFileScheme = "file://";
  if (base_path.starts_with(kFileScheme)) base_path.remove_prefix(kFileScheme.size());
  std::filesystem::path path = ReplaceAll(base_path, "\\", "/");
  // A relative part that starts with a slash replaces the base, as operator/= does.
  if (!relative_path.empty()) path /= ReplaceAll(relative_path, "\\", "/");
  // Dots are resolved in the text alone: "/a/b" with "../c" gives "/a/c".
  return std::filesystem::absolute(path).lexically_normal().string();
}

}  // namespace tarvex::presentation
