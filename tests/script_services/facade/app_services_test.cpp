/*
 * Drives the facade's application services, mostly from Lua, and checks what they leave behind in
 * the platform. A test first puts its input in place, such as a version pair, a root size or an
 * SDK answer file, then makes the call and reads the result back on the C++ side. Where an effect
 * arrives later, frames have to run between the call and the check.
 */
#include "facade_fixture.h"
#include "platform/core/application.h"
#include "platform/core/json.h"
#include "platform/device/device.h"
#include "platform/middleware/crash_reporter.h"
#include "platform/middleware/qv_sdk.h"
#include "platform/ui/stage.h"
#include "presentation/ui/ui_manager.h"
#include "resource_runtime/config/app_config.h"
#include "script_services/facade/lua_helper.h"
#include "sdk/nexa_sdk_manager.h"

namespace tarvex::services {
namespace {

using namespace tarvex::testing;

TEST_F(FacadeTest, ComparesTheInstalledVersionWithTheReleasedOne) {
  // Asked before this test sets either version, both answers must be false.
  EXPECT_FALSE(LuaHelper::HasNewAppVer());
  EXPECT_FALSE(LuaHelper::IsTiShenApp());
  const struct {
    const char *installed, *released;
    bool differs, underReview;
  } cases[] = {{"1.2.3", "1.2.3", false, false},
               {"1.10.0", "1.2.9", true, true},
               {"1.2.3", "1.3.0", true, false},
               {"1.2.A", "1.2.a", false, false},
               {"", "1.0.0", false, false}};
  // Parts compare as numbers: 1.10.0 is ahead of 1.2.9 because 10 > 2, where a text comparison
  // would put it behind. Being ahead of the release counts as under review, being behind it just
  // as different. Case is ignored, and an empty installed version answers false to both.
  for (const auto& [installed, released, differs, under_review] : cases) {
    runtime::S_AppConfig::SetInstance(std::make_shared<runtime::AppConfig>(runtime::AppConfig{installed}));
    runtime::S_VersionInfo::InitVersionInfo(Json::Object({{"remoteAppVer", released}}).Dump());
    EXPECT_EQ(script.Eval<bool>("LuaHelper.HasNewAppVer()"), differs) << installed;
    EXPECT_EQ(script.Eval<bool>("LuaHelper.IsTiShenApp()"), under_review) << installed;
  }
  script.Run(
      R"(assert(LuaHelper.GetAppInfoByKey(101) == "VideoKitVersion3.10" and LuaHelper.GetAppInfoByKey(9) == "notSuport")
                assert(LuaHelper.isnil(nil) and not LuaHelper.isnil(false) and not LuaHelper.isnil({})))");
}

TEST_F(FacadeTest, ViewsAreSizedToTheRootAndTheSafeZone) {
  const auto view = New<ui::UIComponent>();
  // A root 2436.5 wide must give a view of 2400, and one 2000.7 wide must give 2000, not 2001, so
  // the fraction is dropped rather than rounded.
  for (const auto& [root, width] : {std::pair{2436.5f, 2400.0f}, {2000.7f, 2000.0f}}) {
    ui::UIRoot::Instance().SetSize({root, 1080});
    LuaHelper::SetViewSize(*view);
    EXPECT_EQ(view->Size(), Vector2(width, 1080));
  }
  // The view is centred in the root: (2200 - 1920) / 2 = 140.
  ui::UIRoot::Instance().SetSize({2200, 1080});
  presentation::UIManager::SetSafetyZoneWidth(1920);
  LuaHelper::SetAnchorsPointSize(*view);
  EXPECT_EQ(view->Width(), 1920);
  EXPECT_EQ(view->X(), 140);
  EXPECT_FALSE(view->Visible() || view->Touchable());
}

TEST_F(FacadeTest, CrashReportsNameThePlayerAndTheLastMilestonesScene) {
  CrashReporter::InitWithAppId("0123456789");
  CrashReporter::EnableExceptionHandler();
  script.Run(R"(
    LuaHelper.SetCrashReporterUserInfo("42", "Ann")
    LuaHelper.AddSceneData("map", "town")
    LuaHelper.SDKFunnelDataReport("GAME_RES_UPDATE_OVER", 2)
    LuaHelper.SDKFunnelDataReport("Game_Start", 1)
    LuaHelper.ReportError("broken")
    LuaHelper.ShutDown()
    LuaHelper.RreportError("too late"))");
  // The script's last call comes after ShutDown, so the report on disk must still hold the earlier
  // message. The user is stored as name, underscore, id.
  const Json report = Json::Parse(ReadTestFile(CrashReporter::ReportFile()));
  EXPECT_EQ(report["message"].AsText(), "broken");
  EXPECT_EQ(report["userId"].AsText(), "Ann_42");
  EXPECT_EQ(report["scene"].AsInt(), 262178);
  EXPECT_EQ(report["sceneData"]["map"].AsText(), "town");
}

TEST_F(FacadeTest, AFailedSdkStartEndsInTheFacadesShutDown) {
  WriteTestFile(Application::Settings().packagePath / "Resources/SDK/QvSDK.json", R"({"init":{"code":-2,"msg":""}})");
  sdk::NexaSDKManager::GetInstance()->OpenSDK({});
  // The start's failure is handled while frames run; checked straight after OpenSDK, the shutdown
  // might not have happened yet.
  StepFrames();
  EXPECT_FALSE(CrashReporter::Enabled());
  EXPECT_TRUE(Application::QuitStatus());
}

TEST_F(FacadeTest, DirectSdkCallsKeepTheirOrderAndTheirPayloadOutOfTheLog) {
  const LogCapture log;
  script.Run("for i = 1, 50 do LuaHelper.SDKInvokeInAndroid('m', 'f', 'secret' .. i) end");
  // Calls reach the SDK over later frames. The assertion stops the test on a shortfall, so the
  // loop below can't index past the end.
  ASSERT_TRUE(RunUntil([] { return QvSDK::Calls().size() == 50; }));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(QvSDK::Calls()[i].parameters, "secret" + std::to_string(i + 1));
  // Each call is logged twice, or three times with the open log, hence 50 * 2 = 100 or 50 * 3 =
  // 150. The lines may name the method but not its parameters.
  EXPECT_EQ(log.Count("m  f"), kIsOpenLog ? 150 : 100);
  EXPECT_EQ(log.Count("secret"), 0);
}

TEST_F(FacadeTest, APermissionIsAskedForOnlyOnRequest) {
  script.Run("assert(not LuaHelper.CheckAndroidPermission('camera', false))");
  // If the first call had asked in spite of its false, these frames would bring the grant and the
  // next assert would fail. The asking call itself still answers false; the grant shows after the
  // following frames.
  StepFrames();
  script.Run("assert(not LuaHelper.CheckAndroidPermission('camera', true))");
  StepFrames();
  script.Run("assert(LuaHelper.CheckAndroidPermission('camera', false))");
}

}  // namespace
}  // namespace tarvex::services
