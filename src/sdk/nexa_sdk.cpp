/*
 * Forwards calls to the static QvSDK entry points once Init has created the activity. The Invoke
 * family, OpenLog and ForbidMoudle go through Guarded, while Init and SetReceiveCallBack call
 * QvSDK directly and let its exceptions out.
 */
#include "sdk/nexa_sdk.h"

#include "platform/core/verbose_log.h"

namespace tarvex::sdk {

// Returns R() when there is no activity or a std::exception is thrown: 0, an empty string, false,
// or nothing for void. Callers can't tell this from a real answer of the same value. Args is
// deduced apart from Params, so arguments may convert to the entry's own types.
template <class R, class... Params, class... Args>
R PlatformAndroid::Guarded(R (*entry)(Params...), const Args&... args) const {
  try {
    return curActivity ? entry(args...) : R();
  } catch (const std::exception&) {
    return R();
  }
}

// A second call keeps the existing activity and only passes on the new name.
void PlatformAndroid::Init(const std::string& name) {
  if (!curActivity) curActivity.emplace();
  QvSDK::setGameObject(name, std::string(CallBackName));
  Verbose("ostsdk init: {}", name);
}

void PlatformAndroid::SetReceiveCallBack() {
  if (curActivity) QvSDK::setReceiveCallBack();
}

void PlatformAndroid::Invoke(std::string_view module, std::string_view function, const Parameters& parameters) {
  Guarded(&QvSDK::invoke, module, function, parameters);
}

int PlatformAndroid::InvokeInt(std::string_view module, std::string_view function, const Parameters& parameters) {
  return Guarded(&QvSDK::invokeInt, module, function, parameters);
}

float PlatformAndroid::InvokeFloat(std::string_view module, std::string_view function, const Parameters& parameters) {
  return Guarded(&QvSDK::invokeFloat, module, function, parameters);
}

std::string PlatformAndroid::InvokeString(std::string_view module, std::string_view function,
                                          const Parameters& parameters) {
  return Guarded(&QvSDK::invokeString, module, function, parameters);
}

bool PlatformAndroid::InvokeBool(std::string_view module, std::string_view function, const Parameters& parameters) {
  return Guarded(&QvSDK::invokeBool, module, function, parameters);
}

// Before Init this does nothing, and the setting isn't remembered for later.
void PlatformAndroid::OpenLog(bool is_open) { Guarded(&QvSDK::openLog, is_open); }

void PlatformAndroid::ForbidMoudle(const std::string& module) { Guarded(&QvSDK::forbidMoudle, module); }

}  // namespace tarvex::sdk
