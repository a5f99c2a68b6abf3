/*
 * Puts small scene components on objects, lets frames or game time pass, and reads what they did
 * to the platform around them: script events, animator poses, sprites, rotations, shader keywords,
 * camera sorting and the kept scene. The fixture shares one object and one hosted script, which
 * collects the events sent and runs Lua against the registered types. Several components do their
 * work in their first frame, so the fields they read are set before that frame is stepped. Others,
 * such as the event senders and the light toggle, act at once and are checked without a step.
 */
#include "world/scenes/scene_behaviours.h"

#include "platform/animation/animator.h"
#include "platform/core/clock.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/particle_system.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "platform/graphics/shading/shader.h"
#include "platform/scene/scene_manager.h"
#include "presentation/ui/root_touch_helper.h"
#include "presentation/ui/ui_manager.h"
#include "support/hosted_script.h"
#include "support/support.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SceneBehaviourTest : public ::testing::Test {
 protected:
  testing::HostedScript script{&RegisterTypes};
  Ref<SceneObject> object = SceneObject::Create("Behaviours");
};

TEST_F(SceneBehaviourTest, SendersTurnAnimationEventsAndClicksIntoScriptEvents) {
  const Ref<SendSceneEvent> dungeon = object->AddComponent<SendSceneEvent>();
  const Ref<MainCityEvnetSender> city = object->AddComponent<MainCityEvnetSender>();
  const Ref<AnimationEventSender> ui = object->AddComponent<AnimationEventSender>();
  EXPECT_TRUE(object->SendMessage("SendNextStep")) << "as scene bindings call it";
  dungeon->SendEffSound();
  city->onAnimatorEvent("gate_open");
  city->onClickEvent(12);
  ui->onAnimatorEvent("fade_in");
  // An event with an argument arrives as its name and the argument joined by a bar. Taking the
  // events also empties the list, so the check below sees only what is sent after this one.
  EXPECT_THAT(script.TakeEvents(), ElementsAre("DCNextSign", "DCEffSound", "MainCity_Event|gate_open",
                                               "MainCity_BuildClick|12", "UI_AnimationEvent|fade_in"));

  // While this block is in force, a building click is swallowed and no script event is sent.
  presentation::RootTouchHelper::SetRootTouchable("dialog", false, 1000);
  city->onClickEvent(12);
  EXPECT_THAT(script.TakeEvents(), IsEmpty()) << "the UI has the touch";
}

TEST_F(SceneBehaviourTest, AStateIsPosedStepByStepUpToItsEnd) {
  const Ref<AnimationClip> clip = New<AnimationClip>();
  clip->length = 1;
  const Ref<AnimatorController> controller = New<AnimatorController>();
  // The bar's state is listed second, so finding the animator in it later shows that the bar chose
  // it and did not just stay in the first state.
  controller->states = {{.name = "idle"}, {.name = "UI_Equipment_jindutiao", .clip = clip}};
  const Ref<Animator> animator = object->AddComponent<Animator>();
  animator->SetController(controller);
  const Ref<AnimationPlayPercent> bar = object->AddComponent<AnimationPlayPercent>();
  testing::StepFrames();
  EXPECT_EQ(bar->_animator, animator);
  // At speed 0 the animator does not advance by itself, so each pose read below comes from the
  // bar's own steps.
  EXPECT_EQ(animator->speed, 0);

  bar->startStep = 0.25f;
  bar->endStep = 0.75f;
  bar->stepInter = 0.25f;
  bar->Play();
  std::vector<float> posed;
  for (int frame = 0; frame < 5; ++frame) {
    testing::StepFrames();
    posed.push_back(animator->GetCurrentStateInfo().normalizedTime);
    // Frames 0 to 2 pose 0.25, 0.5 and 0.75. The play ends only in frame 3, one frame after the
    // end pose was reached, and the pose then stays at 0.75.
    EXPECT_EQ(bar->play, frame < 3) << frame;
  }
  EXPECT_THAT(posed, ElementsAre(0.25f, 0.5f, 0.75f, 0.75f, 0.75f));
  EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("UI_Equipment_jindutiao"));
  EXPECT_EQ(bar->step, 0);

  // A play that interrupts another starts from its own start: 0.6, then 0.1 a frame up to 0.9.
  bar->startStep = 0.25f;
  bar->endStep = 0.75f;
  bar->stepInter = 0.25f;
  bar->Play();
  // Two frames bring this play to 0.5, so a leftover step would show in the first pose of the next
  // play, which has to be exactly its own start.
  testing::StepFrames(2);
  bar->startStep = 0.6f;
  bar->endStep = 0.9f;
  bar->stepInter = 0.1f;
  bar->Play();
  posed.clear();
  for (int frame = 0; frame < 4; ++frame) {
    testing::StepFrames();
    posed.push_back(animator->GetCurrentStateInfo().normalizedTime);
  }
  // Steps of 0.1 are not exact in binary and pick up small errors as they add up, so these are
  // compared with a tolerance; the quarters above are exact.
  EXPECT_THAT(posed, ::testing::Pointwise(::testing::FloatNear(1e-5f), {0.6f, 0.7f, 0.8f, 0.9f}));

  // An end of 0 poses the state's start and ends.
  bar->endStep = 0;
  bar->Play();
  // A single frame both poses and ends this play, whereas one with a positive end takes a further
  // frame after its last pose.
  testing::StepFrames();
  EXPECT_EQ(animator->GetCurrentStateInfo().normalizedTime, 0);
  EXPECT_FALSE(bar->play);
}

