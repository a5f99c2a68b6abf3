#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/event.h"

namespace tarvex {

enum class ThreadPriority { Low, BelowNormal, Normal, High };

// What the program was started with, and the switches that the game sets on it.
struct ApplicationSettings {
  // What ships with the app, read-only: the resource area "AB", and the built-in resources under "Resources".
  std::filesystem::path packagePath;
  // The writable area that survives restarts, and the one that the system may empty.
  std::filesystem::path persistentDataPath;
  std::filesystem::path cachePath;
  // The project's data folder ("Assets"); only development features read from it.
  std::filesystem::path dataPath;

  std::string identifier = "com.tarvex.client";
  std::string version = "1.0.0";
  bool isPlaying = true;
  bool isEditor = false;
  // Offers the consoles that players must not reach. An unoptimised build starts as one.
#ifdef __OPTIMIZE__
  bool isDevelopmentBuild = false;
#else
  bool isDevelopmentBuild = true;
#endif
  // Nobody can see or click.
  bool isHeadless = true;

  int vSyncCount = 0;
  bool runInBackground = false;
  bool neverSleep = false;
  // Only stored: assets are read on the thread pool, at one priority.
  ThreadPriority backgroundLoadingPriority = ThreadPriority::BelowNormal;
};

// The running program. Main thread only, except that other threads may read settings that no longer change.
class Application {
 public:
  static ApplicationSettings& Settings();

  // Asks the program to end after this frame. A WantsToQuit handler may refuse by clearing its argument.
  static void Quit(int status = 0);
  // The status of the first accepted Quit.
  static std::optional<int> QuitStatus();
  // The status of the latest Quit, accepted or not; a handler that refuses one can ask again with it later.
  static int RequestedQuitStatus();
  static Event<bool&>& WantsToQuit();

  // The window, the device and tests raise these; components hear them through their callbacks.
  static Event<bool>& PauseChanged();
  static Event<bool>& FocusChanged();
  static Event<>& LowMemory();
};

}  // namespace tarvex
