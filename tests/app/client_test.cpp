#include <fmt/core.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <random>

#include "app/site_fixture.h"
#include "framework/resource/version_list.h"
#include "framework/utility/utility.h"
#include "pack/list_writer.h"
#include "platform/graphics/resources/texture.h"
#include "platform/io/compression.h"
#include "platform/io/crypto.h"
#include "platform/io/file.h"

namespace tarvex::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// Runs the program `tarvex` as a user would.
class ClientTest : public ::testing::Test {
 protected:
  // Answers the exit status, and leaves what the program printed in `output`.
  int Shell(const std::string& command) {
    const std::string log = site.folder / "output.txt";
    const int status = std::system(fmt::format("({}) >'{}' 2>&1", command, log).c_str());
    output = ReadTestFile(log);
    return WEXITSTATUS(status);
  }
  std::string Command(std::string_view options) const {
    return fmt::format("'{}' --package '{}' --data '{}' --size 320x180 {}", BuildPath("bin/tarvex").string(),
                       site.Package().string(), site.Data().string(), options);
  }
  int Run(std::string_view options = "--frames 2") { return Shell(Command("--headless " + std::string(options))); }
  std::string ScriptOption(std::string_view code) const {
    WriteTestFile(site.folder / "test.lua", code);
    return fmt::format("--script '{}'", site.folder / "test.lua");
  }
  void ExpectStoredAsServed(std::string_view name) const {
    EXPECT_TRUE(ReadTestFile(site.Data() / "assets/rawassets" / name) ==
                ReadTestFile(site.folder.Path() / "source/Assets/RawAssets" / name))
        << name;
  }

  Site site;
  std::string output;
};

TEST_F(ClientTest, TheSampleLogsInTalksToTheGameServerAndShowsItsSceneOnBothDevices) {
  // The game ends once the label shows the greeting, which may come before or after the label's package is loaded.
  site.Replace("Assets/Lua/Courtyard.lua", "shown.label:GetChild(\"status\").Text = text end",
               "shown.label:GetChild(\"status\").Text = text Native.LuaHelper.ShutDown() end");
  site.Replace("Assets/Lua/Courtyard.lua", "shown.status or \"Looking for the game server…\"",
               "shown.status or \"Looking for the game server…\" "
               "if shown.status then Native.LuaHelper.ShutDown() end");
  site.Pack();
  for (const char* device : {"android", "desktop"}) {
    EXPECT_EQ(Run(fmt::format("--device {} --screenshot '{}'", device, site.folder / device)), 0) << output;
    // No warning but the free-storage line that "isLog" asks for.
    EXPECT_THAT(output, AllOf(HasSubstr("answered: Welcome to Local"), Not(HasSubstr("[error]")),
                              Not(ContainsRegex("\\[warning\\] [^需]"))));
    // The world list names the game server's host, and the HTTP DNS stand-in answers for it.
    EXPECT_THAT(output, HasSubstr("HttpDns GetIpByDomain:localhost->127.0.0.1"));
    // The world map, the label in the top left corner, and the courtyard's sky and ground in the lower right.
    const DecodedImage shot = DecodedImage::From(AsBytes(ReadTestFile(site.folder / device)));
    const auto pixel = [&shot](int x, int y_from_top) {
      const std::size_t at = 4 * (static_cast<std::size_t>(shot.height - 1 - y_from_top) * shot.width + x);
      return std::array<int, 3>{shot.pixels[at], shot.pixels[at + 1], shot.pixels[at + 2]};
    };
    const auto map = pixel(60, 60), label = pixel(104, 14), sky = pixel(260, 112), ground = pixel(260, 166);
    EXPECT_GT(map[1], std::max(map[0], map[2]) + 30) << device;
    EXPECT_LT(std::max({label[0], label[1], label[2]}), map[1] - 60) << device;
    EXPECT_GT(sky[2], sky[0] + 40) << device;
    EXPECT_GT(ground[0], ground[2] + 20) << device;
  }
  EXPECT_TRUE(site.game.Messages().at(1).encrypted);
}

