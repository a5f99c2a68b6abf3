#pragma once

#include <filesystem>
#include <optional>

#include "app/player.h"

namespace tarvex::app {

struct RunOptions {
  Surroundings surroundings;
  // Stands in for the game's main module.
  std::filesystem::path script;
  // These three count from the start of the main module.
  std::optional<int> frames;
  bool fixedStep = false;
  std::filesystem::path screenshot;
};

// Runs the client to its end, shuts it down, and answers the exit status.
int Run(const RunOptions& options);

}  // namespace tarvex::app
