/*
 * Gives scripts one set of calls for the platform SDK, crash reporting and device permissions.
 * Most SDK calls go through Manager() to the single NexaSDKManager, and SDKIsPC decides whether a
 * phone call is forwarded or answered with an empty value. The desktop calls depend instead on the
 * manager's pcMgr object being there. Crash data goes to CrashReporter, and a funnel milestone can
 * set its scene as well. Describe publishes the calls to scripts by name.
 */
#include "framework/update/download_helper.h"
#include "platform/core/verbose_log.h"
#include "platform/device/device.h"
#include "platform/middleware/crash_reporter.h"
#include "platform/middleware/qv_sdk.h"
#include "platform/reflection/describe.h"
#include "script_services/facade/lua_helper.h"
#include "sdk/crash_reporter_tag.h"
#include "sdk/nexa_sdk_manager.h"

namespace tarvex::services {
namespace {

using sdk::NexaSDKManager;

// Dereferenced without a check, so GetInstance has to give an object whenever a service here is
// called.
NexaSDKManager& Manager() { return *NexaSDKManager::GetInstance(); }

}  // namespace

bool SDKServices::SDKIsOpen() { return Manager().SDKIsOpen(); }
bool SDKServices::SDKIsPC() { return Manager().SDKIsPC(); }
// The desktop check comes first, so the manager's flag is not read there.
bool SDKServices::SDKCheckPA() { return !SDKIsPC() && Manager().GetPAFlag(); }

void SDKServices::SDKCallMethod(const std::string& operation, const JsonText& json) {
  if (!SDKIsPC()) Manager().CallSDKMethod(operation, json);
}

void SDKServices::SDKInvoke(const std::string& module, const std::string& function, const JsonText& json) {
  if (!SDKIsPC()) Manager().SendSDKInvoke(module, function, json);
}

// The JSON carries login and payment data, and stays out of the log.
void SDKServices::SDKInvokeInAndroid(const std::string& module, const std::string& function, const JsonText& json) {
  // Unlike SDKInvoke, this does not hand the call to the manager but goes to the QvSDK binding
  // itself.
  if (SDKIsPC()) return;
  EngineLog::Info(fmt::format("LuaHelper>>>>>>>>>>>SDKInvokeInAndroid>>>>>>PlayerActivity   {}  {}", module, function));
  // Captured by value because the callback can run after this function has returned, when the
  // caller's strings may be gone.
  QvSDK::RunOnUiThread([module, function, json] {
    EngineLog::Info(fmt::format("安卓主线程内调用>>>>>>>>>>>>>>>>>   {}  {}", module, function));
    // Made inside the callback, so the binding is created and used on the UI thread.
    const QvSDK binding;
    Verbose("调用sdk接口>>>>>>>>>>>>>>>>>{}  {}", module, function);
    binding.invoke(module, function, json);
  });
}

std::string SDKServices::SDKGetConfigData(const std::string& name, const std::string& keys) {
  return SDKIsPC() ? "" : Manager().GetSDKData(name, keys);
}

bool SDKServices::SDKGetBoolData(const std::string& module, const std::string& function) {
  return !SDKIsPC() && Manager().GetSDKDataBool(module, function);
}

void SDKServices::SDKMarketDataReport(const std::string& event_id, const std::string& value) {
  if (!SDKIsPC()) Manager().MarketDataReport(event_id, value);
}

void SDKServices::SDKFunnelDataReport(const std::string& event_id, int depth) {
  // The enum has to be registered in the type registry before the first milestone is reported, on
  // the desktop too.
  const EnumInfo& tags = Require(TypeRegistry::Instance().FindEnum(typeid(sdk::CrashReporterTag)), "the SDK's types");
  // A name that matches no enum value leaves the scene as it was; the milestone itself is still
  // reported below.
  if (const auto scene = tags.ValueOf(event_id)) CrashReporterSetScene(static_cast<int>(*scene));
  if (!SDKIsPC()) Manager().FunnelDataReport(event_id, depth);
}

void SDKServices::PCSDKSendCmdMsg(const std::string& command, const JsonText& parameters) {
  // The presence of pcMgr decides here, not SDKIsPC. The local copy means that the object tested
  // is the one called.
  if (const auto session = Manager().pcMgr) session->SendModuleCmdData(command, parameters);
}

std::string SDKServices::GetPCInitData() { return Manager().pcMgr ? Manager().pcMgr->GetInitData() : ""; }

std::string SDKServices::SDKGetQuestionnaireURL(const std::string& key, const std::string& json) {
  // This and the next three only pass their arguments to static functions of the manager, so they
  // need no instance and do not depend on the platform.
  return NexaSDKManager::GetQuestionnaireURL(key, json);
}

std::string SDKServices::GetTranslatMD5(const std::string& json, const std::string& key) {
  return NexaSDKManager::GetTranslatMD5(json, key);
}

std::string SDKServices::GetMD5URLNEEDKEY(const std::string& url, const std::string& key, const std::string& query) {
  return NexaSDKManager::GetMD5URLNEEDKEY(url, key, query);
}

std::string SDKServices::GetTicketJson(const std::string& ticket) { return NexaSDKManager::GetTicketJson(ticket); }

void SDKServices::CrashReporterSetScene(int scene_id) { CrashReporter::SetScene(scene_id); }
void SDKServices::AddSceneData(const std::string& key, const std::string& value) {
  CrashReporter::AddSceneData(key, value);
}
// Writes to the engine's error log and does not call CrashReporter itself.
void SDKServices::ReportError(const std::string& text) { EngineLog::Error(text); }

void SDKServices::SetCrashReporterUserInfo(const std::string& player_id, const std::string& nick_name) {
  // The crash reporter gets one combined id, nickname first: "Nova" with player id "42" becomes
  // "Nova_42". The download helper keeps the two apart, so both places have to be updated together
  // when the player changes.
  CrashReporter::SetUserId(nick_name + "_" + player_id);
  framework::DownloadHelper::PlayerId = player_id;
  framework::DownloadHelper::PlayerName = nick_name;
}

// By name, because the component belongs to the boot layer above.
void SDKServices::AddCrashReporterHelper(SceneObject& object) {
  // The class has to be registered under exactly this name before the call.
  object.AddComponent(
      Require(TypeRegistry::Instance().FindClass("CrashReporterHelper"), "the class CrashReporterHelper"));
}

bool SDKServices::CheckAndroidPermission(const std::string& permission, bool request) {
  if (Device::HasPermission(permission)) return true;
  // The request does not change this call's result: it still returns false, and the caller has to
  // ask again later to learn the answer.
  if (request) Device::RequestPermission(permission);
  return false;
}

bool SDKServices::CheckAndroidNotify() {
  if (Device::IsAndroid()) return Device::Profile().notificationsEnabled;
  // Each call off Android writes this error, so polling there fills the log.
  EngineLog::Error("通知权限获取失败>>>>>>>>>>>>>>>>>:This device has no notification service.");
  return true;
}

void SDKServices::Describe(TypeRegistry&, FacadeBuilder& facade) {
  // Lets scripts leave out the trailing JSON argument of the four calls that take it last.
  const Default none{Any()};
  facade.StaticMethod("SDKCallMethod", &SDKCallMethod, none)
      .StaticMethod("SDKInvoke", &SDKInvoke, none)
      .StaticMethod("SDKInvokeInAndroid", &SDKInvokeInAndroid, none)
      .StaticMethod("PCSDKSendCmdMsg", &PCSDKSendCmdMsg, none)
      .StaticMethod("SDKIsOpen", &SDKIsOpen)
      .StaticMethod("SDKIsPC", &SDKIsPC)
      .StaticMethod("SDKCheckPA", &SDKCheckPA)
      .StaticMethod("SDKGetConfigData", &SDKGetConfigData)
      .StaticMethod("SDKGetBoolData", &SDKGetBoolData)
      .StaticMethod("SDKMarketDataReport", &SDKMarketDataReport)
      .StaticMethod("SDKFunnelDataReport", &SDKFunnelDataReport)
      .StaticMethod("GetPCInitData", &GetPCInitData)
      .StaticMethod("SDKGetQuestionnaireURL", &SDKGetQuestionnaireURL)
      .StaticMethod("GetTranslatMD5", &GetTranslatMD5)
      .StaticMethod("GetMD5URLNEEDKEY", &GetMD5URLNEEDKEY)
      .StaticMethod("GetTicketJson", &GetTicketJson)
      .StaticMethod("CrashReporterSetScene", &CrashReporterSetScene)
      .StaticMethod("AddSceneData", &AddSceneData)
      .StaticMethod("SetCrashReporterUserInfo", &SetCrashReporterUserInfo)
      .StaticMethod("AddCrashReporterHelper", &AddCrashReporterHelper)
      .StaticMethod("ReportError", &ReportError)
      .StaticMethod("RreportError", &RreportError)
      .StaticMethod("CheckAndroidPermission", &CheckAndroidPermission)
      .StaticMethod("CheckAndroidNotify", &CheckAndroidNotify);
}

}  // namespace tarvex::services