// Without a game server the courtyard's label says that the game plays offline, rather than looking for one for ever.
TEST_F(ClientTest, WithoutAGameServerTheSampleSaysThatItPlaysOffline) {
  std::string worlds = site.game.WorldList();
  const std::string port = "\"port\": " + std::to_string(site.game.Port());
  worlds.replace(worlds.find(port), port.size(), "\"port\": 1");  // a port that nobody listens on
  site.server.Route("/worlds.json", worlds);
  site.Replace("Assets/Lua/Courtyard.lua", "  shown.status = text\n",
               "  shown.status = text print('The label says: ' .. text) Native.LuaHelper.ShutDown()\n");
  site.Pack();
  EXPECT_EQ(Run("--frames 600"), 0) << output;
  EXPECT_THAT(output, AllOf(HasSubstr("The label says: No game server: playing offline"),
                            HasSubstr("There is no game server")));
}

TEST_F(ClientTest, TheSampleSpeaksEnglishAndChineseIsOneSettingAway) {
  const std::string show = ScriptOption("print('answer: ' .. Native.S_LanguageConfig.Instance.Confirm)");
  site.Pack();
  EXPECT_EQ(Run("--frames 1 " + show), 0) << output;
  EXPECT_THAT(output, HasSubstr("answer: OK"));
  site.Replace("package/Resources/SDK/QvSDK.json", "\"en-US\"", "\"zh-CN\"");
  site.Pack();
  EXPECT_EQ(Run("--frames 1 " + show), 0) << output;
  EXPECT_THAT(output, HasSubstr("answer: 确定"));
}

// A headless start tells how its download goes, since nobody sees the update screen.
TEST_F(ClientTest, AHeadlessDownloadPrintsItsProgress) {
  site.UseQuietScript();
  site.AddBulk("big", 1'500'000);
  site.Pack();
  site.server.Inject({.match = "/x_", .bytesPerSecond = 1'000'000});
  EXPECT_EQ(Run(), 0) << output;
  EXPECT_THAT(output,
              ContainsRegex("Downloading: [0-9]+ of [0-9]+ files, [0-9.]+ (Bytes|KB|MB) of 1\\.[0-9]+ MB, [0-9.]+ "));
}

// On a screen taller than the UI's root, which then sits between two bands, the courtyard's frame still lies just
// around its picture: the camera's rectangle at 960x720 runs from 614.4 to 931.2 across and 424.8 to 684 down.
TEST_F(ClientTest, TheCourtyardsFrameSurroundsItsPictureOnATallerScreen) {
  site.Pack();
  const std::string shot = site.folder / "tall.png";
  EXPECT_EQ(
      Shell(fmt::format("'{}' --package '{}' --data '{}' --size 960x720 --headless --frames 30 --screenshot '{}' {}",
                        BuildPath("bin/tarvex").string(), site.Package().string(), site.Data().string(), shot,
                        ScriptOption(R"(require("WorldMap").Open() require("Courtyard").Show("u7"))"))),
      0)
      << output;
  const DecodedImage image = DecodedImage::From(AsBytes(ReadTestFile(shot)));
  // Each is a pixel or so outside one side of the picture, where the frame is dark.
  const std::pair<int, int> outside[] = {{772, 685}, {772, 423}, {613, 550}, {932, 550}};
  for (const auto& [x, y_from_top] : outside) {
    const std::size_t at = 4 * (static_cast<std::size_t>(image.height - 1 - y_from_top) * image.width + x);
    EXPECT_LT(std::max({image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]}), 60) << x << " " << y_from_top;
  }
}

