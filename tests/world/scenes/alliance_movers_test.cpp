#include "world/scenes/alliance_movers.h"

#include "platform/animation/animator.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "presentation/audio/audio_fixture.h"
#include "presentation/audio/audio_port.h"
#include "script_host/session/global_data_mgr.h"
#include "support/hosted_script.h"
#include "support/support.h"
#include "world/register_types.h"
#include "world/scenes/joystick.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr int kWalkable = 9;
// One frame's walk of a player and of a non-player character.
constexpr float kPlayerStep = 0.01667f * 9;
constexpr float kNpcStep = 0.01667f * 6;

Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name) {
  return SceneObject::Create(std::move(name), Ref<Transform>(&parent->GetTransform()));
}

// A walkable box on the layer "DungeonClick" whose top is at `top`.
Ref<SceneObject> Block(std::string name, const Vector3& center, const Vector3& size) {
  const Ref<SceneObject> block = SceneObject::Create(std::move(name));
  block->SetLayer(kWalkable);
  block->GetTransform().SetPosition(center);
  block->AddComponent<BoxCollider>()->size = size;
  return block;
}

void Stick(float degree) { JoystickMain::OnJoyStickMoveDelegate(degree); }

// A mover's set as the activity scenes lay it out: "Parent" holds the root "Root" and its sibling "PlayerPoint"; the
// root's first child is the model with its animator. The floor is 20 by 20 with its top at y 0 around the origin.
class AllianceTest : public ::testing::Test {
 protected:
  AllianceTest() {
    Layers::SetName(kWalkable, "DungeonClick");
    floor = Block("Floor", {0, -0.5f, 0}, {20, 1, 20});
    parent = SceneObject::Create("Parent");
    root = Child(parent, "Root");
    model = Child(root, "Model");
    point = Child(parent, "PlayerPoint");
    animator = model->AddComponent<Animator>();
    const Ref<AnimatorController> states = New<AnimatorController>();
    states->states = {{.name = "Idle"}};
    animator->SetController(states);
  }
  // Layer names are the process's: a later test may name another layer so.
  ~AllianceTest() override {
    host::GlobalDataMgr::IsJoystickCanMove = true;
    Layers::SetName(kWalkable, "");
  }

  Vector3 At() const { return parent->GetTransform().Position(); }
  float Run() const { return animator->GetFloat("Run"); }

  testing::HostedScript script{&RegisterTypes};
  Ref<SceneObject> floor;
  Ref<SceneObject> parent;
  Ref<SceneObject> root;
  Ref<SceneObject> model;
  Ref<SceneObject> point;
  Ref<Animator> animator;
};

class DarkestPlayerTest : public AllianceTest {
 protected:
  DarkestPlayerTest() {
    mover = root->AddComponent<AllianceDarkestActivityPlayerMove>();
    mover->PlayerParent = parent;
    testing::StepFrames();
  }

  Ref<AllianceDarkestActivityPlayerMove> mover;
};

TEST_F(DarkestPlayerTest, StartingTakesTheSetAndAStillBody) {
  EXPECT_EQ(mover->MESH_LAYER, 1 << kWalkable);
  EXPECT_EQ(mover->m_player, model);
  EXPECT_EQ(mover->playerAnimator, animator);
  EXPECT_EQ(mover->COLLIDER_ROOT, Ref<Transform>(&parent->GetTransform()));
  EXPECT_EQ(mover->PLAYER_POINT, Ref<Transform>(&point->GetTransform()));
  const Ref<Rigidbody> body = root->GetComponent<Rigidbody>();
  ASSERT_TRUE(body);
  EXPECT_EQ(mover->playerRd, body);
  EXPECT_FALSE(body->useGravity);
  EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeRotation);
  body->velocity = {1, 2, 3};
  body->angularVelocity = {4, 5, 6};
  testing::StepSeconds(0.05);
  EXPECT_EQ(body->velocity, Vector3());
  EXPECT_EQ(body->angularVelocity, Vector3());

  // A swapped model is taken again, with its own animator.
  model->GetTransform().SetParent({});
  const Ref<SceneObject> other = Child(root, "Other");
  const Ref<Animator> its = other->AddComponent<Animator>();
  mover->InitPlayer();
  EXPECT_EQ(mover->m_player, other);
  EXPECT_EQ(mover->playerAnimator, its);
}

