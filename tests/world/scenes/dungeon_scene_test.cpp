/*
 * Checks how a side-view chapter scene is entered, walked, filmed and left, by driving the
 * DungeonSceneHelp singleton over a small set built in code. Each test calls Enter, which hands
 * over the role and then configures limits and speed; after that the role is moved through
 * injected mouse input or direct MoveRole calls. Results are read from transforms, from the
 * helper's own fields and from the event strings that the script host collects. The helper is
 * shared by the tests, so the fixture leaves the scene after each one, and a test that turns
 * CanMove off has to turn it on again itself.
 */
#include "world/scenes/dungeon_scene_help.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/camera_rig/camera_rig.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/screen.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/touch_camera/touch_input_controller.h"
#include "support/hosted_script.h"
#include "support/support.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;

// The parent is dereferenced, so it must not be null.
Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name) {
  return SceneObject::Create(std::move(name), Ref<Transform>(&parent->GetTransform()));
}

// A chapter set as its scene data lays it out: the camera at (0, 1, -10) looking along +z, limit markers at x -5 and
// 5, and a role at the origin facing the same way as the camera.
class ChapterTest : public ::testing::Test {
 protected:
  // Builds the set without entering it, so that a test can rearrange the camera and the markers
  // before it calls Enter. The role is made without a parent, outside ROOT.
  ChapterTest() {
    Screen::SetResolution(800, 600);
    root = SceneObject::Create("ROOT");
    eye = Child(root, "Camera");
    eye->GetTransform().SetPosition({0, 1, -10});
    camera = eye->AddComponent<Camera>();
    input = eye->AddComponent<TouchInputController>();
    normal = Ref<Transform>(&Child(Child(root, "VCMRoot"), "Normal")->GetTransform());
    Child(root, "leftView")->GetTransform().SetPosition({-5, 0, 0});
    right = Child(root, "rightView");
    right->GetTransform().SetPosition({5, 0, 0});
    role = SceneObject::Create("Role");
    animator = role->AddComponent<Animator>();
    const Ref<AnimatorController> states = New<AnimatorController>();
    states->states = {{.name = "Idle"}};
    animator->SetController(states);
  }
  // Clears the shared helper even when a test stops early on a failed assertion.
  ~ChapterTest() override { help.LeaveDungeonScene(); }

  // Zero vectors make the helper take the limits from the markers, and a border width of 0 ends up
  // as 1, while the speed of 3 is used as given.
  void Enter() {
    help.EnterDungeonScene(role);
    help.InitConfigSetting({}, {}, 0, 3, false, false);
  }
  float RoleX() const { return role->GetTransform().Position().x; }
  // In -180..180.
  float Yaw() const {
    // A yaw of 270 becomes -90, while 140 stays as it is.
    const float yaw = std::fmod(role->GetTransform().LocalEulerAngles().y, 360.0f);
    return yaw > 180 ? yaw - 360 : yaw;
  }

  // Declared first, so the script host is there before the scene is built and goes away after the
  // other members.
  testing::HostedScript script{&RegisterTypes};
  DungeonSceneHelp& help = *DungeonSceneHelp::GetInstance();
  Ref<SceneObject> root;
  Ref<SceneObject> eye;
  Ref<Camera> camera;
  Ref<TouchInputController> input;
  Ref<Transform> normal;
  Ref<SceneObject> right;
  Ref<SceneObject> role;
  Ref<Animator> animator;
};

// How far the role is turned on entering depends on how it stood to the camera: at 0 degrees apart
// it ends at yaw 140, at 180 degrees apart at yaw 0.
TEST_F(ChapterTest, EnteringMeasuresTheCameraToRoleAngleAndTurnsTheRole) {
  Enter();
  EXPECT_FLOAT_EQ(help.camRoleDeg, 0);
  EXPECT_NEAR(Yaw(), 140, 1e-3);
  EXPECT_TRUE(role->GetComponent<DungeonMonsterTrriger>());
  EXPECT_EQ(help._animator, animator);
  EXPECT_EQ(help._leftView, Vector3(-5, 0, 0));
  // The signed x distance from the left marker to the right one: 5 - (-5) = 10.
  EXPECT_FLOAT_EQ(help.sceneDir, 10);
  EXPECT_FLOAT_EQ(help._borderWidth, 1);
  EXPECT_FLOAT_EQ(help._speed, 3);
  help.LeaveDungeonScene();
  testing::StepFrames();

  // This second set has no limit markers. Entering works without them, as they are read when
  // InitConfigSetting runs.
  root = SceneObject::Create("ROOT");
  Child(root, "Camera");
  const Ref<SceneObject> facing = SceneObject::Create("Facing");
  facing->GetTransform().SetEulerAngles({0, 180, 0});
  help.EnterDungeonScene(facing);
  EXPECT_NEAR(help.camRoleDeg, 180, 1e-3);
  EXPECT_NEAR(facing->GetTransform().LocalEulerAngles().y, 0, 1e-3);
  EXPECT_FALSE(help.IsPointInView({}));  // this scene's camera object carries no camera
}

