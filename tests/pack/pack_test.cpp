/*
 * Packs small content folders made on the spot and checks what comes out: the catalogue, the
 * served and shipped files, the version number and the messages for refused content. The fixture
 * writes a good content folder under "source"; a test then changes files or rules, packs into
 * "out", and reads the result back through the catalogue or through hashes. Runs into the same
 * folder build on each other, since the version and the places in containers depend on what the
 * last run left there, so the order of runs within a test matters.
 */
#include "pack/pack.h"

#include "framework/resource/version_list.h"
#include "platform/assets/asset_bundle.h"
#include "platform/io/compression.h"
#include "platform/io/crypto.h"
#include "platform/io/file.h"
#include "support/support.h"

namespace tarvex::pack {
namespace {

using namespace tarvex::testing;
using framework::UpdatableVersionList;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class PackTest : public ::testing::Test {
 protected:
  // The order of the rules counts: a file goes to the first rule that includes it, so the last
  // one, for all of "Assets", takes just what the others leave, here Icon.txt.
  PackTest() {
    SetRules(
        R"({"kind": "binary", "include": "Assets/Lua", "suffix": ".bytes", "container": "lua", "mask": true, "ship": true},
                {"kind": "bundle", "name": "ui", "include": "Assets/UI", "ship": true, "groups": "login"},
                {"kind": "raw", "include": "Assets/RawAssets"},
                {"kind": "bundle", "include": "Assets"})");
    // A line of dashes is a Lua comment, so the script passes the syntax check, and it compresses
    // well.
    Put("Assets/Lua/Main.lua", std::string(1000, '-'));
    // The text after "asset:" makes the panel depend on Icon.txt, which another bundle holds. The
    // catalogue must record that link.
    Put("Assets/UI/Panel.json", R"({"icon": "asset:Assets/Icon.txt#part"})");
    Put("Assets/UI/Login.scene", "{}");
    // Neither this hidden file nor the ".import" file below may turn up as a resource or count as
    // a packed file.
    Put("Assets/UI/.hidden", "");
    Put("Assets/Icon.txt", "icon");
    Put("Assets/Icon.txt.import", "{}");
    Put("Assets/RawAssets/Audio/Init.bnk", "bank");
    Put("package/Resources/appConfig.txt", R"({"branchName": "main", "serverListUrl": "{url}/worlds.json"})");
    Put("package/Resources/language.json", "{}");
    Put("package/player.json", R"({"scenes": ["Scenes/Start.scene"]})");
    Put("package/Scenes/Start.scene", "{}");
  }

  void Put(const std::string& file, const std::string& text) { WriteTestFile(dir / ("source/" + file), text); }
  void SetRules(const std::string& rules) {
    Put("content.json", R"({"appVersion": "1.2", "resources": [)" + rules + "]}");
  }
  // Packing into a folder that holds an earlier output continues from it; a folder not used before
  // starts at version 1.2.1.
  PackResult Run(const std::string& out = "out") { return Pack(dir / "source", dir / out, "http://host/"); }
  // Why packing failed, or that it did not.
  std::string Refusal() {
    // A successful run gives "packed", which matches no expected message. An exception of an
    // unrelated type is not caught and fails the test.
    try {
      Run();
      return "packed";
    } catch (const FormatError& error) {
      return error.what();
    }
  }

  // Reads the catalogue that lies in "out" at the time of the call, so a test that compares two
  // runs must fetch the first one before it packs again.
  std::shared_ptr<UpdatableVersionList> Catalogue() const {
    File file(dir / "out/package/AB/remote_res.dat", FileMode::Read);
    return UpdatableVersionList::GetSerializer().Deserialize(file);
  }
  std::map<std::string, std::string> Hashes(const std::string& folder) const {
    std::map<std::string, std::string> hashes;
    // The keys are paths relative to the folder, so two maps are equal only if no file is missing,
    // added or changed.
    for (const std::string& file : ListFiles(dir / folder)) hashes[file] = Md5HexOfFile(dir / (folder + "/" + file));
    return hashes;
  }

  TempDir dir;
};

TEST_F(PackTest, WritesACatalogueThatDescribesTheServedAndShippedFiles) {
  Run();
  const auto list = Catalogue();
  std::vector<std::string> names;
  for (const auto& resource : list->GetResources()) {
    names.push_back(resource.BundleName);
    const Bytes served = ReadAllBytes(dir / ("out/server/res/" + resource.ResRemoteName()));
    // The hash and ZipLength describe the bytes as served, compressed or not, while Length is the
    // size after unpacking.
    EXPECT_EQ(Md5Hex(served), resource.MD5());
    EXPECT_EQ(served.size(), resource.ZipLength);
    EXPECT_EQ((resource.IsZip() ? Gunzip(served) : served).size(), resource.Length);
  }
  // Resources follow the order of the rules. The scene gets a resource of its own although its
  // rule names the bundle "ui", and the raw file keeps the case of its file name.
  EXPECT_THAT(names, ElementsAre("assets/lua/main.lua.bytes", "assets/ui/login.scene", "ui",
                                 "assets/rawassets/audio/Init.bnk", "assets/icon.txt"));
  const auto& ui = list->GetResources()[2];
  // Dependencies are indexes into the catalogue's list of assets, not of resources. The panel's
  // first one must lead to the icon.
  EXPECT_EQ(list->GetAssets()[ui.ContainAssets.at(0)->DependencyAssetIndexes.at(0)].AssetName, "assets/icon.txt");
  // Resources 1 and 2 are the scene and "ui", the two that came from the rule with the group
  // "login".
  EXPECT_THAT(list->GetResourceGroups()[0].ResourceIndexes, ElementsAre(1, 2));
  EXPECT_THAT(AssetBundle::LoadFromFile(dir / ("out/package/AB/" + ui.ResLocalName()))->AssetNames(),
              ElementsAre("Assets/UI/Panel.json"));
  EXPECT_EQ(ListFiles(dir / "out/package/AB").size(), 5);

  const Json config = Json::Parse(ReadAllText(dir / "out/package/Resources/appConfig.txt"));
  EXPECT_EQ(config.Dump(), R"({"branchName":"main","serverListUrl":"http://host/worlds.json","localAppVer":"1.2",)"
                           R"("localResVer":"1.2.1","verCtrlUrls":"http://host/version.json",)"
                           R"("languageUrls":"http://host/language.json"})");
  EXPECT_TRUE(FileExists(dir / "out/server/language.json"));
  // The content folder has no Shaders folder, so the packer must add this file by itself.
  EXPECT_TRUE(FileExists(dir / "out/package/Shaders/include/common.glsl"));
}

TEST_F(PackTest, IsDeterministicAndRaisesTheVersionOnlyForChangedContent) {
  // This folder is packed once and keeps the first version's output for both comparisons below.
  Run("other");
  EXPECT_EQ(Run().resVersion, "1.2.1");
  // Nothing changed since the run before, so this one must leave the output as it was, or the
  // hashes below would differ.
  EXPECT_FALSE(Run().changed);
  EXPECT_EQ(Hashes("out"), Hashes("other"));

  Put("Assets/Icon.txt", "new icon");
  EXPECT_EQ(Run().resVersion, "1.2.2");
  // Files of version 1.2.1 must still be served after 1.2.2 is out.
  for (const auto& [file, hash] : Hashes("other/server/res")) EXPECT_TRUE(FileExists(dir / ("out/server/res/" + file)));
}

TEST_F(PackTest, SpreadsBinariesOverContainersAndLeavesThemThere) {
  // These 129 scripts and Main.lua make 130 resources. The first container takes 96 of them, which
  // leaves 34 for the next.
  for (int i = 100; i < 229; ++i) Put(Format("Assets/Lua/{0}.lua", i), "-- same");
  Run();
  const auto first = Catalogue();
  EXPECT_EQ(first->GetFileSystems()[0].ResourceIndexes.size(), 96);
  // Scripts 100 and 101 have the same text and must still differ in their remote suffix.
  EXPECT_NE(first->GetResources()[0].RemoteUriSuffix, first->GetResources()[1].RemoteUriSuffix);
  EXPECT_EQ(ZipReader(std::filesystem::path(dir / "out/package/AB/lfilesystem.zip")).Entries().at(1).name, "lua_1.dat");

  Put("Assets/Lua/0.lua", "-- sorts first");
  Run();
  const auto second = Catalogue();
  // The new script comes first in the catalogue, but lua_0 is full with 96 files, so it goes to
  // lua_1, which has room.
  EXPECT_EQ(second->GetResources()[0].FileName(), "lua_1");
  // The newcomer shifts each older resource by one index, yet none may move to another container.
  for (int i = 0; i < 130; ++i)
    EXPECT_EQ(second->GetResources()[i + 1].FileName(), first->GetResources()[i].FileName());
}

TEST_F(PackTest, NamesBadContentAndKeepsTheLastGoodOutput) {
  Run();
  const auto good = Hashes("out");
  // Gives the version when packing succeeds, so a case that is wrongly accepted shows it in the
  // failed comparison.
  const auto complaint = [&](const std::string& out = "out") -> std::string {
    try {
      return Run(out).resVersion;
    } catch (const Error& error) {
      return error.what();
    }
  };
  // The output folder is the content folder itself here. It exists and holds files that the packer
  // did not write, so it must not be replaced.
  EXPECT_THAT(complaint("source"), HasSubstr("is not a package that tarvex-pack wrote"));
  // Expected texts are parts of the message. The first case shows that files without a rule are
  // listed together, one to a line, and the second that the case of a path must match.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"kind": "bundle", "include": "Assets/UI"})",
       "No rule of content.json includes 'Assets/Icon.txt'.\nNo rule of content.json includes 'Assets/Lua/Main.lua'."},
      {R"({"kind": "bundle", "include": "Assets/Ui"})", "'Assets/Ui', which does not exist"},
      {R"({"kind": "bundle", "include": "Assets", "mask": true})", "rule 1: \"mask\" means nothing"},
      {R"({"kind": "binary", "include": "Assets", "container": "../x"})", "cannot name a folder"},
      {R"({"kind": "bundle", "include": "Assets/UI"}, {"kind": "raw", "include": "Assets"})",
       "'Assets/UI/Panel.json' refers to 'Assets/Icon.txt', which is in no bundle"},
      {R"({"kind": "bundle", "name": "a", "include": "Assets/UI"}, {"kind": "bundle", "name": "a", "include": "Assets"})",
       "two resources named 'a'"}};
  for (const auto& [rules, expected] : cases) {
    SetRules(rules);
    EXPECT_THAT(complaint(), HasSubstr(expected));
  }
  SetRules(R"({"kind": "bundle", "include": "Assets"})");
  // Bundled assets are listed in lower case, so this file and Icon.txt would both be
  // "assets/icon.txt".
  Put("Assets/icon.TXT", "");
  EXPECT_THAT(complaint(), HasSubstr("would be the same asset"));
  EXPECT_EQ(Hashes("out"), good);
}

// Each mistake is refused with its place before anything is written, so the last good output stays.
TEST_F(PackTest, RefusesContentThatTheClientCannotRun) {
  // Ends with a comma so that further rules can be appended to it.
  const std::string hot_update = R"({"kind": "binary", "include": "Assets/HybridHotfix", "container": "code"},)";
  const std::string rules = hot_update + R"(
      {"kind": "binary", "include": "Assets/Lua", "container": "lua"},
      {"kind": "bundle", "include": "Assets"})";
  Put("Assets/HybridHotfix/hotfix.txt", "Assets/HybridHotfix/Game.so||,");
  Put("Assets/HybridHotfix/Game.so", "module");
  Put("Assets/UI/Panel_ui.bytes", R"({"Name": "Panel"})");
  Put("Assets/UI/Panel.prefab", "{}");
  SetRules(rules);
  Run();
  const auto good = Hashes("out");

