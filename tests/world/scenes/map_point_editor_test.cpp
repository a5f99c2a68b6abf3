/*
 * Drives the map point editor through whole frames: clicks go in as injected input, the tool casts
 * them through its camera onto Hall's floor, and the tests read back the spheres, the debug lines,
 * the log, the clipboard and the camera's settings. The fixture builds the complete layout first
 * and adds the tool last, so the rooms and the camera are ready when the tool starts in its first
 * frame. The tool's pointNode list is the record that clicks extend, undo shortens and export
 * reads. Exports and room changes go through a hosted script, as Lua callers would make them.
 */
#include "world/scenes/map_point_editor.h"

#include <limits>

#include "platform/device/device.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/debug_lines.h"
#include "platform/graphics/screen.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "support/hosted_script.h"
#include "support/support.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tool's camera has cullingMask 1, which is layer 0 alone, so clicks must find this layer
// without help from what the camera draws.
constexpr int kClickLayer = 9;

Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name) {
  return SceneObject::Create(std::move(name), Ref<Transform>(&parent->GetTransform()));
}

// A layout scene: its root holds "BuildPoints", the rooms "Hall" (an orthographic camera of size 6 at (5, 1, -20))
// and "CavePT" (a perspective one), and the tool on an orthographic camera of size 9.99 at (0, 0, -10). Hall's floor
// is a click surface before the tool's camera, 20 units wide, whose face is at z = -0.5.
class MapPointEditorTest : public ::testing::Test {
 protected:
  // Layer names are the process's: a later test may name another layer so.
  ~MapPointEditorTest() override { Layers::SetName(kClickLayer, ""); }
  MapPointEditorTest() {
    Screen::SetResolution(800, 600);
    // Named before the tool is added, so the name exists whenever the tool looks the layer up.
    Layers::SetName(kClickLayer, "DungeonClick");
    build_points = Child(layout, "BuildPoints");
    hall = Child(layout, "Hall");
    const Ref<SceneObject> floor = Child(hall, "Floor");
    floor->SetLayer(kClickLayer);
    floor->AddComponent<BoxCollider>()->size = {20, 20, 1};
    hall_eye = Child(Child(hall, "ROOT"), "Main Camera");
    hall_eye->GetTransform().SetPosition({5, 1, -20});
    const Ref<Camera> hall_camera = hall_eye->AddComponent<Camera>();
    hall_camera->orthographic = true;
    // Size 6 and far plane 80 differ from the tool camera's 9.99 and 500, so a setting that was
    // not taken over shows up in the room test.
    hall_camera->orthographicSize = 6;
    hall_camera->nearClipPlane = 0.5f;
    hall_camera->farClipPlane = 80;
    cave = Child(layout, "CavePT");
    cave_eye = Child(Child(cave, "ROOT"), "Main Camera");
    cave_eye->AddComponent<Camera>()->fieldOfView = 40;
    const Ref<SceneObject> tool_object = Child(layout, "Tool");
    tool_object->GetTransform().SetPosition({0, 0, -10});
    camera = tool_object->AddComponent<Camera>();
    camera->orthographic = true;
    // Just under 10, the size from which markers are full size; the first test later moves it to
    // exactly 10.
    camera->orthographicSize = 9.99f;
    camera->cullingMask = 1;
    camera->farClipPlane = 500;
    tool = tool_object->AddComponent<MapPointEditorNew>();
    // One frame lets the tool start. The line listener is added only afterwards, so rays holds
    // nothing but what the test's own clicks draw.
    testing::StepFrames();
    DebugLine::Drawn().Add([this](const DebugLine& line) { rays.push_back(line); });
  }

  // The key goes down before the click and stays down for the three frames in which the click is
  // handled. The extra frame after its release lets the next call start with Ctrl up.
  void CtrlClick(const Vector2& at, bool ctrl = true) const {
    if (ctrl) Input::InjectKey(KeyCode::LeftControl, true);
    Input::InjectClick(at);
    testing::StepFrames(3);
    if (ctrl) Input::InjectKey(KeyCode::LeftControl, false);
    testing::StepFrames();
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Ref<SceneObject>& point : tool->pointNode) names.push_back(point->Name());
    return names;
  }

  // Declared before the layout and the tool, so it already listens while the constructor runs and
  // catches what the tool logs in its first frame.
  testing::LogCapture log;
  Ref<SceneObject> layout = SceneObject::Create("Layout");
  Ref<SceneObject> build_points, hall, hall_eye, cave, cave_eye;
  Ref<Camera> camera;
  Ref<MapPointEditorNew> tool;
  std::vector<DebugLine> rays;
};