TEST_F(ChapterTest, ADragWalksTheRoleAStepPerUpdateAndStopsItFacingTheCamera) {
  Enter();
  // Drops whatever entering raised, so that the exact match below sees the drag's events alone.
  script.TakeEvents();
  const float start = RoleX();
  Input::InjectMouseMove({400, 300});
  Input::InjectMouseButton(0, true);
  testing::StepFrames();
  // How many updates a drag gives is up to the input controller, so the distance is checked
  // against a count of them: 4 updates would make 0.66.
  int updates = 0;
  input->OnDragUpdate.Add([&updates](const Vector3&, const Vector3&, const Vector3&) { ++updates; });
  for (float x = 420; x <= 480; x += 20) {
    Input::InjectMouseMove({x, 300});
    testing::StepFrames();
  }
  ASSERT_GT(updates, 0);
  EXPECT_THAT(script.TakeEvents(), ElementsAre(AllOf(StartsWith("SCREEN_DRAG_START|"), EndsWith("|false"))));
  EXPECT_FLOAT_EQ(animator->GetFloat("Run"), 1);
  EXPECT_NEAR(Yaw(), 90, 1e-3);
  EXPECT_NEAR(RoleX() - start, 0.165f * static_cast<float>(updates), 1e-4);
  // Releasing the button sets Run back to 0 and turns the role to its resting yaw of 140.
  Input::InjectMouseButton(0, false);
  testing::StepFrames();
  EXPECT_FLOAT_EQ(animator->GetFloat("Run"), 0);
  EXPECT_NEAR(Yaw(), 140, 1e-3);
}

TEST_F(ChapterTest, TheRoleWalksOnlyWithinItsLimitsLessTheBorder) {
  Enter();
  // A hundred steps would cover 16.5 units. The border is compared before a step is taken, so the
  // role may end up to one step past it: from 0, step 24 reaches 3.96 and step 25 reaches 4.125,
  // where it stops.
  for (int i = 0; i < 100; ++i) help.MoveRole(1);
  EXPECT_GE(RoleX(), 4);
  EXPECT_LT(RoleX(), 4 + 0.165f);
  // Standing exactly at the border, it does not step forward but does step back.
  role->GetTransform().SetPosition({4, 0, 0});
  help.MoveRole(1);
  EXPECT_FLOAT_EQ(RoleX(), 4);
  help.MoveRole(-1);
  EXPECT_NEAR(Yaw(), -90, 1e-3);
  EXPECT_NEAR(RoleX(), 4 - 0.165f, 1e-5);
  // From 3.835, 48 steps back reach -4.085, which is past -4 and ends the walk.
  for (int i = 0; i < 100; ++i) help.MoveRole(-1);
  EXPECT_LE(RoleX(), -4);
  EXPECT_GT(RoleX(), -4 - 0.165f);
  // No drag turns it to -90 and moves nothing.
  const float x = RoleX();
  help.MoveRole(0);
  EXPECT_NEAR(Yaw(), -90, 1e-3);
  EXPECT_FLOAT_EQ(RoleX(), x);
  // While CanMove is off a drag neither walks nor animates, but its start is still told.
  help.SetCanMove(false);
  script.TakeEvents();
  // Called directly, without input; the flag passed here comes back as the last field of the
  // event.
  help.ScreenDragStart({1, 2, 0}, true);
  help.ScreenDragUpdate({0, 0, 0}, {50, 0, 0}, {});
  EXPECT_FLOAT_EQ(RoleX(), x);
  EXPECT_THAT(script.TakeEvents(), ElementsAre(AllOf(StartsWith("SCREEN_DRAG_START|"), EndsWith("|true"))));
  // Leaving the scene does not reset this switch, so without this line later tests would find a
  // role that cannot walk.
  help.SetCanMove(true);
}