TEST_F(DarkestPlayerTest, TheStickWalksTheParentAStepAFrameWhileItIsHeldAndEnabled) {
  Stick(90);
  EXPECT_FLOAT_EQ(Run(), 1);
  testing::StepFrames(10);
  EXPECT_NEAR(At().x, 10 * kPlayerStep, 1e-4);
  EXPECT_NEAR(At().z, 0, 1e-4);
  EXPECT_NEAR(model->GetTransform().LocalEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(model->GetTransform().LocalPosition(), Vector3());
  EXPECT_NEAR(point->GetTransform().Position().x, At().x, 1e-4);

  // The correction turns the walk; the face angle is given to the parent after each step.
  mover->SetCorrectAngle(-90);
  const Vector3 before = At();
  testing::StepFrames(5);
  EXPECT_NEAR(At().x, before.x, 1e-4);
  EXPECT_NEAR(At().z, 5 * kPlayerStep, 1e-4);

  // Switching the stick off stops the walk at once, before the stick sends its next direction.
  host::GlobalDataMgr::IsJoystickCanMove = false;
  const Vector3 held = At();
  testing::StepFrames(3);
  EXPECT_EQ(At(), held);
  host::GlobalDataMgr::IsJoystickCanMove = true;

  Stick(0);
  EXPECT_FLOAT_EQ(Run(), 0);
  testing::StepFrames(3);
  EXPECT_EQ(At(), held);

  // Without a parent nothing turns or walks.
  mover->PlayerParent = {};
  Stick(180);
  testing::StepFrames();
  EXPECT_NEAR(model->GetTransform().LocalEulerAngles().y, 0, 1e-3);
}

TEST_F(DarkestPlayerTest, TheWalkStopsAtTheGroundsEdgeAndBeforeAnObstacleAndClimbsOntoAStep) {
  parent->GetTransform().SetPosition({9, 0, 0});
  Stick(90);
  testing::StepFrames(20);
  // The ground is looked for 0.1 ahead of the model (the collision world adds a small margin to the floor).
  const float edge = At().x;
  EXPECT_GE(edge, 9.9f);
  EXPECT_LT(edge, 9.9f + kPlayerStep + 0.05f);
  EXPECT_EQ(mover->playerRd->constraints, RigidbodyConstraints::FreezeAll);
  Stick(-90);
  testing::StepFrames();
  EXPECT_NEAR(At().x, edge - kPlayerStep, 1e-4);
  EXPECT_EQ(mover->playerRd->constraints, RigidbodyConstraints::FreezeRotation);

  // A wall on the walkable layer stops the walk 0.1 short of it; one on another layer does not.
  parent->GetTransform().SetPosition({0, 0, 0});
  Block("Wall", {0, 1, 2.5f}, {4, 2, 1});
  const Ref<SceneObject> curtain = SceneObject::Create("Curtain");
  curtain->GetTransform().SetPosition({0, 1, 1});
  curtain->AddComponent<BoxCollider>()->size = {4, 2, 0.2f};
  Stick(0.001f);
  testing::StepFrames(20);
  EXPECT_GE(At().z, 1.9f);
  EXPECT_LT(At().z, 1.9f + kPlayerStep);
  EXPECT_EQ(mover->playerRd->constraints, RigidbodyConstraints::FreezeAll);

  // A step lower than the forward ray is climbed: the parent is set on its top.
  parent->GetTransform().SetPosition({-3, 0, -3});
  Block("Step", {-5, 0.15f, -3}, {3, 0.3f, 3});
  Stick(-90);
  testing::StepFrames(10);
  EXPECT_NEAR(At().y, 0.3f, 1e-4);
  EXPECT_LT(At().x, -3.5f);

  // Without ground below, the height stays.
  floor->Destroy();
  testing::StepFrames();
  parent->GetTransform().SetPosition({-20, 4, 0});
  mover->AdaptPlayerPositionY();
  EXPECT_EQ(At(), Vector3(-20, 4, 0));
  EXPECT_FALSE(mover->CheckPlayerCanMove());
}

TEST_F(DarkestPlayerTest, AJumpRisesAUnitAFrameToItsHeightAndThenCallsBack) {
  script.Set("mover", mover);
  script.Run("jumps = 0 mover:Jump(3, function() jumps = jumps + 1 end)");
  EXPECT_TRUE(mover->isJump);
  testing::StepFrames(3);
  EXPECT_NEAR(At().y, 3 * 0.01667f * 60, 1e-4);
  EXPECT_NEAR(point->GetTransform().Position().y, 2 * At().y, 1e-4);  // it rises with the parent, and by itself
  EXPECT_EQ(script.Eval<int>("jumps"), 0);
  testing::StepFrames(3);
  EXPECT_EQ(script.Eval<int>("jumps"), 1);
  EXPECT_FALSE(mover->isJump);
  EXPECT_NEAR(At().y, 3 * 0.01667f * 60, 1e-4);

  // A height already reached ends at once, and a jump asked for from the callback goes on.
  script.Run("mover:Jump(1, function() jumps = jumps + 1 mover:Jump(100, nil) end)");
  testing::StepFrames();
  EXPECT_EQ(script.Eval<int>("jumps"), 2);
  EXPECT_TRUE(mover->isJump);
  EXPECT_FLOAT_EQ(mover->jumpHeight, 100);
}

TEST_F(DarkestPlayerTest, TheFootstepIntervalMustBePositive) {
  script.Set("mover", mover);
  // The property and the bound field alike.
  for (const char* name : {"StepFrameInterval", "stepFrameInterval"}) {
    EXPECT_THAT(script.ErrorOf(std::string("mover.") + name + " = 0"), HasSubstr("StepFrameInterval")) << name;
    EXPECT_EQ(mover->StepFrameInterval(), 15);
  }
  script.Run("mover.stepFrameInterval = 4");
  EXPECT_EQ(mover->stepFrameInterval, 4);

  // Written past both, a walk with it plays no footsteps and goes on.
  for (const int interval : {0, -3}) {
    mover->stepFrameInterval = interval;
    Stick(90);
    const float before = At().x;
    testing::StepFrames(3);
    EXPECT_NEAR(At().x, before + 3 * kPlayerStep, 1e-4) << interval;
  }
}

TEST_F(AllianceTest, ThePlayerPointKeepsItsHeightAboveTheRootOnRaisedGround) {
  Block("Terrace", {0, 0.5f, 0}, {20, 1, 20});
  parent->GetTransform().SetPosition({0, 1, 0});
  point->GetTransform().SetLocalPosition({0, 1.5f, 0});
  const Ref<AllianceDarkestActivityPlayerMove> mover = root->AddComponent<AllianceDarkestActivityPlayerMove>();
  mover->PlayerParent = parent;
  testing::StepFrames();
  Stick(90);
  testing::StepFrames(10);
  EXPECT_NEAR(At().y, 1, 1e-4);
  EXPECT_NEAR(point->GetTransform().Position().y, 2.5f, 1e-4);
  EXPECT_NEAR(point->GetTransform().Position().x, At().x, 1e-4);
}

TEST_F(AllianceTest, ContactsWithTriggersAreToldToTheScripts) {
  const Ref<AllianceDarkestActivityPlayerMove> mover = root->AddComponent<AllianceDarkestActivityPlayerMove>();
  root->AddComponent<SphereCollider>();
  const Ref<SceneObject> gate = SceneObject::Create("Gate");
  gate->AddComponent<BoxCollider>()->isTrigger = true;
  testing::StepFrames();
  script.Set("model", model);
  script.TakeEvents();
  testing::StepSeconds(0.05);
  const std::vector<std::string> events = script.TakeEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], "TRIGGER_ENTER_GVG3|Gate|" + script.Eval<std::string>("tostring(model)"));
  EXPECT_THAT(events[1], ::testing::StartsWith("TRIGGER_STAY_GVG3|Gate|"));
  gate->GetTransform().SetPosition({0, 50, 0});
  testing::StepSeconds(0.03);
  EXPECT_THAT(script.TakeEvents(), ElementsAre(::testing::StartsWith("TRIGGER_EXIT_GVG3|Gate|")));

  // The wandering character tells the same events.
  mover->Destroy();
  const Ref<SceneObject> wanderer = SceneObject::Create("Wanderer");
  wanderer->GetTransform().SetPosition({-5, 0, -5});
  Child(wanderer, "Figure");
  wanderer->AddComponent<AllianceDarkestActivityNPCController>();
  wanderer->AddComponent<SphereCollider>();
  testing::StepFrames();
  script.TakeEvents();
  gate->GetTransform().SetPosition({-5, 0, -5});
  testing::StepSeconds(0.03);
  const std::vector<std::string> wandering = script.TakeEvents();
  ASSERT_FALSE(wandering.empty());
  EXPECT_THAT(wandering[0], ::testing::StartsWith("TRIGGER_ENTER_GVG3|Gate|"));
  gate->GetTransform().SetPosition({0, 50, 0});
  wanderer->Destroy();

  // The second activity's player tells its own events; its walker tells none.
  const Ref<SceneObject> other = SceneObject::Create("Other");
  other->GetTransform().SetPosition({5, 0, 5});
  Child(other, "Body");
  other->AddComponent<AllianceGVGFourPlayerMove>()->Init();
  other->AddComponent<SphereCollider>();
  const Ref<SceneObject> walker = SceneObject::Create("Walker");
  walker->GetTransform().SetPosition({5, 0, 5});
  walker->AddComponent<AllianceGVGFourNPCMove>()->Init();
  walker->AddComponent<SphereCollider>();
  testing::StepFrames();
  script.TakeEvents();
  gate->GetTransform().SetPosition({5, 0, 5});
  testing::StepSeconds(0.03);
  const std::vector<std::string> second = script.TakeEvents();
  ASSERT_FALSE(second.empty());
  EXPECT_THAT(second[0], ::testing::StartsWith("TRIGGER_ENTER_GVG4|Gate|"));
  for (const std::string& event : second) EXPECT_THAT(event, HasSubstr("_GVG4|Gate|"));
}

