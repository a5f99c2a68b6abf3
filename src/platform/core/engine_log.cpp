/*
 * Prints log lines to standard error and passes them to listeners, with a second event for
 * exceptions. Ordinary lines go through the enabled switch in Write; exceptions go straight to
 * Emit, so they are printed even when it is off.
 */
#include "platform/core/engine_log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/core/event.h"

namespace tarvex {
namespace {

struct LogState {
  std::atomic<bool> enabled = true;
  // Recursive because a listener may log or add listeners on the thread that already holds it; a
  // plain mutex would deadlock.
  std::recursive_mutex mutex;
  Event<LogType, std::string_view> listeners;
  Event<const std::exception&> uncaught;
  bool notifying = false;
};

// Never destructed, so that other statics may log while they are.
LogState& State() {
  static auto* const state = new LogState;
  return *state;
}

// What a listener logs or throws is not passed to listeners again.
template <class... Args>
void Notify(const Event<Args...>& event, std::type_identity_t<Args>... args) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  // Read under the lock, so only a nested call on the same thread finds it set; other threads wait
  // their turn.
  if (state.notifying) return;
  state.notifying = true;
  // Catches whatever a listener throws, so the flag below is cleared again.
  RunLogged([&] { event(args...); });
  state.notifying = false;
}

void Emit(LogType type, std::string_view text) {
  const char* level = type == LogType::Error ? "error" : type == LogType::Warning ? "warning" : "info";
  // The view need not end in a zero byte, so its length is passed along.
  std::fprintf(stderr, "[%s] %.*s\n", level, static_cast<int>(text.size()), text.empty() ? "" : text.data());
  Notify(State().listeners, type, text);
}

void Report(const std::exception& exception) {
  Emit(LogType::Error, exception.what());
  Notify(State().uncaught, exception);
}

}  // namespace

void EngineLog::Write(LogType type, std::string_view text) {
  if (Enabled()) Emit(type, text);
}

void EngineLog::CurrentException() {
  try {
    // Rethrows the current exception to find its type; with none being handled, this would
    // terminate the program.
    throw;
  } catch (const std::exception& exception) {
    Report(exception);
  } catch (...) {
    Report(tarvex::Error("An exception of unknown type was thrown."));
  }
}

void EngineLog::ReportCaught(const std::exception& exception) { Notify(State().uncaught, exception); }

bool EngineLog::Enabled() { return State().enabled; }

void EngineLog::SetEnabled(bool enabled) { State().enabled = enabled; }

void EngineLog::AddListener(Listener listener) {
  const std::lock_guard lock(State().mutex);
  State().listeners.Add(std::move(listener));
}

void EngineLog::RemoveListener(const Listener& listener) {
  const std::lock_guard lock(State().mutex);
  State().listeners.Remove(listener);
}

void EngineLog::AddUncaughtListener(Callback<void(const std::exception&)> listener) {
  const std::lock_guard lock(State().mutex);
  State().uncaught.Add(std::move(listener));
}

}  // namespace tarvex
