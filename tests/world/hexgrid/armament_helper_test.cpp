/*
 * Drives the armament map helper much as the game's scripts do, by Lua calls on a small hand-built
 * scene, and checks what the scripts hear, where the role stands and what the camera draws. The
 * fixture builds the scene, the role and the helper; a test then loads a map, binds the role to a
 * cell and starts moves. Game time passes when a test steps frames, so a walk can be caught
 * between two cells. Events and arrival callbacks land in one Lua list, which keeps their order. A
 * parameterized suite disturbs moves and checks that the next one plays.
 */
#include "world/hexgrid/armament_helper.h"

#include "platform/animation/animator.h"
#include "platform/core/engine_log.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/particle_system.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/components/tilemap.h"
#include "platform/input/input.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "presentation/ui/root_touch_helper.h"
#include "resource_runtime/fixture/resource_fixture.h"
#include "support/graphics_fixture.h"
#include "support/hosted_script.h"
#include "support/support.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Picture;

constexpr Color kGrass{0, 1, 0, 1}, kRock{1, 0, 0, 1}, kSky{0, 0, 0, 1};

Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name) {
  return SceneObject::Create(std::move(name), Ref<Transform>(&parent->GetTransform()));
}

// The armament scene as its template lays it out: the helper at the root, holding "MapRoot" with the grid and both
// layers, the camera with its controllers, "ModeRoot" with the role's shadow, and "ROOT" for the background; the map
// "Valley3" (23 x 17 cells, data/armament) with its tiles, background and jump effect shipped. The role is a quad with
// an animator and a head. The scripts record what they hear as "NAME arg", lists as their cells.
class ArmamentSceneTest : public testing::GraphicsTest {
 protected:
  // The scene's objects are in place before NewHelper adds the helper. The script replaces the
  // event handler last, so events raised during the setup do not reach Heard.
  ArmamentSceneTest() {
    testing::UseUnlitPipeline();
    content.Copy("Assets/ResourcesAssets", testing::SourcePath("tests/world/hexgrid/data/armament"));
    content.Start();
    map_root = Child(scene, "MapRoot");
    const Ref<SceneObject> grid = Child(map_root, "Grid");
    grid->AddComponent<Grid>()->cellSize = TilemapToolParams::GRID_CELL_SIZE;
    for (const char* name : {"Terrain", "Adornments"}) {
      const Ref<SceneObject> layer = Child(grid, name);
      layer->AddComponent<Tilemap>();
      layer->AddComponent<TilemapRenderer>();
    }
    adornments = grid->GetTransform().Find("Adornments")->GetSceneObject().GetComponent<Tilemap>();
    terrain = grid->GetTransform().Find("Terrain")->GetSceneObject().GetComponent<Tilemap>();
    const Ref<SceneObject> eye = Child(scene, "Camera");
    eye->GetTransform().SetPosition({0, 1000, -10});
    camera = eye->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 2;  // 16 pixels a unit
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = kSky;
    input = eye->AddComponent<TouchInputController>();
    touch_camera = eye->AddComponent<TouchCameraController>();
    shadow = Child(Child(scene, "ModeRoot"), "Player_Shadow");
    background_root = Child(scene, "ROOT");
    NewRole();
    NewHelper();
    // Takes the place of the handler that HostedScript installed, so TakeEvents gets nothing more
    // and Heard is the one to ask. Arrive writes "callback" to the same list, so the order of
    // callback and events can be checked, and it counts its calls in a global that Eval can read.
    script.Run(R"lua(
      local heard = {}
      GameEvent.OnEvent = function(name, value)
        if type(value) == "table" then
          local cells = {}
          for _, cell in ipairs(value) do cells[#cells + 1] = string.format("(%d, %d)", cell.x, cell.y) end
          value = "[" .. table.concat(cells, " ") .. "]"
        elseif type(value) == "userdata" then
          value = string.format("(%g, %g)", value.x, value.y)
        end
        heard[#heard + 1] = value == nil and name or (name .. " " .. tostring(value))
      end
      function Heard() local taken = heard; heard = {}; return taken end
      arrived = 0
      function Arrive() arrived = arrived + 1; heard[#heard + 1] = "callback" end
    )lua");
  }

  std::vector<std::string> Heard() const { return script.Eval<std::vector<std::string>>("Heard()"); }

  // Also called after a test has destroyed the role: it then replaces the animator and the Lua
  // global, which would still refer to the destroyed object.
  void NewRole() {
    role = Ref<SceneObject>(&MeshRenderer::CreatePrimitive(PrimitiveType::Quad, New<Material>())->GetSceneObject());
    role->SetName("Hero");
    animator = role->AddComponent<Animator>();
    Child(role, "P_Head")->GetTransform().SetLocalPosition({0, 0.5f, 0});
    script.Set("role", role);
  }

  // Gives the helper one frame before the scripts get hold of it. A helper made after the first
  // was destroyed has no map, so OpenMap must follow.
  void NewHelper() {
    helper = scene->AddComponent<ArmamentHelper>();
    testing::StepFrames();
    script.Set("helper", helper);
  }

  // `events` is the text of a Lua table of event cells. InitMap starts loads that end later, and
  // Settle lets them finish. The event that the build raises stays in the list until Heard or
  // BindRole takes it.
  void OpenMap(std::string_view events = "{}") {
    script.Run("helper:InitMap('Valley', 3, 'Valley', " + std::string(events) + ")");
    content.Settle();
  }

  // The role standing on cell (0, 0), bound; its jump effects loaded.
  void BindRole(std::string_view cell = "{x = 0, y = 0, z = 0}") {
    script.Run("role.Transform.Position = helper:CellToWorldPosition(" + std::string(cell) + ")");
    // The last argument is the shadow's offset from the role: with the role at x = 7, the shadow
    // lies at 7.5.
    script.Run("helper:SetPlayerMode(role, " + std::string(cell) + ", {x = 0.5, y = -0.25, z = 0})");
    content.Settle();
    // Drops what the map and the binding raised, so a test hears its move alone.
    Heard();
  }

  // Holds for the camera's present place. The camera follows a walking role, so a point must be
  // worked out right before its use and not kept from an earlier move.
  Vector3 ScreenOf(const Vector3Int& cell) const {
    return camera->WorldToScreenPoint(helper->CellToWorldPosition(Vector3(cell)));
  }

  void MoveTo(const Vector3Int& cell) const {
    const Vector3 screen = ScreenOf(cell);
    script.Run(fmt::format("helper:StartMove({{x = {}, y = {}, z = 0}}, Arrive)", screen.x, screen.y));
  }

  Vector3 RoleAt() const { return role->GetTransform().Position(); }

  // Members are initialized in this order, after the base has opened the device: the script host,
  // the resources, then the root of the scene. They are destroyed in reverse, so the references to
  // scene objects go before the host does.
  testing::HostedScript script{&RegisterTypes};
  testing::ResourceFixture content;
  Ref<SceneObject> scene = SceneObject::Create("Armament");
  Ref<SceneObject> map_root, shadow, background_root, role;
  Ref<Tilemap> terrain, adornments;
  Ref<Camera> camera;
  Ref<TouchInputController> input;
  Ref<TouchCameraController> touch_camera;
  Ref<Animator> animator;
  Ref<ArmamentHelper> helper;
};

TEST_F(ArmamentSceneTest, AMapBuildsBothLayersOnceItsTilesHaveArrivedAndShowsThem) {
  EXPECT_EQ(ArmamentHelper::GetRunTimeDataPath("m", 7),
            "Assets/ResourcesAssets/TilemapRes/ConfigData/RuntimeData/m7.asset");
  OpenMap();
  EXPECT_THAT(Heard(), ElementsAre("ARMAMENT_MAP_BUILD_FINISHED"));
  EXPECT_EQ(helper->mapName, "Valley");
  EXPECT_EQ(helper->mapID, 3);
  EXPECT_EQ(helper->mapWidth, 23);
  EXPECT_EQ(helper->mapHeight, 17);
  EXPECT_EQ(terrain->Tiles().size(), 23u * 17 - 1) << "one cell has no tile";
  EXPECT_FALSE(terrain->HasTile({22, 16, 0}));
  EXPECT_THAT(adornments->Tiles(), ::testing::SizeIs(1));
  EXPECT_TRUE(adornments->HasTile({2, 2, 0}));
  EXPECT_EQ(map_root->GetTransform().Position().y, 1008);
  EXPECT_EQ(touch_camera->boundaryMin, Vector2(-4, 1005));
  EXPECT_EQ(touch_camera->boundaryMax, Vector2(27, 1020));
  ASSERT_TRUE(helper->backgroundSceneObject);
  EXPECT_EQ(helper->backgroundSceneObject->GetTransform().Parent(), &background_root->GetTransform());
  EXPECT_EQ(helper->backgroundSceneObject->GetTransform().Position(), Vector3(9.3f, 1015.8f, 0));
  // Wrong arguments are the script's error.
  EXPECT_THAT(script.ErrorOf("helper:InitMap(3, 'Valley')"), ::testing::Not(::testing::IsEmpty()));
  EXPECT_THAT(script.ErrorOf("helper:StartMove('here')"), ::testing::Not(::testing::IsEmpty()));

  // Grass under the camera, the rock over its cell, nothing beyond the map's last cell.
  const auto look_at = [&](const Vector3Int& cell) {
    // The camera is moved over the cell, so the picture's center shows it. The frame is needed,
    // because the screen still holds what was drawn from the former place.
    const Vector3 at = helper->CellToWorldPosition(Vector3(cell));
    camera->GetTransform().SetPosition({at.x, at.y, -10});
    testing::StepFrames();
    return Picture::OfScreen().Center();
  };
  EXPECT_TRUE(testing::ColorNear(look_at({5, 5, 0}), kGrass));
  EXPECT_TRUE(testing::ColorNear(look_at({2, 2, 0}), kRock));
  EXPECT_TRUE(testing::ColorNear(look_at({22, 16, 0}), kSky));
}

TEST_F(ArmamentSceneTest, ANewMapReplacesTheOldBackground) {
  OpenMap();
  OpenMap();
  EXPECT_THAT(Heard(), ElementsAre("ARMAMENT_MAP_BUILD_FINISHED", "ARMAMENT_MAP_BUILD_FINISHED"));
  // A destroyed object can stay until the end of its frame, so a frame passes before the children
  // are counted.
  testing::StepFrames();
  EXPECT_EQ(background_root->GetTransform().Children().size(), 1u);
  EXPECT_TRUE(helper->backgroundSceneObject);
}

TEST_F(ArmamentSceneTest, TapsReachTheScriptsUnlessTheUIOrAMoveHasThem) {
  OpenMap();
  Heard();
  Input::InjectClick({20, 30});
  testing::StepFrames(3);
  EXPECT_THAT(Heard(), ElementsAre("SCENE_OBJ_CLICK (20, 30)"));

  helper->bOnMove = true;
  input->OnInputClick({20, 30, 0}, false, false);
  helper->bOnMove = false;
  presentation::RootTouchHelper::SetRootTouchable("dialog", false, 1000);
  input->OnInputClick({20, 30, 0}, false, false);
  script.Run("helper:StartMove({x = 20, y = 30, z = 0}, Arrive)");
  EXPECT_THAT(Heard(), IsEmpty());
  EXPECT_FALSE(helper->bOnMove);
  // Gives the touch back under the same key. The setting is static, so it would otherwise block
  // the taps below.
  presentation::RootTouchHelper::SetRootTouchable("dialog", true, 0);

  // Each AddRayCast subscribes once more; leaving the scene takes one back.
  script.Run("helper:AddRayCast()");
  input->OnInputClick({1, 2, 0}, false, false);
  // Two events for one tap: one from the helper's own subscription and one from AddRayCast. After
  // OnLeaveArmamentScene has taken one back, a tap gives a single event.
  EXPECT_EQ(Heard().size(), 2u);
  script.Run("helper:OnLeaveArmamentScene()");
  input->OnInputClick({1, 2, 0}, false, false);
  EXPECT_EQ(Heard().size(), 1u);
  EXPECT_FALSE(helper->touchInput);
  EXPECT_FALSE(helper->m_resLoader);
}

TEST_F(ArmamentSceneTest, AWalkOfFourteenCellsTurnsAndMovesCellByCellThenReports) {
  OpenMap();
  BindRole();
  EXPECT_FALSE(helper->playerEffect.IsSet() && helper->playerEffect->ActiveSelf()) << "the effects start hidden";
  MoveTo({14, 0, 0});
  EXPECT_TRUE(helper->bOnMove);
  EXPECT_EQ(helper->movePositions.size(), 14u);
  EXPECT_THAT(Heard(), ElementsAre("MAIN_ROLE_ON_MOVING true"));
  EXPECT_EQ(animator->GetFloat("Run"), 1);

  // A cell is reckoned at 0.401 s, so seven take 2.807 s. StepSeconds rounds that up to 169 frames
  // of 1/60 s, about 2.817 s, which is not exactly the moment of arrival; hence the tolerance
  // below.
  testing::StepSeconds(0.401 * 7);
  EXPECT_TRUE(helper->bOnMove);
  const Vector3 halfway = RoleAt();
  EXPECT_NEAR(halfway.x, helper->CellToWorldPosition({7, 0, 0}).x, 0.2f);
  EXPECT_EQ(camera->GetTransform().Position().x, helper->m_CameraMovePos.x) << "the camera follows the role";
  EXPECT_EQ(shadow->GetTransform().Position(), Vector3(halfway.x + 0.5f, halfway.y - 0.25f, halfway.z));

  // The extra 0.1 s covers the end of the last cell: both stretches make 344 frames, about 5.73 s,
  // and fourteen cells need 5.614 s.
  testing::StepSeconds(0.401 * 7 + 0.1);
  EXPECT_FALSE(helper->bOnMove);
  EXPECT_EQ(RoleAt(), helper->CellToWorldPosition({14, 0, 0}));
  EXPECT_EQ(helper->startPos, Vector3Int(14, 0, 0));
  EXPECT_EQ(animator->GetFloat("Run"), 0);
  const std::vector<std::string> heard = Heard();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], "MAIN_ROLE_ON_MOVING false");
  // The first 31 characters reach up to the second cell's row. The way starts at (1, 0): the cell
  // where the role stood is not part of it.
  EXPECT_EQ(heard[1].substr(0, 31), "MAIN_ROLE_MOVE_END [(1, 0) (2, ");
  EXPECT_TRUE(heard[1].ends_with("(14, 0)]")) << heard[1];
  EXPECT_EQ(heard[2], "callback");
  // Facing +x: direction 0.
  EXPECT_LT(glm::angle(role->GetTransform().Rotation() * glm::inverse(Euler(Hexagon::MoveDirections()[0]))), 1e-3f);
  EXPECT_EQ(helper->GetPlayerModePosition(), role->GetTransform().Find("P_Head")->Position());
}

TEST_F(ArmamentSceneTest, AWayOfFifteenCellsIsJumpedWhenTheEffectHasPlayedAndAgainLater) {
  OpenMap();
  BindRole();
  ASSERT_TRUE(helper->playerEffect);
  ASSERT_TRUE(helper->afterJumpEffect);
  EXPECT_EQ(helper->playerEffect->GetTransform().Parent()->Name(), "ModeRoot");
  MoveTo({15, 0, 0});
  EXPECT_EQ(helper->movePositions.size(), 15u);
  EXPECT_TRUE(helper->playerEffect->ActiveSelf());
  EXPECT_EQ(helper->playerEffect->GetTransform().Position(), RoleAt());
  EXPECT_THAT(Heard(), ElementsAre("MAIN_ROLE_ON_MOVING true"));
  testing::StepSeconds(0.2);
  EXPECT_TRUE(helper->bOnMove) << "the effect still plays";
  EXPECT_EQ(RoleAt(), helper->CellToWorldPosition({0, 0, 0}));

  // Each frame adds 2 s to the driven clock, so the effect plays out in few frames; the limit of
  // the wait is real time.
  ASSERT_TRUE(testing::RunUntil([&] { return !helper->bOnMove; }, 2));
  EXPECT_EQ(RoleAt(), helper->CellToWorldPosition({15, 0, 0}));
  EXPECT_FALSE(helper->playerEffect->ActiveSelf());
  EXPECT_TRUE(helper->afterJumpEffect->ActiveSelf());
  EXPECT_EQ(helper->afterJumpEffect->GetTransform().Position(), RoleAt());
  const std::vector<std::string> heard = Heard();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], "callback") << "a jump calls back before it reports";
  EXPECT_EQ(heard[1], "MAIN_ROLE_ON_MOVING false");
  EXPECT_TRUE(heard[2].starts_with("MAIN_ROLE_MOVE_END [(1, 0)")) << heard[2];

  // The way back jumps too, and lands once.
  MoveTo({0, 0, 0});
  ASSERT_TRUE(testing::RunUntil([&] { return !helper->bOnMove; }, 2));
  // A further second would bring out a second landing, which would raise `arrived` above the two
  // jumps made.
  testing::StepSeconds(1);
  EXPECT_EQ(RoleAt(), helper->CellToWorldPosition({0, 0, 0}));
  EXPECT_EQ(script.Eval<int>("arrived"), 2);
}

