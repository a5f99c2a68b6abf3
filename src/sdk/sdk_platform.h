#pragma once

#include <memory>
#include <string>

#include "platform/scene/scene_object.h"
#include "sdk/nexa_sdk.h"

namespace tarvex::sdk {

// Knows the SDK's module and function for each operation. Before Init, operations do nothing. Main thread only.
class SDKPlatform {
 public:
  static SDKPlatform& Instance();

  // Makes the binding and the callback bridge, and introduces them. The SDK then reports "init" unasked.
  void Init();
  void SetReceiveCallBack() { nexaSDKPlatform->SetReceiveCallBack(); }
  // Puts the object under the bridge, so that it survives scene loads.
  void SetRoot(const Ref<SceneObject>& object);
  const Ref<SceneObject>& Root() const { return root; }

  std::string NexaSDKGetConfigData(const Parameters& json);
  std::string NexaSDKGetQVConfigData(const Parameters& json);
  std::string NexaSDKGetToolData(std::string_view function);
  std::string NexaSDKGetPlatformData(std::string_view function);
  std::string NexaSDKGetStatsData(std::string_view function);
  bool NexaSDKGetBoolData(std::string_view module, std::string_view function);
  void NexaSDKInvoke(std::string_view module, std::string_view function, const Parameters& json = {});

  void NexaSDKOpenLoginPage();
  void NexaSDKLogin();
  void NexaSDKCheckPAStatus();
  void NexaSDKOpenHomePage();
  void NexaSDKLogout();
  void NexaSDKExit();
  // These three ask first whether the SDK has such a page.
  void NexaSDKOpenForum();
  void NexaSDKOpenUserCenter();
  void NexaSDKOpenService();

  void NexaSDKCreateRole(const Parameters& json);
  void NexaSDKEnter(const Parameters& json);
  void NexaSDKLevelUp(const Parameters& json);
  void NexaSDKCreateRole_Server(const Parameters& json);
  void NexaSDKEnter_Server(const Parameters& json);
  void NexaSDKLevelUp_Server(const Parameters& json);
  void NexaSDKGetServerList(const Parameters& json);
  void NexaSDKGetLastRole(const Parameters& json);
  void NexaSDKGetRolesList(const Parameters& json);
  void NexaSDKReport(const Parameters& json);
  void NexaSDKSetAdvert(const Parameters& json);
  void NexaSDKOpenH5(const Parameters& json);
  void NexaSDKPay(const Parameters& json, bool is_test);

 private:
  void OpenIfPresent(std::string_view question, std::string_view function);

  std::unique_ptr<INexaSDK> nexaSDKPlatform = std::make_unique<PlatformAndroid>();
  Ref<SceneObject> root;
};

}  // namespace tarvex::sdk
