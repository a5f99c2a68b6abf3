#include "facade_fixture.h"
#include "platform/animation/tween.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/screen.h"
#include "platform/graphics/shading/shader.h"
#include "platform/input/input.h"
#include "resource_runtime/fixture/resource_fixture.h"

namespace tarvex::services {
namespace {

using namespace tarvex::testing;
using ::testing::Contains;

// The sample game's world map and its script, on the sample's content.
class WorldMapServicesTest : public FacadeTest {
 protected:
  WorldMapServicesTest() {
    Screen::SetResolution(1280, 720);
    Shader::SetRoot(SourcePath("shaders"));
    for (const char* folder : {"BigMap", "BigMapConfig", "Prefabs/BigMap", "GUI/Texture/FrameAnimation"}) {
      const std::string path = std::string("Assets/ResourcesAssets/") + folder;
      content.Copy(path, SourcePath("sample/" + path));
    }
    content.Start();
    // The sample's modules, with a recorder of the events that they do not handle.
    script.Set("game_event", ReadTestFile(SourcePath("sample/Assets/Lua/GameEvent.lua")));
    script.Set("world_map", ReadTestFile(SourcePath("sample/Assets/Lua/WorldMap.lua")));
    script.Run(R"(
      package.loaded.GameEvent = load(game_event, "GameEvent")()
      WorldMap = load(world_map, "WorldMap")()
      clicks = 0
      GameEvent.On("SCENE_OBJ_CLICK", function() clicks = clicks + 1 end)
      helper = LuaHelper.GetWorldHelperInstance())");
  }

  void Open() {
    script.Run("WorldMap.Open()");
    content.Settle();
    ASSERT_TRUE(script.Eval<bool>("helper.m_CityPathTree ~= nil"));
  }
  Vector3 CameraAt() const { return script.Eval<Vector3>("helper.m_mainCamera.Transform.Position"); }
  Vector2 ScreenPointOfCity(int id) const {
    const Vector3 at = script.Eval<Vector3>(
        fmt::format("helper.m_mainCamera:WorldToScreenPoint(LuaHelper.GetCityStayPosition({}))", id));
    return {at.x, at.y};
  }
  static void Drag(Vector2 from, const Vector2& by, int steps) {
    Input::InjectMouseMove(from);
    Input::InjectMouseButton(0, true);
    StepFrames();
    for (int i = 1; i <= steps; ++i) {
      Input::InjectMouseMove(from + by * (static_cast<float>(i) / static_cast<float>(steps)));
      StepFrames();
    }
    Input::InjectMouseButton(0, false);
    StepFrames();
  }

  ResourceFixture content;
};

TEST_F(WorldMapServicesTest, ScriptsDragTapWalkAndLeaveInMidWalk) {
  Open();
  EXPECT_TRUE(script.Eval<bool>("helper.lineRenderObj ~= nil and LuaHelper.GetMainRoleSceneObject() ~= nil"));
  EXPECT_EQ(script.Eval<Vector3>("helper.cityStayNodeDict[2].position"), Vector3(-3, -3, 0));
  EXPECT_TRUE(script.Eval<bool>("helper.anictrMainRole.MResLoader ~= nil"));

  // A drag to the left looks further right, up to the boundary's edge, and springs back to rest there.
  const Vector3 before = CameraAt();
  Drag({640, 360}, {-160, 0}, 8);
  EXPECT_GT(CameraAt().x, before.x + 1);
  Drag({1200, 360}, {-1200, 0}, 8);
  StepSeconds(1);
  EXPECT_NEAR(CameraAt().x, 12 - 8, 1e-3f);  // a 16-unit view in a boundary to x = 12
  EXPECT_EQ(CameraAt().z, -10);

  // A tap through the UI is still a scene click, but the map leaves it to the UI.
  script.Run("helper:SetCameLookAtObj(nil)");
  const Vector2 brookvale = ScreenPointOfCity(2);
  script.Run(R"(
    cover = Native.Engine.UIRoot.Instance:AddChild(Native.Engine.UIGraph())
    cover.Size = {x = 1280, y = 720})");
  Input::InjectClick(brookvale);
  StepFrames(3);
  EXPECT_EQ(script.Eval<int>("clicks"), 1);
  EXPECT_FALSE(script.Eval<bool>("helper.bFocusMode"));
  script.Run("cover:Dispose()");

  // A tap on Brookvale itself is a scene click, and the hero sets off from Ashford.
  Input::InjectClick(brookvale);
  StepFrames(3);
  EXPECT_EQ(script.Eval<int>("clicks"), 2);
  EXPECT_TRUE(script.Eval<bool>("helper.bFocusMode"));
  StepSeconds(0.4);
  EXPECT_GT(script.Eval<float>("LuaHelper.GetMainRoleSceneObject().Transform.Position.x"), -8 + 1);

  script.Run("WorldMap.Close()");
  StepFrames(2);
  EXPECT_FALSE(script.Eval<bool>("helper.bFocusMode"));
  EXPECT_TRUE(script.Eval<bool>("LuaHelper.isnil(LuaHelper.GetMainRoleSceneObject())"));
  EXPECT_EQ(Tween::ActiveCount(), 0u);

  // Entering again starts at the city that the hero last reached.
  Open();
  const Vector3 hero = script.Eval<Vector3>("LuaHelper.GetMainRoleSceneObject().Transform.Position");
  EXPECT_EQ(hero, Vector3(-8, -2, 0));
  script.Run("WorldMap.Close()");
}

TEST_F(WorldMapServicesTest, EnteringAndLeavingAHundredTimesLeavesNothingBehind) {
  const auto cycle = [this] {
    Open();
    StepFrames(2);
    script.Run("WorldMap.Close() collectgarbage()");
    StepFrames(2);
    content.Settle();
  };
  for (int i = 0; i < 5; ++i) cycle();
  const std::size_t objects = Object::Count();
  const double lua_kilobytes = script.Eval<double>("collectgarbage('count')");
  for (int i = 0; i < 95; ++i) cycle();
  EXPECT_EQ(Object::Count(), objects);
  EXPECT_NEAR(script.Eval<double>("collectgarbage('count')"), lua_kilobytes, 16);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

}  // namespace
}  // namespace tarvex::services
