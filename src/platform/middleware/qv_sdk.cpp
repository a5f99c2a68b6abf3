/*
 * Plays a phone SDK from a JSON table, with its state in one locked Sdk singleton. Constructing a
 * QvSDK loads the table; without it, reads give empty values and invoke sends nothing. Ask notes a
 * call and finds its answer: the typed invokes return it at once through Read, while invoke turns
 * it into messages that Send posts to the receiver named by setGameObject. RunOnUiThread stands
 * apart, with its own queue and locks.
 */
#include "platform/middleware/qv_sdk.h"
#include "platform/core/shared_state.h"

#include <fmt/core.h>

#include <deque>
#include <mutex>

#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/json.h"
#include "platform/core/text.h"
#include "platform/core/threads.h"
#include "platform/io/file.h"
#include "platform/reflection/any.h"
#include "platform/scene/scene_object.h"

namespace tarvex {
namespace {

constexpr std::size_t kCallsKept = 1024;

struct Sdk {
  static Sdk& Get() {
    static Sdk sdk;
    // A start after a shut-down names its receiver again, reads its answers again, and its calls and settings begin
    // anew. Other threads call
    // too, but only the main thread may arm the shut-down.
    static bool started = false;
    if (MainThread::IsCurrent())
      detail::OncePerStart(started, [] {
        FrameLoop::AtShutdown(FrameLoop::Stage::Devices, [] {
          const std::lock_guard lock(sdk.mutex);
          sdk.objectName.clear();
          sdk.methodName.clear();
          sdk.logging = false;
          sdk.forbidden.clear();
          sdk.calls.clear();
          sdk.answers.reset();
        });
      });
    return sdk;
  }

  // Notes a call, and answers the member "module.function" of `section`; of an object, the member for the call's "key".
  const Json* Ask(std::string_view section, QvSDK::Call call) {
    // Thrown before the call is noted, so a forbidden call does not show up in Calls().
    if (forbidden.contains(call.module)) throw Error(fmt::format("The SDK module \"{}\" is forbidden.", call.module));
    if (logging) EngineLog::Info(fmt::format("QvSDK {} {} {}", call.entry, call.module, call.function));
    const std::string name = fmt::format("{}.{}", call.module, call.function);
    const Json* table = answers ? answers->Find(section) : nullptr;
    const Json* answer = table ? table->Find(name) : nullptr;
    Record(call);
    if (!answer || !answer->IsObject() || !call.parameters) return answer;
    // Parameters of {"key":"x"} pick the member "x". The pointer leads into `answers`, so it holds
    // only while the caller keeps the lock.
    return answer->Find(Json::Parse(*call.parameters)["key"].AsText());
  }

  void Record(QvSDK::Call call) {
    if (calls.size() == kCallsKept) calls.pop_front();
    calls.push_back(std::move(call));
  }

  void Send(std::string_view module, std::string_view method, std::string result) const {
    const Json message = Json::Object({{"modulename", module}, {"methodname", method}, {"result", std::move(result)}});
    // The names are copied now, so a later setGameObject does not redirect a result already on its
    // way. The object itself is looked up on delivery.
    MainThread::Post([name = objectName, method = methodName, text = message.Dump()] {
      const Ref<SceneObject> receiver = SceneObject::Find(name);
      if (!receiver || !receiver->SendMessage(method, text)) {
        EngineLog::Warning(fmt::format("An SDK result found no method {} on the object \"{}\".", method, name));
      }
    });
  }

  std::mutex mutex;
  std::optional<Json> answers;
  std::string objectName, methodName;
  bool logging = false;
  TextSet forbidden;
  std::deque<QvSDK::Call> calls;
};

// The SDK, for the length of one call.
struct Locked {
  Sdk* operator->() const { return &Sdk::Get(); }