  struct Case {
    std::string rules;
    std::vector<std::pair<std::string, std::string>> files;
    const char* expected;
  };
  const Case cases[] = {
      {rules, {{"Assets/UI/Panel.prefab", "{\n  \"a\": 1,\n}"}}, "Assets/UI/Panel.prefab: Malformed JSON at line 3"},
      {rules, {{"Assets/UI/Panel_ui.bytes", R"({"Name": })"}}, "Assets/UI/Panel_ui.bytes: Malformed JSON at line 1"},
      {rules, {{"package/Scenes/Boot.scene", "{"}}, "package/Scenes/Boot.scene: Malformed JSON at line 1"},
      {rules, {{"Assets/Lua/Main.lua", "local a =\nreturn"}}, "Assets/Lua/Main.lua:2: unexpected symbol"},
      {rules,
       {{"Assets/HybridHotfix/hotfix.txt", "Assets/HybridHotfix/Game.so,\nAssets/HybridHotfix/Gone.so||,"}},
       "hotfix.txt:2: names 'Assets/HybridHotfix/Gone.so', which is no file of the content folder"},
      {rules,
       {{"Assets/HybridHotfix/hotfix.txt", "Assets/HybridHotfix/Game.so||"}},
       "hotfix.txt:1: needs two sections"},
      {hot_update + R"({"kind": "binary", "include": "Assets/Lua"}, {"kind": "bundle", "include": "Assets"})",
       {},
       "rule 2: takes the script 'Assets/Lua/Main.lua', which the client reads only from a container"},
      {R"({"kind": "binary", "include": "Assets/Lua", "container": "lua"}, {"kind": "bundle", "include": "Assets"})",
       {},
       "rule 2: takes the hot-update list 'Assets/HybridHotfix/hotfix.txt', which the client reads only from a "
       "container"},
      {rules + R"(,
      {"kind": "raw", "include": "Assets/Lua"})",
       {},
       "content.json:4: rule 4: includes 'Assets/Lua', which rule 2 takes already with 'Assets/Lua'"},
      {rules + R"(, {"kind": "raw", "include": "Assets/UI/Panel.prefab"})", {}, "rule 3 takes already with 'Assets'"},
      {rules + R"(, {"kind": "raw", "include": 5})",
       {},
       "rule 4: \"include\" takes a text or a list of texts, not an integer"},
      {rules + R"(, {"kind": "raw", "include": "Assets", "groups": [1]})",
       {},
       "rule 4: \"groups\" takes a text or a list of texts, not an array"},
      {rules + R"(, {"kind": "raw", "include": "Assets", "ship": "yes"})",
       {},
       "rule 4: \"ship\" takes true or false, not a text"},
      {rules,
       {{"content.json", "{\n  \"appVersion\": 1.0,\n  \"resources\": []\n}"}},
       "content.json:2: \"appVersion\" takes a text, such as \"1.0.0\", not a number."},
      {rules,
       {{"content.json", R"({"appVersion": "1.2", "resources": [],)"
                         "\n"
                         R"("versionInfo": {"miniAppVer": 1}})"}},
       "content.json:2: \"miniAppVer\" takes a text, not an integer."},
      {rules, {{"package/player.json", R"({"scenes": ["Scenes/Gone.scene"]})"}}, "the boot scene 'Scenes/Gone.scene'"},
      {rules, {{"package/player.json", R"({"title": "Game"})"}}, "player.json: \"scenes\" must be a list"},
  };
  for (const Case& mistake : cases) {
    SetRules(mistake.rules);
    // Comes after SetRules, since some cases replace content.json as a whole.
    for (const auto& [file, text] : mistake.files) Put(file, text);
    EXPECT_THAT(Refusal(), HasSubstr(mistake.expected));
    EXPECT_EQ(Hashes("out"), good) << mistake.expected;
    // Back to the good content.
    for (const auto& [file, text] : mistake.files) std::filesystem::remove(dir / ("source/" + file));
    // Removing also took away good files that the case had overwritten, so they are written anew.
    // A removed content.json returns with the next SetRules.
    Put("Assets/HybridHotfix/hotfix.txt", "Assets/HybridHotfix/Game.so||,");
    Put("Assets/UI/Panel_ui.bytes", R"({"Name": "Panel"})");
    Put("Assets/UI/Panel.prefab", "{}");
    Put("Assets/Lua/Main.lua", std::string(1000, '-'));
    Put("package/player.json", R"({"scenes": ["Scenes/Start.scene"]})");
  }