TEST_F(ArmamentSceneTest, AJumpWithoutItsEffectLandsAtOnce) {
  OpenMap();
  Child(role, "effect_Player");  // the role brings its own, so the helper makes none
  BindRole();
  ASSERT_FALSE(helper->playerEffect);
  MoveTo({15, 0, 0});
  // No frame has run since MoveTo: without an effect to wait for, the jump lands and reports
  // inside StartMove.
  EXPECT_FALSE(helper->bOnMove);
  EXPECT_EQ(RoleAt(), helper->CellToWorldPosition({15, 0, 0}));
  const std::vector<std::string> heard = Heard();
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[0], "MAIN_ROLE_ON_MOVING true");
  EXPECT_EQ(heard[1], "callback");
  EXPECT_EQ(heard[2], "MAIN_ROLE_ON_MOVING false");

  // An effect that cannot stop, for it has no particles, lands at once as well.
  role->GetTransform().Find("effect_Player")->GetSceneObject().Destroy();
  // Destroy takes effect at the end of the frame. After it the role has no effect of its own, so
  // the next BindRole makes the helper create one.
  testing::StepFrames();
  BindRole("{x = 15, y = 0, z = 0}");
  ASSERT_TRUE(helper->playerEffect);
  // Removed at once, so that the effect exists when the jump starts but has no particles whose
  // stop could end it.
  helper->playerEffect->GetComponent<ParticleSystem>()->DestroyImmediate();
  MoveTo({0, 0, 0});
  EXPECT_FALSE(helper->bOnMove);
  EXPECT_EQ(RoleAt(), helper->CellToWorldPosition({0, 0, 0}));
  EXPECT_EQ(script.Eval<int>("arrived"), 2);

  // A callback that walks on gives the walk a way of its own; the jump still reports the way it jumped.
  Heard();
  // The jump calls back before it reports, so the inner StartMove replaces movePositions while the
  // jump is still ending. From (15, 0) to (16, 0) is one cell, hence the size 1, yet the report
  // starts with (1, 0), the first cell of the jump.
  helper->StartMove(ScreenOf({15, 0, 0}), [&] { helper->StartMove(ScreenOf({16, 0, 0}), {}); });
  EXPECT_EQ(helper->movePositions.size(), 1u) << "the walk on";
  const std::vector<std::string> walked_on = Heard();
  ASSERT_FALSE(walked_on.empty());
  EXPECT_TRUE(walked_on.back().starts_with("MAIN_ROLE_MOVE_END [(1, 0)")) << walked_on.back();
}