TEST_F(SceneBehaviourTest, TheLanguageSpriteFollowsTheLanguageIndex) {
  std::vector<Ref<Sprite>> sprites;
  for (int i = 0; i < 3; ++i) sprites.push_back(Sprite::Create(Texture2D::White(), {0, 0, 1, 1}));
  struct Case {
    int languageIndex;
    std::size_t shown;
  };
  // The language index counts from 1 and the sprites from 0, so 2 shows sprites[1]. Out of range
  // it is held to the nearest end: 9 shows the last of three, and 0 the first.
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{9, 2}, Case{0, 0}}) {
    // The index is shared by the whole process and read when a label starts, so it is set before
    // the frame, and each case gets a new label.
    presentation::UIManager::languageIndex = c.languageIndex;
    const Ref<SceneObject> label = SceneObject::Create("Label");
    const Ref<EffectText> text = label->AddComponent<EffectText>();
    text->mSpriteRender = label->AddComponent<SpriteRenderer>();
    text->mSpriteList = sprites;
    testing::StepFrames();
    EXPECT_EQ(text->mSpriteRender->sprite, sprites[c.shown]) << c.languageIndex;
    EXPECT_EQ(text->currentIndex, static_cast<int>(c.shown));
  }
  const Ref<EffectText> empty = SceneObject::Create("Empty")->AddComponent<EffectText>();
  empty->mSpriteRender = empty->GetSceneObject().AddComponent<SpriteRenderer>();
  testing::StepFrames();
  EXPECT_FALSE(empty->mSpriteRender->sprite);
}

TEST_F(SceneBehaviourTest, ASpinnerTurnsAboutItsOwnAxisByGameTime) {
  object->GetTransform().SetLocalEulerAngles({0, 0, 90});
  const Ref<Rotate> spinner = object->AddComponent<Rotate>();
  testing::StepSeconds(1);
  EXPECT_EQ(object->GetTransform().LocalEulerAngles(), Vector3(0, 0, 90)) << "closed";
  spinner->isOpen = true;
  const Quaternion before = object->GetTransform().LocalRotation();
  testing::StepSeconds(1);
  // Multiplying on the right turns about the object's own axis. The object already stands at 90
  // degrees about z, so its own y is not its parent's, and a turn about the wrong one would fail
  // here.
  const Quaternion expected = before * AngleAxis(2, {0, 1, 0});
  EXPECT_NEAR(glm::dot(object->GetTransform().LocalRotation(), expected), 1, 1e-5f) << "2 degrees about its own y";

  struct Case {
    Rotate::SelfAxis axis;
    Vector3 around;
  };
  // The value 7 names no axis and is treated as X.
  for (const Case& c : {Case{Rotate::SelfAxis::X, {1, 0, 0}}, Case{Rotate::SelfAxis::Z, {0, 0, 1}},
                        Case{static_cast<Rotate::SelfAxis>(7), {1, 0, 0}}}) {
    const Quaternion start = object->GetTransform().LocalRotation();
    spinner->RotateAxisOfSelf(c.axis, 30);
    // The second argument is a speed in degrees per second. No frame passes between the call and
    // this line, so DeltaTime is still the value the call used, and the open spinner adds no turn
    // of its own.
    const float degrees = 30 * Clock::DeltaTime();
    EXPECT_NEAR(glm::dot(object->GetTransform().LocalRotation(), start * AngleAxis(degrees, c.around)), 1, 1e-5f);
  }
}