TEST_F(MapPointEditorTest, CtrlClicksDropNumberedSpheresOnTheClickSurface) {
  EXPECT_THAT(log.Infos(), ElementsAre("Layout 找不到 NodePoints,新建Node节点"));
  EXPECT_TRUE(layout->GetTransform().Find("NodePoints"));
  EXPECT_EQ(camera->farClipPlane, 1000);

  CtrlClick({400, 300}, false);
  EXPECT_TRUE(tool->pointNode.empty()) << "a click without Ctrl places nothing";
  EXPECT_TRUE(rays.empty());

  CtrlClick({400, 300});
  ASSERT_THAT(Names(), ElementsAre("Point1"));
  const Transform& first = tool->pointNode[0]->GetTransform();
  EXPECT_EQ(first.Parent(), &build_points->GetTransform());
  // (400, 300) is the middle of the 800 by 600 screen, so the ray runs straight ahead from (0, 0,
  // -10) and meets the floor's near face at z = -0.5.
  EXPECT_LT(glm::length(first.Position() - Vector3(0, 0, -0.5f)), 1e-4f);
  EXPECT_EQ(first.LocalScale(), Vector3(0.5f)) << "a view smaller than 10 gets half-size markers";
  EXPECT_TRUE(tool->pointNode[0]->GetComponent<MeshRenderer>());
  ASSERT_EQ(rays.size(), 1u);
  EXPECT_EQ(rays[0].seconds, 2);
  // The line is drawn at its full length of 100000 and is not cut at the hit, which is less than
  // 10 units away.
  EXPECT_NEAR(glm::length(rays[0].end - rays[0].start), 100000, 1);

  camera->orthographicSize = 10;
  // With size 10, half the screen height of 300 pixels covers 10 units. The click is 200 pixels
  // right of the middle and 150 off it vertically, so it lands about 6.7 and 5 units out, still on
  // a floor that reaches 10 each way.
  CtrlClick({600, 450});
  ASSERT_THAT(Names(), ElementsAre("Point1", "Point2"));
  EXPECT_EQ(tool->pointNode[1]->GetTransform().LocalScale(), Vector3(1));
  EXPECT_GT(tool->pointNode[1]->GetTransform().Position().x, 0);

  // Beyond the surface, or on a surface of another layer, nothing is hit.
  CtrlClick({799, 1});
  hall->GetTransform().Find("Floor")->GetSceneObject().SetLayer(0);
  CtrlClick({400, 300});
  EXPECT_EQ(tool->pointNode.size(), 2u);
  EXPECT_THAT(log.Errors(), ElementsAre("未检测到碰撞", "未检测到碰撞"));
  // Every Ctrl click draws its ray, hit or miss: two points and two misses make four.
  EXPECT_EQ(rays.size(), 4u);
  hall->GetTransform().Find("Floor")->GetSceneObject().SetLayer(kClickLayer);

  // Undo forgets the last point, whose number the next one takes again.
  tool->UnDoCallBack();
  EXPECT_THAT(Names(), ElementsAre("Point1"));
  CtrlClick({400, 300});
  EXPECT_THAT(Names(), ElementsAre("Point1", "Point2"));
  // Two points are left, so the third undo meets an empty list and must leave it empty.
  tool->UnDoCallBack();
  tool->UnDoCallBack();
  tool->UnDoCallBack();
  EXPECT_TRUE(tool->pointNode.empty());
  EXPECT_THAT(log.Infos(), ::testing::Contains("<color=yellow>创建路点：Point2</color>"));

  tool->Destroy();
  testing::StepFrames();
  EXPECT_EQ(camera->farClipPlane, 500) << "restored";
  CtrlClick({400, 300});
  // Undo takes a point off the list but leaves its sphere in the scene, hence Point1 and two
  // spheres named Point2.
  EXPECT_EQ(build_points->GetTransform().Children().size(), 3u) << "the spheres stay; no more come";
}

