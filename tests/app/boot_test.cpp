/*
 * Drives whole game starts against the site's own server and checks what the player, the scripts,
 * the server and the log get to see. A test first shapes the site with files, routes, settings or
 * edits of the boot scene, and then packs and opens it. It may still change the loaded
 * configuration or inject faults before it steps frames. From there it waits for the game or the
 * failure dialog and reads widgets, milestones, requests and log entries. Two parameterised
 * fixtures build on the same base, one for download size and free storage, the other for the store
 * page of an outdated app.
 */
#include <fmt/core.h>

#include <cstdlib>

#include "app/player.h"
#include "app/site_fixture.h"
#include "boot/x_hot_update_logic.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/device/device.h"
#include "platform/graphics/screen.h"
#include "platform/input/input.h"
#include "platform/io/file.h"
#include "platform/io/preferences.h"
#include "platform/middleware/qv_sdk.h"
#include "platform/ui/stage.h"
#include "platform/ui/ui_panel.h"
#include "presentation/quality/ue_devices_grading.h"
#include "resource_runtime/config/app_config.h"
#include "resource_runtime/config/language_config.h"
#include "resource_runtime/ost_resource.h"
#include "resource_runtime/update/download_steps.h"
#include "resource_runtime/update/resource_update_agent.h"
#include "resource_runtime/update/version_steps.h"
#include "script_host/lua/lua_manager.h"
#include "support/script.h"

namespace tarvex::testing {
namespace {

using boot::XHotUpdateLogic;
using host::LuaManager;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// Tests edit this scene through site.Replace, and they do so before packing, so that the opened
// package carries the change.
constexpr std::string_view kBootScene = "package/Scenes/Boot.scene";
// The unit in which the dialog states sizes: 100 * kMegabyte is shown as "100.00 MB".
constexpr std::size_t kMegabyte = 1 << 20;

// Boots the sample's real package in this process.
class BootTest : public ::testing::Test {
 protected:
  // Each test is a new start in this process: the language file may be fetched again, and the handler that notes
  // opened addresses goes with the test, since the event is the process's.
  BootTest() {
    site.UseQuietScript();
    runtime::S_LanguageConfig::HasGetHotUrl = false;
    Device::UrlOpened().Add(noteOpened);
  }
  ~BootTest() override { Device::UrlOpened().Remove(noteOpened); }

  // Kept apart from packing for the test that packs once, starts the game in another process and
  // then opens the same package and data here.
  void Open() {
    app::OpenPlayer({.package = site.Package(), .data = site.Data(), .headless = true, .width = 320, .height = 180});
  }
  void PackAndOpen() {
    site.Pack();
    Open();
  }
  // Swaps the game's own update steps for the generic ones by name in the boot scene. The pairs
  // are spelled out because the names do not simply lose their prefix: XCustomGetAppDownUrl
  // becomes DownloadApp. Call it before PackAndOpen.
  void UseGenericSteps() const {
    const std::pair<const char*, const char*> twins[] = {{"XCustomCheckResourceMode", "CheckResourceMode"},
                                                         {"XCustomCheckAppVersion", "CheckAppVersion"},
                                                         {"XCustomGetAppDownUrl", "DownloadApp"},
                                                         {"XCustomUpdateAppVersion", "DownloadVersionList"},
                                                         {"XCustomCheckResourceVersion", "CheckDownloadList"},
                                                         {"XCustomUpdateResourceVersion", "DownloadResources"}};
    for (const auto& [game, generic] : twins) site.Replace(kBootScene, game, generic);
  }

