/*
 * Exercises RogueHelper on a scene built in memory: loading a map, laying out levels of hexagon
 * cells, colouring and decorating them, walking the player, gliding the camera and turning taps
 * into script events. The fixture wires the scene and steps a frame so that the helper finds its
 * layers and camera; a test then calls LoadMap, or BuildStrip when it needs levels as well. Loads
 * finish in content.Settle() and movement advances in StepSeconds, so a result is checked after
 * the matching call. Levels are addressed by logic coordinates (level, index), which the helper
 * maps to tilemap cells, and much of what follows rests on that mapping.
 */
#include "world/hexgrid/rogue_helper.h"

#include "platform/animation/animator.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/components/tilemap.h"
#include "platform/graphics/screen.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "presentation/ui/root_touch_helper.h"
#include "resource_runtime/fixture/resource_fixture.h"
#include "support/hosted_script.h"
#include "support/support.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name) {
  return SceneObject::Create(std::move(name), Ref<Transform>(&parent->GetTransform()));
}

Ref<Material> MaterialWithQueue(int queue) {
  const Ref<Material> material = New<Material>();
  material->SetRenderQueue(queue);
  return material;
}

// A result of 0 means that no AdvancedTile came out of the cell, so a check against a real ID also
// proves that the cell is filled.
int TileID(const Ref<Tilemap>& layer, const Vector3Int& cell) {
  const Ref<AdvancedTile> tile = layer->GetTile(cell).As<AdvancedTile>();
  return tile ? tile->tileID : 0;
}

const Color& Rogue(int index) { return TilemapToolParams::ROGUE_TILE_COLOR[static_cast<std::size_t>(index)]; }

