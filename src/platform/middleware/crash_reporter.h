#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/engine_log.h"

namespace tarvex {

// Stands in for the crash-report service's SDK. Where that would upload a report, this appends a line of JSON to
// ReportFile(). Start it on the main thread; the errors that it reports may be logged on any.
class CrashReporter {
 public:
  // In debug mode the reporter's own lines, those of PrintLog, reach the engine log.
  static void ConfigDebugMode(bool enabled);
  // The delay is that of the upload, which the stand-in does not have.
  static void ConfigDefault(std::string channel, std::string version, std::optional<std::string> user, int delay_ms);
  // Entries of the engine log at `level` and above become reports; errors unless set.
  static void ConfigAutoReportLogLevel(LogType level);
  static void ConfigAutoQuitApplication(bool quit_after_report);

  // Starts the service. Later calls do nothing.
  static void InitWithAppId(std::string app_id);
  // Has the started service listen to the engine log.
  static void EnableExceptionHandler();
  // The reporting switch; on unless set.
  static void SetEnabled(bool enabled);
  static bool Enabled();
  static void PrintLog(std::string_view text);

  // What later reports say about the player and the place.
  static void SetUserId(std::string user_id);
  static void SetScene(int scene_id);
  static int Scene();
  static void AddSceneData(std::string key, std::string value);

  // "crash_reports.jsonl" in the cache folder. At a megabyte it replaces "crash_reports.jsonl.old" and starts anew.
  static std::filesystem::path ReportFile();
};

}  // namespace tarvex
