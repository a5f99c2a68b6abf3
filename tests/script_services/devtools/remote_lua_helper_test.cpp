#include "script_services/devtools/remote_lua_helper.h"

#include "platform/core/json.h"
#include "resource_runtime/config/app_config.h"
#include "script_services/register_types.h"
#include "serve/content_server.h"
#include "support/hosted_script.h"
#include "support/support.h"

namespace tarvex::services::devtools {
namespace {

using namespace tarvex::testing;
using host::LuaManager;
using ::testing::ElementsAre;
using ::testing::Pair;

class RemoteLuaHelperTest : public ::testing::Test {
 protected:
  RemoteLuaHelperTest() {
    runtime::AppConfig config;
    config.branchName = "dev/rc 2";
    config.isRemoteScript = true;
    runtime::S_AppConfig::SetInstance(std::make_shared<runtime::AppConfig>(config));
    runtime::S_VersionInfo::InitVersionInfo(Json::Object({{"webServerUrl", server.Url()}}).Dump());
  }

  // Answers the list request with these statuses first, then with `list`.
  void ServeList(std::string list, std::vector<int> failures = {}) {
    server.Route("/GetRemoteLuasByBranchName", [this, list, failures](const serve::Request& request) {
      EXPECT_EQ(request.query, "branchName=dev%2Frc%202");
      const int attempt = m_Attempts++;
      if (attempt < static_cast<int>(failures.size())) return serve::Reply{failures[attempt], "no"};
      return serve::Reply{200, list};
    });
  }

  HostedScript script{&RegisterTypes};
  serve::ContentServer server;
  LogCapture log;
  std::atomic<int> m_Attempts = 0;
};

TEST_F(RemoteLuaHelperTest, TheListIsHandedToTheHostAndFilesAreFetchedOnceWhenFirstAsked) {
  ServeList("game/main.lua,,ui/login.lua,game/main.lua,../x.lua", {500, 503});
  script.Run("Native.RemoteLuaHelper.Init()");
  ASSERT_TRUE(RunUntil([] { return LuaManager::IsSetRemoteFiles(); }));
  EXPECT_EQ(m_Attempts, 3);
  EXPECT_THAT(LuaManager::GetInstance()->RemoteLuaFiles(),
              ElementsAre(Pair("game/main.lua", Bytes{}), Pair("ui/login.lua", Bytes{})));
  EXPECT_EQ(log.Count("isNetworkError:HTTP/1.1 500"), 1);

  int failures = 1;
  server.Route("/DownloadRemoteLua", [&](const serve::Request& request) {
    EXPECT_EQ(request.query, "luaFileName=game%2Fmain.lua&branchName=dev%2Frc%202");
    if (failures-- > 0) return serve::Reply{404, "missing"};
    return serve::Reply{200, "return 'remote'"};
  });
  EXPECT_EQ(RemoteLuaHelper::GetLuaBytes("game/main"), std::nullopt);
  EXPECT_EQ(script.Eval<std::string>("Native.RemoteLuaHelper.GetLuaBytes('game/main')"), "return 'remote'");
  EXPECT_EQ(RemoteLuaHelper::GetLuaBytes("game/main.lua"), ToBytes("return 'remote'"));
  EXPECT_EQ(server.Count("DownloadRemoteLua"), 2);
  EXPECT_TRUE(script.Eval<bool>("Native.RemoteLuaHelper.GetLuaBytes('not/listed') == nil"));
  EXPECT_EQ(log.Count("remoteLuaFile++++++++++++    game/main.lua"), 1);
}

TEST_F(RemoteLuaHelperTest, FourFailedAttemptsGiveTheHostNothingAndInitRunsOnce) {
  ServeList("a.lua", {500, 500, 500, 500});
  RemoteLuaHelper::Init();
  ASSERT_TRUE(RunUntil([&] { return log.Count("isNetworkError:") == 4; }));
  StepFrames(5);
  EXPECT_EQ(m_Attempts, 4);
  RemoteLuaHelper::Init();
  script.Run("LuaHelper = Native.LuaHelper; LuaHelper.InitRemoteLuaHelper()");
  StepFrames(5);
  EXPECT_EQ(m_Attempts, 4);
  EXPECT_TRUE(RemoteLuaHelper::Inited());
  EXPECT_FALSE(LuaManager::IsSetRemoteFiles());
}

TEST_F(RemoteLuaHelperTest, ABuildThatDoesNotAllowRemoteScriptsFetchesNothing) {
  ServeList("a.lua");
  runtime::S_AppConfig::Instance()->isRemoteScript = false;
  script.Run("Native.LuaHelper.InitRemoteLuaHelper()");
  StepFrames(5);
  EXPECT_EQ(m_Attempts, 0);
  EXPECT_FALSE(RemoteLuaHelper::Inited());
  EXPECT_EQ(RemoteLuaHelper::GetLuaBytes("a"), std::nullopt);
  EXPECT_EQ(log.Count("RemoteLuaHelper is off"), 1);
}

}  // namespace
}  // namespace tarvex::services::devtools