// A rogue-like scene as its template lays it out: "ROOT" holding "MapRoot", which carries the helper, the grid with
// both layers and the camera with its controllers; the tiles, the catalogue and the background "Desert" shipped.
// Built, the strip is: level 1 the cell (1, 0); level 2 the cells (1, 1), (2, 0), (2, -1) as indices 3, 2, 1; level 3
// the cells (3, 0), (3, -1) as indices 2, 1.
class RogueSceneTest : public ::testing::Test {
 protected:
  // The order matters: the resources are copied before content starts, and the helper is added
  // once the grid, both layers and the camera stand below MapRoot. The stepped frame lets the
  // components set up, and the script's event hook goes in after it, so the taps table starts
  // empty.
  RogueSceneTest() {
    Screen::SetResolution(800, 600);
    content.Copy("Assets/ResourcesAssets", testing::SourcePath("tests/world/hexgrid/data/rogue"));
    content.Start();
    root = SceneObject::Create("ROOT");
    map_root = Child(root, "MapRoot");
    model = SceneObject::Create("Hero");
    const Ref<SceneObject> grid = Child(map_root, "Grid");
    grid->AddComponent<Grid>()->cellSize = TilemapToolParams::GRID_CELL_SIZE;
    terrain = Child(grid, "Terrain")->AddComponent<Tilemap>();
    adornments = Child(grid, "Adornments")->AddComponent<Tilemap>();
    const Ref<SceneObject> eye = Child(map_root, "Camera");
    // The camera stands 10 in front of the cells, which lie at depth 0; later checks expect its
    // moves to keep this -10.
    eye->GetTransform().SetPosition({0, 1000, -10});
    camera = eye->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 0.25f;
    input = eye->AddComponent<TouchInputController>();
    touch_camera = eye->AddComponent<TouchCameraController>();
    helper = map_root->AddComponent<RogueHelper>();
    Child(model, "effect_Player");
    animator = model->AddComponent<Animator>();
    // Without this frame the tests would meet a helper that has not yet run its set-up.
    testing::StepFrames();
    // Taps come with a logic coordinate, and nothing more.
    script.Run(R"lua(
      local taps = {}
      GameEvent.OnEvent = function(name, logic, a, b, c)
        taps[#taps + 1] = string.format("%s (%d, %d) %s %s %s", name, logic.x, logic.y, a, b, c)
      end
      function TakeTaps() local taken = taps; taps = {}; return taken end
    )lua");
  }

  // Reading the taps also empties the list, so each check covers just the taps since the one
  // before.
  std::vector<std::string> Taps() const { return script.Eval<std::vector<std::string>>("TakeTaps()"); }

  // The callback counts completed loads in finished, and Settle lets the chain of loads run out
  // before this returns. A map whose background is missing therefore returns normally too, with
  // finished unchanged.
  void LoadMap(std::string name = "Desert") {
    helper->InitMap(name, 10, 6, [this] { ++finished; });
    content.Settle();
  }

  // SetMapColumn takes the level, the number of cells, a start cell and a direction from 0 to 5.
  // The start cell is not part of the level: the first cell is its neighbour in that direction,
  // and the rest follow in direction 1. Level 2 starts at (1, 0), goes in direction 5 to (1, 1),
  // then on to (2, 0) and (2, -1). Indices count down along the way, 3, 2, 1.
  void BuildStrip() {
    LoadMap();
    // On failure ASSERT_TRUE returns from this function, which must be void for that, so no level
    // is laid without its tile.
    ASSERT_TRUE(helper->baseTile) << "the plain tile did not load";
    helper->SetMapColumn(1, 1, {0, 0, 0}, 0);
    helper->SetMapColumn(2, 3, {1, 0, 0}, 5);
    helper->SetMapColumn(3, 2, {2, 0, 0}, 0);
  }

  // The tap goes the whole way round: cell to world to screen here, then back from screen to cell
  // inside the helper. It uses the camera where it currently stands, so it still hits the right
  // cell after the camera has followed the player.
  void Tap(const Vector3Int& cell) const {
    input->OnInputClick(camera->WorldToScreenPoint(helper->CellToWorldPosition(Vector3(cell))), false, false);
  }

  // Members are destroyed in reverse order, so the script host and the content, declared first,
  // outlive the references below them.
  testing::HostedScript script{&RegisterTypes};
  testing::ResourceFixture content;
  Ref<SceneObject> root, map_root;
  Ref<Tilemap> terrain, adornments;
  Ref<Camera> camera;
  Ref<TouchInputController> input;
  Ref<TouchCameraController> touch_camera;
  Ref<RogueHelper> helper;
  Ref<SceneObject> model;
  Ref<Animator> animator;
  // Completed InitMap callbacks; a test that loads twice expects 2.
  int finished = 0;
};

TEST_F(RogueSceneTest, TheMapLoadsItsTileCatalogueAndBackgroundThenReports) {
  // These were found during the fixture's frame, before a map is asked for.
  EXPECT_EQ(helper->terrainMap, terrain);
  EXPECT_EQ(helper->adornmentMap, adornments);
  EXPECT_EQ(helper->rogueCamera, camera);
  // touchCamera is a static member, shared by the helpers rather than held by one.
  EXPECT_EQ(RogueHelper::touchCamera, touch_camera);
  EXPECT_EQ(camera->transparencySortAxis, Vector3(0, 1, 0));

  LoadMap();
  EXPECT_EQ(finished, 1);
  ASSERT_TRUE(helper->baseTile);
  EXPECT_EQ(helper->baseTile->tileID, 1);
  EXPECT_EQ(helper->managerDataDict.size(), 5u);
  EXPECT_EQ(helper->root, root);
  EXPECT_EQ(map_root->GetTransform().Position(), Vector3(0, 1000, 0));
  // The test keeps its own reference, so that it can later tell a destroyed object from one the
  // helper merely let go.
  const Ref<SceneObject> background = helper->backgroundSceneObject;
  ASSERT_TRUE(background);
  // The background hangs on ROOT beside MapRoot, not below it, so raising the map does not carry
  // it along.
  EXPECT_EQ(background->GetTransform().Parent(), &root->GetTransform());
  EXPECT_EQ(background->GetTransform().Position(), Vector3(0, 1003, 0));
  EXPECT_EQ(background->GetTransform().LocalScale(), Vector3(0.5f));
  EXPECT_EQ(touch_camera->boundaryMin, Vector2(-0.5f, 999));
  EXPECT_EQ(touch_camera->boundaryMax, Vector2(8.5f, 1003));

  // A second map starts afresh: the old background goes at once, the cells and mappings are forgotten.
  helper->SetMapColumn(1, 1, {0, 0, 0}, 0);
  // The column laid just before gives this load something to forget; without it the two emptiness
  // checks below would prove nothing.
  LoadMap();
  EXPECT_FALSE(background) << "destroyed at once";
  EXPECT_EQ(finished, 2);
  EXPECT_TRUE(helper->logicToRealMapping.empty());
  EXPECT_TRUE(terrain->Tiles().empty());

  // Without a background the chain ends there and the scripts hear nothing.
  LoadMap("Nowhere");
  // Still 2, as the callback did not run for the missing background. A caller that waits for it
  // would wait on.
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(helper->backgroundSceneObject);
  helper->OnLeaveRogueScene();
  EXPECT_FALSE(helper->m_resLoader);
}

// The two lookups are separate tables, from logic to cell and from cell to logic, and this test
// also shows where they may differ.
TEST_F(RogueSceneTest, LevelsMapLogicCoordinatesToCellsAndPaintThem) {
  BuildStrip();
  EXPECT_EQ(helper->ConvertToRealPos(1, 1), Vector3Int(1, 0, 0));
  EXPECT_EQ(helper->ConvertToRealPos(2, 3), Vector3Int(1, 1, 0));
  EXPECT_EQ(helper->ConvertToRealPos(2, 2), Vector3Int(2, 0, 0));
  EXPECT_EQ(helper->ConvertToRealPos(2, 1), Vector3Int(2, -1, 0));
  EXPECT_EQ(helper->ConvertToLogicPos(3, -1), Vector2Int(3, 1));
  // Unmapped coordinates answer with zeros instead of failing. Levels and indices of the strip
  // start at 1, so (0, 0) cannot be taken for one of its logic coordinates.
  EXPECT_EQ(helper->ConvertToRealPos(9, 9), Vector3Int()) << "unmapped";
  EXPECT_EQ(helper->ConvertToLogicPos(9, 9), Vector2Int());
  EXPECT_EQ(helper->GetWorldPosForLogicPos(2, 2), terrain->CellToWorld({2, 0, 0}));
  // One, three and two cells for the three levels; the start cell (0, 0) got no tile.
  EXPECT_EQ(terrain->Tiles().size(), 6u);
  EXPECT_EQ(TileID(terrain, {2, -1, 0}), 1);
  EXPECT_EQ(terrain->GetColor({2, -1, 0}), Rogue(3));

  // Over cells mapped already the first mapping stays, yet the cells are painted again and answered.
  terrain->SetColor({2, 0, 0}, Rogue(2));
  // Level 7 starts at (1, 0) in direction 0 and so covers (2, 0) and (2, -1), which belong to
  // level 2. The changed colour set just before makes the repainting visible.
  EXPECT_THAT(helper->SetMapColumn(7, 2, {1, 0, 0}, 0), ElementsAre(Vector3Int(2, 0, 0), Vector3Int(2, -1, 0)));
  // From here the tables disagree on purpose: (7, 2) leads to the cell (2, 0), but that cell still
  // answers with its first coordinate, (2, 2).
  EXPECT_EQ(helper->ConvertToLogicPos(2, 0), Vector2Int(2, 2));
  EXPECT_EQ(helper->ConvertToRealPos(7, 2), Vector3Int(2, 0, 0));
  EXPECT_EQ(terrain->GetColor({2, 0, 0}), Rogue(3));
  // A level is at least one cell long.
  EXPECT_THAT(helper->SetMapColumn(8, 0, {5, 5, 0}, 0), ElementsAre(Vector3Int(6, 5, 0)));
  // Six directions are numbered 0 to 5, so 6 is the first value refused.
  EXPECT_THROW(helper->SetMapColumn(9, 1, {0, 0, 0}, 6), std::out_of_range);

  // Directions between touching cells; 0 for cells apart.
  EXPECT_EQ(helper->GetDirection({1, 1, 0}, {2, 3, 0}), 5);
  // Here 0 is a real direction: (1, 1) and (2, 2) lie on the cells (1, 0) and (2, 0), which touch.
  // The same number answers for cells apart, so 0 alone does not tell the two cases from each
  // other.
  EXPECT_EQ(helper->GetDirection({1, 1, 0}, {2, 2, 0}), 0);
  EXPECT_EQ(helper->GetDirection({2, 3, 0}, {2, 2, 0}), 1);
  EXPECT_EQ(helper->GetDirection({2, 3, 0}, {3, 1, 0}), 0);
  // Direction 1 raises x by one on odd rows and keeps it on even ones, so (0, -1) gives (1, -2). A
  // negative row is worth its own check because -1 % 2 is -1 in C++, not 1.
  EXPECT_EQ(RogueHelper::Neighbors(Hexagon(0, -1, 0))[1]->Position(), Vector3Int(1, -2, 0)) << "row -1 is odd";
}

TEST_F(RogueSceneTest, ColoursRecolourOrRestoreCellsAndMarkTheNextLevel) {
  BuildStrip();
  // An adornment is placed by hand so that the test can see it recoloured along with the terrain,
  // and later removed.
  adornments->SetTile({2, 0, 0}, helper->baseTile);
  helper->SetRogueTileColor(2, 2, 4);
  EXPECT_EQ(terrain->GetColor({2, 0, 0}), Rogue(4));
  EXPECT_EQ(adornments->GetColor({2, 0, 0}), Rogue(4));
  EXPECT_TRUE(adornments->HasTile({2, 0, 0})) << "2 to 4 only recolour";

  // With the terrain tile gone, a mere recolouring could not bring back the ID 1 checked below.
  terrain->SetTile({2, 0, 0}, nullptr);
  helper->SetRogueTileColor(2, 2, 1);
  EXPECT_EQ(TileID(terrain, {2, 0, 0}), 1) << "the plain tile is back";
  EXPECT_FALSE(adornments->HasTile({2, 0, 0}));
  EXPECT_EQ(terrain->GetColor({2, 0, 0}), Rogue(1));

  // The capture has to exist before the call whose message it is to hold.
  testing::LogCapture log;
  // An unmapped coordinate is logged and passed over, whereas a colour outside 0 to 4 throws. The
  // two throwing calls use the mapped (2, 2), so it is the colour that is refused.
  helper->SetRogueTileColor(5, 5, 2);
  EXPECT_THAT(log.Errors(), ElementsAre("地块逻辑坐标: 5, 5    不正确"));
  EXPECT_THROW(helper->SetRogueTileColor(2, 2, 5), std::out_of_range);
  EXPECT_THROW(helper->SetRogueTileColor(2, 2, -1), std::out_of_range);

  // From the first level's cell, the two cells of level 2 that touch it, in neighbour order.
  EXPECT_THAT(helper->SetNextLevelNeighborColor(1, 1, 0), ElementsAre(Vector2(2, 2), Vector2(2, 3)));
  // The cell (1, 0) has (2, 0) in direction 0 and (1, 1) in direction 5, hence the order (2, 2),
  // (2, 3) above. Both take the colour passed in.
  EXPECT_EQ(terrain->GetColor({1, 1, 0}), Rogue(0));
  EXPECT_EQ(terrain->GetColor({2, -1, 0}), Rogue(3)) << "not a neighbour";
  // The neighbours of (3, 0) include cells of level 2, yet only a level one higher counts.
  EXPECT_THAT(helper->SetNextLevelNeighborColor(3, 2, 0), IsEmpty()) << "no level 4";
  EXPECT_THAT(helper->SetNextLevelNeighborColor(4, 4, 0), IsEmpty()) << "unmapped";
}

TEST_F(RogueSceneTest, DecalsAndBuildingsComeWithTheirCatalogueAdornments) {
  BuildStrip();
  // A decal is addressed by start cell and direction, as a level is: (1, 0) in direction 0 lands
  // on (2, 0). A building is addressed by logic coordinate, and (2, 1) is the cell (2, -1).
  helper->SetDecalTile("Crack", {1, 0, 0}, 0);
  helper->SetEventBuilding(2, 1, "Camp");
  helper->SetEventBuilding(6, 6, "Camp");  // unmapped: nothing
  // The tiles are loaded resources, so the cells are checked after the loads have settled.
  content.Settle();
  EXPECT_EQ(TileID(terrain, {2, 0, 0}), 30);
  EXPECT_EQ(terrain->GetColor({2, 0, 0}), Rogue(3));
  EXPECT_EQ(TileID(adornments, {2, 0, 0}), 31);
  EXPECT_EQ(adornments->GetColor({2, 0, 0}), Rogue(3));
  EXPECT_EQ(TileID(terrain, {2, -1, 0}), 40);
  EXPECT_EQ(terrain->GetColor({2, -1, 0}), Color::White()) << "a building keeps its own colours";
  EXPECT_EQ(TileID(adornments, {2, -1, 0}), 41);
  // Two adornments in all: the unmapped building left none behind.
  EXPECT_EQ(adornments->Tiles().size(), 2u);

  // A tile that is not one of the scenes' own clears the cell; a missing one changes nothing.
  helper->SetBuildingAdornment({2.7f, -1.2f, 0}, "Assets/ResourcesAssets/TilemapRes/Tiles/Plain.asset");
  helper->SetDecalTile("Missing", {1, 0, 0}, 0);
  content.Settle();
  // The position (2.7, -1.2) was cut toward zero to the cell (2, -1); rounding down would have
  // given row -2 and left this adornment standing.
  EXPECT_FALSE(adornments->HasTile({2, -1, 0}));
  EXPECT_EQ(TileID(terrain, {2, 0, 0}), 30);
  EXPECT_THROW(helper->SetDecalTile("Crack", {1, 0, 0}, -1), std::out_of_range);
}

TEST_F(RogueSceneTest, ThePlayerWalksCellByCellWithTheCameraOnTheBoundaryLine) {
  BuildStrip();
  helper->SetPlayerMode(model, 1, 1);
  // The model stands 0.207 below the cell's position, and the same offset applies to walks and
  // repairs.
  const Vector3 start = terrain->CellToWorld({1, 0, 0}) - Vector3(0, 0.207f, 0);
  EXPECT_EQ(model->GetTransform().Position(), start);
  // The boundary runs from (-0.5, 999) to (8.5, 1003); the camera's height lies on that line.
  const auto line = [](float x) { return 999 + (x + 0.5f) * 4 / 9; };
  // Cells are 0.985 wide, so the start lies at x = 0.985 and the line gives 999 + 1.485 * 4 / 9 =
  // 999.66.
  EXPECT_NEAR(camera->GetTransform().Position().y, line(start.x), 1e-3f);
  EXPECT_EQ(helper->m_CameraMovePos, camera->GetTransform().Position());

  int arrived = 0;
  helper->PlayerModeMove(2, 2, [&] { ++arrived; });
  // This must neither run its callback nor disturb the walk under way; adding 100 would show up in
  // the exact count of 1 below.
  helper->PlayerModeMove(9, 9, [&] { arrived += 100; });  // unmapped: nothing
  const Ref<SceneObject> effect(&model->GetTransform().Find("effect_Player")->GetSceneObject());
  EXPECT_TRUE(helper->bOnMove);
  EXPECT_FALSE(effect->ActiveSelf());
  EXPECT_EQ(animator->GetFloat("Run"), 1);
  // Partway: the walk is still running after 0.2 seconds and is over by 0.45.
  testing::StepSeconds(0.2);
  const float halfway = model->GetTransform().Position().x;
  EXPECT_GT(halfway, start.x);
  EXPECT_NEAR(camera->GetTransform().Position().y, line(halfway), 1e-3f) << "the camera follows the walk";
  testing::StepSeconds(0.25);
  const Vector3 end = terrain->CellToWorld({2, 0, 0}) - Vector3(0, 0.207f, 0);
  EXPECT_EQ(model->GetTransform().Position(), end);
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(helper->bOnMove);
  EXPECT_TRUE(effect->ActiveSelf());
  // The effect returns at the cell's own position, without the model's 0.207 offset.
  EXPECT_EQ(effect->GetTransform().Position(), terrain->CellToWorld({2, 0, 0}));
  EXPECT_EQ(animator->GetFloat("Run"), 0);

  // A repair places the model at once and calls back before returning, so no time is stepped
  // before the checks.
  helper->RepairPlayerPos(3, 1, [&] { ++arrived; });
  EXPECT_EQ(model->GetTransform().Position(), terrain->CellToWorld({3, -1, 0}) - Vector3(0, 0.207f, 0));
  EXPECT_EQ(arrived, 2);
  EXPECT_FALSE(helper->bOnMove);
}

// A tap passes when a player is placed and standing still, the UI leaves touches alone, and the
// cell touches the player's and lies on the next level. Each rejected tap below breaks one or more
// of these conditions.
TEST_F(RogueSceneTest, OnlyATapOnATouchingCellOfALaterLevelReachesTheScripts) {
  BuildStrip();
  Tap({2, 0, 0});
  EXPECT_THAT(Taps(), IsEmpty()) << "no player yet";
  helper->SetPlayerMode(model, 1, 1);
  for (const Vector3Int& cell : {Vector3Int(1, 0, 0), Vector3Int(2, -1, 0), Vector3Int(3, 0, 0), Vector3Int(0, 0, 0)}) {
    Tap(cell);  // its own cell, a later level apart, two levels ahead, unmapped
  }
  EXPECT_THAT(Taps(), IsEmpty());
  Tap({2, 0, 0});
  Tap({1, 1, 0});
  // Lua's format prints nil for the three further arguments, which shows that the event carries
  // nothing but the coordinate.
  EXPECT_THAT(Taps(), ElementsAre("SCENE_OBJ_CLICK (2, 2) nil nil nil", "SCENE_OBJ_CLICK (2, 3) nil nil nil"));

  // From (2, 0) the next two taps hit touching cells, so it is their level that stops them. The
  // empty callback is allowed.
  helper->RepairPlayerPos(2, 2, {});
  Tap({1, 0, 0});  // an earlier level
  Tap({1, 1, 0});  // the same level
  helper->bOnMove = true;
  Tap({3, 0, 0});
  // The move flag is cleared before the UI is blocked, so the next tap tests the UI block alone.
  helper->bOnMove = false;
  presentation::RootTouchHelper::SetRootTouchable("dialog", false, 1000);
  Tap({3, 0, 0});
  EXPECT_THAT(Taps(), IsEmpty());
  // The block is held under its name and has to be lifted under the same one for the last tap to
  // pass.
  presentation::RootTouchHelper::SetRootTouchable("dialog", true, 0);
  Tap({3, 0, 0});
  EXPECT_THAT(Taps(), ElementsAre("SCENE_OBJ_CLICK (3, 2) nil nil nil"));
}

TEST_F(RogueSceneTest, FiguresGoToTheTransparentQueuesWithADepthOffset) {
  BuildStrip();
  const Ref<SceneObject> monster = SceneObject::Create("Wolf");
  const Ref<MeshRenderer> body = monster->AddComponent<MeshRenderer>();
  // The starting queues cover an opaque material, a transparent one and one already at 3501; they
  // are expected to end at 3500, 3501 and 3501.
  body->SetSharedMaterials({MaterialWithQueue(2000), MaterialWithQueue(3200), MaterialWithQueue(3501)});
  // The renderer sits on Blob, whose own name says nothing of a shadow, so the skipping must look
  // at the parent.
  const Ref<MeshRenderer> shadow = Child(Child(monster, "Wolf_Shadow"), "Blob")->AddComponent<MeshRenderer>();
  shadow->SetSharedMaterial(MaterialWithQueue(2000));
  // In the last argument x and y shift the figure from the cell, while z is its uniform scale,
  // here 2, and leaves the depth alone.
  helper->SetMonster(monster, 2, 2, {0.25f, 0.5f, 2});
  const Vector3 cell = terrain->CellToWorld({2, 0, 0});
  EXPECT_EQ(monster->GetTransform().Position(), Vector3(cell.x + 0.25f, cell.y + 0.5f, cell.z));
  EXPECT_EQ(monster->GetTransform().LocalScale(), Vector3(2));
  std::vector<int> queues;
  for (const Ref<Material>& material : body->Materials()) {
    queues.push_back(material->RenderQueue());
    EXPECT_NEAR(material->GetFloat("_ZOffset"), -5, 1e-3f);
  }
  EXPECT_THAT(queues, ElementsAre(3500, 3501, 3501));
  EXPECT_EQ(shadow->Materials()[0]->RenderQueue(), 2000) << "under a shadow: skipped";
}

// The rule for callers is that a callback runs even if its movement never arrives, and that it
// runs inside the call that cuts the movement short.
TEST_F(RogueSceneTest, AWalkOrGlideThatANewOneCutsShortEndsWithItsCallback) {
  BuildStrip();
  helper->SetPlayerMode(model, 1, 1);
  std::vector<std::string> heard;
  // The text is captured by copy because the parameter is gone when the callback runs; the list is
  // captured by reference and must outlive the movements.
  const auto Note = [&heard](std::string what) { return [&heard, what] { heard.push_back(what); }; };

  helper->PlayerModeMove(2, 2, Note("first walk"));
  testing::StepSeconds(0.2);
  helper->PlayerModeMove(2, 3, Note("second walk"));
  EXPECT_THAT(heard, ElementsAre("first walk"));
  // Ending the first walk must not clear the flag that the second one now needs.
  EXPECT_TRUE(helper->bOnMove);
  testing::StepSeconds(0.45);
  EXPECT_THAT(heard, ElementsAre("first walk", "second walk"));
  EXPECT_EQ(model->GetTransform().Position(), terrain->CellToWorld({1, 1, 0}) - Vector3(0, 0.207f, 0));

  helper->PlayerModeMove(3, 2, Note("third walk"));
  testing::StepSeconds(0.1);
  helper->RepairPlayerPos(3, 1, Note("repair"));
  // Longer than the rest of the third walk would take, so a walk still running would have pulled
  // the model away from the repaired place.
  testing::StepSeconds(0.5);
  EXPECT_THAT(heard, ElementsAre("first walk", "second walk", "third walk", "repair"));
  EXPECT_EQ(model->GetTransform().Position(), terrain->CellToWorld({3, -1, 0}) - Vector3(0, 0.207f, 0));
  EXPECT_FALSE(helper->bOnMove);

  heard.clear();
  helper->SetCameLookAtCoordinateWithTween(3, 2, 0.5f, Note("first glide"));
  testing::StepSeconds(0.2);
  helper->SetCameLookAtCoordinateWithTween(2, 1, 0.5f, Note("second glide"));
  EXPECT_THAT(heard, ElementsAre("first glide"));
  testing::StepSeconds(0.6);
  EXPECT_THAT(heard, ElementsAre("first glide", "second glide"));
}

TEST_F(RogueSceneTest, OverlappingBackgroundLoadsLeaveOneBackgroundOnTheRaisedMap) {
  LoadMap();
  // The count is the baseline for the duplicates check and would mislead if the first load had
  // failed, so the test stops here.
  ASSERT_EQ(root->GetTransform().ChildCount(), 2);  // the map root and the background
  helper->LoadBackground();
  // Asked for again before the first load has settled, so both are under way together.
  helper->LoadBackground();
  content.Settle();
  EXPECT_EQ(root->GetTransform().ChildCount(), 2);
  // One from LoadMap and one for the two overlapping loads together.
  EXPECT_EQ(finished, 2);

  // Asking for the tiles again raises the map again, and the new background stands on it.
  map_root->GetTransform().SetPosition({0, 0, 0});
  helper->LoadBaseTileRes();
  content.Settle();
  // The height is set, not added, so asking again does not lift the map further.
  EXPECT_EQ(map_root->GetTransform().Position(), Vector3(0, 1000, 0));
  ASSERT_TRUE(helper->backgroundSceneObject);
  EXPECT_EQ(helper->backgroundSceneObject->GetTransform().Position(), Vector3(0, 1003, 0));
  EXPECT_EQ(touch_camera->boundaryMin, Vector2(-0.5f, 999));
}

TEST_F(RogueSceneTest, ALevelLongerThanAnyStripIsRefused) {
  LoadMap();
  EXPECT_THROW(helper->SetMapColumn(1, 1025, {0, 0, 0}, 0), std::out_of_range);
  // The refusal comes before a cell is mapped, so the failed call leaves nothing half done.
  EXPECT_TRUE(helper->logicToRealMapping.empty());
  // 1024 is the longest level accepted.
  EXPECT_EQ(helper->SetMapColumn(1, 1024, {0, 0, 0}, 0).size(), 1024u);
}

TEST_F(RogueSceneTest, TheCameraGlidesToCellsAndObjectsInsideTheBoundary) {
  BuildStrip();
  int glided = 0;
  helper->SetCameLookAtCoordinateWithTween(3, 2, 0.5f, [&] { ++glided; });
  testing::StepSeconds(0.25);
  EXPECT_EQ(glided, 0);
  // 0.55 seconds in total, just past the glide's 0.5.
  testing::StepSeconds(0.3);
  EXPECT_EQ(glided, 1);
  const Vector3 cell = terrain->CellToWorld({3, 0, 0});
  // The goal takes x and y from the cell and keeps the camera's own depth, then goes through the
  // controller's clamping.
  EXPECT_EQ(camera->GetTransform().Position(), touch_camera->ClampToBoundaries({cell.x, cell.y, -10}, true));

  // Far outside, the camera stops inside the boundary.
  const Ref<SceneObject> far = SceneObject::Create("Far");
  far->GetTransform().SetPosition({100, 900, 0});
  helper->SetCameLookAtObjWithTween(far, 0.1f, {});
  testing::StepSeconds(0.2);
  EXPECT_LT(camera->GetTransform().Position().x, 8.5f);
  EXPECT_GE(camera->GetTransform().Position().y, 999);

  EXPECT_EQ(helper->GetRogueCamera(), &camera->GetSceneObject());
  // A point straight ahead of the camera is the middle of the viewport, and z is its distance of
  // 10.
  EXPECT_EQ(helper->WorldToViewportPoint(camera->GetTransform().Position() + Vector3(0, 0, 10)),
            Vector3(0.5f, 0.5f, 10));
  helper->SetRogueSceneMovable(false);
  EXPECT_FALSE(input->Enabled());
  helper->SetRogueCameraActive(false);
  EXPECT_FALSE(camera->Enabled());

  // A helper with no layers, camera or model below it: queries answer with zeros and movements do
  // nothing.
  const Ref<RogueHelper> bare = SceneObject::Create("Bare")->AddComponent<RogueHelper>();
  EXPECT_EQ(bare->WorldToViewportPoint({1, 2, 3}), Vector3());
  EXPECT_EQ(bare->CellToWorldPosition({1, 1, 0}), Vector3());
  bare->LookAtPlayerMode();
  bare->SetCameTween({1, 1, 1}, 1, {});
}

// The same strip, driven from Lua. Lists count from 1 there, so cells[1] is the first cell, (1,
// 1), and the exception for colour 7 arrives as a Lua error that pcall catches.
TEST_F(RogueSceneTest, ScriptsBuildTheStripAndHearTheTap) {
  script.Set("helper", helper);
  script.Set("model", model);
  script.Run(R"lua(
    loaded = false
    helper:InitMap("Desert", 10, 6, function() loaded = true end)
  )lua");
  // The script's callback sets loaded during this call, so the asserts have to wait for a second
  // chunk.
  content.Settle();
  script.Run(R"lua(
    assert(loaded)
    local V3 = Native.Engine.Vector3
    assert(#helper:SetMapColumn(1, 1, V3(0, 0, 0), 0) == 1)
    local cells = helper:SetMapColumn(2, 3, V3(1, 0, 0), 5)
    assert(#cells == 3 and cells[1].x == 1 and cells[1].y == 1)
    assert(#helper:SetNextLevelNeighborColor(1, 1, 2) == 2)
    assert(#Native.RogueHelper.Neighbors(Native.Tarvex.Modules.TilemapTools.Hexagon(1, 0, 0)) == 6)
    helper:SetPlayerMode(model, 1, 1)
    assert(helper:ConvertToLogicPos(1, 1).y == 3)
    local ok = pcall(helper.SetRogueTileColor, helper, 1, 1, 7)
    assert(not ok)
  )lua");
  Tap({1, 1, 0});
  EXPECT_THAT(Taps(), ElementsAre("SCENE_OBJ_CLICK (2, 3) nil nil nil"));
}

}  // namespace
}  // namespace tarvex::world