// Dunmere is unlocked with a tap, and the map is scrolled as far right and down as it goes: the city stands clear of
// the courtyard's corner, in the icon of the open cities.
TEST_F(ClientTest, AnUnlockedCityComesClearOfTheCourtyardInTheOpenIcon) {
  site.Pack();
  const std::string shot = site.folder / "map.png";
  EXPECT_EQ(Run("--frames 600 --fixed-step --screenshot '" + shot + "' " + ScriptOption(R"(
    require("Courtyard").Show("u7")
    require("WorldMap").Open()
    local E, helper, frames = Native.Engine, Native.LuaHelper.GetWorldHelperInstance(), 0
    local function city(id) return helper.worldSceneObject.Transform:Find("Cities/" .. id .. "_city").SceneObject end
    function LateUpdate()
      frames = frames + 1
      if frames == 60 then GameEvent.OnEvent("SCENE_OBJ_CLICK", city(4)) end
      if frames == 580 then
        local corner = E.SceneObject("corner")
        corner.Transform.Position = E.Vector3(100, -100, 0)
        helper:SetCameLookAtObj(corner)
      end
      if frames == 590 then
        for _, id in ipairs({3, 4}) do
          local at = helper.m_mainCamera:WorldToScreenPoint(city(id).Transform.Position)
          print(("city %d at %d %d"):format(id, math.floor(at.x), math.floor(at.y)))
        end
      end
    end)")),
            0)
      << output;
  const DecodedImage image = DecodedImage::From(AsBytes(ReadTestFile(shot)));
  const auto colour = [&](int id, int dx, int dy) {
    int x = 0, y = 0;
    const std::size_t at = output.find(fmt::format("city {} at ", id));
    EXPECT_NE(at, std::string::npos) << output;
    EXPECT_EQ(std::sscanf(output.c_str() + at, "city %*d at %d %d", &x, &y), 2);
    const std::size_t pixel = 4 * (static_cast<std::size_t>(y + dy) * image.width + x + dx);
    return std::array<int, 3>{image.pixels[pixel], image.pixels[pixel + 1], image.pixels[pixel + 2]};
  };
  // The whole icon, not only its centre: a city half under the courtyard's corner is not clear of it.
  const std::pair<int, int> places[] = {{0, 0}, {-8, 0}, {8, 0}, {0, -8}, {0, 8}};
  for (const auto& [dx, dy] : places) {
    const std::array<int, 3> open = colour(3, dx, dy), unlocked = colour(4, dx, dy);
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(unlocked[channel], open[channel], 24) << dx << " " << dy << " channel " << channel;
    }
  }
}

TEST_F(ClientTest, LaterStartsFetchOnlyWhatChanged) {
  site.UseQuietScript();
  site.Pack();
  ASSERT_EQ(Run(), 0) << output;
  site.server.ClearLog();
  ASSERT_EQ(Run(), 0) << output;
  EXPECT_THAT(site.Paths(), ElementsAre("/version.json"));

  site.Write("Assets/Lua/Main.lua", "print 'the new code'");
  site.Pack();
  site.server.ClearLog();
  ASSERT_EQ(Run("--frames 30"), 0) << output;
  EXPECT_THAT(output, HasSubstr("the new code"));
  EXPECT_THAT(site.Paths(), UnorderedElementsAre("/version.json", HasSubstr("remote_res_1.0.0.2"), "/language.json",
                                                 HasSubstr("/x_")));
}