TEST_F(ChapterTest, AScenePointingTowardMinusXIsSeenFromBehindAndAFlatOneIsNotWalked) {
  // The camera looks back along -z, so that the screen's right is -x, and the role faces it.
  eye->GetTransform().SetPosition({0, 1, 10});
  eye->GetTransform().SetEulerAngles({0, 180, 0});
  SceneObject::Find("leftView")->GetTransform().SetPosition({5, 0, 0});
  right->GetTransform().SetPosition({-5, 0, 0});
  // Entered only after the set is turned round, because the angle and the limits are measured from
  // the objects as they stand now.
  Enter();
  EXPECT_NEAR(help.camRoleDeg, 180, 1e-3);
  EXPECT_NEAR(Yaw(), 0, 1e-3);
  EXPECT_FLOAT_EQ(help.sceneDir, -10);
  // A positive drag still walks toward the right marker, which now lies at x -5, so the border to
  // reach is -4.
  for (int i = 0; i < 100; ++i) help.MoveRole(1);
  EXPECT_NEAR(Yaw(), -90, 1e-3);
  EXPECT_LE(RoleX(), -4);
  EXPECT_GT(RoleX(), -4 - 0.165f);
  for (int i = 0; i < 100; ++i) help.MoveRole(-1);
  EXPECT_NEAR(Yaw(), 90, 1e-3);
  EXPECT_GE(RoleX(), 4);
  EXPECT_LT(RoleX(), 4 + 0.165f);

  // Both markers now stand at x 5, so the measured width is 5 - 5 = 0 and neither direction moves
  // the role. The limits are configured again to pick up the moved marker.
  right->GetTransform().SetPosition({5, 0, 0});
  help.InitConfigSetting({}, {}, 0, 3, false, false);
  const float x = RoleX();
  help.MoveRole(1);
  help.MoveRole(-1);
  EXPECT_FLOAT_EQ(RoleX(), x);
}

TEST_F(ChapterTest, TheCameraIsPushedOnlyWhileTheLimitAheadIsOutOfView) {
  Enter();
  help._lookAt = true;
  // A viewport margin of 0.1 around 0..1, inclusive.
  const float depth = 10;
  // A depth of 10 from the camera at z -10 puts these points on the role's plane, z 0.
  const Vector3 inside = camera->ViewportToWorldPoint({1.099f, 0.5f, depth});
  const Vector3 outside = camera->ViewportToWorldPoint({1.101f, 0.5f, depth});
  EXPECT_TRUE(help.IsPointInView(inside));
  EXPECT_FALSE(help.IsPointInView(outside));
  EXPECT_TRUE(help.IsPointInView(camera->ViewportToWorldPoint({-0.099f, -0.099f, depth})));

  // A position that a push would not produce, so an untouched virtual camera can be told from a
  // pushed one.
  normal->SetPosition({-3, 7, 7});
  role->GetTransform().SetPosition({1, 0, 0});
  // Written straight into the field in place of the marker's position. With this limit in view,
  // the step from x 1 to 1.165 leaves the virtual camera alone.
  help._rightView = inside;
  help.MoveRole(1);
  EXPECT_EQ(normal->Position(), Vector3(-3, 7, 7));
  help._rightView = outside;
  help.MoveRole(1);
  // Pushed to where the role stood before this step.
  EXPECT_NEAR(normal->Position().x, 1 + 0.165f, 1e-5);
  // Height and depth match the scene camera at (0, 1, -10), not the virtual camera's former 7 and
  // 7.
  EXPECT_NEAR(normal->Position().y, 1, 1e-5);
  EXPECT_NEAR(normal->Position().z, -10, 1e-5);
  // It then looks at the role.
  const Vector3 toRole = glm::normalize(role->GetTransform().Position() - normal->Position());
  EXPECT_NEAR(glm::dot(normal->Forward(), toRole), 1, 1e-4);
  // A camera that follows the virtual camera is carried along.
  normal->GetSceneObject().AddComponent<VirtualCamera>();
  // The brain moves the camera it sits on when a frame runs, hence the step before the check.
  eye->AddComponent<CameraBrain>();
  testing::StepFrames();
  EXPECT_NEAR(eye->GetTransform().Position().x, 1 + 0.165f, 1e-5);
}

