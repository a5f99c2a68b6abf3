/*
 * Checks TilemapHelperbase on a small hexagon scene: finding the layers and the camera, converting
 * between cells, world, screen and UI, passing clicks to the scripts, following a moving model and
 * adjusting camera and materials. The fixture builds the scene, steps one frame for the set-up and
 * throws away the events of that frame. From then on a stepped frame drives the late update, which
 * reports to the scripts and, during a move, places the camera and the shadow. The tests steer
 * this through bOnMove and playerMode.
 */
#include "world/hexgrid/tilemap_helper_base.h"

#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/components/tilemap.h"
#include "platform/graphics/screen.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "platform/ui/stage.h"
#include "presentation/ui/root_touch_helper.h"
#include "support/hosted_script.h"
#include "support/support.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name) {
  return SceneObject::Create(std::move(name), Ref<Transform>(&parent->GetTransform()));
}

// The name matters as much as the queue, because materials are treated differently when they carry
// a terrain name.
Ref<Material> MaterialNamed(std::string name, int queue) {
  const Ref<Material> material = New<Material>();
  material->SetName(std::move(name));
  material->SetRenderQueue(queue);
  return material;
}

// A scene as the map templates lay it out: the helper at the root, the layers on a grid of the maps' cell size, the
// camera at (0, 1000, -10) over a boundary of -50..50, and a model with its shadow.
class TilemapSceneTest : public ::testing::Test {
 protected:
  // The helper is added last, once the objects it looks for are in place. Grid and camera share
  // the height 1000, so the cell (0, 0) lies straight ahead of the camera.
  TilemapSceneTest() {
    Screen::SetResolution(800, 600);
    const Ref<SceneObject> grid = Child(root, "Grid");
    grid->GetTransform().SetPosition({0, 1000, 0});
    grid->AddComponent<Grid>()->cellSize = TilemapToolParams::GRID_CELL_SIZE;
    terrain = Child(grid, "Terrain")->AddComponent<Tilemap>();
    adornments = Child(grid, "Adornments")->AddComponent<Tilemap>();
    const Ref<SceneObject> eye = Child(root, "Camera");
    eye->GetTransform().SetPosition({0, 1000, -10});
    camera = eye->AddComponent<Camera>();
    camera->orthographic = true;
    input = eye->AddComponent<TouchInputController>();
    touch_camera = eye->AddComponent<TouchCameraController>();
    touch_camera->boundaryMin = {-50, 950};
    touch_camera->boundaryMax = {50, 1050};
    // Has to follow the two corners, which it turns into the limits used for clamping.
    touch_camera->ComputeBoundaries();
    shadow = Child(Child(root, "ModeRoot"), "Player_Shadow");
    model = SceneObject::Create("Hero");
    model->GetTransform().SetPosition({3, 1012, 0});
    helper = root->AddComponent<TilemapHelperbase>();
    testing::StepFrames();
    // The set-up frame has already reported itself, so its events are dropped and each test counts
    // from zero.
    script.TakeEvents();
  }

  testing::HostedScript script{&RegisterTypes};
  // Created by its initializer, so it exists when the constructor's body hangs the scene on it,
  // and after script, so the types are registered by then.
  Ref<SceneObject> root = SceneObject::Create("TilemapScene");
  Ref<Tilemap> terrain, adornments;
  Ref<Camera> camera;
  Ref<TouchInputController> input;
  Ref<TouchCameraController> touch_camera;
  Ref<SceneObject> shadow, model;
  Ref<TilemapHelperbase> helper;
};

TEST_F(TilemapSceneTest, SetUpFindsTheLayersTheCameraAndItsControllers) {
  EXPECT_EQ(helper->terrainMap, terrain);
  EXPECT_EQ(helper->adornmentMap, adornments);
  EXPECT_EQ(helper->tilemapCamera, camera);
  EXPECT_EQ(helper->touchCamera, touch_camera);
  EXPECT_EQ(helper->touchInput, input);
  EXPECT_EQ(camera->transparencySortMode, TransparencySortMode::CustomAxis);
  EXPECT_EQ(camera->transparencySortAxis, Vector3(0, 1, 0));
  // Once the terrain is known the layers stay, even without adornments.
  helper->adornmentMap = nullptr;
  helper->SetTerrainMap();
  EXPECT_FALSE(helper->adornmentMap);
  // Clearing the terrain is what makes the next SetTerrainMap search again, and that search brings
  // back both layers.
  helper->terrainMap = nullptr;
  helper->SetTerrainMap();
  EXPECT_EQ(helper->adornmentMap, adornments);
}

