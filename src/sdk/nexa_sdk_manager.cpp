/*
 * Opens the platform SDK, listens to its results and passes them to the scripts as named events.
 * OpenSDK leads to SDKInit, which connects the delegates before it starts the platform, so that an
 * early result finds a listener. On the desktop a PCManager session is started in place of
 * SDKPlatform, and its answers come through OnCallBack and OnException. Both ways meet in InitOver
 * when the start is reported good, and in ShutDown when it is refused.
 */
#include "sdk/nexa_sdk_manager.h"

#include "platform/core/application.h"
#include "platform/core/verbose_log.h"
#include "platform/device/device.h"
#include "resource_runtime/config/app_config.h"
#include "script_host/util.h"
#include "sdk/masked.h"
#include "sdk/sdk_platform.h"
#include "sdk/sdk_settings.h"
#include "sdk/vocabulary.h"

namespace tarvex::sdk {
namespace {

using host::Util;

// Confirms an exit, but only overseas.
constexpr int kOverseaExitCode = 105;

bool Succeeded(const CommonRet& ret) { return ret.Code() == SDKConstants::SUCCESS; }

// On success the script gets true and the dumped "data" member; on failure false, the code and the
// message. A handler must therefore look at its first argument before it reads the rest.
void RaiseList(std::string_view list, std::string_view event, const CommonRet& ret) {
  Verbose("sdk {} callback: {}", list, ret.Code());
  if (Succeeded(ret)) {
    Util::CallLuaEvent(event, true, ret.ResultData()["data"].Dump());
  } else {
    Util::CallLuaEvent(event, false, ret.Code(), ret.Msg());
  }
}

const char* ErrorName(int code) {
  switch (code) {
    case PCSDKErrorCode::errorInitFailed: return "errorInitFailed";
    case PCSDKErrorCode::errorPCSDKClosed: return "errorPCSDKClosed";
    case PCSDKErrorCode::errorInvalidCommand: return "errorInvalidCommand";
    case PCSDKErrorCode::errorUnKnown: return "errorUnKnown";
    default: return nullptr;
  }
}

}  // namespace

NexaSDKManager::NexaSDKManager() : isPC(Device::IsDesktop()) {}

Action& NexaSDKManager::ShutDownHandler() {
  static Action handler;
  return handler;
}

void NexaSDKManager::ShutDown() { ShutDownHandler() ? ShutDownHandler()() : Application::Quit(); }

// The callback is stored before the open check: a call while the SDK is open only swaps the
// callback, which then waits for the next report of a start.
void NexaSDKManager::OpenSDK(Action callback) {
  sdkInitedCallback = std::move(callback);
  if (isOpenNexaSDK) return;
  Verbose("NexaSDK+++++++++++++++++++++++++++++  Start  False");
  isOpenNexaSDK = true;
  configDic = Json::Object();
  SDKInit();
}

void NexaSDKManager::SDKInit() {
  SetSubscribed(true);
  if (wasInit) return;
  Verbose("NexaSDK+++++++++++++++++++++++++++++  Init");
  StartPlatform();
  // Set last, so that a start that throws is tried again by the next SDKInit. It stays true
  // through SDKDestroy, so opening again only reconnects the delegates.
  wasInit = true;
}

void NexaSDKManager::StartPlatform() {
  if (isPC) {
    // InitPCSDKData calls shared_from_this, which throws unless a shared_ptr already owns the
    // session.
    pcMgr = std::make_shared<PCManager>();
    pcMgr->InitPCSDKData(SDKSettings::Load().desktopPort);
    return;
  }
  SDKPlatform::Instance().Init();
  if (const Ref<SceneObject> root = SceneObject::Find("[NexaSDK]")) SDKPlatform::Instance().SetRoot(root);
}

// Removing before adding keeps each delegate connected once, however often this runs with true; a
// second connection would handle the same result twice. The manager must already be owned by a
// shared_ptr, so this cannot run in the constructor.
void NexaSDKManager::SetSubscribed(bool subscribed) {
  const auto connect = [self = shared_from_this(), subscribed](auto& event, auto handler) {
    event.Remove(Bind(self, handler));
    if (subscribed) event.Add(Bind(self, handler));
  };
  SDKEvent& hub = SDKEvent::Instance();
  connect(hub.checkPAEvent, &NexaSDKManager::checkPADelegate);
  connect(hub.InitEvent, &NexaSDKManager::initDelegate);
  connect(hub.LoginEvent, &NexaSDKManager::loginDelegate);
  connect(hub.LogoutEvent, &NexaSDKManager::logoutDelegate);
  connect(hub.PayEvent, &NexaSDKManager::payDelegate);
  connect(hub.PayOrderIdEvent, &NexaSDKManager::payOrderDelegate);
  connect(hub.ExitEvent, &NexaSDKManager::exitDelegate);
  connect(hub.ServerListEvent, &NexaSDKManager::serverListDelegate);
  connect(hub.LastRoleEvent, &NexaSDKManager::lastRoleDelegate);
  connect(hub.RolesListEvent, &NexaSDKManager::rolesListDelegate);
  connect(hub.PushEvent, &NexaSDKManager::pushDelegate);
  connect(hub.DefaultEvent, &NexaSDKManager::defaultDelegate);
}

void NexaSDKManager::InitOver() {
  if (sdkInitedCallback) sdkInitedCallback();
}

void NexaSDKManager::SDKDestroy() {
  if (!isOpenNexaSDK) return;
  SetSubscribed(false);
  isOpenNexaSDK = false;
}

void NexaSDKManager::OnDestroy() {
  Verbose("NexaSDK+++++++++++++++++++++++++++++  OnDestroy");
  SDKDestroy();
}

void NexaSDKManager::initDelegate(const CommonRet& ret) {
  Verbose("sdk init callback: {}", ret.Code());
  Succeeded(ret) ? InitOver() : ShutDown();
}

void NexaSDKManager::checkPADelegate(const CommonRet& ret) {
  Verbose("sdk checkPAStatus callback: {}", ret.Code());
  // Set before the callback and the event, so that both can already read the new value from
  // GetPAFlag.
  paFlag = Succeeded(ret);
  if (!paFlag) return ShutDown();
  if (checkPAAction) checkPAAction(true);
  Util::CallLuaEvent("SDK_PA");
}

void NexaSDKManager::exitDelegate(const CommonRet& ret) {
  Verbose("sdk exit callback: {}", ret.Code());
  // Code 105 with IsOversea true goes on to ShutDown. The same code elsewhere, or another failure
  // code, returns here and the application runs on.
  if (!Succeeded(ret) && !(ret.Code() == kOverseaExitCode && runtime::S_AppConfig::IsOversea())) return;
  Verbose("退出成功");
  ShutDown();
}

void NexaSDKManager::loginDelegate(const LoginRet& ret) {
  Verbose("sdk login callback: {}", ret.Code());
  // A failed login stops here: neither loginAction nor the script event is raised for it.
  if (!Succeeded(ret)) return;
  Verbose("登录成功 ticket:{}   osdk_userID:{}", Masked(ret.Ticket()), ret.OSDK_UserId());
  if (loginAction) loginAction(true, ret.Ticket());
  Util::CallLuaEvent("SDK_LOGIN", ret.Ticket(), ret.UserId(), ret.OSDK_UserId(), ret.JsonData());
}

void NexaSDKManager::logoutDelegate(const CommonRet& ret) {
  Verbose("sdk logout callback: {}", ret.Code());
  if (!Succeeded(ret)) return;
  Verbose("登出成功");
  Util::CallLuaEvent("SDK_LOGOUT");
  if (loginAction) loginAction(false, "");
}

// Raised for every code, unlike login and logout, so the script must judge success from the first
// argument.
void NexaSDKManager::payDelegate(const CommonRet& ret, bool is_test) {
  Util::CallLuaEvent("SDK_PAY", ret.Code(), ret.Msg(), is_test);
}

void NexaSDKManager::payOrderDelegate(const PayOrderIdRet& ret) { Util::CallLuaEvent("SDK_PAY_ORDER", ret.OrderId()); }

void NexaSDKManager::pushDelegate(const CommonRet& ret, const std::string& type) {
  Util::CallLuaEvent("SDK_PUSH", ret.Code(), ret.ResultData()["data"].Dump(), type);
}

void NexaSDKManager::serverListDelegate(const CommonRet& ret) { RaiseList("serverList", "SDK_SERVER_LIST", ret); }
void NexaSDKManager::lastRoleDelegate(const CommonRet& ret) { RaiseList("lastRole", "SDK_LAST_ROLE", ret); }
void NexaSDKManager::rolesListDelegate(const CommonRet& ret) { RaiseList("rolesList", "SDK_ROLE_LIST", ret); }

void NexaSDKManager::defaultDelegate(const std::string& result, const std::string& module, const std::string& method) {
  Util::CallLuaEvent("SDK_DEFAULT", module, method, result);
}

bool NexaSDKManager::PCManager::InitPCSDKData(const std::string& port) {
  return PCSDKCoreSource::GetInstance().initPcsdkEnv(port, shared_from_this());
}

void NexaSDKManager::PCManager::SendModuleCmdData(const std::string& command, const Parameters& parameters) {
  PCSDKCoreSource::GetInstance().invokeString(std::string(PCSDKChannelModule::moduleName), command, parameters);
}

void NexaSDKManager::PCManager::OnCallBack(const std::string& module, const std::string& function,
                                           const std::string& result) {
  // The result carries login and payment data, and stays out of the log.
  EngineLog::Info(fmt::format("PCSDK+++++++++++++++++++++++++++++  OnCallBack {}  {}", module, function));
  // Only the answer to the bind decides the start; everything else goes to the scripts unread.
  if (function != PCSDKChannelModule::sdkBind) return Util::CallLuaEvent("PC_SDK_CALLBACK", module, function, result);
  // A result of 1 goes on to InitOver; with 0, say, ShutDown runs and the text is not kept.
  if (Json::Parse(result)["result"].AsInt() != PCSDKErrorCode::callbackOK) return ShutDown();
  // Kept before InitOver, so that the start callback can read it with GetInitData.
  initCallBackData = result;
  GetInstance()->InitOver();
}

// A code that ErrorName does not know, such as 7, writes no error line, but the script event is
// raised for it all the same.
void NexaSDKManager::PCManager::OnException(int code, const std::string& message) {
  if (const char* name = ErrorName(code)) EngineLog::Error(fmt::format("PCSDKErrorCode.{} msg: {}", name, message));
  Util::CallLuaEvent("PC_SDK_ERROR_CALLBACK", code, message);
}

}  // namespace tarvex::sdk
