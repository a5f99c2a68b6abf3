#pragma once

#include <optional>
#include <string>

#include "platform/scene/scene_object.h"
#include "script_services/facade/topic.h"

namespace tarvex::services {

// The platform SDK, the crash reporter, and the phone's permissions. See sdk::NexaSDKManager.
struct SDKServices {
  using JsonText = std::optional<std::string>;

  static void Describe(TypeRegistry& types, FacadeBuilder& facade);

  static bool SDKIsOpen();
  static bool SDKIsPC();

  // On the desktop these do nothing, or give the empty value.
  static bool SDKCheckPA();
  static void SDKCallMethod(const std::string& operation, const JsonText& json);
  static void SDKInvoke(const std::string& module, const std::string& function, const JsonText& json);
  // Later, on the phone's UI thread, and whether or not the SDK is open.
  static void SDKInvokeInAndroid(const std::string& module, const std::string& function, const JsonText& json);
  static std::string SDKGetConfigData(const std::string& name, const std::string& keys);
  static bool SDKGetBoolData(const std::string& module, const std::string& function);
  static void SDKMarketDataReport(const std::string& event_id, const std::string& value);
  // A milestone with the name of a sdk::CrashReporterTag also sets the crash reporter's scene, on the desktop too.
  static void SDKFunnelDataReport(const std::string& event_id, int depth);

  // Off the desktop these do nothing, or give the empty value.
  static void PCSDKSendCmdMsg(const std::string& command, const JsonText& parameters);
  static std::string GetPCInitData();

  static std::string SDKGetQuestionnaireURL(const std::string& key, const std::string& json);
  static std::string GetTranslatMD5(const std::string& json, const std::string& key);
  static std::string GetMD5URLNEEDKEY(const std::string& url, const std::string& key, const std::string& query);
  static std::string GetTicketJson(const std::string& ticket);

  static void CrashReporterSetScene(int scene_id);
  static void AddSceneData(const std::string& key, const std::string& value);
  static void SetCrashReporterUserInfo(const std::string& player_id, const std::string& nick_name);
  static void AddCrashReporterHelper(SceneObject& object);
  static void ReportError(const std::string& text);
  static void RreportError(const std::string& text) { ReportError(text); }

  // Whether the permission is granted now. With `request` a missing one is asked for, and the answer comes later.
  static bool CheckAndroidPermission(const std::string& permission, bool request);
  // True also when there is no phone to ask.
  static bool CheckAndroidNotify();
};

}  // namespace tarvex::services
