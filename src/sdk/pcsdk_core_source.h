#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io/shared_library.h"

// The client's side of the desktop SDK, which is a native library beside the program.
namespace tarvex::sdk {

struct PCSDKChannelModule {
  static constexpr std::string_view moduleName = "channel_module";
  static constexpr std::string_view sdkBind = "sdk_bind";
  static constexpr std::string_view userLogin = "user_login";
  static constexpr std::string_view userRecharge = "user_recharge";
  static constexpr std::string_view getServerList = "get_serverlist";
  static constexpr std::string_view getRecServer = "get_recserver";
  static constexpr std::string_view getRoleList = "get_rolelist";
  static constexpr std::string_view roleSyncTime = "role_synctime";
  static constexpr std::string_view roleCreate = "role_create";
  static constexpr std::string_view roleUpdate = "role_update";
  static constexpr std::string_view roleDelete = "role_delete";
  static constexpr std::string_view roleCheckOfLate = "role_checkoflate";
  static constexpr std::string_view setUpdateRoleInterval = "set_updateroleinterval";
  static constexpr std::string_view openWebURL = "open_weburl";
  static constexpr std::string_view reportGetDevice = "report_getdevice";
  static constexpr std::string_view reportSendData = "report_senddata";
  static constexpr std::string_view actionRequest = "action_request";
  static constexpr std::string_view receiveSDKRequest = "receiveSDK_receive";
  static constexpr std::string_view UserAntiAddiction = "user_antiaddiction";
  static constexpr std::string_view quitPCSDKGame = "quit_pcsdkgame";
};

struct PCSDKErrorCode {
  static constexpr int callbackOK = 1;
  static constexpr int errorInitFailed = -1;
  static constexpr int errorPCSDKClosed = -2;
  static constexpr int errorInvalidCommand = -3;
  static constexpr int errorUnKnown = -100;
};

// Receives the library's results, on the main thread.
class PCSDKCallbackInterface {
 public:
  virtual ~PCSDKCallbackInterface() = default;

  virtual void OnCallBack(const std::string& module, const std::string& function, const std::string& result) = 0;
  virtual void OnException(int code, const std::string& message) = 0;
};

// The library's entry points. Each throws when the library or the entry point is missing.
class PCSDKNativeMethods {
 public:
  // The library calls these on any thread.
  using ResultCallback = void (*)(const char* module, const char* function, const char* result);
  using ExceptionCallback = void (*)(std::int32_t code, const char* message);

  // Used unless the SDK's settings name another file.
  static constexpr std::string_view pcsdk_DLLName = "./qarn_Data/Plugins/x86_64/pcsdkcore.dll";

  void* CreatePcsdkSource();
  void DestroyPcsdkSource();
  bool PCSDKSource_initPcsdkEnv(void* handle, const std::string& port, ResultCallback on_result,
                                ExceptionCallback on_exception);
  bool PCSDKSource_invokeString(void* handle, const std::string& module, const std::string& function,
                                const std::optional<std::string>& parameters);
  // Lets go of the library, once its source is destroyed: a later start opens the one its settings name.
  void Unload() { m_Library.reset(); }

 private:
  template <class Function>
  Function* Entry(const char* name);

  std::optional<SharedLibrary> m_Library;
};

// Owns the library's SDK instance, until shut-down. A failure to reach the library gives false, and goes to the
// receiver's OnException with the code -1. Main thread only.
class PCSDKCoreSource {
 public:
  static PCSDKCoreSource& GetInstance();

  // The library answers with the function "sdk_bind".
  bool initPcsdkEnv(const std::string& tcp_port, std::shared_ptr<PCSDKCallbackInterface> receiver);
  // Fails until the environment has been started.
  bool invokeString(const std::string& module, const std::string& function,
                    const std::optional<std::string>& parameters);
  bool closeGameInfo(const std::string& close_info);

 private:
  PCSDKCoreSource();
  void Finalize();
  bool Fail(const std::string& message) const;
  static void OnResult(const char* module, const char* function, const char* result);
  static void OnError(std::int32_t code, const char* message);

  PCSDKNativeMethods m_Native;
  void* pcsdk_instance = nullptr;
  std::shared_ptr<PCSDKCallbackInterface> pcsdk_callbackImp;
};

}  // namespace tarvex::sdk
