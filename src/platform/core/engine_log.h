#pragma once

#include <exception>
#include <string_view>

#include "platform/core/callback.h"

namespace tarvex {

enum class LogType { Info, Warning, Error };

// The engine's own log: standard error plus listeners. Any thread may write; listeners run on the writing thread, one
// at a time.
class EngineLog {
 public:
  using Listener = Callback<void(LogType, std::string_view)>;

  static void Info(std::string_view text) { Write(LogType::Info, text); }
  static void Warning(std::string_view text) { Write(LogType::Warning, text); }
  static void Error(std::string_view text) { Write(LogType::Error, text); }
  static void Write(LogType type, std::string_view text);
  // Logs the exception that is being handled as an error, and tells the UncaughtListeners. Call it from a catch block.
  static void CurrentException();
  // Tells the UncaughtListeners of an exception that the caller has logged in its own words.
  static void ReportCaught(const std::exception& exception);

  // While switched off, lines are dropped; exceptions are still logged.
  static bool Enabled();
  static void SetEnabled(bool enabled);

  static void AddListener(Listener listener);
  static void RemoveListener(const Listener& listener);
  static void AddUncaughtListener(Callback<void(const std::exception&)> listener);
};

// Runs `function`; logs an exception that leaves it and then answers false.
template <class Function>
bool RunLogged(Function&& function) {
  try {
    function();
    return true;
  } catch (...) {
    EngineLog::CurrentException();
    return false;
  }
}

}  // namespace tarvex
