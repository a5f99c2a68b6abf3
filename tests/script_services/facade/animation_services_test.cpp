#include "facade_fixture.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animator.h"
#include "platform/animation/playable_director.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/animation/tween.h"
#include "platform/camera_rig/camera_rig.h"
#include "platform/core/clock.h"
#include "platform/graphics/components/particle_system.h"
#include "platform/graphics/resources/texture.h"
#include "platform/graphics/shading/material.h"
#include "platform/scene/transform.h"
#include "resource_runtime/fixture/resource_fixture.h"
#include "script_services/facade/lua_helper.h"
#include "support/graphics_fixture.h"
#include "world/scenes/scene_behaviours.h"

namespace tarvex::services {
namespace {

using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A skeletal character with a mesh renderer and a particle effect below it.
class SkeletonServicesTest : public FacadeTest {
 protected:
  SkeletonServicesTest() {
    skeleton->animations = {{"idle", 1}, {"hit", 0.5f}};
    renderer->sortingOrder = 7;
    renderer->SetSharedMaterial(Material::DefaultSprite());
    spark->GetTransform().SetParent(&hero->GetTransform());
    script.Set("hero", hero);
    script.Set("plain", SceneObject::Create("plain"));
  }

  Ref<SceneObject> hero = SceneObject::Create("hero");
  Ref<SkeletonAnimation> skeleton = hero->AddComponent<SkeletonAnimation>();
  Ref<MeshRenderer> renderer = hero->AddComponent<MeshRenderer>();
  Ref<SceneObject> spark = SceneObject::Create("spark");
  Ref<ParticleSystem> particles = spark->AddComponent<ParticleSystem>();
};

TEST_F(SkeletonServicesTest, ColourAndSortingFollowTheKeepOrderSentinel) {
  script.Run("LuaHelper.SetSkeletonParam(hero, Native.Engine.Color(1, 0, 0, 1), -99999)");
  EXPECT_EQ(skeleton->color, Color(1, 0, 0, 1));
  EXPECT_EQ(renderer->sortingOrder, 7);
  script.Run("LuaHelper.SetSkeletonParam(hero, Native.Engine.Color(0, 1, 0, 1), 0)");
  EXPECT_EQ(renderer->sortingOrder, 0);
  script.Run("LuaHelper.SetSkeletonAlphaParam(hero, 0.25, 3)");
  EXPECT_EQ(skeleton->color, Color(0.25f, 0.25f, 0.25f, 0.25f));
  EXPECT_EQ(renderer->sortingOrder, 3);
  script.Run(
      "LuaHelper.SetSkeletonParam(plain, Native.Engine.Color(0, 0, 1, 1), 1) LuaHelper.SetSkeletonParam(nil, "
      "Native.Engine.Color(0, 0, 1, 1), 1)");
}

TEST_F(SkeletonServicesTest, PlayKeepsNormalSpeedAndIgnoresUnknownNames) {
  Clock::SetTimeScale(0.5f);
  script.Run(R"(LuaHelper.PlaySkeletonAnimation(hero, "Idle", true))");
  EXPECT_FLOAT_EQ(skeleton->timeScale, 1);
  EXPECT_FALSE(skeleton->GetCurrent(0));
  script.Run(R"(LuaHelper.PlaySkeletonAnimation(hero, "hit", false))");
  EXPECT_FLOAT_EQ(skeleton->timeScale, 2);
  EXPECT_EQ(skeleton->GetCurrent(0)->animation, "hit");
  EXPECT_FALSE(skeleton->GetCurrent(0)->loop);
}

TEST_F(SkeletonServicesTest, TimeScaleZeroStopsTheCharacterAndPausesItsParticles) {
  StepFrames();
  ASSERT_TRUE(particles->IsPlaying());
  script.Run("LuaHelper.SetSkeletonTimeScale(hero, 0)");
  EXPECT_FALSE(skeleton->Enabled());
  EXPECT_TRUE(particles->IsPaused());
  script.Run("LuaHelper.SetSkeletonTimeScale(hero, 1)");
  EXPECT_TRUE(skeleton->Enabled());
  EXPECT_FLOAT_EQ(skeleton->timeScale, 1);
  EXPECT_FALSE(particles->IsPaused());
  // Without a character only the particles answer.
  script.Set("spark", spark);
  script.Run("LuaHelper.SetSkeletonTimeScale(spark, 0)");
  EXPECT_TRUE(particles->IsPaused());
}

TEST_F(SkeletonServicesTest, TheFinishCallbackRunsOnceAndUnsubscribes) {
  script.Run(R"(
    finished = 0
    LuaHelper.PlaySkeletonAnimation(hero, "hit", true)
    LuaHelper.SetSkeletonPlayFinishCallBack(hero, function() finished = finished + 1 end))");
  StepSeconds(0.6);
  EXPECT_EQ(script.Eval<int>("finished"), 1);
  EXPECT_FALSE(AnimationServices::ac);
  StepSeconds(1);
  EXPECT_EQ(script.Eval<int>("finished"), 1) << "the looping track completes again, unheard";
}

TEST_F(SkeletonServicesTest, ColourChangesTweenAndNeedThreeValues) {
  script.Run("LuaHelper.SetSkeletonAlphaChange(hero, {1, 0, 0.5})");
  StepSeconds(0.6);
  EXPECT_EQ(skeleton->color, Color(1, 1, 1, 0));
  script.Run("LuaHelper.SetSkeletonColorChange(hero, {0, 0.5, 0.25})");
  StepSeconds(0.3);
  EXPECT_EQ(skeleton->color, Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_THAT(script.ErrorOf("LuaHelper.SetSkeletonAlphaChange(hero, {1, 0})"), HasSubstr("from, to and seconds"));
}

// Opens the device before the fixture makes anything to draw.
struct WithGraphics {
  WithGraphics() { OpenGraphics(); }
};

// A skeletal character drawn as a red sprite quad 3 ahead of a camera that clears to blue.
class SkeletonPixelTest : public WithGraphics, public FacadeTest {
 protected:
  SkeletonPixelTest() {
    UseUnlitPipeline();
    const Ref<MeshRenderer> quad = MeshRenderer::CreatePrimitive(PrimitiveType::Quad);
    quad->GetMaterial()->SetMainColor(kRed);
    quad->GetTransform().SetPosition({0, 0, 3});
    quad->GetSceneObject().AddComponent<SkeletonAnimation>();
    script.Set("hero", &quad->GetSceneObject());
  }

  static Color Middle() {
    StepFrames();
    return Picture::OfScreen().Center();
  }
  // Red over blue at this opacity, as the screen stores it.
  static Color RedOverBlue(float alpha) { return Color(alpha, 0, 1 - alpha, 1).Gamma(); }

  static constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};
  Ref<Camera> camera = MakeCamera(kBlue);
};

TEST_F(SkeletonPixelTest, TheCharacterDrawsInItsColour) {
  EXPECT_TRUE(ColorNear(Middle(), kRed));
  script.Run("LuaHelper.SetSkeletonParam(hero, Native.Engine.Color(0, 0, 0, 1), -99999)");
  EXPECT_TRUE(ColorNear(Middle(), Color::Black())) << "black";
  script.Run("LuaHelper.SetSkeletonAlphaParam(hero, 0, -99999)");
  EXPECT_TRUE(ColorNear(Middle(), kBlue)) << "not at all";
  script.Run("LuaHelper.SetSkeletonParam(hero, Native.Engine.Color(1, 1, 1, 0.5), -99999)");
  EXPECT_TRUE(ColorNear(Middle(), RedOverBlue(0.5f), 0.02f)) << "half";
  // Disabled, as a time scale of 0 leaves it, the character still shows its colour.
  script.Run(
      "LuaHelper.SetSkeletonTimeScale(hero, 0) LuaHelper.SetSkeletonParam(hero, Native.Engine.Color(0, 0, 0, 1), 0)");
  EXPECT_TRUE(ColorNear(Middle(), Color::Black())) << "still";
  Destroy(script.Eval<Ref<SceneObject>>("hero")->GetComponent<SkeletonAnimation>());
  StepFrames();
  EXPECT_TRUE(ColorNear(Middle(), kRed)) << "the renderer's own colour once the character has gone";
}

TEST_F(SkeletonPixelTest, ColourChangesMoveThePixelsOverTheirTime) {
  // Tweens ease out quadratically; the picture is read a frame past half a second.
  const float eased = Eased(Ease::OutQuad, 0.51f);
  script.Run("LuaHelper.SetSkeletonAlphaChange(hero, {1, 0, 1})");
  StepSeconds(0.5);
  EXPECT_TRUE(ColorNear(Middle(), RedOverBlue(1 - eased), 0.05f)) << "on the way out";
  StepSeconds(0.5);
  EXPECT_TRUE(ColorNear(Middle(), kBlue)) << "gone";
  script.Run("LuaHelper.SetSkeletonColorChange(hero, {0, 1, 1})");
  EXPECT_TRUE(ColorNear(Middle(), Color::Black(), 0.05f)) << "from black";
  StepSeconds(0.5);
  EXPECT_TRUE(ColorNear(Middle(), Color(eased, 0, 0, 1), 0.05f)) << "through darker reds";
  StepSeconds(0.5);
  EXPECT_TRUE(ColorNear(Middle(), kRed)) << "to its own";
}

TEST_F(SkeletonServicesTest, KeywordCopiesOverrideTheSharedMaterialUntilRecovered) {
  script.Run(R"(
    LuaHelper.OpenSkeletonMaterialKeyWord(hero, "GRAY", function(material) first = material end)
    LuaHelper.OpenSkeletonMaterialsKeyWord(hero, "GLOW", function(list) copies = list end))");
  // The first copy came from the renderer's own instance, which is now its shared material; the second replaced it.
  const Ref<Material> shared = renderer->SharedMaterial();
  EXPECT_EQ(skeleton->MaterialOverrideCount(), 1);
  EXPECT_EQ(script.Eval<int>("#copies"), 1);
  const Ref<Material> copy = skeleton->MaterialFor(shared);
  EXPECT_NE(copy, shared);
  EXPECT_TRUE(copy->IsKeywordEnabled("GLOW"));
  EXPECT_FALSE(shared->IsKeywordEnabled("GLOW"));
  EXPECT_TRUE(script.Eval<Ref<Material>>("first")->IsKeywordEnabled("GRAY"));
  script.Run("LuaHelper.RecoverSkeleton(hero)");
  EXPECT_EQ(skeleton->MaterialFor(shared), shared);
}

TEST_F(FacadeTest, LensAndShakeGoToTheBrainsActiveVirtualCamera) {
  const Ref<CameraBrain> brain = SceneObject::Create("Main Camera")->AddComponent<CameraBrain>();
  script.Set("brain", brain);
  script.Set("profile", New<NoiseSettings>());
  script.Run("LuaHelper.PullCameraForward(brain, 30) LuaHelper.ShakeCamera(brain, profile, 2)");
  EXPECT_FLOAT_EQ(script.Eval<float>("LuaHelper.GetCurCvFov(brain)"), -1) << "no active camera";
  const Ref<VirtualCamera> shot = SceneObject::Create("Shot")->AddComponent<VirtualCamera>();
  script.Run("LuaHelper.PullCameraForward(brain, 30) LuaHelper.ShakeCamera(brain, profile, 2)");
  EXPECT_FLOAT_EQ(script.Eval<float>("LuaHelper.GetCurCvFov(brain)"), 30);
  const Ref<MultiChannelPerlin> noise = shot->GetSceneObject().GetComponent<MultiChannelPerlin>();
  ASSERT_TRUE(noise);
  EXPECT_EQ(noise->m_NoiseProfile, script.Eval<Ref<NoiseSettings>>("profile"));
  EXPECT_FLOAT_EQ(noise->m_FrequencyGain, 2);
  script.Run("LuaHelper.ShakeCamera(brain, Native.Engine.AnimationClip(), 1)");
  EXPECT_EQ(shot->GetSceneObject().GetComponents<MultiChannelPerlin>().size(), 1u);
  EXPECT_FALSE(noise->m_NoiseProfile) << "not a noise profile";
}

TEST_F(SkeletonServicesTest, AShaderChangeKeepsTheCharactersTexture) {
  const Ref<Texture> skin = New<Texture2D>(2, 2);
  renderer->GetMaterial()->SetMainTexture(skin);
  const Ref<Material> flash = Material::DefaultSprite()->Clone();
  flash->SetMainColor(Color(1, 0, 0, 1));
  script.Set("flash", flash);
  script.Run("LuaHelper.ChangeSkeletonShader(hero, flash)");
  EXPECT_EQ(renderer->GetMaterial()->MainColor(), Color(1, 0, 0, 1));
  EXPECT_EQ(renderer->GetMaterial()->MainTexture(), skin);
  EXPECT_EQ(renderer->GetMaterial()->GetShader(), flash->GetShader());
}

TEST_F(FacadeTest, LoadAssetCallsBackOnlyOnSuccessAndLeavesTheLoaderToTheCaller) {
  ResourceFixture content;
  content.Add("Assets/Map/Gate.prefab", R"({"name": "Gate"})");
  content.Start();
  script.Run(R"(
    loaded = {}
    gate = LuaHelper.LoadAsset("Assets/Map/Gate.prefab", function(asset) loaded[#loaded + 1] = asset.Name end)
    missing = LuaHelper.LoadAsset("Assets/Map/None.prefab", function(asset) loaded[#loaded + 1] = "none" end))");
  content.Settle();
  EXPECT_THAT(script.Eval<std::vector<std::string>>("loaded"), ElementsAre("Gate"));
  script.Run("gate:Recycle2Cache() missing:Recycle2Cache()");
}

TEST_F(FacadeTest, OnlyTheLastParticleCallbackRunsWhenTheSystemStops) {
  const Ref<SceneObject> effect = SceneObject::Create("effect");
  const Ref<SceneObject> burst = SceneObject::Create("burst", &effect->GetTransform());
  const Ref<ParticleSystem> system = burst->AddComponent<ParticleSystem>();
  system->loop = false;
  system->duration = 0.1f;
  system->startLifetime = 0.1f;
  script.Set("effect", effect);
  script.Run(R"(
    calls = {}
    LuaHelper.ParticlePlayCallBack(effect, function() calls[#calls + 1] = "first" end)
    LuaHelper.ParticlePlayCallBack(effect, function() calls[#calls + 1] = "second" end)
    LuaHelper.ParticlePlayCallBack(Native.Engine.SceneObject("bare"), function() end))");
  EXPECT_EQ(burst->GetComponents<world::ParticlePlayCallBack>().size(), 1u);
  StepSeconds(0.5);
  EXPECT_THAT(script.Eval<std::vector<std::string>>("calls"), ElementsAre("second"));
}

TEST_F(FacadeTest, ParticlePlayTimeIsTheLongestEmittingSystem) {
  const Ref<SceneObject> effect = SceneObject::Create("effect");
  const Ref<ParticleSystem> glow = effect->AddComponent<ParticleSystem>();
  glow->startDelay = 0.5f;
  glow->duration = 2;
  glow->startLifetime = 1.5f;
  const Ref<ParticleSystem> off = SceneObject::Create("off", &effect->GetTransform())->AddComponent<ParticleSystem>();
  off->duration = 9;
  off->emissionEnabled = false;
  const Ref<SceneObject> hidden = SceneObject::Create("hidden", &effect->GetTransform());
  hidden->AddComponent<ParticleSystem>()->duration = 8;
  hidden->SetActive(false);
  script.Set("effect", effect);
  EXPECT_FLOAT_EQ(script.Eval<float>("LuaHelper.ParticlePlayTime(effect)"), 2.5f);
  glow->emissionRate = 0;
  EXPECT_FLOAT_EQ(script.Eval<float>("LuaHelper.ParticlePlayTime(effect)"), 2.0f);
  glow->startDelay = 0.125f;  // 1.625 rounds to even
  EXPECT_FLOAT_EQ(script.Eval<float>("LuaHelper.ParticlePlayTime(effect)"), 1.62f);
  EXPECT_FLOAT_EQ(script.Eval<float>("LuaHelper.ParticlePlayTime(nil)"), 0);
}

TEST_F(FacadeTest, TimelineStopCallbacksAreAddedAndRemovedByFunction) {
  const Ref<PlayableDirector> director = SceneObject::Create("cut")->AddComponent<PlayableDirector>();
  director->duration = 1;
  script.Set("director", director);
  script.Run(R"(
    stops = 0
    function on_stop(d) if d == director then stops = stops + 1 end end
    LuaHelper.TimeLineFinished(director, on_stop, false)
    director:Play()
    director:Stop())");
  EXPECT_EQ(script.Eval<int>("stops"), 1);
  script.Run(R"(
    LuaHelper.RemoveSceneEnterCameraTimeLineCb(director, on_stop)
    director:Play()
    director:Stop())");
  EXPECT_EQ(script.Eval<int>("stops"), 1);
}

TEST_F(FacadeTest, AnimatorClipLengthsAreFoundByName) {
  const Ref<AnimationClip> clip = New<AnimationClip>();
  clip->SetName("Open");
  clip->length = 1.5f;
  const Ref<AnimatorController> controller = New<AnimatorController>();
  controller->states = {{"idle"}, {"open", clip}};
  const Ref<Animator> animator = SceneObject::Create("door")->AddComponent<Animator>();
  animator->SetController(controller);
  script.Set("animator", animator);
  EXPECT_FLOAT_EQ(script.Eval<float>(R"(LuaHelper.GetAnimatorClipLength(animator, "Open"))"), 1.5f);
  EXPECT_FLOAT_EQ(script.Eval<float>(R"(LuaHelper.GetAnimatorClipLength(animator, "open"))"), 0);
}

TEST_F(FacadeTest, ClipsAreSwappedByStateNameAndTheirOverridesMeasured) {
  const auto clip = [](const char* name, float length) {
    const Ref<AnimationClip> made = New<AnimationClip>();
    made->SetName(name);
    made->length = length;
    return made;
  };
  const Ref<AnimatorController> controller = New<AnimatorController>();
  controller->states = {{"idle", clip("Idle", 1)}, {"attack", clip("Attack", 1)}};
  const Ref<SceneObject> hero = SceneObject::Create("hero");
  const Ref<Animator> animator = hero->AddComponent<Animator>();
  animator->SetController(controller);
  script.Set("hero", hero);
  script.Set("animator", animator);
  script.Set("slash", clip("Slash", 0.75f));
  script.Set("wave", clip("Wave", 2));
  EXPECT_FLOAT_EQ(script.Eval<float>(R"(LuaHelper.CheckIsHasAnimation(animator, "Attack"))"), -1);
  script.Run(R"(LuaHelper.RunTimeChangeAnimation(hero, {slash, wave}, {"Attack", "Run"}))");
  EXPECT_FLOAT_EQ(script.Eval<float>(R"(LuaHelper.CheckIsHasAnimation(animator, "Attack"))"), 0.75f);
  EXPECT_FLOAT_EQ(script.Eval<float>(R"(LuaHelper.CheckIsHasAnimation(animator, "Idle"))"), -1) << "not overridden";
  animator->Play("attack");
  EXPECT_EQ(animator->CurrentClip()->Name(), "Slash");
  script.Run(R"(LuaHelper.RunTimeChangeAnimation(hero, {wave}, {"Idle"}))");
  animator->Play("attack");
  EXPECT_EQ(animator->CurrentClip()->Name(), "Slash") << "earlier swaps stay";
  EXPECT_THAT(script.ErrorOf(R"(LuaHelper.RunTimeChangeAnimation(hero, {slash, wave}, {"Attack"}))"),
              HasSubstr("state names"));
}

TEST_F(FacadeTest, ChildTransformsListTheWholeTreeInOrder) {
  const Ref<SceneObject> root = SceneObject::Create("root");
  const Ref<SceneObject> a = SceneObject::Create("a", &root->GetTransform());
  SceneObject::Create("a1", &a->GetTransform())->SetActive(false);
  SceneObject::Create("b", &root->GetTransform());
  script.Set("root", root);
  script.Run(R"(
    made = LuaHelper.CreateEmptyGo(root.Transform, "c")
    names = {}
    for _, t in ipairs(LuaHelper.GetAllChildTrans(root)) do names[#names + 1] = t.SceneObject.Name end)");
  EXPECT_THAT(script.Eval<std::vector<std::string>>("names"), ElementsAre("root", "a", "a1", "b", "c"));
  EXPECT_EQ(script.Eval<Vector3>("made.Transform.LocalPosition"), Vector3(0));
  EXPECT_TRUE(script.Eval<bool>("LuaHelper.GetAllChildTrans(nil) == nil"));
}

}  // namespace
}  // namespace tarvex::services
