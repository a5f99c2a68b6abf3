#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/application.h"
#include "platform/core/engine_log.h"

namespace tarvex::host {

// The tagged debug log, "Tarvex.Tools.Debugger.Log". It writes "[tag]  [time]  text" to the engine log. Main thread
// only.
class Log {
 public:
  // Only kept: the log writes no file and uploads nothing.
  struct Options {
    float maxSizeOfSave = 1;
    std::string uploadUrl;
    std::string logPath = (Application::Settings().persistentDataPath / "log.txt").string();
    int intervalSave = 1000;
  };
  // Tag to "#RRGGBB".
  using TagColors = std::map<std::string, std::string, std::less<>>;

  static inline bool useLog = true;
  static inline bool isInited = false;

  static Log& GetInstance();
  void Initialize(std::optional<Options> options = std::nullopt);
  const std::optional<Options>& GetOptions() const { return m_Options; }

  // Replaces the tag table; "Info" is added when it is missing.
  static void SetLogs(TagColors colors);
  const TagColors& Colors() const { return m_Colors; }

  // An unknown tag gets a random colour in the table.
  static void Info(std::string_view value, std::string_view type) { Write(LogType::Info, value, type); }
  static void Warning(std::string_view value, std::string_view type) { Write(LogType::Warning, value, type); }

  static std::string RandomColor();
  static std::string ColorTo(int r, int g, int b);

 private:
  Log() = default;
  static void Write(LogType level, std::string_view value, std::string_view type);

  TagColors m_Colors;
  std::optional<Options> m_Options;
};

}  // namespace tarvex::host