TEST_F(ArmamentSceneTest, EventCellsEndAWalkInFrontOfThemOrTurnTheRoleInPlace) {
  OpenMap("{{x = 4, y = 0, z = 0}, {x = 1, y = 0, z = 0}, {x = 9, y = 9, z = 0}}");
  BindRole();
  // The event list is shared: what the scripts keep changes what the graph avoids.
  script.Run("helper:SetEventCellPositions({{x = 4, y = 0, z = 0}, {x = 1, y = 0, z = 0}})");
  EXPECT_THAT(*helper->graphMap->GetEventCellPositions(), ElementsAre(Vector3(4, 0, 0), Vector3(1, 0, 0)));
  script.Run("helper:AddEventPos({x = 1, y = 0, z = 0})");
  EXPECT_EQ(helper->eventCellPositions->size(), 2u);
  // An event cell can be the goal of a way, as (1, 0) is here, while (3, 0), farther along the
  // row, is refused.
  EXPECT_TRUE(script.Eval<bool>("helper:IsReachable({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0})"));
  EXPECT_FALSE(script.Eval<bool>("helper:IsReachable({x = 0, y = 0, z = 0}, {x = 3, y = 0, z = 0})"));

  // Next to the role: it turns toward the event and stays.
  MoveTo({1, 0, 0});
  // The way is empty, so no walk starts: no event with true is raised, and the callback is not
  // run.
  EXPECT_FALSE(helper->bOnMove);
  EXPECT_THAT(Heard(), ElementsAre("MAIN_ROLE_ON_MOVING false", "MAIN_ROLE_MOVE_END []"));

  // Onto the role's own cell, a blocked cell and a cell without a tile: nothing at all.
  for (const Vector3Int& cell : {Vector3Int(0, 0, 0), Vector3Int(3, 3, 0), Vector3Int(22, 16, 0)}) {
    helper->targetPos = cell;
    EXPECT_FALSE(helper->GetArmamentPlayerMovePos());
  }
  EXPECT_THAT(Heard(), IsEmpty());

  // Farther away: the walk stops in front of the event cell, facing it.
  script.Run("helper:RemoveEventPos({x = 1, y = 0, z = 0})");
  // The goal (4, 0) is an event cell, so the way keeps (1, 0), (2, 0) and (3, 0), and the role
  // ends on (3, 0). This needs (1, 0) taken off the list first.
  MoveTo({4, 0, 0});
  testing::StepSeconds(0.401 * 3 + 0.1);
  EXPECT_FALSE(helper->bOnMove);
  EXPECT_EQ(helper->startPos, Vector3Int(3, 0, 0));
  EXPECT_EQ(RoleAt(), helper->CellToWorldPosition({3, 0, 0}));
  EXPECT_THAT(Heard(), ElementsAre("MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false",
                                   "MAIN_ROLE_MOVE_END [(1, 0) (2, 0) (3, 0)]", "callback"));
}

