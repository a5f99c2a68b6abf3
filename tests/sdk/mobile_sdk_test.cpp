#include "sdk_fixture.h"

namespace tarvex::sdk {
namespace {

using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One init answer as raw JSON, with the number of starts and shut-downs it must lead to.
struct InitCase {
  const char* result;
  int starts, shutDowns;
};

class SdkInitTest : public SdkTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(SdkInitTest, TheInitResultDecidesWhetherTheGameStarts) {
  WriteTestFile(Resource("SDK/QvSDK.json"), fmt::format(R"({{"init":{}}})", GetParam().result));
  Manager().OpenSDK([this] { ++starts; });
  // Opening does not run the callback directly; the answer needs a frame.
  EXPECT_EQ(starts, 0);
  StepFrames(3);
  EXPECT_EQ(starts, GetParam().starts);
  EXPECT_EQ(shutDowns, GetParam().shutDowns);
  // The receive callback is registered only after a good init. Otherwise the calls end with the
  // step before it.
  EXPECT_EQ(QvSDK::Calls().back().entry, starts ? "setReceiveCallBack" : "setGameObject");
}

// Code 1 starts the game and code 0 shuts it down. An answer without msg is malformed and does
// neither, even though its code is 1.
INSTANTIATE_TEST_SUITE_P(Results, SdkInitTest,
                         ::testing::Values(InitCase{R"({"code":1,"msg":""})", 1, 0},
                                           InitCase{R"({"code":0,"msg":""})", 0, 1}, InitCase{R"({"code":1})", 0, 0}));

TEST_F(SdkTest, OpensOnceAndCanBeClosedAndOpenedAgain) {
  // The object must exist before Open, which moves it under the bridge object.
  const auto root = SceneObject::Create("[NexaSDK]");
  Open();
  EXPECT_EQ(root->GetTransform().Parent(), SDKMessageCenter::GetBridgeSceneObject());
  int later_starts = 0;
  Manager().OpenSDK([&] { ++later_starts; });
  // The repeated init answer must not run the first callback again: starts stays at 1 and the
  // later callback has run once.
  Receive("init", R"({"code":1,"msg":""})");
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(later_starts, 1);

  // After this, operations make no calls, reads give the empty text and incoming results raise no
  // event, until the SDK is opened again.
  Manager().SDKDestroy();
  Manager().CallSDKMethod("Login", {});
  Receive("logout", R"({"code":1,"msg":""})");
  EXPECT_EQ(Manager().GetSDKData("Config", "qv_game_id"), "");
  EXPECT_THAT(TakeCalls(), IsEmpty());

  Open();
  Receive("logout", R"({"code":1,"msg":""})");
  EXPECT_THAT(script.TakeEvents(), ElementsAre("SDK_LOGOUT"));
  // Counts over both openings: the game object is handed over once and not again on reopening.
  EXPECT_EQ(std::ranges::count(QvSDK::Calls(), "setGameObject", &QvSDK::Call::entry), 1);
}

TEST_F(SdkTest, ResultsBecomeScriptEvents) {
  // A row without a third member has a null event, which means that no event may be raised. Codes
  // are read strictly: for pay, 1.0 and the text "1" are refused, while the PA check wants text,
  // takes " +1 " and refuses the number 1. A code beyond 32 bits keeps its low part, so 4294967299
  // = 2^32 + 3 arrives as 3. Data is written out again without spaces, with its members in their
  // order.
  const struct {
    const char *method, *result, *event;
  } cases[] = {
      {"pay", R"({"code":-7,"msg":"no"})", "SDK_PAY|-7|no|false"},
      {"pay", R"({"code":4294967299,"msg":""})", "SDK_PAY|3||false"},
      {"pay", R"({"code":1.0,"msg":""})"},
      {"pay", R"({"code":"1","msg":""})"},
      {"pay", "{"},
      {"payOrderId", R"({"code":0,"data":12})", "SDK_PAY_ORDER|12"},
      {"otherFunction", R"({"code":1,"msg":"","data":{"otherFuncName":"payTest","parameters":"p"}})",
       "SDK_PAY|1|p|true"},
      {"otherFunction", R"({"code":1,"msg":"","data":{"otherFuncName":"share","parameters":"p"}})"},
      {"queryServers", R"({"code":1,"msg":"","data":[{"b":1, "a":2}]})", R"(SDK_SERVER_LIST|true|[{"b":1,"a":2}])"},
      {"queryLastRole", R"({"code":3,"msg":"busy"})", "SDK_LAST_ROLE|false|3|busy"},
      {"queryRoles", R"({"code":1,"msg":"","data":[]})", "SDK_ROLE_LIST|true|[]"},
      {"checkPAStatus", R"({"code":" +1 ","msg":""})", "SDK_PA"},
      {"checkPAStatus", R"({"code":1,"msg":""})"},
      {"receiveLocalNotification", R"({"code":0,"msg":"","data":1})", "SDK_PUSH|0|1|notify"},
      {"fetchLocalNotification", R"({"code":1,"msg":"","data":{}})", "SDK_PUSH|1|{}|find"},
      {"receiveRemoteNotification", R"({"code":1,"msg":"","data":{}})", "SDK_PUSH|1|{}|server"},
      {"addLocalNotification", R"({"code":1,"msg":"","data":{}})", "SDK_PUSH|1|{}|add"},
      {"logout", R"({"code":-4,"msg":""})"},
      {"login", R"({"code":1,"data":{"osdk_ticket":"not Base64!","userinfo":{"user_id":7}}})"},
      {"login", R"({"code":0,"data":{"osdk_ticket":"eyJvc2RrX3VzZXJfaWQiOiJ1NyJ9","userinfo":{"user_id":7}}})"},
      {"Login", "anything", "SDK_DEFAULT|m|Login|anything"},
      {"", R"({"code":1,"msg":""})"},
  };
  Open();
  const LogCapture log;
  for (const auto& [method, result, event] : cases) {
    Receive(method, result);
    EXPECT_EQ(Join(script.TakeEvents(), "\n"), event ? event : "") << method << ' ' << result;
  }
  // Here result is a nested object, where the message format wants JSON held as text, so the
  // message is ignored.
  SDKMessageCenter::Instance()->CallBack(R"({"modulename":"m","methodname":"pay","result":{"code":1,"msg":""}})");
  EXPECT_THAT(script.TakeEvents(), IsEmpty());
  // Malformed messages are an expected case and must not show up as errors in the log.
  EXPECT_THAT(log.Errors(), IsEmpty());
  EXPECT_EQ(shutDowns, 0);

  // A handler's failure, unlike a malformed message, is an error.
  Receive("addLocalNotification", R"({"code":1,"msg":""})");
  // The message is well formed, but the data that its handler needs is absent.
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(SdkTest, AFailedPACheckAndAConfirmedExitShutDown) {
  Open();
  const auto shuts_down = [this](std::string_view method, std::string_view code) {
    Receive(method, fmt::format(R"({{"code":{},"msg":""}})", code));
    // Reads the count and sets it back to 0, so that each call judges its own message alone.
    return std::exchange(shutDowns, 0) == 1;
  };
  // The inner quotes belong to the JSON: this check's code is text, while the exit codes below are
  // numbers.
  EXPECT_TRUE(shuts_down("checkPAStatus", R"("0")"));
  EXPECT_TRUE(shuts_down("exit", "1"));
  EXPECT_FALSE(shuts_down("exit", "0"));
  EXPECT_FALSE(shuts_down("exit", "105"));
  // The fixture shares this object with the app configuration, so the change takes effect at once.
  // Code 105 counts as a confirmed exit only with this area.
  config->publishArea = "global";
  EXPECT_TRUE(shuts_down("exit", "105"));
}

TEST_F(SdkTest, ALoginAndATestPaymentGoThroughTheStandInToTheScripts) {
  Open();
  const LogCapture log;
  script.Run(R"(local sdk = Native.NexaSDKManager.GetInstance()
                sdk:CallSDKMethod("Login")
                sdk:CallSDKMethod("PayTest", '{"price":"6"}'))");
  // Both requests have been made, but their answers wait for the next frame.
  EXPECT_THAT(script.TakeEvents(), IsEmpty());
  StepFrames();
  EXPECT_THAT(
      script.TakeEvents(),
      ElementsAre(fmt::format(R"(SDK_LOGIN|{0}|7|u7|{{"osdk_ticket":"{0}","userinfo":{{"user_id":7}}}})", kTicket),
                  R"(SDK_PAY|1|{"price":"6"}|true)"));
  // Neither the ticket nor the payment's parameters may be written to the log.
  EXPECT_EQ(log.Count(kTicket) + log.Count("price"), 0);
}

TEST_F(SdkTest, OperationsReachTheirModuleAndFunction) {
  // Enter and LevelUp split their JSON: the login part goes to platform first, then the server
  // part to xsdk. The order is fixed, as {"server":2,"login":1} still gives "platform.enterGame 1"
  // before "xsdk.enterGame 2". An empty list means that the operation makes no invoke call.
  const struct {
    const char *name, *json;
    std::vector<std::string> calls;
  } cases[] = {
      {"OpenLogin", "{}", {"platform.openLoginPage"}},
      {"OpenHome", "{}", {"platform.openHomePage"}},
      {"CheckPAStatus", "{}", {"platform.checkPAStatus"}},
      {"OpenForum", "{}", {}},
      {"OpenCenter", "{}", {"platform.openUserCenter"}},
      {"OpenService", "{}", {"platform.openCustomerService"}},
      {"CreateRole", R"({"server": {"id": 1}})", {R"(xsdk.createRole {"id":1})"}},
      {"Enter", R"({"server":2,"login":1})", {"platform.enterGame 1", "xsdk.enterGame 2"}},
      {"LevelUp", R"({"login":1,"server":2})", {"platform.levelUp 1", "xsdk.updateRole 2"}},
      {"LastRole", "{}", {"xsdk.queryLastRole {}"}},
      {"RolesList", "{}", {"xsdk.queryRoles {}"}},
      {"Pay", "{}", {"platform.pay {}"}},
      {"openH5View", "{}", {}},
  };
  Open();
  for (const auto& [name, json, calls] : cases) {
    Manager().CallSDKMethod(name, json);
    EXPECT_THAT(TakeCalls(), ElementsAreArray(calls)) << name;
  }
  EXPECT_THROW(Manager().CallSDKMethod("Enter", "[]"), FormatError);
}

TEST_F(SdkTest, ReadsAnswerAtOnceAndAFailingSdkGivesTheEmptyValue) {
  Open();
  EXPECT_EQ(Manager().GetSDKData("Config", "qv_game_id"), "100");
  // A Config read becomes getValue with the name wrapped as a key. For other modules the name is
  // the function itself, called without parameters.
  EXPECT_EQ(QvSDK::Calls().back(), (QvSDK::Call{"invokeString", "config", "getValue", R"({"key":"qv_game_id"})"}));
  EXPECT_EQ(Manager().GetSDKData("tools", "getLanguage"), "en-US");
  EXPECT_EQ(QvSDK::Calls().back().parameters, std::nullopt);
  EXPECT_EQ(Manager().GetSDKData("platform", "hasUserCenter"), "");
  // From here on the module's calls fail, and the caller gets the empty text instead of an
  // exception.
  QvSDK::forbidMoudle("tools");
  EXPECT_EQ(Manager().GetSDKData("tools", "getLanguage"), "");
}

TEST_F(SdkTest, ReportsKeepTheirMemberOrder) {
  Open();
  Manager().FunnelDataReport("Game_Start", 1);
  // An empty value leaves event_value out altogether, while "5" is sent as text.
  Manager().MarketDataReport("ad", "");
  Manager().MarketDataReport("ad", "5");
  // With no configuration set and a broken file in its place, the report is still sent, but its
  // extra part shrinks to the depth.
  runtime::S_AppConfig::SetInstance(nullptr);
  WriteTestFile(Resource("appConfig.json"), "{");
  Manager().FunnelDataReport("Late", 2);
  EXPECT_THAT(
      TakeCalls(),
      ElementsAre(
          R"(stats.reportDataFunnel {"event_id":"Game_Start","event_label":"game","desc":"","extra":{"depth":1,)"
          R"("game_version":"1.2.3.40","package_version":"1.2.3","account":"","server_id":"","role_id":"",)"
          R"("cdn_link":"","spare_one":""}})",
          R"(advert.track {"event_id":"ad"})", R"(advert.track {"event_id":"ad","event_value":"5"})",
          R"(stats.reportDataFunnel {"event_id":"Late","event_label":"game","desc":"","extra":{"depth":2}})"));
}

}  // namespace
}  // namespace tarvex::sdk
