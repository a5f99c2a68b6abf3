#include "script_services/devtools/import_utilities.h"

#include "platform/core/format.h"
#include "platform/io/file.h"
#include "script_services/register_types.h"
#include "support/hosted_script.h"
#include "support/support.h"

namespace tarvex::services::devtools {
namespace {

using namespace tarvex::testing;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Content built for the game is laid out by these rules, so scripts and tools must see them exactly.
TEST(ImportUtilities, BuildTheCharacterPathsAndSplitPaths) {
  const HostedScript script(&RegisterTypes);
  script.Run("C = Native.CharacterImportUtilities; R = 'Assets/Arts/Character/Hero/'");
  const std::pair<const char*, const char*> paths[] = {
      {"C.GetModelSourcePath(R, 'hero')", "Assets/Arts/Character/Hero/hero.FBX"},
      {"C.GetModelOutputPath(R, 'hero')", "Assets/Arts/Character/Hero/Mesh/hero.fbx"},
      {"C.GetMaterialOutputPath(R, 'skin')", "Assets/Arts/Character/Hero/Mesh/Materials/skin.mat"},
      {"C.GetAnimationOutputPath(R, 'Run01')", "Assets/Arts/Character/Hero/Animations/Run01.anim"},
      {"C.GetOverrideControllerPath(R, 'hero')",
       "Assets/Arts/Character/Hero/Animations/hero_Dungeon.overrideController"},
      {"C.GetPerformOverrideControllerPath(R, 'hero')",
       "Assets/Arts/Character/Hero/Animations/hero_Perform.overrideController"},
      {"C.GetHomeOverrideControllerPath(R, 'hero')",
       "Assets/Arts/Character/Hero/Animations/hero_Home.overrideController"},
      {"C.GetTemplateOutputPath(R, 'hero')", "Assets/Arts/Character/Hero/Prefab/hero.prefab"},
      {"C.ReservedAnimEventFuncNameDic.OnAnimationFinish[4]", "Enter01"},
      {"C.LoopAnimNameList[#C.LoopAnimNameList]", "FallowIdle01"}};
  for (const auto& [call, path] : paths) EXPECT_EQ(script.Eval<std::string>(call), path) << call;

  const std::pair<const char*, const char*> splits[] = {
      {"a/b/c.fbx", "true|a/b|c.fbx"}, {"/c.fbx", "false||"}, {"c.fbx", "false||"}, {"a/", "true|a|"}};
  script.Run(R"(
    function Split(path)
      local found, directory, name = C.GetDirectoryPathAndName(path)
      return tostring(found) .. "|" .. directory .. "|" .. name
    end)");
  for (const auto& [path, split] : splits) {
    EXPECT_EQ(script.Eval<std::string>("Split('" + std::string(path) + "')"), split) << path;
  }
}

TEST(ImportUtilities, DigestAFileOrSayWhyNot) {
  const HostedScript script(&RegisterTypes);
  const TempDir dir;
  WriteAllText(dir / "empty", "");
  WriteAllText(dir / "abc", "abc");
  EXPECT_EQ(ImporterTools::GetMD5HashFromFile(dir / "empty"), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(script.Eval<std::string>(Format("Native.ImporterTools.GetMD5HashFromFile('{0}')", dir / "abc")),
            "900150983cd24fb0d6963f7d28e17f72");
  const std::string error = script.ErrorOf(Format("Native.ImporterTools.GetMD5HashFromFile('{0}')", dir / "none"));
  EXPECT_THAT(error, HasSubstr("GetMD5HashFromFile() fail,error:"));
  EXPECT_THAT(error, HasSubstr("none"));
  try {
    ImporterTools::GetMD5HashFromFile(dir.Path().string());
    ADD_FAILURE() << "a folder has no digest";
  } catch (const Error& failure) {
    EXPECT_THAT(failure.what(), StartsWith("GetMD5HashFromFile() fail,error:"));
  }
}

}  // namespace
}  // namespace tarvex::services::devtools