TEST_F(ArmamentSceneTest, AnEventListOrLoadGroupThatTheScriptsClearIsNoCrash) {
  // Before any map the helper keeps the list itself; cleared, it starts an empty one.
  script.Run("helper.eventCellPositions = nil helper:RemoveEventPos({x = 1, y = 0, z = 0})");
  script.Run("helper.eventCellPositions = nil helper:AddEventPos({x = 1, y = 0, z = 0})");
  EXPECT_THAT(*helper->eventCellPositions, ElementsAre(Vector3(1, 0, 0)));
  // Cleared while the map loads, the list is still the one that the helper and the graph share.
  script.Run("helper:InitMap('Valley', 3, 'Valley', {}) helper.eventCellPositions = nil");
  content.Settle();
  script.Run("helper:AddEventPos({x = 2, y = 0, z = 0})");
  ASSERT_TRUE(helper->graphMap);
  // Compares the lists by identity, not by content: a cell added through the helper must reach the
  // graph that avoids it.
  EXPECT_EQ(helper->eventCellPositions, helper->graphMap->GetEventCellPositions());
  EXPECT_THAT(*helper->eventCellPositions, ElementsAre(Vector3(2, 0, 0)));
  // A load group taken away ends the chain where it stands.
  Heard();
  script.Run("helper:InitMap('Valley', 3, 'Valley', {}) helper.m_resLoader = nil");
  content.Settle();
  EXPECT_THAT(Heard(), IsEmpty());
}