TEST_F(MapPointEditorTest, ExportWritesThePointsInThousandthsToTheLogAndTheClipboard) {
  testing::HostedScript script{&RegisterTypes};
  script.Set("tool", tool);
  script.Run("tool:ExportNodePoint()");
  EXPECT_EQ(Device::Clipboard(), "");
  CtrlClick({400, 300});
  CtrlClick({400, 300});
  // Thousandths are rounded down, not towards zero: 1234.5 becomes 1234 and -0.4 becomes -1. The
  // second point keeps its clicked place, whose z of -0.5 gives -500.
  tool->pointNode[0]->GetTransform().SetLocalPosition({1.2345f, -0.0004f, 2});
  log.Clear();
  script.Run("tool:ExportNodePoint()");
  EXPECT_EQ(Device::Clipboard(), "1234,-1,2000\n0,0,-500\n");
  EXPECT_THAT(log.Infos(), ElementsAre("1234,-1,2000\n0,0,-500\n"));

  // A point beyond every integer is the script's error, and the clipboard keeps what it had.
  tool->pointNode[1]->GetTransform().SetLocalPosition({std::numeric_limits<float>::infinity(), 0, 0});
  // The first point still converts, yet none of it reaches the clipboard: one bad point stops the
  // whole export.
  EXPECT_THAT(script.ErrorOf("tool:ExportNodePoint()"), ::testing::Not(IsEmpty()));
  EXPECT_EQ(Device::Clipboard(), "1234,-1,2000\n0,0,-500\n");
}

TEST_F(MapPointEditorTest, ARoomIsShownThroughItsOwnCamerasSettings) {
  testing::HostedScript script{&RegisterTypes};
  script.Set("tool", tool);
  log.Clear();
  // UpdateCameraPos works from selectSceneName, so the name has to be set before the call.
  script.Run(R"lua(
    tool:SetSceneNameList({"Hall", "CavePT"})
    tool.selectSceneName = "Hall"
    tool:UpdateCameraPos()
  )lua");
  EXPECT_THAT(tool->sceneNames, ElementsAre("Hall", "CavePT"));
  EXPECT_TRUE(camera->orthographic);
  EXPECT_EQ(camera->orthographicSize, 6);
  EXPECT_EQ(camera->GetTransform().Position(), Vector3(5, 1, -20));
  EXPECT_EQ(camera->nearClipPlane, 0.5f);
  EXPECT_EQ(camera->farClipPlane, 80);
  EXPECT_FALSE(hall_eye->ActiveSelf()) << "the room's own camera is hidden";
  EXPECT_TRUE(hall->ActiveSelf());
  EXPECT_THAT(log.Infos(), ElementsAre("当前场景节点名:Hall", "当前场景节点名:CavePT", "_CameraScene:Hall",
                                       "lastSceneRoot:Hall (5.00, 1.00, -20.00) (0.00, 0.00, 0.00)"));

  // A "PT" room: back to where the tool began, then the room's perspective view of every layer.
  script.Run("tool.selectSceneName = 'CavePT' tool:UpdateCameraPos()");
  EXPECT_FALSE(hall->ActiveSelf()) << "the room shown last is hidden";
  EXPECT_FALSE(camera->orthographic);
  EXPECT_EQ(camera->fieldOfView, 40);
  EXPECT_EQ(camera->cullingMask, -1);
  // Cave's camera was never moved from the origin, and the view now stands there, not at the
  // tool's own (0, 0, -10).
  EXPECT_EQ(camera->GetTransform().Position(), Vector3(0, 0, 0));
  // The tool's own 9.99 is back, not Hall's 6, so one room's size does not carry over into the
  // next.
  EXPECT_EQ(camera->orthographicSize, 9.99f);

  // An unknown room still hides the one shown before it, and the call itself does not fail.
  script.Run("tool.selectSceneName = 'Nowhere' tool:UpdateCameraPos()");
  EXPECT_FALSE(cave->ActiveSelf());
}

}  // namespace
}  // namespace tarvex::world
