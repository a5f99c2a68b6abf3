/*
 * Checks the facade's route into hot-update code: calls go by name to a module built for these
 * tests, which echoes them or stores what it received. Static fields of the module, read back
 * through the script's Native table, show what arrived. LoadModule comes first in a test that
 * needs the module; without it the same facade calls must fall back quietly. Because the module
 * stays loaded, the order of the tests matters.
 */
#include "facade_fixture.h"
#include "platform/audio/sound_engine.h"
#include "platform/core/application.h"
#include "platform/io/file.h"
#include "platform/middleware/crash_reporter.h"
#include "platform/middleware/video_middleware.h"
#include "platform/reflection/module.h"
#include "platform/scene/scene_object.h"

namespace tarvex::services {
namespace {

using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class BridgeTest : public FacadeTest {
 protected:
  // The member object is initialised before this body runs, so the script can be given it here.
  BridgeTest() { script.Set("object", object); }
  // A loaded module stays for the process: what an earlier test set in it goes.
  void LoadModule() {
    Modules::Load(ReadAllBytes(BuildPath("tests/bin/facade_hot_script.so")), "HotScript");
    script.Run("Native.luahelpernew.failing = false");
  }
  // Reads one field of the last effect record as a float; the path may be nested, as in color.a.
  float Last(std::string_view field) const { return script.Eval<float>("Native.ProjEff.last." + std::string(field)); }

  Ref<SceneObject> object = SceneObject::Create("Camera");
};

// These two first: each begins before any test has loaded the module, which then stays for the process.
TEST_F(BridgeTest, ShutDownQuitsByItselfWithoutTheBridge) {
  object->AddComponent<VideoMiddlewareInitializer>();
  script.Run("LuaHelper.CheckVideoMiddleware()");
  EXPECT_TRUE(VideoMiddleware::IsInitialized());
  script.Run("LuaHelper.ShutDown()");
  EXPECT_EQ(Application::QuitStatus(), 0);
  EXPECT_FALSE(VideoMiddleware::IsInitialized());
  EXPECT_TRUE(sound::SoundEngine::IsTerminated());
}

TEST_F(BridgeTest, DoesNothingBeforeTheModuleLoadsAndAnswersAfterwards) {
  // Ask goes over the bridge in three ways and joins the answers that came back during the calls.
  // 9007199254740993 is 2^53 + 1, which a double can't hold, so it comes back intact only if it
  // travels as an integer.
  script.Run(R"(
    function Ask()
      local answers = {}
      local function list(values) answers[#answers + 1] = #values .. ":" .. values[1] .. values[2] end
      LuaHelper.CommonBridgeFunction("Greet", "{}", true, function(text) answers[#answers + 1] = text end)
      LuaHelper.CommonBridgeFunctionNew("F", list, {"a", 9007199254740993})
      LuaHelper.CommonBridgeFunctionListArg("F", {"a", 9007199254740993}, list)
      return table.concat(answers, ",")
    end)");
  // Without the module the calls neither fail nor call back, so the list stays empty.
  EXPECT_EQ(script.Eval<std::string>("Ask()"), "");
  {
    const LogCapture log;
    script.Run(R"(assert(LuaHelper.GetOrAddComponent(object, "HotScript", "ProjEff", true) == nil))");
    EXPECT_EQ(log.Warnings().size(), 1u);
  }
  LoadModule();
  EXPECT_EQ(script.Eval<std::string>("Ask()"), "Greet json {},2:a9007199254740993,2:a9007199254740993");
  // The flag makes the module throw in CommonBridgeFunctionNew, and the exception has to surface
  // as a script error.
  script.Run("Native.luahelpernew.failing = true");
  EXPECT_THAT(script.ErrorOf("Ask()"), HasSubstr("The hot-update code failed."));
}

TEST_F(BridgeTest, ShutDownLeavesQuittingToTheBridgeUnlessThatFails) {
  LoadModule();
  script.Run("LuaHelper.ShutDown()");
  EXPECT_EQ(script.Eval<std::string>("Native.luahelpernew.lastName"), "ShutDown");
  EXPECT_FALSE(CrashReporter::Enabled());
  // The module got the call and records it without quitting, so no quit status may be set yet.
  EXPECT_FALSE(Application::QuitStatus());

  const LogCapture log;
  // Here the module throws. The facade must log that error and quit by itself, or the application
  // would keep running.
  script.Run("Native.luahelpernew.failing = true LuaHelper.ShutDown()");
  EXPECT_THAT(log.Errors(), ElementsAre("The hot-update code failed."));
  EXPECT_TRUE(Application::QuitStatus());
}

TEST_F(BridgeTest, AddsComponentsByModuleAndClassName) {
  LoadModule();
  script.Run(R"(
    assert(LuaHelper.GetOrAddComponent(object, "HotScript", "ProjEff", false) == nil)
    local effect = LuaHelper.GetOrAddComponent(object, "HotScript", "ProjEff", true)
    assert(effect and LuaHelper.GetOrAddComponent(object, "HotScript", "ProjEff", true) == effect)
    assert(LuaHelper.AddComponent(object, "HotScript", "ProjEff") ~= effect)
    assert(LuaHelper.HotFixAssemblies.HotScript.Name == "HotScript")
    LuaHelper.AddComponent(object, "MeshCollider"))");
  // Two ProjEff from the add calls plus the MeshCollider; the lookup with false and the repeated
  // GetOrAddComponent added none.
  EXPECT_EQ(object->Components().size(), 3u);
  // Component class names are case-sensitive, unlike the lookup of the bridge class.
  EXPECT_THAT(script.ErrorOf(R"(LuaHelper.AddComponent(object, "HotScript", "projeff"))"), HasSubstr("projeff"));
}

TEST_F(BridgeTest, HandsEffectRecordsToTheModule) {
  LoadModule();
  // Without an object nothing happens; with false the component is disabled and no record is sent.
  // The nil check needs that no record was stored before, and LoadModule itself resets failing,
  // not last.
  script.Run(R"(
    LuaHelper.SetProjEffWishValue(nil, true, {x = 1, y = 1, z = 1})
    LuaHelper.SetProjEffWishValue(object, false, {x = 1, y = 1, z = 1})
    assert(Native.ProjEff.last == nil))");
  EXPECT_FALSE(object->Components().back()->Enabled());
  // x becomes the intensity, y the iterations, cut from 3.9 to 3, and z the soft threshold.
  script.Run("LuaHelper.SetProjEffWishValue(object, true, {x = 2.5, y = 3.9, z = 0.7})");
  EXPECT_TRUE(object->Components().back()->Enabled());
  EXPECT_EQ(Last("iterations"), 3);
  EXPECT_EQ(Last("intensity"), 2.5f);
  EXPECT_EQ(Last("softThreshold"), 0.7f);
  EXPECT_EQ(Last("color.a"), 0);
}

TEST_F(BridgeTest, EffectTweensReachTheModuleAtEveryStep) {
  LoadModule();
  script.Run("LuaHelper.SetEffBlurChange(object, true, {x = 2, y = 6, z = 1})");
  // Halfway the width must lie strictly between 2 and 6, which shows that steps in between reach
  // the module and not just the end value.
  StepSeconds(0.5);
  EXPECT_GT(Last("Width"), 2);
  EXPECT_LT(Last("Width"), 6);
  script.Run("LuaHelper.SetEffBlurChange(object, false, {x = 0, y = 0, z = 0})");
  StepSeconds(1);
  EXPECT_FALSE(script.Eval<bool>("Native.ProjEff.last.Blur"));

  script.Run(
      "ends = 0 LuaHelper.PlayAtlasMaterialAni(object, {r = 1, g = 0, b = 0, a = 1}, function() ends = ends + 1 end)");
  StepSeconds(0.2);
  EXPECT_NEAR(Last("intensity"), 1, 0.1);
  // 0.2 + 0.55 = 0.75 s in, the animation is still running; by 0.85 s it has ended and called back
  // once.
  StepSeconds(0.55);
  EXPECT_EQ(script.Eval<int>("ends"), 0);
  StepSeconds(0.1);
  EXPECT_EQ(script.Eval<int>("ends"), 1);
  // Both effects share one component on the object.
  EXPECT_EQ(object->Components().size(), 1u);
}

TEST_F(BridgeTest, AScriptFunctionComesBackAsAnActionThatPassesItsArgumentsOn) {
  script.Run("LuaHelper.LuaFun2CSAct(function(a, b) sum = a + b end)(2, 3)");
  EXPECT_EQ(script.Eval<int>("sum"), 5);
}

}  // namespace
}  // namespace tarvex::services
