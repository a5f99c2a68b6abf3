#include "framework/web_request/web_request_manager.h"
#include "support/support.h"
#include "throws.h"

namespace tarvex::framework {
namespace {

// Answers every address but "silent" with the address itself.
struct EchoHelper : IWebRequestAgentHelper {
  void Request(const std::string& uri, const std::optional<HttpFields>&) override { asked = uri; }
  void Request(const std::string& uri, ByteView) override { asked = uri; }
  void Reset() override { asked = "silent"; }
  void Update() override {
    if (asked != "silent") WebRequestAgentHelperComplete("", AsBytes(asked));
  }
  std::string asked;
};

TEST(WebRequestManager, TimesOutOnceInRealTimeAndReusesTheTaskClean) {
  const auto manager = FrameworkEntry::GetModule<WebRequestManager>();
  EXPECT_EQ(MessageOf([&] { manager->AddWebRequest("a", {}, {}, {}); }), "You must add web request agent first.");
  manager->AddWebRequestAgentHelper(std::make_shared<EchoHelper>());
  std::string results;
  manager->WebRequestCallBack.Add([&](const std::shared_ptr<WebRequestTask>& task) {
    results += "[" + task->ErrorMsg + "|" + std::string(AsText(task->Bytes)) + "]";
  });

  manager->AddWebRequestWithTimeOut("silent", {}, {}, {}, -1);
  manager->Update(100, 29);
  EXPECT_EQ(results, "");
  for (const char* uri : {"a", "silent"}) {
    manager->Update(0, 1);
    manager->AddWebRequestWithTimeOut(uri, {}, {}, {}, 2);
  }
  manager->Update(0, 2);
  manager->Update(0, 2);
  EXPECT_EQ(results, "[Timeout|][|a][Timeout|]");
}

}  // namespace
}  // namespace tarvex::framework
