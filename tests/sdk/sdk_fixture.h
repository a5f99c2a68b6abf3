/*
 * Gives the SDK tests a manager on a private copy of the sample's resources, a script host that
 * records events, and counters for starts and shut-downs. A test calls Open, triggers operations
 * or injects answers with Receive, and then reads the results with TakeCalls and
 * script.TakeEvents.
 */
#pragma once

#include <fmt/core.h>

#include "platform/core/application.h"
#include "platform/middleware/qv_sdk.h"
#include "resource_runtime/config/app_config.h"
#include "sdk/nexa_sdk_manager.h"
#include "sdk/register_types.h"
#include "sdk/sdk_message_center.h"
#include "support/hosted_script.h"
#include "support/support.h"

namespace tarvex::sdk {

inline constexpr std::string_view kTicket = "eyJvc2RrX3VzZXJfaWQiOiJ1NyJ9";

// The SDK with a copy of the sample's built-in resources.
class SdkTest : public ::testing::Test {
 protected:
  SdkTest() {
    std::filesystem::create_directories(Resource(""));
    std::filesystem::copy(testing::SourcePath("sample/package/Resources"), Resource(""),
                          std::filesystem::copy_options::recursive);
    // Members are initialised before this body runs, so config already exists here. It is shared,
    // not copied, and a test can change it later.
    runtime::S_AppConfig::SetInstance(config);
    // Counts shut-downs instead of ending the test process.
    NexaSDKManager::ShutDownHandler() = [this] { ++shutDowns; };
  }

  static std::filesystem::path Resource(std::string_view path) {
    return Application::Settings().packagePath / "Resources" / path;
  }
  static NexaSDKManager& Manager() { return *NexaSDKManager::GetInstance(); }
  void Open() {
    Manager().OpenSDK([this] { ++starts; });
    // The init answer is delivered with this frame.
    testing::StepFrames();
  }
  static void Receive(std::string_view method, std::string_view result) {
    // The result goes in as text, not as nested JSON.
    const Json message = Json::Object({{"modulename", "m"}, {"methodname", method}, {"result", result}});
    SDKMessageCenter::Instance()->CallBack(message.Dump());
  }
  // The stand-in's "invoke" calls since the last look, each as "module.function parameters".
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> texts;
    // m_Seen also moves past entries that are not "invoke", so no call is looked at twice.
    for (const std::vector<QvSDK::Call> calls = QvSDK::Calls(); m_Seen < calls.size(); ++m_Seen) {
      const QvSDK::Call& call = calls[m_Seen];
      if (call.entry != "invoke") continue;
      texts.push_back(
          fmt::format("{}.{}{}", call.module, call.function, call.parameters ? " " + *call.parameters : ""));
    }
    return texts;
  }

  testing::HostedScript script{&RegisterTypes};
  std::shared_ptr<runtime::AppConfig> config = std::make_shared<runtime::AppConfig>(
      runtime::AppConfig{.localAppVer = "1.2.3", .localResVer = "1.2.3.40", .publishArea = "internal"});
  int starts = 0;
  int shutDowns = 0;

 private:
  std::size_t m_Seen = 0;
};

}  // namespace tarvex::sdk
