#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tarvex::pack {

struct PackResult {
  std::string resVersion;
  // False when the folder already held this content, and the version stayed.
  bool changed = false;
  int assetCount = 0;
  int resourceCount = 0;
  int shippedCount = 0;
  // Of all resources, as they are served.
  std::int64_t downloadBytes = 0;
};

// Turns a content folder (see docs/content.md) into `out`/package, which ships with the app, and `out`/server, the
// static files to serve at `url`. Equal input gives equal bytes. Throws Error, naming the file, for bad content; the
// package and the announced version are then as they were.
PackResult Pack(const std::filesystem::path& source, const std::filesystem::path& out, const std::string& url);

}  // namespace tarvex::pack
