#pragma once

#include <string_view>

#include "platform/core/engine_log.h"

namespace tarvex::render {

// Writes "<tag>: <text>" to the engine's log. Errors and warnings always pass; ordinary messages only while verbose.
class FilteredLogger {
 public:
  void Log(LogType type, std::string_view tag, std::string_view text) const {
    if (m_Verbose || type != LogType::Info) EngineLog::Write(type, std::string(tag).append(": ").append(text));
  }
  void SetVerbose(bool verbose) { m_Verbose = verbose; }

 private:
  bool m_Verbose = true;
};

// The log of the frame-graph tools.
struct LogUtility {
  static constexpr std::string_view kTag = "FrameGraph";

  static FilteredLogger& Logger() {
    static FilteredLogger logger;
    return logger;
  }
  static void ShowVerboseLog(bool verbose) { Logger().SetVerbose(verbose); }
};

// A facade that drops whatever it is given.
struct VantorLogger {
  static void LogFormat(std::string_view, const auto&...) {}
  static void LogWarningFormat(std::string_view, const auto&...) {}
  static void LogErrorFormat(std::string_view, const auto&...) {}
};

}  // namespace tarvex::render
