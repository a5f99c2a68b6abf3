/*
 * Checks the scene programs that scripts build from steps: an enter program run by Load and an
 * exit program run by UnLoad. The fixture packs a scene, a prefab and a text, then gives Lua a
 * helper that makes a scene with both programs. Tests drive the programs from Lua and look at the
 * engine's objects and at the use counts of the assets, which have to return to 0.
 */
#include "platform/io/file.h"
#include "platform/scene/scene_manager.h"
#include "resource_runtime/fixture/resource_fixture.h"
#include "resource_runtime/register_types.h"
#include "support/script.h"

namespace tarvex::testing {
namespace {

using ::testing::HasSubstr;

// Steps finish over several frames, so tests go through Await unless they want to act in the
// middle of a load.
class GameSceneTest : public ::testing::Test {
 protected:
  GameSceneTest() {
    content.Add("Assets/Town.scene", R"({"objects": [{"name": "Gate"}]})");
    content.Add("Assets/Cart.prefab", R"({"name": "Cart"})");
    content.Add("Assets/Note.txt", "note");
    content.Start();
    // The functions are globals, so every later piece of script in the test can call them.
    script.Run(R"(
      Scenes = Native.OstGameScene
      Scenes.Initialization()
      function done() finished = true end
      function town(name)
        local scene = Scenes.GetScene(name, true)
        scene.enterProgram:LoadScene("Assets/Town.scene", true)
        scene.exitProgram:UnLoadScene("Assets/Town.scene")
        return scene
      end)");
  }

  // Runs a call that ends by calling `done`.
  void Await(const std::string& call) {
    // The flag is cleared in the same script, ahead of the call, because a call may finish at
    // once.
    script.Run("finished = false " + call);
    ASSERT_TRUE(RunUntil([&] { return script.Eval<bool>("finished"); })) << call;
    content.Settle();
  }

