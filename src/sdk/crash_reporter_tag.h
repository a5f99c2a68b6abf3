#pragma once

namespace tarvex::sdk {

// The crash-report service's scenes, with their ids. A milestone of the same name enters the scene.
enum class CrashReporterTag {
  GAME_UPDATE_START = 262174,
  GAME_VERSION_CHECK = 262175,
  GAME_RES_LIST_CHECK = 262176,
  GAME_LIST_CALCULATE = 262177,
  GAME_RES_UPDATE_OVER = 262178,
  CRASH_REPORTER_INITED = 262207,
};

}  // namespace tarvex::sdk
