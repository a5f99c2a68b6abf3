// Every Lua example of docs/ runs through --script against the packed sample, so that an example that stops working
// fails here. A page's examples run in their order as one chunk, each line at its line number in the page, so that an
// error names the page's own line.
#include <fmt/core.h>
#include <sys/wait.h>

#include <cstdlib>

#include "app/site_fixture.h"
#include "platform/core/text.h"
#include "support/doc_blocks.h"

namespace tarvex::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The page's lines, with every line outside a Lua example left empty; empty when the page has no Lua example.
std::string LuaOfPage(const std::filesystem::path& page) {
  std::string lua;
  int lines = 0;
  for (const DocBlock& block : DocBlocks(page, "lua")) {
    for (; lines < block.line; ++lines) lua += '\n';
    lua += block.text;
    lines += static_cast<int>(std::count(block.text.begin(), block.text.end(), '\n'));
  }
  return lua;
}

std::vector<std::string> PagesWithLua() {
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(SourcePath("docs"))) {
    if (entry.path().extension() == ".md" && !LuaOfPage(entry.path()).empty()) pages.push_back(entry.path().stem());
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

// What the examples leave to the reader: listeners, and objects to act on. The main channel goes to the site's game
// server. It stands on the first line of each chunk, which is a page's title and never an example.
constexpr std::string_view kGiven = R"(
local E = Native.Engine
local function listener(name) return function(...) print(name, ...) end end
on_ready, on_end, on_grass, on_packet, done =
  listener("on_ready"), listener("on_end"), listener("on_grass"), listener("on_packet"), listener("done")
local function camera(name)
  local object = E.SceneObject(name)
  return object:AddComponent(E.Camera)
end
main_camera, ui_camera = camera("Main Camera"), camera("UI Camera")
object = main_camera.SceneObject
role = E.SceneObject("role")
E.UIPackage.AddPackage("GameStart/GameStart")
panel = E.UIPackage.CreateObject("GameStart", "StartPanel")
bar = panel:GetChild("processBar")
Native.OstNetwork.GetChannel("Main").Port = {port}
)";

class DocsExamplesTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The UI page's example loads the package that the page describes.
  void AddShopPackage() const {
    const std::string folder = "Assets/ResourcesAssets/UIToolkit/UIExport/";
    site.Write(folder + "Shop_ui.bytes", DocBlocks(SourcePath("docs/ui.md"), "json").front().text);
    site.Write(folder + "Shop_frame.png",
               ReadTestFile(site.folder / "source/Assets/ResourcesAssets/BigMap/map_background.png"));
    Json manifest = Json::Parse(ReadTestFile(site.folder / "source/content.json"));
    Json rules = manifest["resources"];
    rules.Append(Json::Object({{"kind", "bundle"},
                               {"name", folder + "Shop"},
                               {"include", Json::Array({folder + "Shop_ui.bytes", folder + "Shop_frame.png"})}}));
    site.Write("content.json", manifest.Set("resources", std::move(rules)).Dump());
  }

  Site site;
};

TEST_P(DocsExamplesTest, RunWithoutAnError) {
  const std::string page = GetParam();
  std::string lua = LuaOfPage(SourcePath("docs/" + page + ".md"));
  site.Write("Assets/Lua/DocsGiven.lua", ReplaceAll(kGiven, "{port}", std::to_string(site.game.Port())));
  lua = "require 'DocsGiven'" + lua.substr(lua.find('\n'));
  if (page == "ui") AddShopPackage();
  site.Pack();

  const std::string script = site.folder / (page + ".md");
  WriteTestFile(script, lua);
  const std::string log = site.folder / "output.txt";
  const int status = std::system(fmt::format("'{}' --package '{}' --data '{}' --size 320x180 --headless --frames 120 "
                                             "--fixed-step --script '{}' >'{}' 2>&1",
                                             BuildPath("bin/tarvex").string(), site.Package().string(),
                                             site.Data().string(), script, log)
                                     .c_str());
  const std::string output = ReadTestFile(log);
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_THAT(output, Not(HasSubstr("[error]"))) << output;
  // Those whose work is seen elsewhere than in the log.
  if (page == "network") {
    const auto greeting = [](const serve::GameServer::Message& message) {
      return message.id == 10001 && message.encrypted && message.body == "hello";
    };
    const std::vector<serve::GameServer::Message> messages = site.game.Messages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), greeting)) << output;
  }
  if (page == "ui") {
    EXPECT_THAT(output, AllOf(HasSubstr("shown"), HasSubstr("there"), HasSubstr("done")));
  }
  if (page == "loading") {
    EXPECT_THAT(output, HasSubstr("all have answered"));
  }
}

INSTANTIATE_TEST_SUITE_P(docs, DocsExamplesTest, ::testing::ValuesIn(PagesWithLua()),
                         [](const ::testing::TestParamInfo<std::string>& page) { return page.param; });

}  // namespace
}  // namespace tarvex::testing
