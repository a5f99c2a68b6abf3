#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "script_host/singleton.h"
#include "sdk/nexa_sdk.h"
#include "sdk/pcsdk_core_source.h"
#include "sdk/query_signing.h"
#include "sdk/sdk_results.h"

namespace tarvex::sdk {

// The single owner of the platform SDK: it opens it, carries requests to it, and turns its results into script events.
// While it is closed, requests do nothing and reads give the empty value. Main thread only.
class NexaSDKManager : public host::Singleton<NexaSDKManager>,
                       public QuerySigning,
                       public std::enable_shared_from_this<NexaSDKManager> {
 public:
  // The session with the desktop SDK.
  class PCManager final : public PCSDKCallbackInterface, public std::enable_shared_from_this<PCManager> {
   public:
    bool InitPCSDKData(const std::string& port);
    void SendModuleCmdData(const std::string& command, const Parameters& parameters);
    // The result text of the last successful bind.
    const std::string& GetInitData() const { return initCallBackData; }

    void OnCallBack(const std::string& module, const std::string& function, const std::string& result) override;
    void OnException(int code, const std::string& message) override;

   private:
    std::string initCallBackData;
  };

  NexaSDKManager();

  // How a failed start, a failed PA check and a confirmed exit end the application. The script facade fills it in;
  // without it they quit at once.
  static Action& ShutDownHandler();

  // Opens the SDK unless it is open. `callback` replaces any earlier one, and runs whenever the SDK reports that it has
  // started, which is never inside this call.
  void OpenSDK(Action callback);
  void SDKInit();
  // Runs the start callback.
  void InitOver();
  // Stops listening and closes the SDK. It can be opened again.
  void SDKDestroy();
  void OnDestroy();

  bool SDKIsOpen() const { return isOpenNexaSDK; }
  bool SDKIsPC() const { return isPC; }
  bool GetPAFlag() const { return paFlag; }
  void SetLoginCallBack(Callback<void(bool, const std::string&)> action) { loginAction = std::move(action); }
  void SetPACallBack(Callback<void(bool)> action) { checkPAAction = std::move(action); }

  // By operation name, as in "Login" or "Pay" (docs/sdk.md). An unknown name does nothing.
  void CallSDKMethod(std::string_view name, const Parameters& json);
  // `name` is "Config" or "QVConfig" with a key, or "tools", "platform" or "stats" with a function.
  std::string GetSDKData(std::string_view name, std::string_view keys);
  bool GetSDKDataBool(std::string_view module, std::string_view function);
  void SendSDKInvoke(std::string_view module, std::string_view function, const Parameters& json);
  void FunnelDataReport(std::string_view event_id, int depth);
  void MarketDataReport(std::string_view event_id, std::string_view value);
  // Throws FormatError for bad Base64.
  static std::string GetTicketJson(std::string_view ticket) { return DecodeTicket(ticket); }

  void SDKLogin();
  void SDKLogout();
  void SDKOpenLoginPage();
  void SDKOpenHomePage();
  void SDKCheckPAStatus();
  void SDKExit();
  void SDKOpenForum();
  void SDKOpenUserCenter();
  void SDKOpenService();
  // These three send the object's members "login" and "server", where present. Other JSON throws FormatError.
  void SDKCreateRole(const Parameters& json);
  void SDKEnterGame(const Parameters& json);
  void SDKLevelUp(const Parameters& json);
  void SDKGetServerList(const Parameters& json);
  void SDKGetLastRole(const Parameters& json);
  void SDKGetRolesList(const Parameters& json);
  void SDKSetAdvert(const Parameters& json);
  void SDKOpenH5(const Parameters& json);
  void SDKPay(const Parameters& json, bool is_test);
  void SDKReport(const Parameters& json);

  std::string SDKGetConfigData(std::string_view key);
  std::string SDKQVConfigData(std::string_view key);
  std::string SDKToolData(std::string_view function);
  std::string SDKPlatformData(std::string_view function);
  std::string SDKStatsData(std::string_view function);

  // Made by the first opening, on the desktop only.
  std::shared_ptr<PCManager> pcMgr;
  // For a native login screen: (is logged in, ticket), and (has passed).
  Callback<void(bool, const std::string&)> loginAction;
  Callback<void(bool)> checkPAAction;

 private:
  static void ShutDown();
  void SetSubscribed(bool subscribed);
  void StartPlatform();
  std::string KeyRequest(std::string_view key);

  void initDelegate(const CommonRet& ret);
  void checkPADelegate(const CommonRet& ret);
  void exitDelegate(const CommonRet& ret);
  void loginDelegate(const LoginRet& ret);
  void logoutDelegate(const CommonRet& ret);
  void payDelegate(const CommonRet& ret, bool is_test);
  void payOrderDelegate(const PayOrderIdRet& ret);
  void pushDelegate(const CommonRet& ret, const std::string& type);
  void serverListDelegate(const CommonRet& ret);
  void lastRoleDelegate(const CommonRet& ret);
  void rolesListDelegate(const CommonRet& ret);
  void defaultDelegate(const std::string& result, const std::string& module, const std::string& method);

  bool paFlag = false;
  bool isOpenNexaSDK = false;
  bool wasInit = false;
  bool isPC;
  Json configDic;
  Action sdkInitedCallback;
};

}  // namespace tarvex::sdk