TEST_F(ChapterTest, LeavingDestroysTheSceneAndResetsAllButCanMove) {
  Enter();
  help.SetCanMove(false);
  // Differs from both the configured 3 and the default 2, so that the reset shows.
  help._speed = 7;
  help.LeaveDungeonScene();
  testing::StepFrames();
  EXPECT_FALSE(root);
  EXPECT_FALSE(eye);
  EXPECT_FALSE(role);
  EXPECT_FLOAT_EQ(help._speed, 2);
  EXPECT_FLOAT_EQ(help._borderWidth, 1);
  EXPECT_FLOAT_EQ(help.sceneDir, 0);
  EXPECT_EQ(help._rightView, Vector3());
  EXPECT_FALSE(help.CanMove());
  // This point lies straight ahead of where the camera stood, so it would be in view if the helper
  // still used that camera.
  EXPECT_FALSE(help.IsPointInView({0, 1, 0}));
  help.LeaveDungeonScene();  // nothing left to destroy
  help.SetCanMove(true);
}

TEST_F(ChapterTest, ConfiguringWithoutAMarkerFailsToTheScriptAndKeepsTheRest) {
  Enter();
  right->Destroy();
  testing::StepFrames();
  // Configuration writes its fields one after another and stops at the missing marker. The
  // non-zero left limit is taken as given, and the right one, passed as zero, already holds a
  // fallback value when the call throws. Border, speed, _lookAt and sceneDir keep what Enter gave
  // them.
  EXPECT_THROW(help.InitConfigSetting({1, 0, 0}, {}, 5, 9, true, true), MissingReferenceError);
  EXPECT_EQ(help._leftView, Vector3(1, 0, 0));
  EXPECT_EQ(help._rightView, Vector3(-20.66f, 1.51f, 0));
  EXPECT_FLOAT_EQ(help._borderWidth, 1);
  EXPECT_FLOAT_EQ(help._speed, 3);
  EXPECT_FALSE(help._lookAt);
  EXPECT_FLOAT_EQ(help.sceneDir, 10);

  // The failure reaches Lua as an error that pcall catches. ok and err are globals, so that the
  // later Eval calls can read them.
  script.Run(R"(
    local help = Native.DungeonSceneHelp.GetInstance()
    help._speed = 4
    ok, err = pcall(function() help:InitConfigSetting(Native.Engine.Vector3(0, 0, 0), Native.Engine.Vector3(0, 0, 0), 0, 1, false, false) end))");
  EXPECT_FALSE(script.Eval<bool>("ok"));
  EXPECT_THAT(script.Eval<std::string>("tostring(err)"), ::testing::HasSubstr("rightView"));
  EXPECT_FLOAT_EQ(help._speed, 4);
  EXPECT_THROW(help.EnterDungeonScene({}), MissingReferenceError);
}

TEST_F(ChapterTest, TheCameraPathFollowsTheRoleAndTheDollyTakesItsPosition) {
  Enter();
  const Ref<SceneObject> rig = Child(root, "Rig");
  const Ref<SmoothPath> path = Child(rig, "Path")->AddComponent<SmoothPath>();
  path->GetTransform().SetPosition({9, 2, 3});
  path->m_Waypoints = {{.position = {0, 0, 0}}, {.position = {4, 5, 6}}};
  const Ref<VirtualCamera> dolly = Child(rig, "Dolly")->AddComponent<VirtualCamera>();
  role->GetTransform().SetPosition({1.5f, 0, 0});
  // Only x changes: the path takes the role's 1.5 and keeps y 2 and z 3, while its second waypoint
  // takes -7 from the argument and keeps y 5 and z 6.
  help.SetPingdaoCvm({-7, 8, 9});
  EXPECT_EQ(path->GetTransform().Position(), Vector3(1.5f, 2, 3));
  EXPECT_EQ(path->m_Waypoints[1].position, Vector3(-7, 5, 6));

  EXPECT_THROW(help.SetTrackDollyPathPos(0.5f), MissingReferenceError);  // no dolly body yet
  dolly->trackedDolly = VirtualCamera::TrackedDolly{.m_Path = path};
  // Path position 1 is the second waypoint, offset by the path's own position: (1.5 - 7, 2 + 5, 3
  // + 6) = (-5.5, 7, 9).
  help.SetTrackDollyPathPos(1);
  testing::StepFrames();
  EXPECT_EQ(dolly->GetTransform().Position(), Vector3(1.5f - 7, 7, 9));

  // With one waypoint left there is no second one to write, so the next call fails.
  path->m_Waypoints.pop_back();
  role->GetTransform().SetPosition({2, 0, 0});
  EXPECT_THROW(help.SetPingdaoCvm({}), Error);
  EXPECT_FLOAT_EQ(path->GetTransform().Position().x, 2);  // moved before it failed
}