TEST_F(AllianceTest, TheWanderingCharacterTurnsAboutAtAWallAndAlternatesRunsAndPauses) {
  const Ref<AllianceDarkestActivityNPCController> npc = root->AddComponent<AllianceDarkestActivityNPCController>();
  npc->NPCParent = parent;
  npc->waitRotateTime = 1000;  // no new heading from the clock
  npc->runTime = 0.03f;        // two frames
  Block("Wall", {0, 1, 1.3f}, {4, 2, 1});
  testing::StepFrames();
  EXPECT_EQ(npc->npcAnimator, animator);
  EXPECT_FLOAT_EQ(Run(), 1);
  EXPECT_NEAR(At().z, kNpcStep, 1e-5);
  EXPECT_FLOAT_EQ(npc->randomAngle, 180);
  EXPECT_EQ(npc->npcRd->constraints, RigidbodyConstraints::FreezeRotation);

  // It keeps walking while its heading closes on the opposite direction by 0.8 a frame.
  testing::StepFrames();
  EXPECT_FLOAT_EQ(npc->lastAngle, 144);
  EXPECT_NEAR(model->GetTransform().LocalEulerAngles().y, 144, 1e-3);
  const float radians = glm::radians(144.0f);
  EXPECT_NEAR(At().x, kNpcStep * std::sin(radians), 1e-4);
  EXPECT_NEAR(At().z, kNpcStep + kNpcStep * std::cos(radians), 1e-4);
  EXPECT_FLOAT_EQ(npc->randomAngle, 180);

  // The run is over: a pause of 1 to 4 s follows, standing still.
  EXPECT_TRUE(npc->onRun);
  EXPECT_GE(npc->waitRunTime, 1);
  EXPECT_LE(npc->waitRunTime, 4);
  const Vector3 stopped = At();
  testing::StepFrames(10);
  EXPECT_FALSE(npc->onRun);
  EXPECT_FLOAT_EQ(Run(), 0);
  EXPECT_EQ(At(), stopped);

  // After the pause another run of 1 to 2.5 s is drawn; past the floor's edge it stands, frozen.
  npc->waitRunTime = 0.01f;
  parent->GetTransform().SetPosition({0, 0, -9.95f});
  npc->randomAngle = 180;
  npc->lastAngle = 180;
  testing::StepFrames(2);
  EXPECT_GE(npc->runTime, 1 - 0.02f);
  EXPECT_LE(npc->runTime, 2.5f);
  EXPECT_FLOAT_EQ(Run(), 1);
  EXPECT_EQ(npc->npcRd->constraints, RigidbodyConstraints::FreezeAll);
  EXPECT_NEAR(At().z, -9.95f, 1e-5);

  // The heading clock draws within its range.
  Random::Seed(3);
  npc->waitRotateTime = 0;
  npc->npcRandAngle = {30, 40};
  testing::StepFrames();
  EXPECT_GE(npc->randomAngle, 30);
  EXPECT_LE(npc->randomAngle, 40);
  EXPECT_GE(npc->waitRotateTime, 2 - 0.02f);
}

