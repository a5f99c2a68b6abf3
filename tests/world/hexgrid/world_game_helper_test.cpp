/*
 * Drives a WorldGameHelper through Lua snippets and checks from C++ what follows in the tilemap
 * layers, the role's transform and animator, the touch lock and the load counts. The fixture
 * builds the scene and keeps one Lua list in which events and callbacks line up as they come, so a
 * test can check their order as well as their presence. Tests that walk the role call Prepare
 * first, which preloads tiles, sets the boundary and binds the role to a cell. They step frames
 * and seconds themselves, so a check falls at a chosen moment of a walk. The parameterised suite
 * upsets a walk or a jump in several ways and then requires an ordinary walk to succeed.
 */
#include "world/hexgrid/world_game_helper.h"

#include "platform/animation/animator.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/tilemap.h"
#include "platform/graphics/screen.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "presentation/ui/root_touch_helper.h"
#include "resource_runtime/fixture/resource_fixture.h"
#include "support/hosted_script.h"
#include "support/support.h"
#include "world/hexgrid/hexagon.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name) {
  return SceneObject::Create(std::move(name), Ref<Transform>(&parent->GetTransform()));
}

// Gives 0 both for an empty cell and for a tile that is not an AdvancedTile, so checks that a cell
// is empty use HasTile instead.
int TileID(const Ref<Tilemap>& layer, const Vector3Int& cell) {
  const Ref<AdvancedTile> tile = layer->GetTile(cell).As<AdvancedTile>();
  return tile ? tile->tileID : 0;
}

// Undoes the expected rotation and measures what is left, in radians: 0 when both agree. Comparing
// rotations rather than Euler angles matters because different triples, such as 0 and 360 degrees,
// can name the same heading.
float AngleTo(const Transform& body, const Vector3& euler) {
  return glm::angle(body.Rotation() * glm::inverse(Euler(euler)));
}