  [[nodiscard]] static bool ReachesTheGame() { return RunUntil(&LuaManager::IsLuaStarted); }
  [[nodiscard]] static bool ReachesTheDialog() {
    // The instance is tested first because it is null once an update has finished, and a wait may
    // also begin before it exists.
    return RunUntil([] { return XHotUpdateLogic::Instance && XHotUpdateLogic::Instance->IsAsking(); });
  }
  template <class T = ui::TextField>
  static T& Widget(std::string_view name) {
    // Needs a living XHotUpdateLogic instance, so call it while the update screen is up, for
    // example after ReachesTheDialog.
    return *XHotUpdateLogic::Instance->GetSceneObject().GetComponent<ui::UIPanel>()->View()->RequireChild<T>(name);
  }
  static void Click(const ui::UIObject& button) {
    StepFrames(1, 1);  // Past the opening animation.
    const Vector2 point = button.LocalToGlobal(button.Size() / 2.0f);
    // The height of the screen minus the stage's y turns a position measured from the top into one
    // measured from the bottom. On the 180 pixel high screen, a button centred at y 30 is clicked
    // at 150.
    Input::InjectClick({point.x, static_cast<float>(Screen::Height()) - point.y});
    StepFrames(3, 0);
  }
  // Reads the Lua global events, which the scripts fill. It keeps growing until a test assigns a
  // new table.
  static std::vector<std::string> Events() {
    return Script(LuaManager::mainState()).Eval<std::vector<std::string>>("events");
  }
  // As "name depth".
  static std::vector<std::string> Milestones() {
    std::vector<std::string> names;
    for (const QvSDK::Call& call : QvSDK::Calls()) {
      // Calls without parameters or without a depth are skipped before parsing, so only reports
      // that hold the fields read below reach the parser. The list covers the whole run so far,
      // and a test that wants a later part must cut off the beginning itself.
      if (!tarvex::Contains(call.parameters.value_or(""), "\"depth\"")) continue;
      const Json report = Json::Parse(*call.parameters);
      names.push_back(fmt::format("{} {}", report["event_id"].AsText(), report["extra"]["depth"].AsInt()));
    }
    return names;
  }

