#pragma once

#include <filesystem>

#include "pack/manifest.h"
#include "pack/plan.h"

namespace tarvex::pack {

// Refuses content that the client could not run, before anything is written: JSON that does not parse, a script with
// a syntax error, a script or hot-update file outside a container, and a hot-update list that names a missing file.
// Throws one FormatError with every fault found, each on a line of its own that names the file and the line, or the
// rule of content.json at fault.
void CheckContent(const std::filesystem::path& source, const Plan& plan);

}  // namespace tarvex::pack
