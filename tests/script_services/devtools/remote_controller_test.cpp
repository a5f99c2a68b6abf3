#include "script_services/devtools/remote_controller.h"

#include <atomic>

#include "platform/core/application.h"
#include "platform/io/socket.h"
#include "resource_runtime/fixture/resource_fixture.h"
#include "script_services/register_types.h"
#include "support/hosted_script.h"

namespace tarvex::services::devtools {
namespace {

using namespace tarvex::testing;
using host::LuaManager;
using ::testing::ElementsAre;
using ::testing::Pair;

void PutInt(Bytes& bytes, std::int32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// What the desktop tool sends for these files.
Bytes Push(const std::vector<std::pair<std::string, std::string>>& files, std::optional<int> count = {}) {
  Bytes bytes;
  PutInt(bytes, count.value_or(static_cast<int>(files.size())));
  for (const auto& [path, content] : files) {
    PutInt(bytes, static_cast<int>(content.size()));
    PutInt(bytes, static_cast<int>(path.size()));
    bytes.insert(bytes.end(), path.begin(), path.end());
    bytes.insert(bytes.end(), content.begin(), content.end());
  }
  return bytes;
}

class RemoteControllerTest : public ::testing::Test {
 protected:
  RemoteControllerTest() {
    Application::Settings().isDevelopmentBuild = true;
    content.Add("Assets/Data/a.txt", "a");
    content.Start();
  }

  // A controller on a free port of loopback, with the development web server.
  Ref<RemoteController> Make() {
    const auto controller = SceneObject::Create("Remote")->AddComponent<RemoteController>();
    controller->listenPort = 0;
    controller->serverURL = server.Url("/");
    return controller;
  }

  Ref<RemoteController> Listening() {
    auto controller = Make();
    EXPECT_TRUE(RunUntil([&] { return controller->Initialized(); }));
    return controller;
  }

  // Connects, sends in pieces of `piece` bytes, and closes.
  static void Send(int port, const Bytes& bytes, std::size_t piece = 1 << 20) {
    TcpSocket socket(IpFamily::V4);
    std::atomic<int> step = 0;
    socket.Connect({*IpAddress::Parse("127.0.0.1"), port}, [&](std::error_code error) {
      ASSERT_FALSE(error) << error.message();
      step = 1;
    });
    ASSERT_TRUE(RunUntil([&] { return step == 1; }));
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      const ByteView part = ByteView(bytes).subspan(at, std::min(piece, bytes.size() - at));
      socket.Send(part, [&](std::error_code error) {
        EXPECT_FALSE(error);
        ++step;
      });
      const int sent = static_cast<int>(at / piece) + 2;
      ASSERT_TRUE(RunUntil([&] { return step == sent; }));
    }
  }

  static const LuaManager::ScriptFiles& Handed() { return LuaManager::GetInstance()->RemoteLuaFiles(); }

  HostedScript script{&RegisterTypes};
  ResourceFixture content;
  serve::ContentServer server;
  LogCapture log;
};

TEST_F(RemoteControllerTest, APushOfTwoFilesIsHandedOverOnceBothAreMerged) {
  server.Route("/pathList.txt", "404 not here");
  const auto controller = Listening();
  ASSERT_TRUE(RunUntil([] { return LuaManager::IsSetRemoteFiles(); }));
  EXPECT_TRUE(Handed().empty());
  LuaManager::GetInstance()->SetRemoteLuaFiles({});

  std::string big(10000, 'x');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  // In pieces that split headers and the content across reads.
  Send(controller->ListenPort(), Push({{"Assets/Lua/game/main.lua", "return 1"}, {"Assets/Lua/ui/big.lua", big}}), 7);
  ASSERT_TRUE(RunUntil([] { return !Handed().empty(); }));
  EXPECT_THAT(Handed(), ElementsAre(Pair("game/main", ToBytes("return 1")), Pair("ui/big", ToBytes(big))));
}

TEST_F(RemoteControllerTest, PushedPathsGiveModuleKeysAndTheFirstContentOfAKeyStays) {
  server.Route("/pathList.txt", "404");
  const auto controller = Listening();
  const int port = controller->ListenPort();
  Send(port, Push({{"Assets/Lua/game/main.lua", "first"}}));
  ASSERT_TRUE(RunUntil([] { return Handed().size() == 1; }));

  Bytes pushes = Push({{"Assets/Lua/game/main.lua", "second"},  // the key is taken already
                       {"Scripts/tool.lua", "no folder"},       // cut from character 3
                       {"Lua", "too short"},                    // the cut fails
                       {"Assets/Lua/../../etc/x.lua", "escapes"},
                       {"/Assets/Lua/abs.lua", "absolute"},
                       {"Assets/LuaX/Lua/ok.lua", ""}});
  // A count of 0 is read again as a count.
  Bytes zero;
  PutInt(zero, 0);
  zero.insert(zero.end(), pushes.begin(), pushes.end());
  Send(port, zero);
  ASSERT_TRUE(RunUntil([] { return Handed().size() == 3; }));
  EXPECT_THAT(Handed(), ElementsAre(Pair("game/main", ToBytes("first")), Pair("ipts/tool", ToBytes("no folder")),
                                    Pair("ok", Bytes{})));
  EXPECT_EQ(log.Count("RemoteFile refused the path"), 2);
}

TEST_F(RemoteControllerTest, LogRequestsBadLengthsAndOddCountsEndTheirConnection) {
  server.Route("/pathList.txt", "404");
  const auto controller = Listening();
  const int port = controller->ListenPort();
  // A log request ends the reading; the file after it is never read.
  Bytes pull;
  PutInt(pull, -1);
  const Bytes after = Push({{"Assets/Lua/pulled.lua", "x"}});
  pull.insert(pull.end(), after.begin() + 4, after.end());
  Send(port, pull);
  // A negative length: nothing of that file, nor of the connection, is kept.
  Bytes damaged;
  PutInt(damaged, 1);
  PutInt(damaged, -5);
  PutInt(damaged, 4);
  Send(port, damaged);
  // Another negative count is one file.
  Send(port, Push({{"Assets/Lua/one.lua", "1"}, {"Assets/Lua/two.lua", "2"}}, -7));
  ASSERT_TRUE(RunUntil([] { return !Handed().empty(); }));
  StepFrames(5);
  EXPECT_THAT(Handed(), ElementsAre(Pair("one", ToBytes("1"))));
  EXPECT_EQ(log.Count("announced a negative length"), 1);
}

TEST_F(RemoteControllerTest, ListedFilesAreFetchedAndAFailedOneDoesNotHoldTheOthersBack) {
  // Without a final line end: two lines, one counted.
  server.Route("/pathList.txt", "game/main.lua\nui/login.lua");
  server.Route("/game_main.lua", "return 'main'");
  server.Route("/ui_login.lua", "return 'login'");
  const auto controller = Listening();
  ASSERT_TRUE(RunUntil([] { return Handed().size() == 2; }));
  EXPECT_THAT(Handed(),
              ElementsAre(Pair("game/main", ToBytes("return 'main'")), Pair("ui/login", ToBytes("return 'login'"))));
  EXPECT_EQ(log.Count("文件列表下载成功    nums: 1    game/main.lua\nui/login.lua"), 1);

  // An error status is a file; a dropped connection is a failure, logged and left out.
  server.Route("/pathList.txt", "gone.lua\nbroken.lua\n../up.lua\n");
  server.Inject({.match = "broken", .dropAfter = 0});
  controller->DownRemoteFile();
  ASSERT_TRUE(RunUntil([] { return Handed().size() == 3; }));
  StepFrames(5);
  EXPECT_TRUE(Handed().contains("gone"));
  EXPECT_FALSE(Handed().contains("broken"));
  EXPECT_EQ(log.Count("Down File Error:broken.lua"), 1);
  EXPECT_EQ(server.Count("up.lua"), 0);
}

TEST_F(RemoteControllerTest, AFailedListHandsOverWhatThereIs) {
  server.Inject({.match = "pathList", .dropAfter = 0});
  const auto controller = Listening();
  ASSERT_TRUE(RunUntil([] { return LuaManager::IsSetRemoteFiles(); }));
  EXPECT_EQ(log.Count("Download Error:"), 1);
}

TEST_F(RemoteControllerTest, ListensOnlyInDevelopmentBuildsOnceResourcesAreReadyAndOnAFreePort) {
  server.Route("/pathList.txt", "404");
  const auto first = Listening();
  const auto taken = Make();
  taken->listenPort = first->ListenPort();
  ASSERT_TRUE(RunUntil([&] { return taken->IsError(); }));
  EXPECT_EQ(log.Count("socket异常："), 1);
  // Both ask for the list; the shipped one below must not.
  ASSERT_TRUE(RunUntil([&] { return server.Count("pathList") == 2; }));

  Application::Settings().isDevelopmentBuild = false;
  const auto shipped = Make();
  StepFrames(2);
  EXPECT_TRUE(shipped->IsError());
  EXPECT_EQ(shipped->ListenPort(), 0);
  EXPECT_EQ(server.Count("pathList"), 2);

  // Destroying it closes the listener.
  const int port = first->ListenPort();
  first->GetSceneObject().Destroy();
  StepFrames(2);
  EXPECT_NO_THROW(TcpListener({*IpAddress::Parse("127.0.0.1"), port}, 1, [](std::unique_ptr<TcpSocket>) {}));
}

}  // namespace
}  // namespace tarvex::services::devtools
