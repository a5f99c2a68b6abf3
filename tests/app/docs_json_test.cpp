// Every JSON example of docs/ is taken by what reads such a file: the packer's manifest reader, the client's asset
// loaders, its sound banks and its SDK and HTTP DNS stand-ins, so that an example that stops working fails here.
#include <fmt/core.h>
#include <sys/wait.h>

#include <cstdlib>

#include "app/site_fixture.h"
#include "pack/manifest.h"
#include "platform/core/text.h"
#include "platform/io/crypto.h"
#include "support/doc_blocks.h"

namespace tarvex::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Block {
  std::string place;  // "data.md:39"
  std::string text;
  Json json;
};

std::vector<Block> JsonBlocks() {
  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(SourcePath("docs"))) {
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  }
  std::sort(pages.begin(), pages.end());
  std::vector<Block> blocks;
  for (const std::filesystem::path& page : pages) {
    for (DocBlock& block : DocBlocks(page, "json")) {
      blocks.push_back({fmt::format("{}:{}", page.filename().string(), block.line), std::move(block.text), {}});
    }
  }
  return blocks;
}

// Asset classes among the examples; any other "$type" at the top of one is a component.
bool IsAssetClass(std::string_view type) { return type == "VolumeProfile" || type == "RuntimeMapData"; }

TEST(DocsJson, EveryExampleIsTakenByItsReader) {
  Site site;
  std::vector<Block> blocks = JsonBlocks();
  ASSERT_GE(blocks.size(), 10u);
  std::vector<std::string> assets;
  bool banks = false;
  for (Block& block : blocks) {
    SCOPED_TRACE(block.place);
    ASSERT_NO_THROW(block.json = Json::Parse(block.text)) << block.text;
    const Json& json = block.json;
    const std::string name = "Assets/Docs/" + ReplaceAll(ReplaceAll(block.place, ".md:", "_"), ".", "_");
    if (json.Find("appVersion")) {
      WriteTestFile(site.folder / "manifest/content.json", block.text);
      EXPECT_NO_THROW(pack::Manifest::Read(site.folder / "manifest/content.json"));
    } else if (json.Find("answers")) {
      site.Write("package/Resources/SDK/HttpDns.json", block.text);
    } else if (json.Find("init") && json.Find("values")) {
      site.Write("package/Resources/SDK/QvSDK.json", block.text);
    } else if (json.Find("events")) {
      // The bank of the control events is the one that the game keeps; the other plays its "Click".
      if (json["events"].Find("SoundEngine_Init")) {
        site.Write("Assets/RawAssets/Audio/Init.bnk", block.text);
      } else {
        const std::string wave = ReadTestFile(site.folder / "source/Assets/RawAssets/Audio/chime.wem");
        site.Write("Assets/RawAssets/Audio/Docs.bnk",
                   ReplaceAll(block.text, "<a WAV file in Base64>", ToBase64(AsBytes(wave))));
        banks = true;
      }
    } else if (json.Find("Components") || json.Find("m_VantorClassFullName")) {
      // A UI package, which the UI page's script loads, and a pass record, a piece of a frame graph.
    } else if (json.Find("states")) {
      site.Write(name + ".controller", block.text);
      assets.push_back(name + ".controller");
    } else if (json.Find("length")) {
      // The clips that the controller example names.
      site.Write("Assets/Role/Idle.anim", block.text);
      site.Write("Assets/Role/Run.anim", block.text);
      assets.push_back("Assets/Role/Idle.anim");
    } else if (json.Find("$type") && IsAssetClass(json["$type"].AsText())) {
      site.Write(name + ".asset", block.text);
      assets.push_back(name + ".asset");
    } else if (json.Find("$type")) {
      site.Write(name + ".prefab", fmt::format(R"({{"name": "Docs", "components": [{}]}})", block.text));
      assets.push_back(name + ".prefab");
    } else {
      site.Write(name + ".prefab", block.text);
      assets.push_back(name + ".prefab");
    }
  }
  ASSERT_TRUE(banks);

  Json manifest = Json::Parse(ReadTestFile(site.folder / "source/content.json"));
  Json rules = manifest["resources"];
  rules.Append(Json::Object({{"kind", "bundle"}, {"include", Json::Array({"Assets/Docs", "Assets/Role"})}}));
  site.Write("content.json", manifest.Set("resources", std::move(rules)).Dump());
  site.Write("Assets/RawAssets/audio_infos.txt",
             ReadTestFile(site.folder / "source/Assets/RawAssets/audio_infos.txt") + "Click,Docs,\n");
  site.Pack();

  std::string names;
  for (const std::string& asset : assets) names += fmt::format("\"{}\", ", asset);
  const std::string script = site.folder / "docs_json.lua";
  WriteTestFile(script, fmt::format(R"(
GameEvent = {{OnEvent = function(name) print("event " .. name) end}}
loader = Native.ResLoader.Alloc()
for _, name in ipairs({{{}}}) do
  loader:Add2Load(name, function(success, name, asset)
    print((success and "loaded " or "not loaded ") .. name)
    if success and name:match("%.prefab$") then Native.Engine.Object.Instantiate(asset) end
  end)
end
loader:Load()
print("localhost is " .. Native.LuaHelper.GetIpByDomain("localhost"))
Native.LuaHelper.SDKCallMethod("Logout", "{{}}")
Native.AudioModule.Instance:InitAssetConfig(function()
  Native.LuaHelper.PlaySoundEffect("Click", function() print("played Click") end)
end)
)",
                                    names));
  const std::string log = site.folder / "output.txt";
  const int status = std::system(fmt::format("'{}' --package '{}' --data '{}' --size 320x180 --headless --frames 120 "
                                             "--fixed-step --script '{}' >'{}' 2>&1",
                                             BuildPath("bin/tarvex").string(), site.Package().string(),
                                             site.Data().string(), script, log)
                                     .c_str());
  const std::string output = ReadTestFile(log);
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  for (const std::string& asset : assets) {
    // The data page's template shows a component of the game's own, which only the game describes.
    const bool games_own =
        ReadTestFile(site.folder.Path() / "source" / asset).find("\"Game.Door\"") != std::string::npos;
    EXPECT_THAT(output, HasSubstr((games_own ? "not loaded " : "loaded ") + asset)) << output;
  }
  for (const std::string& line : Split(output, '\n')) {
    if (line.starts_with("[error]")) {
      EXPECT_THAT(line, HasSubstr("There is no class \"Game.Door\"")) << output;
    }
    // A key that nothing reads is a warning. The update's notice of its size is the only other one.
    if (line.starts_with("[warning]")) {
      EXPECT_THAT(line, HasSubstr("需要更新的资源大小")) << output;
    }
  }
  EXPECT_THAT(output,
              AllOf(HasSubstr("localhost is 127.0.0.1"), HasSubstr("event SDK_LOGOUT"), HasSubstr("played Click")));
}

}  // namespace
}  // namespace tarvex::testing