TEST_F(AllianceTest, TheTargetWalkerArrivesOnceAndStandsOnTheGround) {
  const Ref<AllianceGVGFourNPCMove> walker = root->AddComponent<AllianceGVGFourNPCMove>();
  parent->GetTransform().SetPosition({0, 0.7f, 0});
  testing::StepFrames();
  EXPECT_FLOAT_EQ(root->GetTransform().Position().y, 0.7f);  // nothing before Init
  script.Set("walker", walker);
  script.Run(R"(
    arrived = 0
    walker:Init()
    walker:SetTargetPosition(Native.Engine.Vector3(0, 0, 1), function() arrived = arrived + 1 end))");
  EXPECT_EQ(walker->NPCParent, root);
  EXPECT_TRUE(root->GetComponent<Rigidbody>());
  testing::StepFrames();
  const Vector3 start = root->GetTransform().Position();
  EXPECT_NEAR(start.y, 0, 1e-5);
  EXPECT_FLOAT_EQ(Run(), 1);
  testing::StepFrames(20);
  EXPECT_EQ(script.Eval<int>("arrived"), 1);
  EXPECT_FALSE(walker->moving);
  EXPECT_FLOAT_EQ(Run(), 0);
  EXPECT_NEAR(glm::distance(root->GetTransform().Position(), Vector3(0, 0, 1)), 0, 0.1f);

  // A target within reach ends on the next frame, and one set from its callback is the next walk.
  const Vector3 here = root->GetTransform().Position();
  script.Set("near", here + Vector3(0, 0, 0.05f));
  script.Run(R"(
    walker:SetTargetPosition(near, function()
      arrived = arrived + 1
      walker:SetTargetPosition(Native.Engine.Vector3(5, 0, 5), function() arrived = arrived + 10 end)
    end))");
  testing::StepFrames();
  EXPECT_EQ(script.Eval<int>("arrived"), 2);
  EXPECT_TRUE(walker->moving);
  EXPECT_TRUE(walker->callBack);
  testing::StepFrames(5);
  EXPECT_NEAR(glm::distance(root->GetTransform().Position(), here), 5 * kNpcStep, 1e-3);
  EXPECT_EQ(script.Eval<int>("arrived"), 2);
}