  // As an editor saves it, with a line end.
  Put("Assets/HybridHotfix/hotfix.txt", "Assets/HybridHotfix/Game.so||,\n");
  SetRules(rules);
  Run();
  // The list now ends with a line break, so later comparisons use the output of this run.
  const auto packed = Hashes("out");

  std::filesystem::remove(dir / "source/package/player.json");
  SetRules(rules);
  EXPECT_THAT(Refusal(), HasSubstr("player.json' is missing: the client opens a package by it"));
  EXPECT_EQ(Hashes("out"), packed);

  std::filesystem::remove_all(dir / "source/package");
  SetRules(rules);
  EXPECT_THAT(Refusal(), HasSubstr("has no folder 'package'"));
  EXPECT_EQ(Hashes("out"), packed);
}

TEST_F(PackTest, TakesABuiltFileFromWhereTheBuildLeavesIt) {
  // The path on the right is relative to the content folder, so "../build/Game.so" lies beside
  // "source". The name on the left is where the file counts as being.
  Put("content.json", R"({"appVersion": "1.2", "resources": [{"kind": "binary", "include": "Assets"}],
      "built": {"Assets/Game.so": "../build/Game.so"}, "howToBuild": "make game"})");
  // With no Assets folder on disk, the built file alone must satisfy the rule for "Assets".
  std::filesystem::remove_all(dir / "source/Assets");
  EXPECT_THAT(Refusal(), HasSubstr("'Assets/Game.so' is made by the build, which leaves it at '../build/Game.so', and "
                                   "is not there. Build it: make game"));
  WriteTestFile(dir / "build/Game.so", "module");
  Run();
  const auto list = Catalogue();
  ASSERT_EQ(list->GetResources().size(), 1);
  EXPECT_EQ(list->GetResources()[0].BundleName, "assets/game.so");
}

