#include "script_services/devtools/remote_controller.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "platform/core/application.h"
#include "platform/io/socket.h"
#include "resource_runtime/config/app_config.h"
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
    content.Add("Assets/Data/a.txt", "a");
    content.Start();
    runtime::S_AppConfig::Instance()->isRemoteScript = true;
  }

  // A controller on a free port of loopback, with the development web server.
  Ref<RemoteController> Make() {
    const auto controller = SceneObject::Create("Remote")->AddComponent<RemoteController>();
    controller->listenAddress = "127.0.0.1";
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
  static void Send(int port, const Bytes& bytes, std::size_t piece = 1 << 20,
                   IpAddress to = *IpAddress::Parse("127.0.0.1")) {
    TcpSocket socket(IpFamily::V4);
    std::atomic<int> step = 0;
    socket.Connect({to, port}, [&](std::error_code error) {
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
  server.Route("/pathList.txt", "not here", 404);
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
  server.Route("/pathList.txt", "", 404);
  const auto controller = Listening();
  const int port = controller->ListenPort();
  Send(port, Push({{"Assets/Lua/game/main.lua", "first"}}));
  ASSERT_TRUE(RunUntil([] { return Handed().size() == 1; }));

  Bytes pushes = Push({{"Assets/Lua/game/main.lua", "second"},  // the key is taken already
                       {"Scripts/tool.lua", "no folder"},       // cut from character 3
                       {"Lua", "too short"},                    // the cut fails
                       {"Assets/Lua/../../etc/x.lua", "escapes"},
                       {"/Assets/Lua/abs.lua", "absolute"},
                       {"Assets/LuaX/Lua/ok.lua", ""},
                       {"Assets/Lua/game/LuaUtil.lua", "util"}});
  // A count of 0 is read again as a count.
  Bytes zero;
  PutInt(zero, 0);
  zero.insert(zero.end(), pushes.begin(), pushes.end());
  Send(port, zero);
  ASSERT_TRUE(RunUntil([] { return Handed().size() == 4; }));
  // The key follows the first folder named "Lua", whatever the file's own name holds.
  EXPECT_THAT(Handed(), ElementsAre(Pair("game/LuaUtil", ToBytes("util")), Pair("game/main", ToBytes("first")),
                                    Pair("ipts/tool", ToBytes("no folder")), Pair("ok", Bytes{})));
  EXPECT_EQ(log.Count("RemoteFile refused the path"), 2);
}

TEST_F(RemoteControllerTest, LogRequestsBadLengthsAndOddCountsEndTheirConnection) {
  server.Route("/pathList.txt", "", 404);
  const auto controller = Listening();
  const int port = controller->ListenPort();
  // A log request ends the reading; the file after it is never read.
  Bytes pull;
  PutInt(pull, -1);
  const Bytes after = Push({{"Assets/Lua/pulled.lua", "x"}});
  pull.insert(pull.end(), after.begin() + 4, after.end());
  Send(port, pull);
  // A negative or oversized length ends the connection; what came whole before it is kept.
  for (const auto& [content_length, path_length] : {std::pair{-5, 4}, {1 << 30, 4}, {1, -1}, {1, 1 << 20}}) {
    Bytes damaged = Push({{"Assets/Lua/whole.lua", "w"}}, 2);
    PutInt(damaged, content_length);
    PutInt(damaged, path_length);
    damaged.resize(damaged.size() + 64, 'x');
    Send(port, damaged);
  }
  // A close in the middle of a file drops that file only.
  Bytes cut = Push({{"Assets/Lua/kept.lua", "k"}, {"Assets/Lua/cut.lua", "0123456789"}});
  cut.resize(cut.size() - 4);
  Send(port, cut);
  // Another negative count is one file.
  Send(port, Push({{"Assets/Lua/one.lua", "1"}, {"Assets/Lua/two.lua", "2"}}, -7));
  // The connections are read side by side, so any of them may end last.
  ASSERT_TRUE(
      RunUntil([&] { return Handed().size() == 3 && log.Count("bytes; the rest of its push is dropped.") == 4; }));
  StepFrames(5);
  EXPECT_THAT(Handed(),
              ElementsAre(Pair("kept", ToBytes("k")), Pair("one", ToBytes("1")), Pair("whole", ToBytes("w"))));
  EXPECT_EQ(log.Count("bytes; the rest of its push is dropped."), 4);
}

TEST_F(RemoteControllerTest, APushResetByThePeerKeepsTheFilesThatCameWhole) {
  server.Route("/pathList.txt", "", 404);
  const auto controller = Listening();
  // The tool goes away in the middle of the second file, resetting the connection rather than closing it.
  Bytes cut = Push({{"Assets/Lua/kept.lua", "k"}, {"Assets/Lua/cut.lua", "0123456789"}});
  cut.resize(cut.size() - 4);
  const int tool = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{.sin_family = AF_INET,
                      .sin_port = htons(static_cast<std::uint16_t>(controller->ListenPort())),
                      .sin_addr = {htonl(INADDR_LOOPBACK)}};
  ASSERT_EQ(connect(tool, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(send(tool, cut.data(), cut.size(), 0), static_cast<ssize_t>(cut.size()));
  ASSERT_TRUE(RunUntil([&] { return log.Count("RemoteFileSend connected!") == 1; }));
  StepFrames(5);
  const linger reset{.l_onoff = 1, .l_linger = 0};
  ASSERT_EQ(setsockopt(tool, SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
  close(tool);
  ASSERT_TRUE(RunUntil([] { return !Handed().empty(); }));
  StepFrames(5);
  EXPECT_THAT(Handed(), ElementsAre(Pair("kept", ToBytes("k"))));
}

TEST_F(RemoteControllerTest, OnlyLoopbackAndTheDevelopmentHostsMayPushAndOnlyEightAtOnce) {
  server.Route("/pathList.txt", "", 404);
  const std::vector<IpAddress> addresses = InterfaceAddresses();
  const auto it = std::ranges::find_if(
      addresses, [](const IpAddress& address) { return address.family == IpFamily::V4 && !address.IsLoopback(); });
  // Without an address but loopback, only the limit below is tried.
  for (const bool allowed : {false, true}) {
    if (it == addresses.end()) break;
    const IpAddress outside = *it;
    const auto controller = Make();
    controller->listenAddress = "0.0.0.0";
    // The development web server's host may push by default.
    controller->serverURL = allowed ? Format("http://{0}:1/", outside.ToString()) : "http://192.0.2.1/";
    ASSERT_TRUE(RunUntil([&] { return controller->Initialized(); }));
    LuaManager::GetInstance()->SetRemoteLuaFiles({});
    Send(controller->ListenPort(), Push({{"Assets/Lua/pushed.lua", "p"}}), 1 << 20, outside);
    const std::string refused = "RemoteFile refused a connection from " + outside.ToString();
    ASSERT_TRUE(RunUntil([&] { return allowed ? Handed().contains("pushed") : log.Count(refused) == 1; }));
    StepFrames(5);
    EXPECT_EQ(Handed().contains("pushed"), allowed);
    EXPECT_EQ(log.Count(refused), 1);
    controller->GetSceneObject().Destroy();
    StepFrames(1);
  }

  const auto controller = Listening();
  std::vector<std::unique_ptr<TcpSocket>> idle;
  for (int i = 0; i < 9; ++i) {
    idle.push_back(std::make_unique<TcpSocket>(IpFamily::V4));
    idle.back()->Connect({*IpAddress::Parse("127.0.0.1"), controller->ListenPort()}, [](std::error_code) {});
  }
  ASSERT_TRUE(RunUntil([&] { return log.Count("8 are open") == 1; }));
}

TEST_F(RemoteControllerTest, ListedFilesAreFetchedAndAFailedOneDoesNotHoldTheOthersBack) {
  // Without a final line end: two lines, one counted.
  server.Route("/pathList.txt", "game/main.lua\nui/login.lua");
  server.Route("/game_main.lua", "return 'main'");
  server.Route("/ui_login.lua", "return 'login'");
  // The second file is held back: nothing is handed over while it has not come.
  server.Inject({.match = "ui_login", .stallAfter = 0});
  const auto controller = Listening();
  ASSERT_TRUE(RunUntil([&] { return log.Count("文件下载成功 :     game/main.lua") == 1; }));
  StepFrames(5);
  EXPECT_FALSE(LuaManager::IsSetRemoteFiles());
  server.ClearFaults();
  // One hand-over, once both have come.
  ASSERT_TRUE(RunUntil([] { return LuaManager::IsSetRemoteFiles(); }));
  EXPECT_THAT(Handed(),
              ElementsAre(Pair("game/main", ToBytes("return 'main'")), Pair("ui/login", ToBytes("return 'login'"))));
  EXPECT_EQ(log.Count("文件列表下载成功    nums: 1    game/main.lua\nui/login.lua"), 1);
  LuaManager::GetInstance()->SetRemoteLuaFiles({});
  StepFrames(5);
  EXPECT_TRUE(Handed().empty());

  // An error page is no file, and a dropped connection is a failure; both are logged and left out, and a blank line
  // starts nothing. The hand-over still comes, once.
  server.Route("/pathList.txt", "m404.lua\n\ngone.lua\nbroken.lua\n../up.lua\n");
  server.Route("/m404.lua", "return 404");
  server.Route("/gone.lua", "<html>Not Found</html>", 404);
  server.Inject({.match = "broken", .dropAfter = 0});
  controller->DownRemoteFile();
  ASSERT_TRUE(RunUntil([] { return !Handed().empty(); }));
  StepFrames(5);
  EXPECT_THAT(Handed(), ElementsAre(Pair("game/main", ToBytes("return 'main'")), Pair("m404", ToBytes("return 404")),
                                    Pair("ui/login", ToBytes("return 'login'"))));
  EXPECT_EQ(log.Count("Down File Error:gone.lua    HTTP 404"), 1);
  EXPECT_EQ(log.Count("Down File Error:broken.lua"), 1);
  EXPECT_EQ(server.Count("up.lua"), 0);
}

TEST_F(RemoteControllerTest, AnErrorPageIsNoList) {
  server.Route("/pathList.txt", "game/main.lua\n", 500);
  const auto controller = Listening();
  ASSERT_TRUE(RunUntil([] { return LuaManager::IsSetRemoteFiles(); }));
  StepFrames(5);
  EXPECT_TRUE(Handed().empty());
  EXPECT_EQ(server.Count("game_main"), 0);
  EXPECT_EQ(log.Count("Download Error:HTTP 500"), 1);
}

TEST_F(RemoteControllerTest, AFailedListHandsOverWhatThereIs) {
  server.Inject({.match = "pathList", .dropAfter = 0});
  const auto controller = Listening();
  ASSERT_TRUE(RunUntil([] { return LuaManager::IsSetRemoteFiles(); }));
  EXPECT_EQ(log.Count("Download Error:"), 1);
}

TEST_F(RemoteControllerTest, ListensOnlyWhenTheConfigurationAllowsItOnceResourcesAreReadyAndOnAFreePort) {
  server.Route("/pathList.txt", "", 404);
  const auto first = Listening();
  const auto taken = Make();
  taken->listenPort = first->ListenPort();
  ASSERT_TRUE(RunUntil([&] { return taken->IsError(); }));
  EXPECT_EQ(log.Count("socket异常："), 1);
  // Both ask for the list; the shipped one below must not.
  ASSERT_TRUE(RunUntil([&] { return server.Count("pathList") == 2; }));

  // Whatever the kind of build, only the configuration's switch opens it.
  Application::Settings().isDevelopmentBuild = true;
  runtime::S_AppConfig::Instance()->isRemoteScript = false;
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
