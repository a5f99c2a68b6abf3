/*
 * Runs the SDK manager as on a desktop device, with a library loaded from a settings file, and
 * follows results and errors until they come out as script events. OpenWith has to set the device
 * kind and write the settings before it opens the SDK. Answers of a running library come later, so
 * tests wait for them with RunUntil, while a library that cannot be loaded is reported at once.
 */
#include "platform/core/threads.h"
#include "platform/device/device.h"
#include "sdk_fixture.h"

namespace tarvex::sdk {
namespace {

using namespace tarvex::testing;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class DesktopSdkTest : public SdkTest {
 protected:
  void OpenWith(std::string port, std::string library = BuildPath("bin/libpcsdkcore.so")) {
    Device::Profile().kind = DeviceKind::Desktop;
    WriteTestFile(Resource("SDK/Settings.json"),
                  Json::Object({{"desktopPort", port}, {"desktopLibrary", library}}).Dump());
    // A bool is added, so the count rises only if the callback runs on the main thread. Waiting
    // for starts == 1 thus checks the thread as well.
    Manager().OpenSDK([this] { starts += MainThread::IsCurrent(); });
  }
  std::vector<std::string> NextEvents() {
    std::vector<std::string> events;
    // The first condition keeps a filled list from being replaced by a later, empty take. If
    // nothing arrives in time, the expectation fails and an empty list is returned.
    EXPECT_TRUE(RunUntil([&] { return !events.empty() || !(events = script.TakeEvents()).empty(); }));
    return events;
  }
};

TEST_F(DesktopSdkTest, BindsAndAnswersOnTheMainThreadWithoutLoggingPayloads) {
  const LogCapture log;
  // Before the library is opened a call is turned down with false.
  EXPECT_FALSE(PCSDKCoreSource::GetInstance().invokeString("channel_module", "user_login", "{}"));
  OpenWith("17001");
  ASSERT_TRUE(RunUntil([this] { return starts == 1; }));
  // The msg member is itself JSON held as text, hence the two parses.
  EXPECT_EQ(Json::Parse(Json::Parse(Manager().pcMgr->GetInitData())["msg"].AsText())["locale"].AsText(), "en-US");
  EXPECT_THAT(QvSDK::Calls(), IsEmpty());

  Manager().pcMgr->SendModuleCmdData("user_login", R"({"password":"secret"})");
  EXPECT_THAT(NextEvents(), ElementsAre(R"(PC_SDK_CALLBACK|channel_module|user_login|{"result":1,"msg":""})"));
  EXPECT_EQ(log.Count("secret") + log.Count("\"result\""), 0);

  // Its answer is still on the way at shut-down.
  EXPECT_TRUE(PCSDKCoreSource::GetInstance().closeGameInfo("{}"));
}

TEST_F(DesktopSdkTest, AResultWithNoQueueToGoToIsDroppedWithoutEndingTheProcess) {
  OpenWith("17001");
  ASSERT_TRUE(RunUntil([this] { return starts == 1; }));
  const Ref<SceneObject> queue = SceneObject::Find("[PCSDK]");
  ASSERT_TRUE(queue);
  // With the queue object inactive the next result has no receiver. It must be logged and dropped,
  // and after reactivation a new command must still get its answer.
  queue->SetActive(false);

  const LogCapture log;
  Manager().pcMgr->SendModuleCmdData("user_login", "{}");
  EXPECT_TRUE(RunUntil([&] { return log.Count("A result of the desktop SDK was dropped") == 1; }));
  queue->SetActive(true);
  Manager().pcMgr->SendModuleCmdData("user_login", "{}");
  EXPECT_THAT(NextEvents(), ElementsAre(StartsWith("PC_SDK_CALLBACK|channel_module|user_login|")));
}

TEST_F(DesktopSdkTest, TheLibrarysErrorsReachTheScripts) {
  const LogCapture log;
  OpenWith("no port");
  EXPECT_THAT(NextEvents(), ElementsAre(StartsWith("PC_SDK_ERROR_CALLBACK|-1|")));
  Manager().pcMgr->OnException(-5, "odd");
  EXPECT_THAT(script.TakeEvents(), ElementsAre("PC_SDK_ERROR_CALLBACK|-5|odd"));
  // Two errors reached the scripts, but just one was logged as an error.
  EXPECT_THAT(log.Errors(), ElementsAre(StartsWith("PCSDKErrorCode.errorInitFailed msg: ")));

  Manager().pcMgr->OnCallBack("channel_module", "sdk_bind", R"({"result":0})");
  // A bind result of 0 shuts the game down, and a result without that member throws. The count
  // below stays at 1, so the malformed one causes no second shut-down.
  EXPECT_THROW(Manager().pcMgr->OnCallBack("channel_module", "sdk_bind", "{}"), FormatError);
  EXPECT_EQ(shutDowns, 1);
  EXPECT_EQ(starts, 0);
}

TEST_F(DesktopSdkTest, AMissingLibraryIsReportedAndNeverCalled) {
  OpenWith("17001", "missing.so");
  Manager().pcMgr->SendModuleCmdData("user_login", "{}");
  // The first event names the file that failed to load. The second answers the command, which is
  // reported as an error instead of being passed to a library that is not there.
  EXPECT_THAT(script.TakeEvents(), ElementsAre(AllOf(StartsWith("PC_SDK_ERROR_CALLBACK|-1|"), HasSubstr("missing.so")),
                                               "PC_SDK_ERROR_CALLBACK|-1|The desktop SDK has not been started."));
}

}  // namespace
}  // namespace tarvex::sdk