  // Held as long as the Locked lives; for a temporary, as in `Locked()->Record(...)`, that is to
  // the end of the full expression. The mutex is not recursive, so code holding a Locked must not
  // make another, for instance by calling Calls().
  const std::lock_guard<std::mutex> lock{Sdk::Get().mutex};
};

Json ReadAnswers() {
  const std::filesystem::path path = Application::Settings().packagePath / "Resources/SDK/QvSDK.json";
  try {
    return FileExists(path) ? Json::Parse(ReadAllText(path)) : Json::Object();
  } catch (const FormatError& error) {
    throw FormatError(fmt::format("{}: {}", path.string(), error.what()));
  }
}

template <class T>
std::decay_t<T> Read(std::string entry, std::string_view module, std::string_view function,
                     const QvSDK::Parameters& parameters, T (Json::*as)() const) {
  const Locked sdk;
  const Json* value = sdk->Ask("values", {std::move(entry), std::string(module), std::string(function), parameters});
  // The value is copied out before `sdk` unlocks; the decayed return type keeps a reference into
  // the table from escaping the lock.
  return value ? (value->*as)() : std::decay_t<T>();
}

}  // namespace

QvSDK::QvSDK() {
  // The lock spans the read, so two first instances cannot both load the file. If the read throws,
  // `answers` stays unset and the next instance tries again.
  if (const Locked sdk; !sdk->answers) sdk->answers = ReadAnswers();
}

void QvSDK::setGameObject(std::string object_name, std::string method_name) {
  const Locked sdk;
  // Noted before the moves below empty the names. The object's name takes the call's module slot,
  // the method's its function slot.
  sdk->Record({"setGameObject", object_name, method_name});
  sdk->objectName = std::move(object_name);
  sdk->methodName = std::move(method_name);
  const Json* init = sdk->answers ? sdk->answers->Find("init") : nullptr;
  // Must follow the two assignments, because Send copies the stored names.
  sdk->Send("platform", "init", init ? init->Dump() : R"({"code":1,"msg":""})");
}

void QvSDK::setReceiveCallBack() { Locked()->Record({"setReceiveCallBack"}); }

void QvSDK::openLog(bool is_open) { Locked()->logging = is_open; }

void QvSDK::forbidMoudle(std::string module) { Locked()->forbidden.insert(std::move(module)); }

void QvSDK::invoke(std::string_view module, std::string_view function, const Parameters& parameters) {
  const Locked sdk;
  const Json* results = sdk->Ask("results", {"invoke", std::string(module), std::string(function), parameters});
  if (!results) return;
  // Dumping the text as a JSON string quotes and escapes it. The placeholder is therefore replaced
  // together with its quotes, and the result stays valid JSON: {"a":1} goes in as "{\"a\":1}".
  const std::string echo = Json(parameters.value_or("")).Dump();
  for (const Json& message : results->Items()) {
    sdk->Send(module, message["methodname"].AsText(), ReplaceAll(message["result"].Dump(), "\"$parameters\"", echo));
  }
}

int QvSDK::invokeInt(std::string_view module, std::string_view function, const Parameters& parameters) {
  return Read("invokeInt", module, function, parameters, &Json::AsInt);
}

float QvSDK::invokeFloat(std::string_view module, std::string_view function, const Parameters& parameters) {
  return Read("invokeFloat", module, function, parameters, &Json::AsFloat);
}

std::string QvSDK::invokeString(std::string_view module, std::string_view function, const Parameters& parameters) {
  return Read("invokeString", module, function, parameters, &Json::AsText);
}

bool QvSDK::invokeBool(std::string_view module, std::string_view function, const Parameters& parameters) {
  return Read("invokeBool", module, function, parameters, &Json::AsBool);
}

void QvSDK::RunOnUiThread(Action action) {
  static std::mutex queue_mutex, turn_mutex;
  static std::deque<Action> queue;
  {
    const std::lock_guard lock(queue_mutex);
    queue.push_back(std::move(action));
  }
  // Whichever worker's turn it is takes the oldest action.
  ThreadPool::Queue([] {
    // Held until the action ends, which keeps actions apart and in order. Each call queues one
    // action and then one job, so a job always finds an action waiting.
    const std::lock_guard turn(turn_mutex);
    std::unique_lock lock(queue_mutex);
    const Action next = std::move(queue.front());
    queue.pop_front();
    // Released before the action runs, so that the action may itself call RunOnUiThread.
    lock.unlock();
    next();
  });
}

std::vector<QvSDK::Call> QvSDK::Calls() {
  const Locked sdk;
  return {sdk->calls.begin(), sdk->calls.end()};
}

}  // namespace tarvex