TEST_F(ArmamentSceneTest, FiguresGoToTheTransparentQueuesWithTheirDepthInAMaterialValue) {
  const Ref<MeshRenderer> monster = MeshRenderer::CreatePrimitive(PrimitiveType::Quad);
  std::vector<Ref<Material>> materials;
  for (const int queue : {2000, 3200, 3501}) {
    materials.push_back(New<Material>());
    materials.back()->SetRenderQueue(queue);
  }
  monster->SetSharedMaterials(materials);
  monster->GetTransform().SetPosition({0, 1012, 3});
  script.Set("monster", Ref<SceneObject>(&monster->GetSceneObject()));
  script.Run("helper:SetMonsterSortingOrder(monster)");
  std::vector<int> queues;
  for (const Ref<Material>& material : monster->Materials()) {
    queues.push_back(material->RenderQueue());
    EXPECT_FLOAT_EQ(material->GetFloat("_ZOffset"), -120);
  }
  // Queue 2000 goes to 3500 and 3200 to 3501, while 3501 stays, so the materials keep their order.
  EXPECT_THAT(queues, ElementsAre(3500, 3501, 3501));
  EXPECT_EQ(monster->GetTransform().Position(), Vector3(0, 1012, 3)) << "the figure itself stays";

  // The camera glides over an object in 0.4 s with the taps off, and calls back.
  OpenMap();
  Heard();
  script.Run("helper:SetCameLookAtObj(monster, Arrive)");
  EXPECT_FALSE(input->Enabled());
  testing::StepSeconds(0.5);
  EXPECT_THAT(Heard(), ElementsAre("callback"));
  EXPECT_EQ(camera->GetTransform().Position(), helper->m_CameraMovePos);
  // The taps stay off after the callback; turning them on again is left to the caller.
  EXPECT_FALSE(input->Enabled());
  script.Run("helper:SetArmamentCameraActive(false)");
  EXPECT_FALSE(camera->Enabled());
  EXPECT_FALSE(touch_camera->Enabled());
}