TEST_F(TilemapSceneTest, CellsWorldScreenAndUIPositionsConvertBothWays) {
  // Fractions are cut toward zero, so 2.9 becomes 2 and -1.9 becomes -1, not -2.
  EXPECT_EQ(helper->CellToWorldPosition({2.9f, -1.9f, 0}), terrain->CellToWorld({2, -1, 0}));
  // The cells cover even and odd rows on both sides of zero, since odd rows are shifted sideways
  // and a negative row is easily misjudged.
  for (const Vector3Int& cell :
       {Vector3Int(0, 0, 0), Vector3Int(3, 1, 0), Vector3Int(-2, -1, 0), Vector3Int(4, -6, 0)}) {
    const Vector3 world = helper->CellToWorldPosition(Vector3(cell));
    EXPECT_EQ(helper->WorldPositionToCell(world), Vector3(cell));
    EXPECT_EQ(helper->ScreenToCell(camera->WorldToScreenPoint(world)), cell);
  }
  const Vector3 odd = helper->CellToWorldPosition({0, 1, 0});
  // An odd row is shifted right by half a cell, 0.4925.
  EXPECT_NEAR(odd.x, 0.985f / 2, 1e-5f);
  // Rows lie three quarters of a cell height apart, 0.81 * 0.75 = 0.6075 above the grid's 1000.
  EXPECT_NEAR(odd.y, 1000 + 0.81f * 0.75f, 1e-3f);

  // The UI's y grows downward from the top.
  const Vector3 above = camera->ScreenToWorldPoint({400, 450, 10});
  const Vector2 ui = helper->TransferWorldToUIPos(above);
  // The screen height of 600 less 450 gives 150 from the top.
  EXPECT_EQ(ui, ui::UIRoot::Instance().GlobalToLocal({400, 150}));

  // With no layers or camera, conversions answer with zeros and the other calls do nothing.
  const Ref<TilemapHelperbase> bare = SceneObject::Create("Bare")->AddComponent<TilemapHelperbase>();
  EXPECT_EQ(bare->CellToWorldPosition({1, 1, 0}), Vector3());
  EXPECT_EQ(bare->WorldPositionToCell({5, 5, 0}), Vector3());
  EXPECT_EQ(bare->ScreenToCell({5, 5, 0}), Vector3Int());
  EXPECT_EQ(bare->TransferWorldToUIPos({5, 5, 0}), Vector2());
  bare->LookAtPlayerMode();
  bare->SetCameraSize(1, 2, 3, true);
  bare->SetTilemapSceneMovable(true);
}

TEST_F(TilemapSceneTest, ClicksReachTheScriptsUnlessAMoveOrTheUIHasThem) {
  helper->OnStart();  // a second set-up does not subscribe twice
  input->OnInputClick({10, 20, 0}, false, false);
  // Exactly one event for one click, which is what a double subscription would break.
  EXPECT_THAT(script.TakeEvents(), ElementsAre(StartsWith("SCREEN_CLICKED|")));
  helper->bOnMove = true;
  input->OnInputClick({10, 20, 0}, false, false);
  helper->bOnMove = false;
  // bOnMove is already false again, so the UI block alone holds back the next click.
  presentation::RootTouchHelper::SetRootTouchable("dialog", false, 1000);
  input->OnInputClick({10, 20, 0}, true, false);
  EXPECT_THAT(script.TakeEvents(), IsEmpty());
}

TEST_F(TilemapSceneTest, EveryLateFrameIsReportedAndAMovingModelIsFollowed) {
  testing::StepFrames(3);
  EXPECT_THAT(script.TakeEvents(), ElementsAre("TILEMAP_LATE_UPDATE", "TILEMAP_LATE_UPDATE", "TILEMAP_LATE_UPDATE"));

  helper->playerMode = model;
  const Vector3 resting = camera->GetTransform().Position();
  testing::StepFrames();
  // Knowing the model is not enough; the follow also waits for bOnMove.
  EXPECT_EQ(camera->GetTransform().Position(), resting) << "no move, no follow";
  helper->bOnMove = true;
  helper->shadowOffset = {0.5f, -0.25f, 9};
  testing::StepFrames();
  // The camera takes the model's x and y and keeps its own depth.
  EXPECT_EQ(camera->GetTransform().Position(), Vector3(3, 1012, -10));
  EXPECT_EQ(helper->m_CameraMovePos, Vector3(3, 1012, -10));
  EXPECT_EQ(model->GetTransform().Position().z, 0) << "a model without renderers keeps its depth";
  // The offset moves the shadow in x and y to 3.5 and 1011.75; its z of 9 is not used.
  EXPECT_EQ(shadow->GetTransform().Position(), Vector3(3.5f, 1011.75f, 0));

  // Beyond the boundary the camera stops at its edge.
  model->GetTransform().SetPosition({500, 1012, 0});
  testing::StepFrames();
  EXPECT_LT(camera->GetTransform().Position().x, 50);
}

