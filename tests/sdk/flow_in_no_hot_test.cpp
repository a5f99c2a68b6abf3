#include "sdk/flow_in_no_hot.h"

#include "platform/core/clock.h"
#include "platform/graphics/screen.h"
#include "platform/ui/stage.h"
#include "sdk_fixture.h"

namespace tarvex::sdk {
namespace {

using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// For the sample's settings at the second 1700000000; worked out with another program.
constexpr std::string_view kLink =
    "https://questionnaire.example/route?data="
    "YXBwX2lkPTY3JnFuX2lkPTk1NCZyb2xlX2lkPXNhbXBsZS1kZXZpY2Umcm9sZV9uYW1lPVhYJnNlcnZlcl9pZD0xMDAxJnNlcnZl"
    "cl9uYW1lPVRlc3RTZXJ2ZXImdGltZWxpbmU9MTcwMDAwMDAwMCZzaWduPWM5Njg0MjU3NDVjNDNjZWNiNTE5YTdlMWQxY2Y5M2Y5";

class LoginScreenTest : public SdkTest {
 protected:
  // The resolution is set first because the view's position depends on it. The view is read as the
  // root's last child, so this must follow directly on the creation of the component that adds it.
  void Show(int screen_width) {
    Screen::SetResolution(screen_width, 1080);
    Open();
    Clock::SetUtcNow(DateTime::FromUnixSeconds(1'700'000'000));
    screen = SceneObject::Create("Login")->AddComponent<FlowInNoHot>();
    view = ui::UIRoot::Instance().Children().back().As<ui::UIComponent>();
    StepFrames();
  }
  void Click(std::string_view child) {
    const Ref<ui::UIObject> target = view->RequireChild(child);
    // Aims at the middle of the child and then flips y, since the stage counts input from the
    // bottom. Press and release each get frames of their own, so that the stage sees both halves
    // of the click.
    const Vector2 point = target->LocalToGlobal(target->Size() / 2.0f);
    for (const bool pressed : {true, false}) {
      ui::Stage::Instance().InjectInput({point.x, static_cast<float>(Screen::Height()) - point.y}, pressed);
      StepFrames(2);
    }
  }

  Ref<FlowInNoHot> screen;
  Ref<ui::UIComponent> view;
};

TEST_F(LoginScreenTest, AClickLogsInAndOpensTheSignedQuestionnaire) {
  Show(2400);
  // 210 is (2400 - 1980) / 2; the next test's screen of 1979 leaves the view at 0.
  EXPECT_EQ(view->X(), 210);
  const std::string web_view =
      fmt::format(R"(h5sdk.openH5View {{"h5url":"{}","ticket":"{}","gameId":"100","opid":"1"}})", kLink, kTicket);
  Click("btnStartGame");
  EXPECT_THAT(TakeCalls(), ElementsAre("platform.login", web_view));
  // The login still holds, so the second click opens the page without another login call.
  Click("btnStartGame");
  EXPECT_THAT(TakeCalls(), ElementsAre(web_view));

  const Ref<ui::Controller> pages = view->GetController("ctrlShowServerUI");
  pages->SetSelectedIndex(1);
  Click("ComServerListPanel/btnClose");
  EXPECT_EQ(pages->SelectedIndex(), 0);
}

TEST_F(LoginScreenTest, MarketEventsFollowThePACheckAndEachNewLogin) {
  Show(1979);
  EXPECT_EQ(view->X(), 0);
  // A repeated good answer must not report the opening twice.
  for (int i = 0; i < 2; ++i) Receive("checkPAStatus", R"({"code":"1","msg":""})");
  EXPECT_THAT(TakeCalls(), ElementsAre(R"(advert.track {"event_id":"ad_open"})"));

  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 2; ++i) Manager().SDKLogin();
    Manager().SDKLogout();
    // Throws away the requests themselves. The answers arrive with the next frame, and two logins
    // in a round must lead to one report and one page; the second round must report again.
    TakeCalls();
    StepFrames();
    EXPECT_THAT(TakeCalls(),
                ElementsAre(R"(advert.track {"event_id":"ad_login","osdk_user_id":"u7","serverId":"1001","level":"1",)"
                            R"("roleId":"99999","roleType":-1,"roleCareer":-1,"roleName":""})",
                            StartsWith("h5sdk.openH5View")));
  }
  screen->getServerList();
  EXPECT_THAT(TakeCalls(), ElementsAre(R"(xsdk.queryServers {"opid":"1","opgameid":"2","qv_game_id":"100",)"
                                       R"("backColums":"[\"socket_domain\",\"socket_port\"]"})"));
}

TEST_F(LoginScreenTest, TakesOnlyItsOwnCallbacksAlong) {
  Show(1920);
  // Replaces the check callback after the screen was set up. Destroying the screen may clear its
  // own login callback, but must leave this foreign one in place.
  Manager().SetPACallBack([](bool) {});
  screen->DestroyImmediate();
  EXPECT_FALSE(Manager().loginAction);
  EXPECT_TRUE(Manager().checkPAAction);
  EXPECT_THAT(ui::UIRoot::Instance().Children(), IsEmpty());
}

}  // namespace
}  // namespace tarvex::sdk