TEST_F(AllianceTest, TheSecondPlayerWalksAtThirtyOverTheFrameRateOnceInitialised) {
  Clock::SetTargetFrameRate(60);
  const std::size_t listeners = JoystickMain::OnJoyStickMoveDelegate.Count();
  const Ref<AllianceGVGFourPlayerMove> mover = root->AddComponent<AllianceGVGFourPlayerMove>();
  EXPECT_EQ(JoystickMain::OnJoyStickMoveDelegate.Count(), listeners + 1);
  EXPECT_FLOAT_EQ(mover->m_FrameRate, 0.5f);
  script.Set("mover", mover);
  script.Set("parent", parent);
  script.Set("point", Ref<Transform>(&point->GetTransform()));
  script.Run("mover.PlayerParent = parent mover.PlayerPoint = point");
  Stick(90);
  testing::StepFrames(3);
  EXPECT_EQ(At(), Vector3());

  script.Run("mover:Init()");
  EXPECT_EQ(mover->m_player, model);
  Stick(90);
  EXPECT_FLOAT_EQ(Run(), 1);
  testing::StepFrames(4);
  EXPECT_NEAR(At().x, 4 * kPlayerStep * 0.5f, 1e-4);
  EXPECT_EQ(point->GetTransform().Position(), At());

  // Unpaced, the step is not scaled.
  Clock::SetTargetFrameRate(0);
  EXPECT_FLOAT_EQ(SceneObject::Create("Unpaced")->AddComponent<AllianceGVGFourPlayerMove>()->m_FrameRate, 1);

  root->Destroy();
  testing::StepFrames();
  EXPECT_EQ(JoystickMain::OnJoyStickMoveDelegate.Count(), listeners + 1);  // the unpaced one
  Stick(45);
}

