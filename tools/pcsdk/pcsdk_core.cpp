// Stands in for the desktop SDK's native library. It talks to no launcher: it binds at once and acknowledges every
// command of the channel module, and like the real one it calls back from a thread of its own.

#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace {

using ResultCallback = void (*)(const char* module, const char* function, const char* result);
using ExceptionCallback = void (*)(std::int32_t code, const char* message);

constexpr const char* kModule = "channel_module";
constexpr std::int32_t kInitFailed = -1;
constexpr std::int32_t kClosed = -2;
constexpr std::int32_t kInvalidCommand = -3;

bool IsPort(std::string_view text) {
  std::uint16_t port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  return error == std::errc() && end == text.data() + text.size() && port != 0;
}

class Source {
 public:
  bool Start(std::string_view port, ResultCallback on_result, ExceptionCallback on_exception) {
    m_OnResult = on_result;
    m_OnException = on_exception;
    m_IsOpen = IsPort(port);
    if (!m_IsOpen) return Fail(kInitFailed, "The port is not a number from 1 to 65535.");
    return Answer("sdk_bind", R"({"result":1,"msg":"{\"locale\":\"en-US\"}"})");
  }

  bool Invoke(std::string_view module, std::string function) {
    if (!m_OnException) return false;
    if (!m_IsOpen) return Fail(kClosed, "The SDK is closed.");
    if (module != kModule || function.empty()) return Fail(kInvalidCommand, "There is no such command.");
    m_IsOpen = function != "quit_pcsdkgame";
    return Answer(std::move(function), R"({"result":1,"msg":""})");
  }

 private:
  bool Answer(std::string function, const char* result) {
    Queue([callback = m_OnResult, function, result] { callback(kModule, function.c_str(), result); });
    return true;
  }
  bool Fail(std::int32_t code, const char* message) {
    Queue([callback = m_OnException, code, message] { callback(code, message); });
    return false;
  }

  void Queue(std::function<void()> callback) {
    const std::lock_guard lock(m_Mutex);
    m_Callbacks.push_back(std::move(callback));
    m_Changed.notify_one();
  }
  void Deliver(const std::stop_token& stop) {
    std::unique_lock lock(m_Mutex);
    while (m_Changed.wait(lock, stop, [this] { return !m_Callbacks.empty(); })) {
      const std::function<void()> callback = std::move(m_Callbacks.front());
      m_Callbacks.pop_front();
      lock.unlock();
      callback();
      lock.lock();
    }
  }

  ResultCallback m_OnResult = nullptr;
  ExceptionCallback m_OnException = nullptr;
  bool m_IsOpen = false;

  std::mutex m_Mutex;
  std::condition_variable_any m_Changed;
  std::deque<std::function<void()>> m_Callbacks;
  std::jthread m_Thread{[this](const std::stop_token& stop) { Deliver(stop); }};
};

std::unique_ptr<Source>& TheSource() {
  static std::unique_ptr<Source> source;
  return source;
}

bool IsSource(const void* handle) { return handle && handle == TheSource().get(); }

}  // namespace

#pragma GCC visibility push(default)
extern "C" {

void* CreatePcsdkSource() {
  TheSource() = std::make_unique<Source>();
  return TheSource().get();
}

// No callback runs after this has returned.
void DestroyPcsdkSource() { TheSource().reset(); }

std::int32_t PCSDKSource_initPcsdkEnv(void* handle, const char* port, ResultCallback on_result,
                                      ExceptionCallback on_exception) {
  return IsSource(handle) && port && on_result && on_exception && TheSource()->Start(port, on_result, on_exception);
}

std::int32_t PCSDKSource_invokeString(void* handle, const char* module, const char* function, const char*) {
  return IsSource(handle) && module && function && TheSource()->Invoke(module, function);
}
}
#pragma GCC visibility pop
