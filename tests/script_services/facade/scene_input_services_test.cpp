/*
 * Calls the LuaHelper functions for scene clicks, ray casts, view checks and a few shared values
 * from Lua and checks their effects. The click tests bind a camera, inject mouse input, step
 * frames so that it is processed, and read the names that the script's event handler gathered in
 * the Lua table clicks. Reading the table also empties it, so an expectation covers just the taps
 * since the read before.
 */
#include "facade_fixture.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/screen.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/touch_camera/touch_input_controller.h"
#include "platform/ui/stage.h"
#include "script_host/session/global_data_mgr.h"

namespace tarvex::services {
namespace {

using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A camera at the origin looking along +z, with a touch input controller, over a crate 5 units ahead.
class SceneInputTest : public FacadeTest {
 protected:
  // The members below are built before this body runs, so eye and crate can be placed here. At 800
  // by 600 a tap at (400, 300) is the middle of the view and meets the crate, while (10, 10)
  // misses it.
  SceneInputTest() {
    Screen::SetResolution(800, 600);
    eye->GetTransform().SetPosition({0, 0, 0});
    crate->GetTransform().SetPosition({0, 0, 5});
    script.Set("camera", camera);
    script.Run(R"(
      clicks = {}
      GameEvent.OnEvent = function(name, object)
        if name == "SCENE_OBJ_CLICK" then clicks[#clicks + 1] = object and object.Name or "nothing" end
      end)");
  }
  // A click that hits no object is stored as "nothing", so an empty list means that no event came
  // at all.
  std::vector<std::string> Clicks() const {
    return script.Eval<std::vector<std::string>>("(function() local c = clicks clicks = {} return c end)()");
  }
  // Frames are stepped between press and release, so that the button is down in one frame and up
  // in a later one.
  static void Tap(const Vector2& at) {
    Input::InjectMouseMove(at);
    Input::InjectMouseButton(0, true);
    StepFrames();
    Input::InjectMouseButton(0, false);
    StepFrames(20);  // past the double-click time
  }

  // The declaration order matters: camera and input are initialised from eye.
  Ref<SceneObject> eye = SceneObject::Create("Eye");
  Ref<Camera> camera = eye->AddComponent<Camera>();
  Ref<TouchInputController> input = eye->AddComponent<TouchInputController>();
  Ref<SceneObject> crate = SceneObject::Create("Crate");
};

TEST_F(SceneInputTest, FlatCollidersAnswerAnOrthographicCameraOnceHoweverOftenItIsBound) {
  camera->orthographic = true;
  crate->AddComponent<BoxCollider2D>();
  script.Run("LuaHelper.AddRayCast(camera) LuaHelper.AddRayCast(camera)");
  Tap({400, 300});
  Tap({10, 10});
  EXPECT_THAT(Clicks(), ElementsAre("Crate", "nothing"));

  script.Run("LuaHelper.RemoveRayCast()");
  Tap({400, 300});
  EXPECT_THAT(Clicks(), IsEmpty());

  // A camera whose object is destroyed while bound is not followed.
  script.Run("LuaHelper.AddRayCast(camera)");
  DestroyImmediate(camera);
  Tap({400, 300});
  EXPECT_THAT(Clicks(), IsEmpty());
}

TEST_F(SceneInputTest, SolidCollidersAnswerAPerspectiveCamera) {
  crate->AddComponent<BoxCollider>();
  script.Run("LuaHelper.AddRayCast(camera)");
  Tap({400, 300});
  EXPECT_THAT(Clicks(), ElementsAre("Crate"));

  // The query reaches 100 units and no further.
  script.Run("hit = LuaHelper.GetRayCastResult(Native.Engine.Vector3(0, 0, -94), Native.Engine.Vector3(0, 0, 1), -1)");
  // With a unit box the near face is at z = 4.5: 98.5 units from -94, within reach, but 100.5 from
  // -96.
  EXPECT_TRUE(script.Eval<bool>("hit.collider ~= nil and hit.distance > 98"));
  script.Run("far = LuaHelper.GetRayCastResult(Native.Engine.Vector3(0, 0, -96), Native.Engine.Vector3(0, 0, 1), -1)");
  EXPECT_TRUE(script.Eval<bool>("far.collider == nil and far.distance == 0"));

  // A camera without an input controller binds nothing.
  const Ref<Camera> bare = SceneObject::Create("Bare")->AddComponent<Camera>();
  script.Set("bare", bare);
  // The first camera was still bound, so the empty list also shows that this call drops the
  // earlier binding.
  script.Run("LuaHelper.AddRayCast(bare)");
  Tap({400, 300});
  EXPECT_THAT(Clicks(), IsEmpty());
}

TEST_F(SceneInputTest, ViewsTouchesAndSharedValues) {
  script.Set("crate", crate);
  EXPECT_TRUE(script.Eval<bool>("LuaHelper.IsInView(crate, camera)"));
  // Dividing by the negative depth gives -1.3 / -5 = 0.26, a point inside the view, so only the
  // sign of the depth tells that the crate is behind.
  crate->GetTransform().SetPosition({0, -1.3f, -5});  // behind, though it projects into the view
  EXPECT_FALSE(script.Eval<bool>("LuaHelper.IsInView(crate, camera)"));

  EXPECT_FALSE(script.Eval<bool>("LuaHelper.IsTouchOnUI()"));
  ui::UIRoot::Instance().SetTouchable(false);
  EXPECT_TRUE(script.Eval<bool>("LuaHelper.IsTouchOnUI()"));

  script.Run(R"(
    local min, max = LuaHelper.SetBoundaryOffset(Native.Engine.Vector2(-3, -4), Native.Engine.Vector2(5, 6))
    assert(min.y == -4 and max.y == 6, "the boundary stays as it was")
    LuaHelper.SetJoyStickStatue(false)
    LuaHelper.SetPlayerSetValue(1)
    LuaHelper.SetChapterScenePlayerPos(Native.Engine.Vector3(1, 2, 3)))");
  EXPECT_FALSE(host::GlobalDataMgr::IsJoystickCanMove);
  EXPECT_EQ(host::GlobalDataMgr::PlayerSex, 1);
  EXPECT_EQ(host::GlobalDataMgr::PlayerPos, Vector3(1, 2, 3));
}

}  // namespace
}  // namespace tarvex::services
