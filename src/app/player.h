#pragma once

#include <filesystem>

namespace tarvex::app {

struct Surroundings {
  // What ships with the app, and the writable area.
  std::filesystem::path package;
  std::filesystem::path data;
  bool headless = false;
  bool desktop = false;
  int width = 1280;
  int height = 720;
};

// Describes every layer's types, applies the package's "player.json", takes the data folder for this run, opens the
// graphics device and loads the boot scene. Frames then run the game. Throws for a package that cannot be used, and
// for a data folder that another copy of the game is using.
void OpenPlayer(const Surroundings& surroundings);

}  // namespace tarvex::app