  // Members are destroyed in reverse order, so the script outlives the content that its scenes
  // use.
  Script script{&runtime::RegisterTypes};
  ResourceFixture content;
  LogCapture log;
};

TEST_F(GameSceneTest, AnEngineSceneLoadsOnceAndGoesWithItsLastUser) {
  int loads = 0;
  SceneManager::SceneLoaded().Add([&](const Ref<Scene>&, LoadSceneMode) { ++loads; });
  // Two game scenes share one engine scene. Loading b only adds a user, so the counter stays at 1.
  Await("a, b = town('a'), town('b') a:Load(done)");
  Await("b:Load(done)");
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(SceneManager::ActiveScene()->Name(), "Town");

  // b still uses the engine scene, so its objects have to stay.
  Await("a:UnLoad(done)");
  EXPECT_TRUE(SceneObject::Find("Gate"));
  // A scene that was never loaded holds no use, and the call that unloads all must neither wait
  // for it nor take a use off for it.
  Await("town('never loaded') Scenes.UnLoadScenesAll(done)");
  EXPECT_FALSE(SceneObject::Find("Gate"));
  EXPECT_EQ(content.Uses("Assets/Town.scene"), 0);
}

TEST_F(GameSceneTest, ASecondLoadRunsEveryStepAgain) {
  // Each scripted step calls Success, as the program waits for it. Composite(2, true) takes the
  // two steps before it, here the unloading of the scene and of the prefab.
  script.Run(R"(
    runs, stops = 0, 0
    scene = town("a")
    scene.enterProgram:LoadAndInstantiateTemplate("Assets/Cart.prefab")
      :CallLuaFunction(function(step, program) runs = runs + 1 assert(program == "ProcedureProgram") step:Success() end)
      :BindLuaTable{onBegin = function(step) step:Success() end, onStop = function() stops = stops + 1 end}
    scene.exitProgram:UnLoadAndDestoryTemplate("Assets/Cart.prefab"):Composite(2, true):GC():UnloadUnusedAssets())");
  // The counters equal the round only if every load runs each step exactly once and each bound
  // table is stopped once.
  for (int round = 1; round <= 2; ++round) {
    Await("scene:Load(done)");
    EXPECT_TRUE(SceneObject::Find("Gate") && SceneObject::Find("Cart(Clone)"));
    Await("scene:UnLoad(done)");
    EXPECT_FALSE(SceneObject::Find("Gate") || SceneObject::Find("Cart(Clone)"));
    EXPECT_EQ(script.Eval<int>("runs"), round);
    EXPECT_EQ(script.Eval<int>("stops"), round);
  }
  EXPECT_EQ(content.Uses("Assets/Cart.prefab"), 0);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
}

TEST_F(GameSceneTest, FailedRepeatedAndEmptyStepsEndTheProgramAndKeepNoUse) {
  Await(R"(
    scene = Scenes.GetScene("a", true)
    scene.enterProgram:PreLoadAssets({}, false):PreLoadAssets({"Assets/Note.txt", "Assets/Note.txt"}, false)
      :LoadAndInstantiateTemplate("Assets/Note.txt"):LoadAsset("Assets/Missing.txt"):BindLuaTable{}
    scene.exitProgram:UnLoadAssetsAll()
    scene:Load(done))");
  // Failing steps are logged and passed over, so the program still reaches done.
  EXPECT_EQ(log.Count("Procedure Step ["), 3);
  EXPECT_EQ(
      script.Eval<std::string>("scene.recorder:GetRecorder('ResourceLoad'):GetData('Assets/Note.txt').Value.Text"),
      "note");
  // The note is named twice in one step and again as a template, yet only one use remains.
  EXPECT_EQ(content.Uses("Assets/Note.txt"), 1);
  Await("scene:UnLoad(done)");
  EXPECT_EQ(content.Uses("Assets/Note.txt"), 0);
  // The exit program has a single step, so there are not two to take.
  EXPECT_THAT(script.ErrorOf("scene.exitProgram:Composite(2, true)"), HasSubstr("Cannot take 2 of 1"));
}

TEST_F(GameSceneTest, DisposingInMidLoadLeavesNothingBehind) {
  // Load and Dispose run in one script with no frame between them, so the load is still under way
  // when the scene goes.
  script.Run(R"(
    scene = town("a")
    scene.enterProgram:LoadAsset("Assets/Note.txt"):Composite(2, true)
    scene:Load(function() error("a disposed program must not finish") end)
    scene:Dispose())");
  content.Settle();
  // Gives a late callback the chance to run before the checks.
  StepFrames(2);
  EXPECT_FALSE(SceneObject::Find("Gate"));
  EXPECT_EQ(content.Uses("Assets/Note.txt"), 0);
  // A fresh load must work afterwards, so the abandoned one may not leave the engine scene marked
  // as loading.
  Await("town('a'):Load(done)");
  EXPECT_TRUE(SceneObject::Find("Gate"));
}

TEST_F(GameSceneTest, AnEngineSceneWhoseLoadFailedAfterAResetCanBeLoadedLater) {
  const std::string file = content.Manager().GetResourcePath("Assets/Town.scene").value();
  const std::string bundle = ReadTestFile(file);
  // Without its bundle the load has to fail. The bytes are kept and put back for the second try.
  DeleteFile(file);
  script.Run("town('a'):Load() town('a'):Reset()");
  content.Settle();
  WriteTestFile(file, bundle);
  Await("town('b'):Load(done)");
  EXPECT_TRUE(SceneObject::Find("Gate"));
}

TEST_F(GameSceneTest, RecordsKeepTheirOrderAndVariablesTheirType) {
  // Setting "z" again replaces its value but keeps its place, hence "za". 9007199254740993 is 2^53
  // + 1, which a double cannot hold, so it must pass as an integer. 256 is one more than a byte
  // takes.
  script.Run(R"(
    local record = Native.RecorderGroup():GetOrAddRecorder("mine")
    record:SetData("z", Native.VarInt(7))
    record:SetData("a", Native.VarString())
    record:SetData("z", Native.VarULong(9007199254740993))
    assert(table.concat(record:GetAllDataName()) == "za")
    assert(record:GetData("z").Value == 9007199254740993)
    assert(record:GetData("a"):ToString() == "<Null>" and record:GetData("b") == nil)
    assert(not pcall(Native.VarByte, 256) and not pcall(Native.VarInt, "text")))");
}

}  // namespace
}  // namespace tarvex::testing