// The role's trigger and the player's body as the physics report them.
TEST_F(ChapterTest, ContactsRaiseTheirScriptEvents) {
  // Named before DungeonPlayerMove is added, whose _layerMask is expected to hold this layer right
  // away, as the index 12 and not as a bit mask.
  Layers::SetName(12, "DungeonClick");
  // Layer names are the process's: a later test may name another layer so.
  const ScopeExit unname([] { Layers::SetName(12, ""); });
  Enter();
  // Entering has already put the trigger component on the role; the body and collider let the
  // physics report contacts to it.
  role->AddComponent<Rigidbody>();
  role->AddComponent<SphereCollider>()->isTrigger = true;
  const Ref<SceneObject> monster = SceneObject::Create("Monster");
  monster->AddComponent<BoxCollider>();
  script.TakeEvents();
  testing::StepSeconds(0.05);
  const std::vector<std::string> events = script.TakeEvents();
  // The number of stay events depends on how many physics steps fit into the time, so only the
  // first two events are checked. The fatal assertion guards the indexing.
  ASSERT_GE(events.size(), 2u);
  EXPECT_THAT(events[0], StartsWith("DUNGEON_MONS_TRRIGERENTER|"));
  EXPECT_THAT(events[1], StartsWith("DUNGEON_MONS_TRRIGERSTAY|"));
  monster->GetTransform().SetPosition({50, 0, 0});
  testing::StepSeconds(0.03);
  EXPECT_THAT(script.TakeEvents(), ElementsAre(StartsWith("DUNGEON_MONS_TRRIGEREXIT|")));

  const Ref<SceneObject> player = SceneObject::Create("Player");
  // Far from the role and the monster, so that their contacts add nothing to the exact lists
  // below.
  player->GetTransform().SetPosition({0, 0, 100});
  const Ref<DungeonPlayerMove> mover = player->AddComponent<DungeonPlayerMove>();
  EXPECT_EQ(mover->_layerMask, 12);
  player->AddComponent<Rigidbody>();
  player->AddComponent<SphereCollider>();
  const Ref<SceneObject> door = SceneObject::Create("Door");
  door->SetLayer(12);
  door->GetTransform().SetPosition({0, 0, 100});
  door->AddComponent<BoxCollider>();
  // Its layer is not set. It touches the player as the door does, yet only its end raises an
  // event.
  const Ref<SceneObject> wall = SceneObject::Create("Wall");
  wall->GetTransform().SetPosition({0, 0, 100.5f});
  wall->AddComponent<BoxCollider>();
  testing::StepSeconds(0.03);
  // Only the door's layer counts when a collision begins; every end is told.
  EXPECT_THAT(script.TakeEvents(), ElementsAre("TRIGGER_ENTER|Door"));
  door->GetTransform().SetPosition({0, 50, 0});
  wall->GetTransform().SetPosition({0, -50, 0});
  testing::StepSeconds(0.03);
  EXPECT_THAT(script.TakeEvents(), ::testing::UnorderedElementsAre("TRIGGER_EXIT|Door", "TRIGGER_EXIT|Wall"));

  // Triggers are not held to the layer: none is set on this zone, and its entry is still told.
  const Ref<SceneObject> zone = SceneObject::Create("Zone");
  zone->GetTransform().SetPosition({0, 0, 100});
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  testing::StepSeconds(0.03);
  EXPECT_THAT(script.TakeEvents(), ElementsAre("TRIGGER_ENTER|Zone"));
  zone->GetTransform().SetPosition({0, 0, -100});
  testing::StepSeconds(0.03);
  EXPECT_THAT(script.TakeEvents(), ElementsAre("TRIGGER_EXIT|Zone"));
}

}  // namespace
}  // namespace tarvex::world
