#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/callback.h"

namespace tarvex {

// Stands in for the binding class of the phone's SDK. It answers from the package's "Resources/SDK/QvSDK.json"
// (docs/sdk.md) and records what it is asked. Results come later, on the main thread, as messages to the named scene
// object. Any thread may call.
class QvSDK {
 public:
  using Parameters = std::optional<std::string>;

  struct Call {
    bool operator==(const Call&) const = default;

    // The name of the static function; then its arguments.
    std::string entry, module, function;
    Parameters parameters;
  };

  // The first instance after start-up or a shut-down reads the answers, and throws FormatError when they are malformed.
  QvSDK();

  // Names the receiver of results and starts the SDK, which reports "init" unasked.
  static void setGameObject(std::string object_name, std::string method_name);
  static void setReceiveCallBack();
  // Logs the module and function of each later call.
  static void openLog(bool is_open);
  // Later calls of the module throw.
  static void forbidMoudle(std::string module);

  // A read without an answer gives the empty value; one whose answer has another type throws.
  static void invoke(std::string_view module, std::string_view function, const Parameters& parameters);
  static int invokeInt(std::string_view module, std::string_view function, const Parameters& parameters);
  static float invokeFloat(std::string_view module, std::string_view function, const Parameters& parameters);
  static std::string invokeString(std::string_view module, std::string_view function, const Parameters& parameters);
  static bool invokeBool(std::string_view module, std::string_view function, const Parameters& parameters);

  // Queues `action` for the phone's UI thread, which is not the main thread. Actions run one at a time, in order.
  static void RunOnUiThread(Action action);

  // The latest calls, oldest first. They are kept in memory only, because parameters carry tickets.
  static std::vector<Call> Calls();
};

}  // namespace tarvex
