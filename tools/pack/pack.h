#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/callback.h"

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

// How far a run is, after each resource: of the files below "Assets".
struct PackProgress {
  int filesDone = 0;
  int fileCount = 0;
  // Of their resources, as they lie on a device.
  std::int64_t bytesDone = 0;
};
using PackProgressHandler = Callback<void(const PackProgress&)>;

// Turns a content folder (see docs/content.md) into `out`/package, which ships with the app, and `out`/server, the
// static files to serve at `url`. The package gets the client's shaders too. Equal input gives equal bytes. Throws
// Error, naming the file, for content that the client could not run, before anything is written; the package and the
// announced version are then as they were.
PackResult Pack(const std::filesystem::path& source, const std::filesystem::path& out, const std::string& url,
                const PackProgressHandler& progress = {});

// The line that a long run prints about its progress at `seconds` since it began, or none yet: the first after half a
// second, and then at most two a second, so that a short run prints none.
class ProgressLine {
 public:
  std::optional<std::string> At(const PackProgress& progress, double seconds);

 private:
  double m_Last = 0;
};

}  // namespace tarvex::pack
