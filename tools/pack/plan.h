#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "framework/resource/version_list.h"
#include "pack/manifest.h"

namespace tarvex::pack {

struct PlannedAsset {
  // Below the content folder, and in the catalogue.
  std::string file;
  std::string name;
  // Where its bytes are: in the content folder, or where the build leaves a built file.
  std::filesystem::path disk;
  std::vector<int> dependencies;
};

struct PlannedResource {
  const Rule* rule = nullptr;
  std::string name;
  std::vector<int> assets;
  // Empty for a plain file.
  std::string container;
};

// Which files make which resource, in the catalogue's order. It points into its manifest.
struct Plan {
  // Binaries stay in the containers that `previous`, which may be null, has them in. Throws FormatError for the files
  // without a rule, a built file that is missing, a name that is taken twice, and a reference that cannot be loaded.
  static Plan Make(const std::filesystem::path& source, const Manifest& manifest,
                   const framework::UpdatableVersionList* previous);

  std::vector<PlannedAsset> assets;
  std::vector<PlannedResource> resources;
};

// Throws one FormatError with the first faults, each on a line of its own, and the count of the rest. Does nothing
// when there are none.
void ThrowFaults(const std::vector<std::string>& faults);

}  // namespace tarvex::pack