// A move that cannot go on, as scripts bring it about: `before` runs before the move toward `to`, `midway` between its
// second and third cell. The move ends as an arrival ends, with the way that was walked.
struct StuckMove {
  // Becomes part of the test's name, so it must be unique and hold just letters, digits and
  // underscores.
  const char* name;
  const char* before;
  Vector3Int to;
  const char* midway;
  std::vector<std::string> heard;
};

class ArmamentStuckMoveTest : public ArmamentSceneTest, public ::testing::WithParamInterface<StuckMove> {};

TEST_P(ArmamentStuckMoveTest, EndsAndTheNextMovePlays) {
  OpenMap();
  BindRole();
  const StuckMove& stuck = GetParam();
  script.Run(stuck.before);
  MoveTo(stuck.to);
  // 0.852 s become 52 frames, about 0.867 s: past the second cell at 0.802 s and before the third
  // at 1.203 s.
  testing::StepSeconds(0.401 * 2 + 0.05);
  script.Run(stuck.midway);
  // A script's Destroy takes effect at the end of a frame; the second frame runs with the object
  // gone.
  testing::StepFrames(2);
  // A Ref turns false when its object is destroyed, without being reset, so the position is read
  // just while the role exists.
  const Vector3 stopped = role ? RoleAt() : Vector3();
  testing::StepSeconds(2);
  EXPECT_THAT(Heard(), ::testing::ElementsAreArray(stuck.heard));
  EXPECT_FALSE(helper && helper->bOnMove);
  // A new helper needs OpenMap again, for the map went with the old one; a destroyed role is
  // simply made anew. The case that loses the jump effect keeps both.
  if (!helper) {
    EXPECT_EQ(RoleAt(), stopped) << "the role does not walk on without its helper";
    EXPECT_EQ(animator->GetFloat("Run"), 0);
    NewHelper();
    OpenMap();
  } else if (!role) {
    NewRole();
  }
  // Puts the role back on (0, 0) and empties the list, so what follows is compared with an
  // undisturbed walk.
  BindRole();

  MoveTo({3, 0, 0});
  testing::StepSeconds(0.401 * 3 + 0.1);
  EXPECT_THAT(Heard(), ElementsAre("MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false",
                                   "MAIN_ROLE_MOVE_END [(1, 0) (2, 0) (3, 0)]", "callback"));
  EXPECT_EQ(RoleAt(), helper->CellToWorldPosition({3, 0, 0}));
}