  Site site;
  LogCapture log;
  // The last address the game opened.
  std::string opened;
  // Kept as a member so that the constructor and the destructor hand the same callback to Add and
  // Remove. It captures this and writes to opened, so it must not stay registered after the test.
  const Callback<void(const std::string&)> noteOpened = [this](const std::string& url) { opened = url; };
};

TEST_F(BootTest, AFirstStartReportsItsMilestonesAndRequestsInOrder) {
  const std::string started = runtime::MinuteStamp();
  site.AddBulk("slow.bin", 400'000);
  // At 300,000 bytes a second the 400,000 bytes of slow.bin take more than a second, which spreads
  // the download over many frames.
  site.server.Inject({.match = "/x_", .bytesPerSecond = 300'000});
  // In Lua, require raises an error for a module that cannot be loaded, so this script reaches its
  // end only if all five are there.
  site.Write("Assets/Lua/Main.lua", R"(
    for _, name in ipairs{"ui.main.Login", "rapidjson", "lpeg", "pb", "ffi"} do require(name) end)");
  PackAndOpen();

  // Zero means not seen yet, so each variable keeps the first frame in which its condition held.
  // The checks after the wait then pin the order: audio one frame after the device grading, the
  // update one frame after that.
  std::int64_t graded = 0, audio = 0, updating = 0;
  ASSERT_TRUE(RunUntil([&] {
    if (!graded && presentation::UEDevicesGrading::Instance()) graded = Clock::FrameCount();
    if (!audio && SceneObject::Find("AudioModule")) audio = Clock::FrameCount();
    if (!updating && std::ranges::count(Milestones(), "GAME_UPDATE_START 1") > 0) updating = Clock::FrameCount();
    return LuaManager::IsLuaStarted();
  }));
  EXPECT_EQ(audio, graded + 1);
  EXPECT_EQ(updating, graded + 2);

  EXPECT_THAT(Milestones(), ElementsAreArray({"Game_Start 1",
                                              "CRASH_REPORTER_INITED 1",
                                              "Game_Start1 2",
                                              "Game_Start2 2",
                                              "Game_Start3 2",
                                              "GAME_UPDATE_START 1",
                                              "GAME_VERSION_CHECK 2",
                                              "GAME_RES_LIST_CHECK 2",
                                              "GAME_VERSION_DOWN_SUCCESS 3",
                                              "GAME_RES_LIST_DOWN_SUCCESS 3",
                                              "GAME_RES_LIST_CALCULATE 2",
                                              "GAME_RES_LIST_UPDATE 3",
                                              "GAME_RES_UPDATE_START 2",
                                              "GAME_RES_UPDATE_DOWNLOAD_0 3",
                                              "GAME_RES_UPDATE_DOWNLOAD_20 3",
                                              "GAME_RES_UPDATE_DOWNLOAD_40 3",
                                              "GAME_RES_UPDATE_DOWNLOAD_60 3",
                                              "GAME_RES_UPDATE_DOWNLOAD_80 3",
                                              "GAME_RES_UPDATE_DOWNLOAD_100 3",
                                              "GAME_RES_UPDATE_OVER 2",
                                              "Qarn_InitHotFixDll_OVER 2"}));

  // The used-asset reports go to the web server of the version answer, which takes them.
  ASSERT_TRUE(
      RunUntil([&] { return site.server.Count("/func=usedAssets&branchName=sample&publishArea=internal") > 0; }, 0.5));
  EXPECT_EQ(log.Count("webserver"), 0);
  std::vector<serve::Request> requests = site.server.Requests();
  // Once the POST reports and the single language request are taken out, the update's own traffic
  // remains: the version file first, the resource list second, and after them nothing but "/x_"
  // files. That is why the count of those files must be the size minus 2.
  EXPECT_GE(std::erase_if(requests, [](const auto& request) { return request.method == "POST"; }), 1u);
  EXPECT_EQ(std::erase_if(requests, [](const auto& request) { return request.path == "/language.json"; }), 1u);
  // The stamp is the minute of the request, which may lie on either side of a minute's turn.
  EXPECT_THAT(requests.at(0).target, AnyOf("/version.json?t=" + started, "/version.json?t=" + runtime::MinuteStamp()));
  EXPECT_EQ(requests.at(0).Header("Accept-Encoding"), "gzip");
  EXPECT_THAT(requests.at(1).path, HasSubstr("/res/remote_res_1.0.0.1_"));
  EXPECT_EQ(site.server.Count("/x_"), std::ssize(requests) - 2);
  // The stored copy lies under a lower-case path while the source keeps its capitals. The contents
  // must match byte for byte.
  EXPECT_EQ(ReadTestFile(site.Data() / "assets/rawassets/slow.bin"),
            ReadTestFile(site.folder / "source/Assets/RawAssets/slow.bin"));
  // Both are gone once the game runs, so code that comes later cannot count on the update screen.
  EXPECT_FALSE(XHotUpdateLogic::Instance || XHotUpdateLogic::ReloadShowText);
  EXPECT_THAT(log.Warnings(), Contains(MatchesRegex("需要更新的资源大小:[0-9]+\\.[0-9]{2} (KB|MB),可用空间:[0-9]+MB")));
  EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(BootTest, EachDownloadMilestoneComesOnceAndInOrderHoweverTheProgressJumps) {
  site.AddBulk("held.bin", 400'000);
  // The server stops sending held.bin after the first byte, so the real download cannot finish
  // while the test sets the progress by hand.
  site.server.Inject({.match = site.ServedName("held.bin"), .stallAfter = 1});
  PackAndOpen();
  Ref<runtime::ResourceUpdateAgent> agent;
  // The assignment inside the condition is intended: the wait ends in the first frame in which the
  // agent is found, and the reference is kept for the calls below.
  ASSERT_TRUE(
      RunUntil([&] { return static_cast<bool>(agent = SceneObject::FindComponent<runtime::ResourceUpdateAgent>()); }));
  const auto downloads = [] {
    std::vector<std::string> names = Milestones();
    std::erase_if(names, [](const std::string& name) { return !name.starts_with("GAME_RES_UPDATE_DOWNLOAD_"); });
    return names;
  };
  // After 0.45, 0.5 and 1.0 the list must end at 40. The step to 0.5 passes no new fifth, and a
  // progress of 1.0 set by hand brings neither 60 nor 80 nor 100 while the file is still held.
  for (const float progress : {0.45f, 0.5f, 1.0f}) {
    agent->ProgressTotal = progress;
    agent->OnProgress();
  }
  EXPECT_THAT(downloads(), ElementsAre("GAME_RES_UPDATE_DOWNLOAD_0 3", "GAME_RES_UPDATE_DOWNLOAD_20 3",
                                       "GAME_RES_UPDATE_DOWNLOAD_40 3"));
  // The rest of a file may come, and be verified, within one frame: the jump over two fifths is made here, where the
  // frames cannot decide whether the progress is ever seen between them.
  agent->ProgressTotal = 0.85f;
  // 0.85 lies beyond both 0.6 and 0.8, so this one call has two milestones to catch up on, in
  // order. The faults are cleared afterwards because the stalled file would keep the game from
  // starting.
  agent->OnProgress();
  site.server.ClearFaults();
  ASSERT_TRUE(ReachesTheGame());
  EXPECT_THAT(downloads(), ElementsAre("GAME_RES_UPDATE_DOWNLOAD_0 3", "GAME_RES_UPDATE_DOWNLOAD_20 3",
                                       "GAME_RES_UPDATE_DOWNLOAD_40 3", "GAME_RES_UPDATE_DOWNLOAD_60 3",
                                       "GAME_RES_UPDATE_DOWNLOAD_80 3", "GAME_RES_UPDATE_DOWNLOAD_100 3"));
}

TEST_F(BootTest, EscapeAndPauseReachTheScriptsOnceTheGameHasStarted) {
  PackAndOpen();
  ASSERT_TRUE(ReachesTheGame());
  // Starts from an empty table, so that events from the boot do not mix with those caused here.
  Script(LuaManager::mainState()).Run("events = {}");
  // Escape is reported in each frame it is held, five frames giving five events. F1 is held for
  // two frames and must be reported once.
  Input::InjectKey(KeyCode::Escape, true);
  StepFrames(5);
  Input::InjectKey(KeyCode::Escape, false);
  Input::InjectKey(KeyCode::F1, true);
  StepFrames(2);
  Application::PauseChanged()(true);
  EXPECT_THAT(Events(), ElementsAre("KEYCODE_ESC:5", "KEYCODE_ESC:5", "KEYCODE_ESC:5", "KEYCODE_ESC:5", "KEYCODE_ESC:5",
                                    "GM_OPEN:5", "ON_EDITOR_STOP_EVENT:5"));
  // A second start from the scripts does nothing.
  Script(LuaManager::mainState()).Run("Native.XGameStart.Instance:GameStart()");
  StepFrames(2);
  EXPECT_EQ(std::ranges::count(Milestones(), "Game_Start 1"), 1);
}

TEST_F(BootTest, DeadServersAreAskedInTurnAndAClickRetries) {
  site.Configure("smallPackage", true);
  site.AddBulk("later.bin", 1000);
  PackAndOpen();
  runtime::AppConfig& config = *runtime::S_AppConfig::Instance();
  // The empty entry between the two commas must be skipped, not asked. The lists are changed after
  // opening and before frames are stepped, so the first check already uses them.
  config.verCtrlUrls = site.server.Url("/version.json") + ",," + site.server.Url("/mirror.json");
  config.languageUrls = site.server.Url("/dead1") + "," + site.server.Url("/dead2");
  site.server.Inject({.match = ".json", .status = 500});

  ASSERT_TRUE(ReachesTheDialog());
  // The language request runs beside the version check, so its failure is awaited separately
  // before its requests are counted.
  ASSERT_TRUE(RunUntil([&] { return log.Count("OnCheckLanguageWebRequestFailure") == 1; }));
  const std::vector<std::string> asked = site.server.Targets(".json");
  // The 15 requests alternate between the two servers: the even positions 0 to 14 make 8 for
  // version.json, the odd ones 7 for mirror.json. Each language address is asked three times.
  ASSERT_EQ(asked.size(), 15u);
  for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_THAT(asked[i], HasSubstr(i % 2 == 0 ? "version" : "mirror"));
  EXPECT_EQ(site.server.Count("/dead1"), 3);
  EXPECT_EQ(site.server.Count("/dead2"), 3);
  EXPECT_EQ(Milestones().back(), "GAME_VERSION_DOWN_FAIL 3");

  site.server.ClearFaults();
  // Holds the background download back until the scripts can hear of its end.
  site.server.Inject({.match = site.ServedName("later.bin"), .stallAfter = 1});
  Click(Widget<ui::UIButton>("btn_ok"));
  // With smallPackage set, the game starts although later.bin is still stalled. Its end is
  // reported to the scripts as an event once the fault is lifted.
  ASSERT_TRUE(ReachesTheGame());
  site.server.ClearFaults();
  EXPECT_TRUE(RunUntil([] { return std::ranges::count(Events(), "DownloadAllDone_Event:5") == 1; }));
}

// The three servers fail in different ways: one refuses the connection, one answers with status
// 500, and one sends a page that is no version file. The single error entry must give each address
// with its own reason, in the order of the list.
TEST_F(BootTest, AVersionCheckThatGivesUpNamesEachServerAndWhyItFailed) {
  site.server.Route("/failing.json", "", 500);
  site.server.Route("/page.json", "<html>");
  PackAndOpen();
  const std::string refusing = "http://127.0.0.1:1/version.json", failing = site.server.Url("/failing.json"),
                    page = site.server.Url("/page.json");
  runtime::S_AppConfig::Instance()->verCtrlUrls = refusing + "," + failing + "," + page;
  ASSERT_TRUE(ReachesTheDialog());
  EXPECT_THAT(log.Errors(), Contains(fmt::format("<color=#3ebff4>[Resource]</color> Check version failure, max retry "
                                                 "count reached. '{}': Cannot connect to destination host. '{}': "
                                                 "HTTP/1.1 500 Internal Server Error. '{}': The answer is no version "
                                                 "information.",
                                                 refusing, failing, page)));
}

TEST_F(BootTest, NoServerToAskAndAnAnswerWithoutVersionsEndInTheFailureDialog) {
  // A lone comma is a list without any server, and null is valid JSON that holds no version
  // information. Each must end in the dialog with its own message.
  const std::pair<const char*, const char*> cases[] = {{",", "The configuration names no version server."},
                                                       {"/null.json", "Parse VersionInfo failure."}};
  site.server.Route("/null.json", "null");
  PackAndOpen();
  for (const auto& [urls, error] : cases) {
    runtime::AppConfig& config = *runtime::S_AppConfig::Instance();
    config.verCtrlUrls = tarvex::Contains(urls, "/") ? site.server.Url(urls) : urls;
    config.languageUrls = "";
    // Milestones of the earlier case stay in the list, so its length is noted before the next run
    // begins, and only what follows is checked.
    const std::size_t earlier = Milestones().size();
    // In the second round the dialog of the first is still open. Confirming it starts a new check,
    // which uses the addresses set just above.
    if (XHotUpdateLogic::Instance && XHotUpdateLogic::Instance->IsAsking()) XHotUpdateLogic::Instance->Confirm();
    ASSERT_TRUE(ReachesTheDialog()) << urls;
    EXPECT_THAT(log.Errors(), Contains(HasSubstr(error)));
    std::vector<std::string> run = Milestones();
    run.erase(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(earlier));
    EXPECT_EQ(run.back(), "GAME_VERSION_DOWN_FAIL 3") << urls;
    EXPECT_THAT(run, ::testing::Not(Contains("GAME_VERSION_DOWN_SUCCESS 3"))) << urls;
  }
  EXPECT_EQ(site.server.Count("language"), 0);
}

TEST_F(BootTest, ACorruptDownloadIsTriedFourTimesAndThenAsksThePlayer) {
  site.AddBulk("bad.bin", 1000);
  site.server.Inject({.match = site.ServedName("bad.bin"), .corrupt = true});
  PackAndOpen();
  ASSERT_TRUE(ReachesTheDialog());
  using ::testing::EndsWith;
  // The four tries are told apart by their query: none, "?1", a question mark with 14 digits, and
  // none again.
  EXPECT_THAT(
      site.server.Targets(site.ServedName("bad.bin")),
      ElementsAre(EndsWith(".bin"), EndsWith("?1"), ::testing::ContainsRegex("\\?[0-9]{14}$"), EndsWith(".bin")));
  EXPECT_EQ(Widget("txt_updateTips").Text(), "Update 1.0.0.1");
  // Twenty further frames show that nothing goes on behind the dialog while the player has not
  // answered.
  StepFrames(20, 0);
  EXPECT_FALSE(runtime::OstResource::Initializated());

  site.server.ClearFaults();
  Click(Widget<ui::UIButton>("btn_ok"));
  EXPECT_TRUE(ReachesTheGame());
}

TEST_F(BootTest, AFullDiskIsToldAsSuchAndARetryWithRoomGoesOn) {
  site.AddBulk("big.bin", 100'000);
  PackAndOpen();
  // The predicate picks the paths whose writing fails. Only big.bin is hit, so the boot gets as
  // far as this download before it stops.
  SimulateFullStorage([](const std::string& path) { return tarvex::Contains(path, "big.bin"); });
  ASSERT_TRUE(ReachesTheDialog());
  EXPECT_EQ(Widget("txt_updateContent").Text(), runtime::S_LanguageConfig::Instance()->DiskSpaceNotEnough);
  EXPECT_THAT(log.Errors(), Contains(HasSubstr("No space left on device")));

  // Passing nullptr gives the room back, without which the retry would end in the same dialog.
  SimulateFullStorage(nullptr);
  Click(Widget<ui::UIButton>("btn_ok"));
  EXPECT_TRUE(ReachesTheGame());
}

// The bundle that holds the start-up template, damaged since the last start, cannot be stored again: the game starts
// from the checked download in memory.
TEST_F(BootTest, ADamagedStartBundleOnAFullDiskIsReadFromItsDownload) {
  site.Pack();
  // Runs the built program in a process of its own for two frames, which fills the data folder
  // with stored bundles. An exit status other than 0 ends the test here.
  ASSERT_EQ(std::system(fmt::format("'{}' --package '{}' --data '{}' --headless --frames 2 >/dev/null 2>&1",
                                    BuildPath("bin/tarvex").string(), site.Package().string(), site.Data().string())
                            .c_str()),
            0);
  int damaged = 0;
  for (const std::string& name : ListFiles(site.Data())) {
    std::string bytes = ReadTestFile(site.Data() / name);
    if (!name.ends_with(".ab") || !tarvex::Contains(bytes, "HotFixNew.prefab")) continue;
    // Flips one bit in the middle of the file. Its size stays the same, so the damage does not
    // show in the length.
    bytes[bytes.size() / 2] ^= 1;
    WriteTestFile(site.Data() / name, bytes);
    ++damaged;
  }
  // Guards the search above: if no bundle had matched, nothing would be damaged and the rest would
  // prove nothing.
  ASSERT_EQ(damaged, 1);

  // The folder is made canonical because the paths are compared as text, and a symbolic link in
  // the name would keep the prefix from matching.
  SimulateFullStorage([data = std::filesystem::canonical(site.Data()).string()](const std::string& path) {
    return path.starts_with(data);
  });
  Open();
  EXPECT_TRUE(ReachesTheGame());
  EXPECT_THAT(log.Errors(), Contains(HasSubstr("No space left on device")));
  SimulateFullStorage(nullptr);
}

// One case: the size of the download in bytes, the free storage in megabytes, and a text that must
// occur in the result.
struct Gate {
  std::int64_t bytes;
  int freeMegabytes;
  std::string outcome;
};

class GateTest : public BootTest, public ::testing::WithParamInterface<Gate> {};

TEST_P(GateTest, SizeAndFreeStorageDecideWhatThePlayerIsAsked) {
  // The chain stops before the download step, which is then begun with the size under test.
  site.Replace(kBootScene, R"(, "nextStepNotPass": "#download")", "");
  PackAndOpen();
  const auto update = SceneObject::FindComponent<runtime::ResourceUpdateComponent>();
  // The chain writes the real size first. Only after that can it be overwritten, or the step would
  // begin with the site's own number.
  ASSERT_TRUE(RunUntil([&] { return update->HasData(update->kUpdateZipLength); }));
  update->SetData(update->kUpdateZipLength, GetParam().bytes);
  Device::Profile().freeMegabytes = GetParam().freeMegabytes;
  SceneObject::FindComponent<runtime::DownloadResources>()->Begin();

  const auto refusal = ui::Stage::Instance().Root().GetChild("ConfirmPanel").As<ui::UIComponent>();
  // The result shows in one of three places: the refusal panel, the question in the update dialog,
  // or, if the player is not asked at all, the latest milestone. No frame is stepped after Begin,
  // so it must be there when Begin returns.
  const std::string outcome = refusal ? refusal->RequireChild<ui::TextField>("txt_content")->Text()
                              : XHotUpdateLogic::Instance->IsAsking() ? Widget("txt_updateContent").Text()
                                                                      : Milestones().back();
  EXPECT_THAT(outcome, HasSubstr(GetParam().outcome));
  // Only a refusal ends the game: its single button quits with status 0.
  if (!refusal) return;
  Click(*refusal->GetChild("btnConfirm"));
  EXPECT_EQ(Application::QuitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Boot, GateTest,
                         ::testing::Values(Gate{1'572'864, 1000, "GAME_RES_UPDATE_START"},
                                           Gate{2'097'152, 1000, "2.00 MB"},
                                           Gate{100 * kMegabyte, 115, "not enough free storage"},
                                           Gate{100 * kMegabyte, 120, "100.00 MB"}));

// One case: the store list the server answers with, and the address that must be opened for it.
struct Store {
  std::string list;
  std::string opened;
};

class StoreTest : public BootTest, public ::testing::WithParamInterface<Store> {};

TEST_P(StoreTest, AnOldAppIsSentToItsStorePage) {
  site.Announce("miniAppVer", "1.2.0");
  site.server.Route("/packageURL.json", GetParam().list);
  // The list beside the second version server is cut off after its first brace. The expected page
  // must be opened all the same.
  site.server.Route("/broken/packageURL.json", "{");
  PackAndOpen();
  runtime::S_AppConfig::Instance()->verCtrlUrls += "," + site.server.Url("/broken/version.json");

  ASSERT_TRUE(ReachesTheDialog());
  Click(Widget<ui::UIButton>("btn_ok"));
  EXPECT_EQ(opened, GetParam().opened);
  EXPECT_EQ(Application::QuitStatus(), 0);
  // An app that is too old must not even fetch the resource list.
  EXPECT_EQ(site.server.Count("remote_res"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boot, StoreTest,
    ::testing::Values(
        Store{R"([
            {"bundleName": "com.tarvex.sample", "opgameid": "9", "opid": "9", "url": "https://store.invalid/other"},
            {"bundleName": "com.tarvex.sample", "opgameid": 2, "opid": 1, "url": "https://store.invalid/ours"}])",
              "https://store.invalid/ours"},
        Store{R"([{"bundleName": "com.other", "opgameid": 2, "opid": 1, "url": "https://store.invalid/theirs"}])",
              "https://packages.tarvex.invalid/index.php?g=tool&m=package&a=index"}));

TEST_F(BootTest, TheScreenShowsTheVersionLineAndTheProgress) {
  site.Configure("bundleVersion", "105");
  site.Configure("isOnline", true);
  site.Configure("isLog", false);
  PackAndOpen();
  StepFrames(1, 0);
  // The middle part 0611 shows up in the app's version as 20220611. A version of two parts, or one
  // whose first part is no number, shows 1.0.0 there instead, while the resource version is
  // printed as it stands.
  for (const auto& [version, line] : {std::pair{"1.0611.3", "  App:105.20220611 Res:1.0611.3"},
                                      {"3.12", "  App:105.1.0.0 Res:3.12"},
                                      {"x.0611.3", "  App:105.1.0.0 Res:x.0611.3"}}) {
    runtime::S_AppConfig::Instance()->localResVer = version;
    XHotUpdateLogic::Instance->RefreshAppVerResVer();
    EXPECT_EQ(Widget("txt_ver").Text(), line);
  }
  XHotUpdateLogic::OnUpdateProgressChanged("half", 0.5f);
  EXPECT_EQ(Widget<ui::ProgressBar>("processBar").Value(), 50);
  EXPECT_EQ(Widget("txt_downLoadPercent").Text(), "50.00%");
  // Below 1024 the size is given in whole bytes. 1152 / 1024 is exactly 1.125, so the expected
  // "1.13" also fixes that a half is rounded up.
  EXPECT_EQ(runtime::DownloadResources::GetByteLengthString(1023), "1023 Bytes");
  EXPECT_EQ(runtime::DownloadResources::GetByteLengthString(1152), "1.13 KB");
}

TEST_F(BootTest, TheLanguageFollowsThePlayerThenTheDeviceAndSurvivesADamagedCopy) {
  using runtime::S_LanguageConfig;
  // The saved copy breaks off in the middle of its JSON before the first start. The game must
  // still come up, with English texts.
  WriteTestFile(site.Data() / "language_sample.json", R"({"langs": [{"LNa)");
  PackAndOpen();
  ASSERT_TRUE(ReachesTheGame());
  EXPECT_EQ(S_LanguageConfig::Instance()->LName, "EN");
  EXPECT_EQ(S_LanguageConfig::GetLNameByDName("xx-EN-us"), "EN");
  EXPECT_EQ(S_LanguageConfig::GetLNameByDName("zh_TW"), "CN");
  // A file without languages is refused with an exception. The loop below still finds CN and EN,
  // so the languages already loaded must survive the refusal.
  EXPECT_THROW(S_LanguageConfig::SetLanguageInfo(R"({"langs": []})"), FormatError);
  // A stored preference wins if the file has that language. FR is not in it, so the choice falls
  // back to EN.
  for (const auto& [preference, chosen] : {std::pair{"CN", "CN"}, {"FR", "EN"}}) {
    PlayerPrefs::SetString("GameLanguage", preference);
    S_LanguageConfig::LanguageRefresh();
    EXPECT_EQ(S_LanguageConfig::Instance()->LName, chosen);
  }
}

// A fetched language file that cannot be used, or cannot be kept, is named in the log with the reason.
TEST_F(BootTest, ALanguageFileThatCannotBeUsedOrKeptIsNamedWithTheCause) {
  using runtime::S_LanguageConfig;
  site.server.Route("/language.json", R"({"langs": []})");
  PackAndOpen();
  ASSERT_TRUE(ReachesTheGame());
  // The language file is fetched beside the boot, so the game may have started before this failure
  // is logged.
  ASSERT_TRUE(RunUntil([&] { return log.Count("OnCheckLanguageWebRequestFailure") == 1; }));
  EXPECT_THAT(log.Errors(),
              Contains(MatchesRegex("<color=#3ebff4>\\[Resource\\]</color> heck version failure，JSON parse error: "
                                    "Invalid value '\\{\"langs\": \\[\\]\\}'\\. The language file from "
                                    "'http://[^']*/language\\.json\\?t=[0-9]+' is not usable: The language file holds "
                                    "no language\\.")));
  EXPECT_EQ(S_LanguageConfig::Instance()->LName, "EN") << "the texts in use stay";

  // Where a folder stands in the saved copy's place, the fetched texts serve this run and the log says why they are
  // not kept.
  const std::string saved = S_LanguageConfig::LanguageInfoFilePath();
  // Needs a path where no regular file stands. Saving then fails with "Is a directory", while the
  // texts in memory have already changed to FR.
  std::filesystem::create_directories(saved);
  S_LanguageConfig::SetLanguageInfo(R"({"langs": [{"LName": "FR"}]})");
  EXPECT_EQ(S_LanguageConfig::Instance()->LName, "FR");
  EXPECT_THAT(log.Errors(),
              Contains(AllOf(::testing::StartsWith("The language file could not be saved as '" + saved + "': "),
                             HasSubstr("Is a directory"))));
}

TEST_F(BootTest, TheGenericChainAndThePlainLauncherStartTheScriptsToo) {
  UseGenericSteps();
  site.Replace(kBootScene, R"("XGameStart", "$id": "start", "gmHotKey": "F1")", R"("OstLauncher", "$id": "start")");
  // With an OstLauncher under the id start, the entry that calls OnUpdateStart on it is taken out
  // as well.
  site.Replace(kBootScene, R"({"target": "#start", "method": "OnUpdateStart"})", "");
  site.Write("Assets/Lua/Main.lua", "beats = 0 function Update() beats = beats + 1 end");
  // An unfinished JSON text makes the first version check fail, so the generic chain is also led
  // through its dialog and a retry.
  site.server.Route("/version.json", "{");
  PackAndOpen();
  ASSERT_TRUE(ReachesTheDialog());
  EXPECT_THAT(log.Errors(), Contains("Parse VersionInfo failure."));

  // Puts the packed version file back, so that the confirmed retry succeeds even with a second
  // address in the list that has no such file.
  site.server.Route("/version.json", ReadTestFile(site.folder / "out/server/version.json"));
  runtime::S_AppConfig::Instance()->verCtrlUrls += "," + site.server.Url("/missing.json");
  XHotUpdateLogic::Instance->Confirm();
  ASSERT_TRUE(ReachesTheGame());
  StepFrames(3);
  const Script script(LuaManager::mainState());
  // At least 3 and not exactly 3, because frames may have run between the start of the scripts and
  // the three steps.
  EXPECT_GE(script.Eval<int>("beats"), 3);

  site.server.Route("/version.json", R"({"miniResVer": "1.0.0.2"})");
  script.Run("Native.ReCheckAppVersion.ReCheckResVer(function(order) answer = order end)");
  EXPECT_TRUE(RunUntil([&] { return script.Eval("answer") == Any(1); }));
}

// Unlike the game's own step, the generic one needs no click: it opens the page and quits by
// itself. The list, here wrapped in an object under configs, names only another bundle, so the
// default address from the scene is used.
TEST_F(BootTest, TheGenericWholeAppStepOpensTheDefaultPageAndQuits) {
  UseGenericSteps();
  site.Replace(kBootScene, "https://packages.tarvex.invalid/index.php?g=tool&m=package&a=index",
               "https://store.invalid/");
  site.Announce("miniAppVer", "1.0.1");
  site.server.Route("/packageURL.json", R"({"configs": [{"bundleName": "other", "url": "https://other.invalid/"}]})");
  PackAndOpen();
  ASSERT_TRUE(RunUntil([] { return Application::QuitStatus().has_value(); }));
  EXPECT_EQ(opened, "https://store.invalid/");
}

}  // namespace
}  // namespace tarvex::testing
