/*
 * Covers the facade's session switches, its text files in the writable area and the services that
 * do nothing. The switches live in static fields of GlobalDataMgr, so a test sets those it relies
 * on before it runs its script. File names come from scripts and must stay below the persistent
 * data path.
 */
#include "facade_fixture.h"
#include "platform/core/application.h"
#include "platform/io/file.h"
#include "script_host/session/global_data_mgr.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::services {
namespace {

using namespace tarvex::testing;
using host::GlobalDataMgr;

TEST_F(FacadeTest, TheGuideSwitchSetsGuideStoryAndDialogueButNotFireOrCE) {
  // Both start as true, so a guide switch that wrongly cleared them would be noticed after it is
  // turned off.
  GlobalDataMgr::IsNeedFire = true;
  GlobalDataMgr::IsCE = true;
  script.Run(R"(
    LuaHelper.SetGuideAndMainStory(true)
    assert(LuaHelper.IsOpenGuide() and LuaHelper.IsMainStory() and LuaHelper.IsOpenDialogue())
    LuaHelper.SetGuideAndMainStory(false)
    assert(not (LuaHelper.IsOpenGuide() or LuaHelper.IsMainStory() or LuaHelper.IsOpenDialogue()))
    assert(LuaHelper.IsNeedFire() and LuaHelper.IsCE())
    LuaHelper.SetIsNeedShowFace(true)
    assert(LuaHelper.IsNeedShowFace()))");
  EXPECT_TRUE(GlobalDataMgr::IsNeedShowFace);
}

TEST_F(FacadeTest, TextFilesInTheWritableAreaAreReplacedDeletedAndKeptInside) {
  const std::filesystem::path save = Application::Settings().persistentDataPath / "save.txt";
  // The service adds the .txt ending itself. The text holds non-ASCII characters to show that
  // UTF-8 passes through unchanged.
  script.Run(R"(LuaHelper.WriteFile2Persistent("save", "第一 first"))");
  EXPECT_EQ(ReadTestFile(save), "第一 first");
  script.Run(R"(LuaHelper.WriteFile2Persistent("save", "2"))");
  EXPECT_EQ(ReadTestFile(save), "2");
  // The second delete finds no file and must not raise an error.
  script.Run(R"(LuaHelper.DeletePersistentFile("save") LuaHelper.DeletePersistentFile("save"))");
  EXPECT_FALSE(FileExists(save));

  // Each name is refused with a script error, so pcall returns false first. a/../../b climbs out
  // although it starts inside, and the last name reaches Lua as an escape for an embedded zero
  // byte.
  for (const char* name : {"../outside", "/abs/save", "a/../../b", "", "nul\\0"}) {
    EXPECT_FALSE(script.Eval<bool>(std::string("pcall(LuaHelper.WriteFile2Persistent, \"") + name + "\", \"x\")"))
        << name;
  }
  EXPECT_FALSE(script.Eval<bool>(R"(pcall(LuaHelper.DeletePersistentFile, "../save"))"));
  EXPECT_FALSE(FileExists(Application::Settings().persistentDataPath.parent_path() / "outside.txt"));
}

TEST_F(FacadeTest, TheEmptyServicesDoNothingAndNeverCallBack) {
  script.Run(R"(
    called = false
    LuaHelper.LoadUI("Login", function() called = true end)
    LuaHelper.OutputBattleLog("tag", "message", nil)
    LuaHelper.BattleLogVerify("tag", "message", {})
    assert(LuaHelper.GetBattleLogVerifyMd5("battle.log") == ""))");
  StepFrames(10);
  EXPECT_FALSE(script.Eval<bool>("called"));
}

}  // namespace
}  // namespace tarvex::services
