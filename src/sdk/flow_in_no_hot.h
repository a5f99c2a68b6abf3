#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/ui/ui_component.h"
#include "sdk/nexa_sdk_manager.h"

namespace tarvex::sdk {

// A login screen that needs no downloaded content. It logs the player in through the SDK, then opens the SDK's web view
// on a signed questionnaire link.
class FlowInNoHot : public Component {
 public:
  static void Describe(TypeRegistry& types);

  // Builds the link, with the present time in it.
  void GetQuestionnaireURL();
  void creatLoginUI();
  // Logs in or, once logged in, opens the web view.
  void startLogin();
  void startGame() { startLogin(); }
  void closeServer();
  // The answer reaches the scripts as "SDK_SERVER_LIST".
  void getServerList();
  // The market events "ad_open", which is sent once, and "ad_login".
  void creatMarketPoint();
  void loginMarketPoint();

  void loginCallBack(bool is_login, const std::string& new_ticket);
  void checkPACallBack(bool is_pass);

  static std::string http_build_query(const HttpFields& pairs) { return QuerySigning::httpBuildQuery(pairs); }
  static std::string EncryptString(std::string_view text) { return QuerySigning::encryptString(text); }

 private:
  void OnCreate() override;
  void OnDestroy() override;
  static NexaSDKManager& sdk() { return *NexaSDKManager::GetInstance(); }

  std::string gameID, opid, opgameid, deviceID, url, ticket;
  std::string serverID = "1001";
  bool isRQ = false;
  Ref<ui::UIComponent> m_View;
  Ref<ui::Controller> serverCon;
  // A login has succeeded since the last logout.
  bool wasRun = false;
  bool paFlag = false;
  bool wasOpen = false;
};

}  // namespace tarvex::sdk