// The world-game scene as its template lays it out: the helper at the root with the grid of both layers, the camera
// with its controllers, "ModeRoot" and "MapRoot"; the tiles 4, 7 and 9 and the jump effect shipped. The role has an
// animator. The scripts drive the helper and record what they hear.
class WorldGameTest : public ::testing::Test {
 protected:
  WorldGameTest() {
    Screen::SetResolution(800, 600);
    const std::string tiles = "Assets/ResourcesAssets/TilemapRes/Tiles/";
    content.Add(tiles + "Meadow.asset", R"({"$type": "Tarvex.Modules.TilemapTools.AdvancedTile", "tileID": 4})");
    content.Add(tiles + "Forest.asset", R"({"$type": "Tarvex.Modules.TilemapTools.AdvancedTile", "tileID": 7})");
    content.Add(tiles + "Hut.asset", R"({"$type": "Tarvex.Modules.TilemapTools.AdvancedTile", "tileID": 9})");
    // Ships and loads like the others but is a plain Engine.Tile, so it serves as the path that
    // exists and still yields no AdvancedTile.
    content.Add(tiles + "Plain.asset", R"({"$type": "Engine.Tile"})");
    content.Add("Assets/ResourcesAssets/GUI/ComAnim/UI_Effect_3/EF_Prefab/UI_Armament_chuansong.prefab",
                R"({"name": "Burst"})");
    content.Start();
    const Ref<SceneObject> grid = Child(scene, "Grid");
    grid->AddComponent<Grid>()->cellSize = TilemapToolParams::GRID_CELL_SIZE;
    // Grid and camera share the height 1000, so cells lie far from the world's origin. Tests
    // therefore ask the helper for a cell's position instead of writing it out.
    grid->GetTransform().SetPosition({0, 1000, 0});
    terrain = Child(grid, "Terrain")->AddComponent<Tilemap>();
    adornments = Child(grid, "Adornments")->AddComponent<Tilemap>();
    const Ref<SceneObject> eye = Child(scene, "Camera");
    eye->GetTransform().SetPosition({0, 1000, -10});
    eye->AddComponent<Camera>()->orthographic = true;
    eye->AddComponent<TouchInputController>();
    touch_camera = eye->AddComponent<TouchCameraController>();
    mode_root = Child(scene, "ModeRoot");
    map_root = Child(scene, "MapRoot");
    NewRole();
    NewHelper();
    // The per-frame TILEMAP_LATE_UPDATE is left out because the tests compare the whole list
    // exactly. Heard swaps in a new list, so a read returns only what came since the last one.
    // Note(text) returns a function that records the text when called: passed as a callback it
    // logs into the same list as the events, and written as Note(text)() it records at once.
    script.Run(R"lua(
      local heard = {}
      GameEvent.OnEvent = function(name, value)
        if name ~= "TILEMAP_LATE_UPDATE" then heard[#heard + 1] = name .. " " .. tostring(value) end
      end
      function Heard() local taken = heard; heard = {}; return taken end
      function Note(text) return function() heard[#heard + 1] = text end end
      local tiles = "Assets/ResourcesAssets/TilemapRes/Tiles/"
      function Preload(...)
        local paths = {}
        for i, name in ipairs({...}) do paths[i] = tiles .. name .. ".asset" end
        helper:PreloadSceneRes(paths, Note("loaded"))
      end
    )lua");
  }

  std::vector<std::string> Heard() const { return script.Eval<std::vector<std::string>>("Heard()"); }

  // Replaces the fixture's references and the Lua global together, so after a role was destroyed
  // both sides go on with the new one. Binding it to the helper is left to Prepare.
  void NewRole() {
    role = SceneObject::Create("Hero");
    animator = role->AddComponent<Animator>();
    script.Set("role", role);
  }

  // Frames are stepped before Lua gets the helper, so the component has begun its life in the
  // scene before a script calls it. A new helper has neither tiles nor a role until Prepare runs.
  void NewHelper() {
    helper = scene->AddComponent<WorldGameHelper>();
    testing::StepFrames();
    script.Set("helper", helper);
  }

  // The tiles preloaded, the map 20 x 30 bounded and the role bound standing on cell (1, 2).
  void Prepare() {
    script.Run("Preload('Meadow', 'Forest', 'Hut')");
    content.Settle();
    // The role is placed on the cell's world position before it is bound, so that its transform
    // and the cell given to SetPlayerMode agree. A walk's first heading is checked from this cell.
    script.Run(R"lua(
      helper:SetMapBoundary(20, 30)
      role.Transform.Position = helper:CellToWorldPosition({x = 1, y = 2, z = 0})
      helper:SetPlayerMode(role, {x = 1, y = 2, z = 0}, {x = 0, y = 0, z = 0})
    )lua");
    content.Settle();
    // Drops what the preparation recorded, such as "loaded", so a test's first Heard starts from
    // an empty list.
    Heard();
  }

  // Members are destroyed in reverse order: the references to scene objects go first, then the
  // content, and the script host last. Keep the host at the top, since it also has to exist before
  // the scene is created.
  testing::HostedScript script{&RegisterTypes};
  testing::ResourceFixture content;
  Ref<SceneObject> scene = SceneObject::Create("WorldGame");
  Ref<SceneObject> mode_root, map_root, role;
  Ref<Tilemap> terrain, adornments;
  Ref<TouchCameraController> touch_camera;
  Ref<Animator> animator;
  Ref<WorldGameHelper> helper;
};

TEST_F(WorldGameTest, TheScriptsPreloadTilesFillTheLayersAndBoundTheMap) {
  script.Run("Preload()");
  EXPECT_THAT(Heard(), ElementsAre("loaded")) << "no paths, at once";
  terrain->SetTile({5, 5, 0}, New<AdvancedTile>());
  script.Run("Preload('Meadow', 'Forest', 'Hut')");
  EXPECT_TRUE(terrain->Tiles().empty()) << "a preload clears the layers";
  content.Settle();
  EXPECT_THAT(Heard(), ElementsAre("loaded"));
  EXPECT_EQ(helper->preloadedTileResDict.size(), 3u);

  // The arguments are x, y, the terrain id and the adornment id, and an id of 0 empties the cell
  // on its layer. The layers are handled separately: after 7 and 0 on cell (3, 3), a call with 5
  // and 9 keeps the 7, since 5 is unknown, and still places the 9.
  script.Run("helper:SetTile(2, 3, 4, 9) helper:SetTile(3, 3, 7, 0)");
  EXPECT_EQ(TileID(terrain, {2, 3, 0}), 4);
  EXPECT_EQ(TileID(adornments, {2, 3, 0}), 9);
  script.Run("helper:SetTile(2, 3, 4, 0)");
  EXPECT_FALSE(adornments->HasTile({2, 3, 0}));
  script.Run("helper:SetTile(3, 3, 5, 9)");
  EXPECT_EQ(TileID(terrain, {3, 3, 0}), 7) << "a tile that was not preloaded leaves the cell";
  EXPECT_EQ(TileID(adornments, {3, 3, 0}), 9);
  script.Run("helper:SetTile(3, 3, 0, 0)");
  EXPECT_FALSE(terrain->HasTile({3, 3, 0}));
  EXPECT_FALSE(adornments->HasTile({3, 3, 0}));

  // A path that gives no tile keeps the callback from running.
  script.Run("Preload('Meadow', 'Plain')");
  content.Settle();
  EXPECT_THAT(Heard(), IsEmpty());

  script.Run("helper:SetMapBoundary(20, 30)");
  EXPECT_EQ(map_root->GetTransform().Position().y, 1015);
  EXPECT_EQ(touch_camera->boundaryMin, Vector2(-3, 1009));
  EXPECT_EQ(touch_camera->boundaryMax, Vector2(20, 1036));
}

TEST_F(WorldGameTest, AWalkTurnsAndMovesTheRoleCellByCellWithTheUILocked) {
  Prepare();
  EXPECT_EQ(helper->startPos, Vector3Int(1, 2, 0));
  ASSERT_TRUE(helper->playerEffect);
  EXPECT_EQ(helper->playerEffect->GetTransform().Parent(), &mode_root->GetTransform());
  EXPECT_EQ(helper->afterJumpEffect->Name(), "afterJumpEffect");
  EXPECT_FALSE(helper->afterJumpEffect->ActiveSelf());

  script.Run(R"lua(
    steps = 0
    helper:StartMove({{x = 0, y = 1, z = 0}, {x = 1, y = 0, z = 0}, {x = 2, y = 0, z = 0}}, 0.5, 0.25,
                     Note("arrived"), function() steps = steps + 1 end)
  )lua");
  EXPECT_TRUE(helper->bOnMove);
  EXPECT_THAT(Heard(), ElementsAre("MAIN_ROLE_ON_MOVING true"));
  testing::StepFrames(2);
  EXPECT_EQ(animator->GetFloat("Run"), 1);
  EXPECT_TRUE(presentation::RootTouchHelper::IsTouchOnUI()) << "locked for 2100 ms";
  // From (1, 2), an even row, to (0, 1) is direction 2; from (0, 1), an odd row, to (1, 0) is direction 1.
  EXPECT_LT(AngleTo(role->GetTransform(), Hexagon::MoveDirections()[2]), 1e-3f);
  // Long enough to finish the first cell and short enough not to finish the second, so one step is
  // counted and the role already faces the third cell's predecessor, (1, 0).
  testing::StepSeconds(0.45);
  EXPECT_EQ(script.Eval<int>("steps"), 1);
  EXPECT_LT(AngleTo(role->GetTransform(), Hexagon::MoveDirections()[1]), 1e-3f);
  // A second walk is ignored while one is under way: its callback is absent from the list below,
  // and the role still ends on (2, 0) instead of (5, 5).
  script.Run("helper:StartMove({{x = 5, y = 5, z = 0}}, 0, 0, Note('refused'))");

  testing::StepSeconds(1);
  EXPECT_FALSE(helper->bOnMove);
  EXPECT_EQ(script.Eval<int>("steps"), 3);
  // The two numbers after the path shift the goal in world units: the role stops at the last
  // cell's position plus (0.5, 0.25).
  EXPECT_EQ(role->GetTransform().Position(), helper->CellToWorldPosition({2, 0, 0}) + Vector3(0.5f, 0.25f, 0));
  EXPECT_EQ(animator->GetFloat("Run"), 0);
  // Only about 1.5 s have passed since the start, less than the 2100 ms of the lock, so it was the
  // walk's end that lifted it and not its running out.
  EXPECT_FALSE(presentation::RootTouchHelper::IsTouchOnUI());
  EXPECT_THAT(Heard(), ElementsAre("MAIN_ROLE_ON_MOVING false", "arrived"));

  script.Run("helper:StartMove({}, 0, 0, Note('nothing to walk'))");
  script.Run("helper:PlayerModeJump({x = 4, y = 1004, z = 0}, Note('jumped'))");
  // An empty path calls back at once and sends no event. A jump completes within the call, with no
  // frame stepped, and calls back before its closing event, whereas a walk sends the closing event
  // first.
  EXPECT_THAT(Heard(),
              ElementsAre("nothing to walk", "MAIN_ROLE_ON_MOVING true", "jumped", "MAIN_ROLE_ON_MOVING false"));
  EXPECT_EQ(role->GetTransform().Position(), Vector3(4, 1004, 0));
}

TEST_F(WorldGameTest, AKilledWalkCallsNothingMore) {
  Prepare();
  script.Run(R"lua(
    steps = 0
    helper:StartMove({{x = 2, y = 2, z = 0}, {x = 3, y = 2, z = 0}, {x = 4, y = 2, z = 0}}, 0, 0, Note("arrived"),
                     function()
                       steps = steps + 1
                       if steps == 1 then helper:KillMoveSequence() end
                     end)
  )lua");
  testing::StepSeconds(2);
  EXPECT_EQ(script.Eval<int>("steps"), 1);
  EXPECT_FALSE(helper->bOnMove);
  EXPECT_EQ(animator->GetFloat("Run"), 0);
  EXPECT_FALSE(presentation::RootTouchHelper::IsTouchOnUI());
  EXPECT_EQ(role->GetTransform().Position(), helper->CellToWorldPosition({2, 2, 0}));
  EXPECT_THAT(Heard(), ElementsAre("MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false"));

  // A kill as the walk begins leaves nothing of it.
  script.Run(R"lua(
    local hear = GameEvent.OnEvent
    GameEvent.OnEvent = function(name, value)
      hear(name, value)
      if name == "MAIN_ROLE_ON_MOVING" and value then helper:KillMoveSequence() end
    end
    helper:StartMove({{x = 3, y = 2, z = 0}}, 0, 0, Note("arrived"))
    GameEvent.OnEvent = hear
  )lua");
  // The wrapped handler records the event before it kills, so "true" precedes the nested "false".
  // The second that follows would reveal a walk set up after the handler returned.
  testing::StepSeconds(1);
  EXPECT_EQ(role->GetTransform().Position(), helper->CellToWorldPosition({2, 2, 0}));
  EXPECT_THAT(Heard(), ElementsAre("MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false"));

  // Leaving forgets the role and the tiles, and ends a walk silently.
  script.Run("helper:StartMove({{x = 5, y = 2, z = 0}}, 0, 0, Note('arrived'))");
  script.Run("helper:OnLeaveWorldGameScene()");
  testing::StepSeconds(1);
  EXPECT_THAT(Heard(), ElementsAre("MAIN_ROLE_ON_MOVING true"));
  EXPECT_FALSE(helper->playerMode);
  EXPECT_FALSE(helper->bOnMove);
  EXPECT_TRUE(helper->preloadedTileResDict.empty());
  script.Run("helper:StartMove({{x = 5, y = 2, z = 0}}, 0, 0, Note('arrived'))");
  EXPECT_FALSE(helper->bOnMove);
  EXPECT_THAT(Heard(), IsEmpty()) << "without a role no walk begins, and nothing calls back";
  EXPECT_TRUE(helper->m_resLoader) << "the load group stays until the helper ends";
  const std::string meadow = "Assets/ResourcesAssets/TilemapRes/Tiles/Meadow.asset";
  EXPECT_EQ(content.Uses(meadow), 1);
  // The emptied dictionary did not release the tile; its load group did not go with the scene's
  // leaving. Destroying the root takes the helper along, and the use count falls from 1 to 0
  // although the fixture still holds a reference to the helper.
  scene->Destroy();
  testing::StepFrames(2);
  EXPECT_EQ(content.Uses(meadow), 0);
}

// A walk that cannot go on, as scripts bring it about: `start` begins it, and `midway` runs half a cell in.
struct StuckWalk {
  // Becomes the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  const char* start;
  const char* midway;
  // The complete record from the start to two seconds after `midway`, in order. An empty `midway`
  // means that `start` alone brings the trouble about.
  std::vector<std::string> heard;
};

// WithParamInterface adds GetParam without a second Test base, which WorldGameTest already has.
class WorldGameStuckWalkTest : public WorldGameTest, public ::testing::WithParamInterface<StuckWalk> {};

TEST_P(WorldGameStuckWalkTest, EndsAndTheNextWalkPlays) {
  Prepare();
  const StuckWalk& stuck = GetParam();
  script.Run(stuck.start);
  testing::StepSeconds(0.2);
  script.Run(stuck.midway);
  testing::StepFrames(2);
  // Taken after two frames, once a destruction has gone through; a reference to a destroyed object
  // then tests false, which is why role and helper are checked before use.
  const Vector3 stopped = role ? role->GetTransform().Position() : Vector3();
  testing::StepSeconds(2);
  EXPECT_THAT(Heard(), ::testing::ElementsAreArray(stuck.heard));
  EXPECT_FALSE(helper && helper->bOnMove);
  EXPECT_FALSE(presentation::RootTouchHelper::IsTouchOnUI()) << "the walk's lock is lifted";
  // Only the destroyed part is replaced, and Prepare then binds the role to cell (1, 2) again. In
  // the other cases the next walk starts from whatever state the trouble left.
  if (!helper) {
    EXPECT_EQ(role->GetTransform().Position(), stopped) << "the role does not walk on without its helper";
    NewHelper();
    Prepare();
  } else if (!role) {
    NewRole();
    Prepare();
  }

  // Since a helper that is still moving ignores StartMove, the full set of events and the arrival
  // prove that no trace of the earlier walk blocks this one.
  script.Run("helper:StartMove({{x = 2, y = 2, z = 0}}, 0, 0, Note('next'))");
  testing::StepSeconds(1);
  EXPECT_THAT(Heard(), ElementsAre("MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false", "next"));
  EXPECT_EQ(role->GetTransform().Position(), helper->CellToWorldPosition({2, 2, 0}));
}

constexpr const char* kThreeCells =
    "helper:StartMove({{x = 2, y = 2, z = 0}, {x = 3, y = 2, z = 0}, {x = 4, y = 2, z = 0}}, 0, 0, Note('arrived'))";

// A cell out of integer range, a NaN or an infinite offset is refused before any event, even when
// the first cell is good. If the role vanishes, the walk still closes and calls back, so waiting
// scripts go on; if the helper vanishes, it closes without the callback. An error in the start
// handler reaches the caller with no closing event, while one in a jump's callback reaches the
// caller after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldGameStuckWalkTest,
    ::testing::Values(StuckWalk{"ABadCell",
                                R"lua(
                    local ok, problem = pcall(function()
                      helper:StartMove({{x = 2, y = 2, z = 0}, {x = 1e12, y = 2, z = 0}}, 0, 0, Note("arrived"))
                    end)
                    Note(ok and "started" or "refused")()
                    local ok = pcall(function() helper:StartMove({{x = 0/0, y = 2, z = 0}}, 0, 0) end)
                    Note(ok and "started" or "refused")()
                    local ok = pcall(function() helper:StartMove({{x = 2, y = 2, z = 0}}, 1/0, 0) end)
                    Note(ok and "started" or "refused")()
                  )lua",
                                "",
                                {"refused", "refused", "refused"}},
                      StuckWalk{"TheRoleDestroyedMidWalk",
                                kThreeCells,
                                "Native.Engine.Object.Destroy(role)",
                                {"MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false", "arrived"}},
                      StuckWalk{"AStartHandlerThatDestroysTheRole",
                                R"lua(
                    local hear = GameEvent.OnEvent
                    GameEvent.OnEvent = function(name, value)
                      hear(name, value)
                      if name == "MAIN_ROLE_ON_MOVING" and value then Native.Engine.Object.DestroyImmediate(role) end
                    end
                    helper:StartMove({{x = 2, y = 2, z = 0}, {x = 3, y = 2, z = 0}}, 0, 0, Note("arrived"))
                    GameEvent.OnEvent = hear
                  )lua",
                                "",
                                {"MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false", "arrived"}},
                      StuckWalk{"AStartHandlerThatFails",
                                R"lua(
                    local hear = GameEvent.OnEvent
                    GameEvent.OnEvent = function(name, value)
                      hear(name, value)
                      if name == "MAIN_ROLE_ON_MOVING" and value then error("no map yet") end
                    end
                    local ok = pcall(function() helper:StartMove({{x = 2, y = 2, z = 0}}, 0, 0, Note("arrived")) end)
                    Note(ok and "started" or "refused")()
                    GameEvent.OnEvent = hear
                  )lua",
                                "",
                                {"MAIN_ROLE_ON_MOVING true", "refused"}},
                      StuckWalk{"AJumpWhoseCallbackFails",
                                R"lua(
                    local ok = pcall(function()
                      helper:PlayerModeJump({x = 0, y = 0, z = 0}, function() error("no map yet") end)
                    end)
                    Note(ok and "jumped" or "refused")()
                  )lua",
                                "",
                                {"MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false", "refused"}},
                      StuckWalk{"TheHelperDestroyedMidWalk",
                                kThreeCells,
                                "Native.Engine.Object.Destroy(helper)",
                                {"MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false"}}),
    [](const ::testing::TestParamInfo<StuckWalk>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvex::world