TEST_F(PackTest, ReportsProgressAtMostTwiceASecond) {
  std::vector<PackProgress> reports;
  Pack(dir / "source", dir / "out", "http://host/", [&](const PackProgress& now) { reports.push_back(now); });
  // The files are Main.lua, Panel.json, Login.scene, Init.bnk and Icon.txt, with one report for
  // each.
  ASSERT_EQ(reports.size(), 5);
  EXPECT_EQ(reports.back().filesDone, 5);
  EXPECT_EQ(reports.back().fileCount, 5);

  ProgressLine line;
  const PackProgress halfway{300, 600, 3 << 20};
  // A line comes once half a second has passed since the start or the last line: 0.9 is just 0.3
  // after 0.6, while 1.2 is 0.6 after it. The rate is the average since the start: 3 MB in 0.6
  // seconds is 5.0 MB/s, and in 1.2 seconds 2.5.
  const std::pair<double, std::optional<std::string>> ticks[] = {{0.2, std::nullopt},
                                                                 {0.6, "300 of 600 files, 3.0 MB, 5.0 MB/s"},
                                                                 {0.9, std::nullopt},
                                                                 {1.2, "300 of 600 files, 3.0 MB, 2.5 MB/s"}};
  for (const auto& [seconds, expected] : ticks) EXPECT_EQ(line.At(halfway, seconds), expected) << seconds;
}

}  // namespace
}  // namespace tarvex::pack