TEST_F(ClientTest, TheStatusTellsHowTheRunEnded) {
  site.Pack();
  const std::tuple<std::string, int, std::string> cases[] = {
      {"Native.Engine.Application.Quit(7)", 7, ""},
      {"error 'at once'", 1, "at once"},
      {"function Update() error 'in a callback' end", 1, "in a callback"},
      {"local loader = Native.ResLoader.Alloc() "
       "loader:Add2Load('Assets/ResourcesAssets/Prefabs/ResCheck/HotFixNew.prefab', function() error 'in a load' end) "
       "loader:Load()",
       1, "in a load"},
      {"this is no Lua", 1, "test.lua:1"},
      {"local c = Native.Engine.Clock local t = c.Time "
       "function LateUpdate() print(('after %.2f s'):format(c.Time - t)) end",
       0, "after 0.50 s"},
  };
  for (const auto& [code, status, text] : cases) {
    EXPECT_EQ(Run("--frames 30 --fixed-step " + ScriptOption(code)), status) << code << output;
    EXPECT_THAT(output, HasSubstr(text));
  }
  for (const char* options : {"--size 0x5", "--device toaster", "--script missing.lua", "--unknown"}) {
    EXPECT_EQ(Run(options), 2) << options;
  }
  // Each is refused before the first frame, with a sentence that says what is wrong, and leaves nothing behind.
  const std::filesystem::path missing = site.folder.Path() / "missing";
  const std::pair<std::string, std::string> refused[] = {
      {"--frames -1", "--frames: Give a whole number from 0 up."},
      {fmt::format("--package '{}'", site.folder / "source"), "is not a package: it has no player.json"},
      {fmt::format("--screenshot '{}'", (missing / "shot.png").string()), "There is no folder"},
  };
  for (const auto& [options, text] : refused) {
    EXPECT_EQ(Run(options + " --frames 600"), 2) << options;
    EXPECT_THAT(output, AllOf(HasSubstr(text), Not(HasSubstr("[info]")))) << options;
    EXPECT_LT(output.size(), 300u) << options;
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  site.server.Inject({.status = 500});
  EXPECT_EQ(Run(), 1);
  EXPECT_THAT(output, HasSubstr("max retry count reached"));
}

TEST_F(ClientTest, AnUpdateThatIsKilledAtAnyMomentIsFinishedByTheNextStart) {
  site.UseQuietScript();
  std::mt19937 random(7);
  for (unsigned version = 0; version < 2; ++version) {
    for (unsigned i = 0; i < 12; ++i) site.AddBulk(fmt::format("bulk{}", i), 200'000, version * 100 + i);
    site.Pack();
    for (int kill = 0; kill < 4; ++kill) {
      // The server pulls the trigger, so that the moment lies within the update on a machine of any speed.
      std::atomic<int> requests_left = 2 + static_cast<int>(random() % 7);
      const std::string trigger = site.folder / "trigger";
      site.server.LogTo([&](const serve::Request&) {
        if (--requests_left == 0) WriteTestFile(trigger, "");
      });
      Shell(fmt::format("{} & while kill -0 $! && [ ! -e '{}' ]; do sleep 0.002; done; kill -KILL $!; wait",
                        Command("--headless --frames 1"), trigger));
      site.server.LogTo([](const serve::Request&) {});
      DeleteFile(trigger);
    }
    ASSERT_EQ(Run(), 0) << output;
    for (int i = 0; i < 12; ++i) ExpectStoredAsServed(fmt::format("bulk{}", i));
  }
}

// Two copies started together on one data folder: one plays until the other has ended, which says why at once, and the
// folder is left whole.
TEST_F(ClientTest, OfTwoCopiesOnOneDataFolderTheSecondEndsAndTheFolderStaysWhole) {
  site.UseQuietScript();
  for (unsigned i = 0; i < 6; ++i) site.AddBulk(fmt::format("bulk{}", i), 100'000, i);
  site.Pack();
  const std::string ended = site.folder / "ended", go = site.folder / "go";
  // The copy that plays waits for the other to end, or for ten seconds should both play.
  const std::string wait_for_go = ScriptOption(fmt::format(
      "function Update() local go = io.open('{}') if go then go:close() Native.Engine.Application.Quit(0) end end",
      go));
  const std::string copy = Command("--headless --frames 600 " + wait_for_go);
  Shell(
      fmt::format("({0}; echo $? >>'{1}') & ({0}; echo $? >>'{1}') & "
                  "while [ ! -s '{1}' ]; do sleep 0.01; done; touch '{2}'; wait",
                  copy, ended, go));
  EXPECT_EQ(ReadTestFile(ended), "1\n0\n") << output;
  EXPECT_THAT(output, HasSubstr("The game is already running on the data folder"));

  site.server.ClearLog();
  ASSERT_EQ(Run(), 0) << output;
  EXPECT_THAT(site.Paths(), ElementsAre("/version.json"));
  for (int i = 0; i < 6; ++i) ExpectStoredAsServed(fmt::format("bulk{}", i));
}

// A stored file cut short, scrambled, or with one byte flipped: the very start after it ends whole, and so does the
// next.
TEST_F(ClientTest, NoDamagedFileInTheWritableAreaStopsTheGame) {
  site.UseQuietScript();
  site.Pack();
  ASSERT_EQ(Run(), 0) << output;
  const std::filesystem::path sound = site.folder / "sound";
  std::filesystem::copy(site.Data(), sound, std::filesystem::copy_options::recursive);

  for (const char* name : {"remote_res.dat", "local_res3.dat", "lua.dat", "code.dat", "preferences.json"}) {
    const std::string whole = ReadTestFile(sound / name);
    std::string scrambled = whole;
    for (std::size_t i = whole.size() / 2; i < whole.size(); ++i) scrambled[i] ^= 0x55;
    std::string flipped = whole;
    flipped[whole.size() / 3] ^= 0x04;
    for (const std::string& damaged : {whole.substr(0, whole.size() / 2), scrambled, flipped}) {
      std::filesystem::remove_all(site.Data());
      std::filesystem::copy(sound, site.Data(), std::filesystem::copy_options::recursive);
      WriteTestFile(site.Data() / name, damaged);
      EXPECT_EQ(Run(), 0) << name << output;
      EXPECT_EQ(Run(), 0) << name << output;
    }
  }
}

TEST_F(ClientTest, TooLittleFreeStorageRefusesAnUpdateButNotOneWithNothingToFetch) {
  site.UseQuietScript();
  site.Pack();
  ASSERT_EQ(Run(), 0) << output;
  // No device has this much to spare beyond a download; an empty file is an update of no bytes.
  site.Announce("diskBuffSize", 1 << 30);
  site.Write("Assets/RawAssets/empty", "");
  site.Pack();
  EXPECT_EQ(Run(), 0) << output;
  site.Write("Assets/RawAssets/full", "content");
  site.Pack();
  EXPECT_EQ(Run(), 1) << output;
  EXPECT_THAT(output, HasSubstr("磁盘空间不足"));
}

// A catalogue whose lengths no real content has is refused when it is read, as a failed update, and nothing is fetched.
TEST_F(ClientTest, ACatalogueWithANegativeLengthOrNoBytesAtAllIsAFailedUpdate) {
  site.UseQuietScript();
  const std::filesystem::path served = site.folder / "out/server";
  int release = 0;
  const auto serve = [&](const std::function<void(framework::VersionList::Resource&)>& change) {
    site.Write("Assets/RawAssets/changed", "release " + std::to_string(++release));
    site.Pack();
    Json answer = Json::Parse(ReadTestFile(served / "version.json"));
    const auto path = [&] {
      return served / "res" /
             framework::Utility::Path::GetRemoteListFullNameWithVer(answer["remoteResVer"].AsText(),
                                                                    answer["versionListMd5"].AsText());
    };
    const Bytes plain = Gunzip(ReadAllBytes(path()));
    ViewStream stream(plain);
    const auto list = framework::UpdatableVersionList::GetSerializer().Deserialize(stream);
    for (framework::VersionList::Resource& resource : list->GetResources()) change(resource);
    const Bytes packed = Gzip(pack::WriteUpdatableList(*list, list->ResVer()));
    answer.Set("versionListMd5", Md5Hex(packed));
    WriteAllBytes(path(), packed);
    const std::string sound_answer = ReadTestFile(served / "version.json");
    WriteTestFile(served / "version.json", answer.Dump());
    // The packer builds on the last list it announced.
    return ScopeExit([=] { WriteTestFile(served / "version.json", sound_answer); });
  };
  const std::map<std::string, std::function<void(framework::VersionList::Resource&)>> cases{
      {"a negative length",
       [](auto& resource) {
         if (resource.BundleName.ends_with("/changed")) resource.Length = -5;
       }},
      {"a negative download length",
       [](auto& resource) {
         if (resource.BundleName.ends_with("/changed")) resource.ZipLength = std::numeric_limits<int>::min();
       }},
      {"no bytes at all", [](auto& resource) { resource.Length = resource.ZipLength = 0; }},
  };
  for (const auto& [what, change] : cases) {
    const auto served_until_checked = serve(change);
    site.server.ClearLog();
    EXPECT_EQ(Run(), 1) << what << output;
    EXPECT_THAT(output, HasSubstr(what == "no bytes at all" ? "are all of length 0" : "changed' a negative length"))
        << what;
    EXPECT_THAT(site.Paths(), Not(Contains(ContainsRegex("/res/./x_")))) << what;
  }
}

// The game checks what earlier runs stored, as a game would, once the content is current: a file that no longer matches
// its record is fetched again, and the data folder is whole when the check ends.
TEST_F(ClientTest, AStartFetchesAgainAStoredFileThatNoLongerMatchesItsRecord) {
  site.UseQuietScript();
  site.AddBulk("changed", 5000);
  site.AddBulk("removed", 5000, 2);
  site.Pack();
  ASSERT_EQ(Run(), 0) << output;
  std::string changed = ReadTestFile(site.Data() / "assets/rawassets/changed");
  changed[100] ^= 1;
  WriteTestFile(site.Data() / "assets/rawassets/changed", changed);
  DeleteFile(site.Data() / "assets/rawassets/removed");
  const std::string until_checked = ScriptOption(R"(
    local helper = Native.DownloadHelper
    function Update()
      if helper.CheckProgress() == 1 and helper.CheckDownloadProgress() == 1 then Native.Engine.Application.Quit(0) end
    end)");
  EXPECT_EQ(Run("--frames 600 " + until_checked), 0) << output;
  ExpectStoredAsServed("changed");
  ExpectStoredAsServed("removed");
}

// A folder where a stored bundle, raw file or container belongs is removed and the file stored again, so that the
// next start, which checks everything, fetches nothing.
TEST_F(ClientTest, AFolderInPlaceOfAStoredFileIsReplacedByTheFile) {
  site.UseQuietScript();
  site.Pack();
  ASSERT_EQ(Run(), 0) << output;
  const std::filesystem::path whole = site.folder / "whole";
  std::filesystem::copy(site.Data(), whole, std::filesystem::copy_options::recursive);
  const std::string until_checked = ScriptOption(R"(
    local helper = Native.DownloadHelper
    function Update()
      if helper.CheckProgress() == 1 and helper.CheckDownloadProgress() == 1 then Native.Engine.Application.Quit(0) end
    end)");

  std::vector<std::string> stored = ListFiles(whole);
  std::erase_if(stored, [](const std::string& name) {
    return !name.starts_with("assets/") && !name.ends_with(".ab") && name != "lua.dat" && name != "code.dat";
  });
  ASSERT_EQ(stored.size(), 15u);
  for (const std::string& name : stored) {
    std::filesystem::remove_all(site.Data());
    std::filesystem::copy(whole, site.Data(), std::filesystem::copy_options::recursive);
    DeleteFile(site.Data() / name);
    WriteTestFile(site.Data() / name / "inside", "");
    EXPECT_EQ(Run("--frames 600 " + until_checked), 0) << name << output;
    site.server.ClearLog();
    EXPECT_EQ(Run("--frames 600 " + until_checked), 0) << name << output;
    std::vector<std::string> fetched = site.Paths();
    std::erase_if(fetched, [](const std::string& path) { return path.starts_with("/func="); });  // used-asset reports
    EXPECT_THAT(fetched, ElementsAre("/version.json")) << name;
    EXPECT_THAT(output, Not(HasSubstr("[error]"))) << name;
  }
}

// A raw file that the game reads at every start, damaged since the last one: the start ends whole, with the file as
// served and the game having read that, long before the local check would reach it.
TEST_F(ClientTest, AStartAfterADamagedStoredRawFileEndsWhole) {
  site.UseQuietScript();
  site.Pack();
  ASSERT_EQ(Run(), 0) << output;
  const std::filesystem::path list = site.Data() / "assets/rawassets/audio_infos.txt";
  std::string damaged = ReadTestFile(list);
  damaged[damaged.find("Chime") + 4] ^= 1;
  WriteTestFile(list, damaged);
  EXPECT_EQ(Run("--frames 30 " + ScriptOption("Native.LuaHelper.PlaySoundEffect('Chime')")), 0) << output;
  EXPECT_THAT(output, Not(HasSubstr("不包含音效事件")));
  ExpectStoredAsServed("audio_infos.txt");
}

TEST_F(ClientTest, AFullDiskIsAnErrorAndTheNextStartRecovers) {
  site.UseQuietScript();
  site.AddBulk("big", 900'000);
  site.Pack();
  // A limit on the size of files makes writes fail as a full disk does.
  EXPECT_EQ(Shell("trap '' XFSZ; ulimit -f 800; " + Command("--headless --frames 2")), 1) << output;
  EXPECT_EQ(Run(), 0) << output;
  ExpectStoredAsServed("big");
}

TEST_F(ClientTest, InAWindowARealClickAnswersTheQuestion) {
  site.UseQuietScript();
  site.AddBulk("big", 2'200'000);
  site.Pack();
  const std::string session = site.folder / "session.sh";
  WriteTestFile(session, fmt::format(R"({} &
      while kill -0 $! 2>/dev/null; do
        for window in $(xdotool search --name Tarvex); do xdotool mousemove --window $window 185 115 click 1; done
        sleep 0.2
      done
      wait $!)",
                                     Command("--frames 2")));
  // Off the desktop's message bus, whose client library keeps a buffer until exit.
  EXPECT_EQ(Shell(fmt::format("DBUS_SESSION_BUS_ADDRESS=disabled: timeout 100 xvfb-run -a sh '{}'", session)), 0)
      << output;
  ExpectStoredAsServed("big");
}

}  // namespace
}  // namespace tarvex::testing
