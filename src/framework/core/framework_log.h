#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/format.h"

namespace tarvex::framework {

enum class FrameworkLogLevel : std::uint8_t { Debug, Info, Warning, Error, Fatal };

// The five levels of a log facade. Each takes a text as it stands, another value, or a composite format with its
// arguments.
template <class Facade>
class LogLevels {
 public:
  static void Debug(const auto&... message) { Facade::Write(FrameworkLogLevel::Debug, message...); }
  static void Info(const auto&... message) { Facade::Write(FrameworkLogLevel::Info, message...); }
  static void Warning(const auto&... message) { Facade::Write(FrameworkLogLevel::Warning, message...); }
  static void Error(const auto&... message) { Facade::Write(FrameworkLogLevel::Error, message...); }
  static void Fatal(const auto&... message) { Facade::Write(FrameworkLogLevel::Fatal, message...); }
};

// Hands messages to the installed helper, on the thread that logs. Without a helper nothing is formatted.
class FrameworkLog : public LogLevels<FrameworkLog> {
 public:
  class ILogHelper {
   public:
    virtual ~ILogHelper() = default;
    virtual void Log(FrameworkLogLevel level, std::string_view message) = 0;
  };

  static std::shared_ptr<ILogHelper> LogHelper();
  static void SetLogHelper(std::shared_ptr<ILogHelper> log_helper);

  static void Write(FrameworkLogLevel level, const FormatArg& message) {
    if (const auto helper = LogHelper()) helper->Log(level, ToText(message));
  }
  static void Write(FrameworkLogLevel level, std::string_view format, const auto& first, const auto&... rest) {
    if (const auto helper = LogHelper()) helper->Log(level, Format(format, first, rest...));
  }
};

// The resource log: FrameworkLog with a prefix before texts, and without the debug level. With the default helper,
// Fatal throws FrameworkException.
class Log : public LogLevels<Log> {
 public:
  static constexpr std::string_view LogPrefix = "<color=#3ebff4>[Resource]</color> ";

  template <class Message>
  static void Write(FrameworkLogLevel level, const Message& message, const auto&... args) {
    if (level == FrameworkLogLevel::Debug) return;
    if constexpr (std::is_convertible_v<const Message&, std::string_view>) {
      FrameworkLog::Write(level, std::string(LogPrefix).append(message), args...);
    } else {
      FrameworkLog::Write(level, message);
    }
  }
};

}  // namespace tarvex::framework