TEST_F(TilemapSceneTest, ModelsGoToTheTransparentQueuesWithDepthFollowingHeight) {
  const Ref<MeshRenderer> body = model->AddComponent<MeshRenderer>();
  body->SetSharedMaterials({MaterialNamed("Skin", 2000), MaterialNamed("Glow", 3200), MaterialNamed("Halo", 3500)});
  // A terrain material below the model keeps its queue of 2000 while the body's materials change.
  const Ref<MeshRenderer> ground = Child(model, "Ground")->AddComponent<MeshRenderer>();
  ground->SetSharedMaterial(MaterialNamed("TerrainMat_Grass", 2000));
  helper->SetMonsterSortingOrder(model);
  std::vector<int> queues;
  for (const Ref<Material>& material : body->Materials()) queues.push_back(material->RenderQueue());
  // A queue already at 3500 stays there, while 3200 moves to 3501 and so still draws after the
  // former 2000.
  EXPECT_THAT(queues, ElementsAre(3500, 3501, 3500));
  EXPECT_EQ(ground->Materials()[0]->RenderQueue(), 2000);
  EXPECT_EQ(body->SharedMaterials()[0]->RenderQueue(), 3500) << "the renderer's own copies change";
  // The model stands 12 above the height 1000, and a tenth of that is its depth of 1.2, so higher
  // figures lie further back.
  EXPECT_NEAR(model->GetTransform().Position().z, 1.2f, 1e-4f);

  const Ref<SceneObject> rock = SceneObject::Create("Rock");
  rock->GetTransform().SetPosition({0, 990, 7});
  rock->AddComponent<MeshRenderer>()->SetSharedMaterial(MaterialNamed("TerrainMat", 2000));
  helper->SetMonsterSortingOrder(rock);
  EXPECT_EQ(rock->GetTransform().Position().z, 7) << "terrain materials leave the object where it is";
}

TEST_F(TilemapSceneTest, TheCameraGlidesToAnObjectAndTheControllersFollowTheSwitches) {
  const Ref<SceneObject> chest = SceneObject::Create("Chest");
  chest->GetTransform().SetPosition({-4, 995, 3});
  // The glide takes x and y from the chest, not its depth of 3: the camera stays at -10.
  helper->LookAtSceneObject(chest, 0.5f);
  testing::StepFrames();
  EXPECT_NE(camera->GetTransform().Position(), Vector3(-4, 995, -10));
  testing::StepSeconds(0.5);
  EXPECT_EQ(camera->GetTransform().Position(), Vector3(-4, 995, -10));

  // The arguments are the smallest zoom, the largest, the size to set and a flag.
  helper->SetCameraSize(3, 9, 6, true);
  EXPECT_EQ(camera->orthographicSize, 6);
  EXPECT_EQ(touch_camera->zoomMin, 3);
  EXPECT_EQ(touch_camera->zoomMax, 9);
  // With the flag false the boundary opens out to 5000 and the size given, 3, is not applied: it
  // stays 6.
  helper->SetCameraSize(1, 2, 3, false);
  EXPECT_EQ(touch_camera->boundaryMax, Vector2(5000, 5000));
  EXPECT_EQ(camera->orthographicSize, 6);
  helper->SetTilemapSceneMovable(false);
  EXPECT_FALSE(input->Enabled());
  helper->SetTilemapSceneMovable(true);
  EXPECT_TRUE(input->Enabled());
  helper->SetTilemapCameraActive(false);
  EXPECT_FALSE(camera->Enabled());
}

// Checks that bound types convert both ways and that nested names such as TileType can be reached
// from Lua.
TEST_F(TilemapSceneTest, ScriptsDriveTheHelperThroughItsBinding) {
  script.Set("helper", helper);
  // The whole trip from cell to world to screen and back, made in one Lua expression.
  EXPECT_EQ(script.Eval<Vector3Int>("helper:ScreenToCell(helper.tilemapCamera:WorldToScreenPoint("
                                    "helper:CellToWorldPosition(Native.Engine.Vector3(2, 3, 0))))"),
            Vector3Int(2, 3, 0));
  // A graph over empty map data finds no path and answers with an empty list, even between
  // touching cells. Lua counts from 1, so EvenNeighbors[3] is the third offset, (-1, -1), and (1,
  // 2) plus it gives (0, 1). Adding a hexagon to the list of directions again gives a list of six.
  script.Run(R"lua(
    local graph = Native.HexagonGraphMap(Native.RuntimeMapData())
    assert(#graph:AStarFindPath(Native.Engine.Vector3Int(0, 0, 0), Native.Engine.Vector3Int(1, 0, 0)) == 0)
    local Hexagon = Native.Tarvex.Modules.TilemapTools.Hexagon
    local a = Hexagon(1, 2, 0) + Hexagon.EvenNeighbors[3]
    assert(a == Hexagon(0, 1, 0, true) and a:ToString() == "(0, 1, 0)")
    assert(#(Hexagon.Directions + Hexagon(1, 1, 0)) == 6)
    assert(Native.TilemapToolParams.TERRAIN_MAP_NAME == "Terrain")
    assert(Native.TilemapToolParams.TileType.AdornmentTile == 3)
  )lua");
}

}  // namespace
}  // namespace tarvex::world