// The footsteps as a looping sound, so that the stop can be heard too.
class FootstepTest : public AllianceTest, protected testing::AudioFixture {
 protected:
  FootstepTest() {
    content.Add("Assets/RawAssets/audio_infos.txt", "event,banks,media\nSoundEngine_Init,Init,\nFootstep,Steps,\n");
    content.Add("Assets/RawAssets/Audio/Steps.bnk",
                R"({"events":{"Footstep":[)" + testing::PlayTone(0.1, "Sound", R"(,"loop":true)") + "]}}");
    Start();
    // The first play waits for its bank; after that a play is heard in its frame.
    presentation::AudioPort::PostEvent("Footstep");
    if (!testing::RunUntil([this] { return heard.Peak() > 0.01f; }, testing::kFrameSeconds))
      throw Error("No footstep heard.");
    presentation::AudioPort::StopEvent("Footstep");
    testing::StepSeconds(0.4);
  }

  bool Heard(double seconds) {
    heard.Clear();
    testing::StepSeconds(seconds);
    return heard.Peak() > 0.01f;
  }

  testing::SoundCapture heard;
};

TEST_F(FootstepTest, TheFirstPlayerStepsOnItsFramesAndStopsWithTheStick) {
  const Ref<AllianceDarkestActivityPlayerMove> mover = root->AddComponent<AllianceDarkestActivityPlayerMove>();
  mover->PlayerParent = parent;
  mover->SetStepFrameInterval(1'000'003);  // no such frame comes
  Stick(90);
  EXPECT_FALSE(Heard(0.3));
  // It steps even where it cannot walk.
  parent->GetTransform().SetPosition({9.95f, 0, 0});
  mover->SetStepFrameInterval(1);
  EXPECT_TRUE(Heard(0.3));
  Stick(0);
  testing::StepSeconds(0.3);
  EXPECT_FALSE(Heard(0.2));
}

TEST_F(FootstepTest, TheSecondPlayerStepsOnlyWhereItWalks) {
  const Ref<AllianceGVGFourPlayerMove> mover = root->AddComponent<AllianceGVGFourPlayerMove>();
  mover->Init();
  mover->PlayerParent = parent;
  mover->SetStepFrameInterval(1);
  parent->GetTransform().SetPosition({9.95f, 0, 0});
  Stick(90);
  EXPECT_FALSE(Heard(0.3));
  Stick(-90);
  EXPECT_TRUE(Heard(0.3));
  Stick(0);
}

}  // namespace
}  // namespace tarvex::world