TEST_F(SceneBehaviourTest, KeywordsSortAxisAndKeepAliveMarkers) {
  const Ref<EffectLightToggle> light = object->AddComponent<EffectLightToggle>();
  EXPECT_TRUE(Shader::IsKeywordEnabled("EFFECT_LIGHT"));
  light->SetEnabled(false);
  EXPECT_FALSE(Shader::IsKeywordEnabled("EFFECT_LIGHT"));

  const Ref<Camera> camera = object->AddComponent<Camera>();
  object->AddComponent<RenderByAxis>();
  const Ref<SceneObject> keeper = SceneObject::Create("Keeper");
  const Ref<SceneObject> inner = SceneObject::Create("Inner", Ref<Transform>(&keeper->GetTransform()));
  // The marker sits on a child, yet the root above it must move to the kept scene, since a
  // hierarchy is kept from its root down.
  inner->AddComponent<DontDestory>();
  const Ref<SceneObject> other = SceneObject::Create("Other");
  other->AddComponent<LongLive>();
  testing::StepFrames();
  EXPECT_EQ(camera->transparencySortMode, TransparencySortMode::CustomAxis);
  EXPECT_EQ(camera->transparencySortAxis, Vector3(0, -1, 0));
  EXPECT_EQ(keeper->GetScene(), SceneManager::KeptScene()) << "the whole hierarchy";
  EXPECT_EQ(other->GetScene(), SceneManager::KeptScene());
  EXPECT_NE(object->GetScene(), SceneManager::KeptScene());
}

TEST_F(SceneBehaviourTest, AParticleSystemCallsBackOnceWhenItStops) {
  const Ref<ParticleSystem> burst = object->AddComponent<ParticleSystem>();
  burst->loop = false;
  burst->duration = 0.1f;
  // A particle born at the end of the 0.1 seconds of emission lives 0.2 more, so the system can
  // run until about 0.3: not yet stopped at 0.2, stopped by 0.4.
  burst->startLifetime = 0.2f;
  const Ref<ParticlePlayCallBack> hook = object->AddComponent<ParticlePlayCallBack>();
  script.Set("hook", hook);
  script.Run("stopped = 0; hook.callBack = function() stopped = stopped + 1 end");
  testing::StepFrames();
  // The hook sets this itself when it starts; the burst was created without it.
  EXPECT_EQ(burst->stopAction, ParticleSystem::StopAction::Callback);
  testing::StepSeconds(0.2);
  EXPECT_EQ(script.Eval<int>("stopped"), 0);
  testing::StepSeconds(0.2);
  EXPECT_EQ(script.Eval<int>("stopped"), 1);
  testing::StepSeconds(1);
  EXPECT_EQ(script.Eval<int>("stopped"), 1);

  // Without an action set nothing is called, and nothing fails.
  testing::LogCapture log;
  script.Run("hook.callBack = nil");
  burst->Play();
  testing::StepSeconds(1);
  EXPECT_FALSE(burst->IsPlaying());
  EXPECT_EQ(script.Eval<int>("stopped"), 1);
  EXPECT_THAT(log.Errors(), IsEmpty());
}

}  // namespace
}  // namespace tarvex::world