// Wraps the handler: the event is recorded first, then the role is destroyed while StartMove is
// still running. The former handler is put back at once, so the second move of the test does not
// lose its role too.
constexpr const char* kDestroyAtStart = R"lua(
  local hear = GameEvent.OnEvent
  GameEvent.OnEvent = function(name, value)
    hear(name, value)
    if name == "MAIN_ROLE_ON_MOVING" and value == true then
      Native.Engine.Object.DestroyImmediate(role)
      GameEvent.OnEvent = hear
    end
  end
)lua";

// The jump effect goes at the end of the frame in which the jump started, before its particles could stop.
constexpr const char* kDestroyTheEffectAtStart = R"lua(
  local hear = GameEvent.OnEvent
  GameEvent.OnEvent = function(name, value)
    hear(name, value)
    if name == "MAIN_ROLE_ON_MOVING" and value == true then
      Native.Engine.Object.Destroy(helper.playerEffect)
      GameEvent.OnEvent = hear
    end
  end
)lua";

// Goals five cells away are walked, those fifteen away jumped. The reported way holds the cells
// reached: two for the role lost midway, none for a role lost at the start or before. A jump that
// loses its effect still lands, so it reports all fifteen and calls back first. After a helper is
// destroyed midway, the scripts hear that the moving stopped, but get neither the end report nor
// the callback.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArmamentStuckMoveTest,
    ::testing::Values(
        StuckMove{"TheRoleDestroyedMidWalk",
                  "",
                  {5, 0, 0},
                  "Native.Engine.Object.Destroy(role)",
                  {"MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false", "MAIN_ROLE_MOVE_END [(1, 0) (2, 0)]",
                   "callback"}},
        StuckMove{"AStartHandlerThatDestroysTheRole",
                  kDestroyAtStart,
                  {5, 0, 0},
                  "",
                  {"MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false", "MAIN_ROLE_MOVE_END []", "callback"}},
        StuckMove{"AJumpWhoseRoleIsGone",
                  "Native.Engine.Object.DestroyImmediate(role)",
                  {15, 0, 0},
                  "",
                  {"MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false", "MAIN_ROLE_MOVE_END []", "callback"}},
        StuckMove{"AJumpWhoseStartHandlerDestroysTheRole",
                  kDestroyAtStart,
                  {15, 0, 0},
                  "",
                  {"MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false", "MAIN_ROLE_MOVE_END []", "callback"}},
        StuckMove{"AJumpWhoseEffectGoesBeforeItStops",
                  kDestroyTheEffectAtStart,
                  {15, 0, 0},
                  "",
                  {"MAIN_ROLE_ON_MOVING true", "callback", "MAIN_ROLE_ON_MOVING false",
                   "MAIN_ROLE_MOVE_END [(1, 0) (2, 0) (3, 0) (4, 0) (5, 0) (6, 0) (7, 0) (8, 0) (9, 0) (10, 0) (11, 0) "
                   "(12, 0) (13, 0) (14, 0) (15, 0)]"}},
        StuckMove{"TheHelperDestroyedMidWalk",
                  "",
                  {5, 0, 0},
                  "Native.Engine.Object.Destroy(helper)",
                  {"MAIN_ROLE_ON_MOVING true", "MAIN_ROLE_ON_MOVING false"}}),
    [](const ::testing::TestParamInfo<StuckMove>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvex::world
