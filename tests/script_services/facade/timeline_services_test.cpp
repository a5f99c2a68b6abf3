/*
 * Calls the LuaHelper functions for timelines, skeletal materials, animations, tweens and camera
 * stacks from Lua and checks the outcome in C++. The tests on RenderedFacadeTest read pixels: its
 * brain takes the main camera to the live virtual camera, so the colour at the centre tells where
 * the camera stands and whether the quad shows. The others run on the plain FacadeTest and read
 * transforms, component fields and script counters. Tests advance time with StepFrames and
 * StepSeconds, and a result is read after a step unless the call acts at once.
 */
#include "facade_fixture.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/animation/playable_director.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/animation/timeline_tracks.h"
#include "platform/animation/tween_animation.h"
#include "platform/camera_rig/camera_rig.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/shading/shader.h"
#include "platform/scene/transform.h"
#include "presentation/quality/ue_devices_grading.h"
#include "presentation/ui/scene_camera_manager.h"
#include "render/core/camera/additional_camera_data.h"
#include "script_services/facade/lua_helper.h"
#include "support/graphics_fixture.h"
#include "world/scenes/scene_behaviours.h"

namespace tarvex::services {
namespace {

using namespace tarvex::testing;

constexpr Color kRed{1, 0, 0, 1};

// The margins leave room for rounding in the rendered picture. Blue is not looked at.
bool IsRed(const Color& color) { return color.r > 0.9f && color.g < 0.1f; }

// A clip that moves its object's x from `from` to `to` in `seconds`.
Ref<AnimationClip> SlideX(float from, float to, float seconds) {
  const Ref<AnimationClip> clip = New<AnimationClip>();
  clip->length = seconds;
  clip->tracks = {{"", "Engine.Transform", "LocalPosition.x", AnimationCurve::Linear(0, from, seconds, to)}};
  return clip;
}

// Scripts on a rendered scene: a camera "Main Camera" with a brain, which follows the live virtual camera far to the
// right, and a red quad 3 units in front of the origin.
class RenderedFacadeTest : public FacadeTest {
 protected:
  // The camera, the idle virtual camera and the quad are member initialisers, so they exist before
  // graphics opens here. The brain is added in the body and stays null until then.
  RenderedFacadeTest() {
    OpenGraphics();
    UseUnlitPipeline();
    main->GetSceneObject().SetName("Main Camera");
    brain = main->GetSceneObject().AddComponent<CameraBrain>();
    idle->GetTransform().SetPosition({100, 0, 0});
    marker->GetTransform().SetPosition({0, 0, 3});
    marker->GetMaterial()->SetMainColor(kRed);
  }
  // Runs after the body of each test on this fixture, so a graphics error left behind by rendering
  // fails that test even if its own checks passed.
  ~RenderedFacadeTest() override { EXPECT_EQ(Graphics::TakeError(), ""); }

  // Reads the screen as last rendered, so frames must be stepped after a change before this can
  // show it.
  static bool CentreIsRed() { return IsRed(Picture::OfScreen().Center()); }

  Ref<Camera> main = MakeCamera();
  Ref<CameraBrain> brain;
  Ref<VirtualCamera> idle = SceneObject::Create("Idle")->AddComponent<VirtualCamera>();
  Ref<MeshRenderer> marker = MeshRenderer::CreatePrimitive(PrimitiveType::Quad);
};

TEST_F(RenderedFacadeTest, TheBattleCameraTimelineMovesTheMainCameraAlongItsShot) {
  const Ref<SceneObject> battle = SceneObject::Create("BattleCam");
  // At this priority the battle camera does not win over the idle one by itself, as the first
  // picture below shows. Only the shot on the timeline can bring the main camera to it.
  battle->AddComponent<VirtualCamera>()->m_Priority = 0;
  const Ref<VirtualCameraTrack> shots = New<VirtualCameraTrack>();
  shots->clips = {{0, 2, New<VirtualCameraShot>()}};
  const Ref<AnimationPlayableAsset> slide = New<AnimationPlayableAsset>();
  // The slide takes 1 s but its timeline clip lasts 2 s, so the camera must hold x = 0 for the
  // second half.
  slide->clip = SlideX(-3, 0, 1);
  const Ref<AnimationTrack> moves = New<AnimationTrack>();
  moves->clips = {{0, 2, slide}};
  const Ref<AnimationTrack> other = New<AnimationTrack>();
  // A track that the helper should leave alone; its binding is expected to stay empty.
  other->SetName("Props");
  const Ref<TimelineAsset> asset = New<TimelineAsset>();
  asset->tracks = {shots, moves, other};
  const Ref<PlayableDirector> director = SceneObject::Create("Intro")->AddComponent<PlayableDirector>();
  director->duration = 2;
  director->playableAsset = asset;
  script.Set("asset", asset);
  script.Set("director", director);
  script.Set("battle", battle);

  StepFrames();
  EXPECT_FALSE(CentreIsRed()) << "the brain follows the idle camera";
  // The bindings are made before Play, and the callback counts how often the director reports that
  // it stopped.
  script.Run(R"(
    stopped = 0
    LuaHelper.SetBattleSceneCameraTimeLine(asset, director, battle, function(d) stopped = stopped + 1 end)
    director:Play())");
  EXPECT_EQ(director->GetGenericBinding(shots), brain);
  EXPECT_EQ(director->GetGenericBinding(moves), battle->GetComponent<Animator>()) << "an animator was added";
  EXPECT_FALSE(director->GetGenericBinding(other));

  // At 0.5 s the slide is half done, x = -3 + 3 * 0.5 = -1.5, so the quad at x = 0 appears to the
  // right of the centre.
  StepSeconds(0.5);
  const Picture halfway = Picture::OfScreen();
  EXPECT_FALSE(IsRed(halfway.Center()));
  EXPECT_GT(halfway.Count(IsRed), 0) << "the quad shows right of the middle, as the camera comes from the left";
  EXPECT_NEAR(battle->GetTransform().Position().x, -1.5f, 0.1f);
  // Now at 1.1 s the slide has ended at x = 0 and the quad is in the middle. The director is still
  // running, so the callback must not have been called.
  StepSeconds(0.6);
  EXPECT_TRUE(CentreIsRed());
  EXPECT_EQ(script.Eval<int>("stopped"), 0);
  // This brings the time to about 2.1 s, past the duration of 2, so the director stops and calls
  // back once.
  StepSeconds(1);
  EXPECT_EQ(script.Eval<int>("stopped"), 1);
  StepFrames();
  EXPECT_FALSE(CentreIsRed()) << "after the shot the brain follows the live camera again";
}

TEST_F(RenderedFacadeTest, TheDrawCardTimelineShowsTheBoundCardDuringItsClip) {
  // With the brain alive the main camera would follow the idle camera at x = 100 and never see the
  // quad.
  DestroyImmediate(brain);
  // The card starts hidden, so red at the centre can come only from the timeline switching it on.
  marker->GetSceneObject().SetActive(false);
  const Ref<ActivationTrack> show = New<ActivationTrack>();
  // The clip starts at 0.5 s and lasts 1 s, so the card shows from 0.5 to 1.5 s. The checks fall
  // at 0.25 s (before), 0.75 s (inside) and 1.5 s (the end, already hidden).
  show->clips = {{0.5, 1, New<ActivationPlayableAsset>()}};
  const Ref<ActivationTrack> other = New<ActivationTrack>();
  other->SetName("Glow");
  // This clip spans the whole timeline: were the card bound to this track too, it would already
  // show at 0.25 s.
  other->clips = {{0, 2, New<ActivationPlayableAsset>()}};
  const Ref<PlayableDirector> director = SceneObject::Create("Draw")->AddComponent<PlayableDirector>();
  director->duration = 2;
  director->playableAsset = New<TimelineAsset>();
  director->playableAsset->tracks = {show, other};
  script.Set("draw", &director->GetSceneObject());
  script.Set("director", director);
  script.Set("card", &marker->GetSceneObject());
  script.Run("LuaHelper.BindDrawCardTimeLine(draw, card) director:Play()");
  EXPECT_FALSE(director->GetGenericBinding(other));

  StepSeconds(0.25);
  EXPECT_FALSE(CentreIsRed());
  StepSeconds(0.5);
  EXPECT_TRUE(CentreIsRed());
  StepSeconds(0.75);
  EXPECT_FALSE(CentreIsRed()) << "hidden once the time has left the clip";
}

// A quad that shows its colour, turned green by the keyword "GRAY"; the shader stands in for a character's.
constexpr std::string_view kCharacterShader = R"(@shader "Test/Character"
@color _Color 1 0 0 1
@keywords GRAY
#include "include/common.glsl"
@pass Unlit
uniform vec4 _Color;
@vertex
void main() { gl_Position = ObjectToClip(a_Position); }
@fragment
out vec4 o_Color;
void main() {
  o_Color = _Color;
#ifdef GRAY
  o_Color = vec4(0, 1, 0, 1);
#endif
}
)";

TEST_F(RenderedFacadeTest, ASkeletalMaterialOverrideChangesTheCharactersPixels) {
  const Ref<Shader> shader = Shader::Parse(kCharacterShader, "character.shader");
  // This replaces the material that was painted red in the fixture; the quad stays red through the
  // shader's own default for _Color.
  marker->SetSharedMaterial(New<Material>(shader));
  marker->GetSceneObject().AddComponent<SkeletonAnimation>();
  DestroyImmediate(brain);
  script.Set("hero", &marker->GetSceneObject());
  StepFrames();
  // An assertion that ends the test, since the green checks below prove a change only if the quad
  // was red before.
  ASSERT_TRUE(CentreIsRed());
  script.Run(R"(LuaHelper.OpenSkeletonMaterialKeyWord(hero, "GRAY", function(m) gray = m end))");
  StepFrames();
  EXPECT_TRUE(ColorNear(Picture::OfScreen().Center(), Color(0, 1, 0, 1)));
  // Recovery must bring red back, which also gives the list variant below a clean start: its green
  // cannot be left over from the first call.
  script.Run("LuaHelper.RecoverSkeleton(hero)");
  StepFrames();
  EXPECT_TRUE(CentreIsRed());
  script.Run(R"(LuaHelper.OpenSkeletonMaterialsKeyWord(hero, "GRAY", function(list) end))");
  StepFrames();
  EXPECT_TRUE(ColorNear(Picture::OfScreen().Center(), Color(0, 1, 0, 1)));
}

TEST_F(FacadeTest, PlayLegacyAnimationPosesTheFirstAnimationInTheTree) {
  const Ref<SceneObject> door = SceneObject::Create("door");
  const Ref<SceneObject> leaf = SceneObject::Create("leaf", &door->GetTransform());
  const Ref<LegacyAnimation> swing = leaf->AddComponent<LegacyAnimation>();
  swing->playAutomatically = false;
  swing->clip = SlideX(0, 2, 1);
  // 5 lies outside the clip's range of 0 to 2, so any write by the animation is visible.
  leaf->GetTransform().SetLocalPosition({5, 0, 0});
  script.Set("door", door);
  StepFrames();
  EXPECT_FLOAT_EQ(leaf->GetTransform().LocalPosition().x, 5) << "nothing plays unasked";
  // The animation sits on the child, so the helper has to search below door. A nil object is
  // accepted without an error.
  script.Run("LuaHelper.PlayLegacyAnimation(door) LuaHelper.PlayLegacyAnimation(nil)");
  EXPECT_FLOAT_EQ(leaf->GetTransform().LocalPosition().x, 0) << "posed at once";
  StepSeconds(0.5);
  EXPECT_NEAR(leaf->GetTransform().LocalPosition().x, 1, 0.05f);
  // 1.5 s in total is past the clip's length of 1 s: the pose stays at the last key and playing
  // ends.
  StepSeconds(1);
  EXPECT_FLOAT_EQ(leaf->GetTransform().LocalPosition().x, 2);
  EXPECT_FALSE(swing->IsPlaying());
}

TEST_F(FacadeTest, TweensPlayOneAfterAnotherOrOnlyThoseOfAnId) {
  const Ref<SceneObject> panel = SceneObject::Create("panel");
  const Ref<TweenAnimation> tweens = panel->AddComponent<TweenAnimation>();
  using Kind = TweenAnimation::Kind;
  // Two tweens share the id "in", so playing by that id concerns both the move and the rotation.
  tweens->tweens = {{"in", Kind::LocalMove, {4, 0, 0}, 0.5f, 0, Ease::Linear},
                    {"grow", Kind::Scale, {2, 2, 2}, 0.5f, 0, Ease::Linear},
                    {"in", Kind::Rotate, {0, 0, 90}, 0.5f, 0, Ease::Linear}};
  script.Set("panel", panel);
  const Transform& transform = panel->GetTransform();

  script.Run(R"(LuaHelper.PlayTweenById(panel, "grow"))");
  // Each tween takes 0.5 s, so steps of 0.6 s in this test let a started tween finish.
  StepSeconds(0.6);
  EXPECT_EQ(transform.LocalScale(), Vector3(2));
  EXPECT_EQ(transform.LocalPosition(), Vector3(0)) << "only the tween of that id plays";
  EXPECT_NEAR(transform.EulerAngles().z, 0, 1e-3f);

  // One call starts the move alone: the panel reaches x = 4 while the rotation is still at 0.
  script.Run("LuaHelper.PlayAllTween(panel)");
  StepSeconds(0.6);
  EXPECT_EQ(transform.LocalPosition(), Vector3(4, 0, 0));
  EXPECT_NEAR(transform.EulerAngles().z, 0, 1e-3f) << "play-next plays one at a time";
  // The calls come without a frame between them, and only 0.6 s pass afterwards. The rotation must
  // therefore start with these calls, not after waiting out another tween of 0.5 s.
  script.Run("LuaHelper.PlayAllTween(panel) LuaHelper.PlayAllTween(panel) LuaHelper.PlayAllTween(panel)");
  StepSeconds(0.6);
  EXPECT_NEAR(transform.EulerAngles().z, 90, 1e-3f);

  // A kind that scripts made up is an error, not a crash.
  tweens->tweens[1].kind = static_cast<Kind>(9);
  // The invalid kind must come back as a Lua error whose text names the number.
  EXPECT_THAT(script.ErrorOf(R"(LuaHelper.PlayTweenById(panel, "grow"))"), ::testing::HasSubstr("no kind 9"));

  // A tween outlives nothing: destroying the object mid-way ends it quietly.
  script.Run(R"(LuaHelper.PlayTweenById(panel, "in"))");
  // Gets the tweens under way first, so that the object is destroyed with them unfinished.
  StepFrames();
  Destroy(panel);
  StepSeconds(0.6);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

// Each finish callback runs once, however many are asked for: a 0.1 s looping animation completes ten times a second.
TEST_F(FacadeTest, EveryFinishCallbackRunsOnceWhenAnotherFollowsIt) {
  const Ref<SceneObject> hero = SceneObject::Create("hero");
  const Ref<SkeletonAnimation> skeleton = hero->AddComponent<SkeletonAnimation>();
  skeleton->animations = {{"blink", 0.1f}};
  skeleton->SetAnimation(0, "blink", true);
  script.Set("hero", hero);
  // The second callback is registered before the first has run, and must neither replace it nor be
  // lost. The animation completes about ten times in the next second, so a count of 1 shows that a
  // callback is dropped after its first run.
  script.Run(R"(
    first, second = 0, 0
    LuaHelper.SetSkeletonPlayFinishCallBack(hero, function() first = first + 1 end)
    LuaHelper.SetSkeletonPlayFinishCallBack(hero, function() second = second + 1 end))");
  StepSeconds(1);
  EXPECT_EQ(script.Eval<int>("first"), 1);
  EXPECT_EQ(script.Eval<int>("second"), 1);
  EXPECT_FALSE(AnimationServices::ac);
  // A character destroyed before its completion leaves a listener that never runs.
  script.Run("LuaHelper.SetSkeletonPlayFinishCallBack(hero, function() first = first + 1 end)");
  Destroy(hero);
  StepSeconds(0.5);
  // Still 1 from the run above: the callback registered last would have made it 2.
  EXPECT_EQ(script.Eval<int>("first"), 1);
}

TEST_F(FacadeTest, SceneCamerasStackOnTheMainCameraAndBarsPlayToTheirPercent) {
  const Ref<Camera> main = SceneObject::Create("3DCamera")->AddComponent<Camera>();
  // The main camera must be set before the script calls, as the stack that they change belongs to
  // it.
  presentation::SceneCameraManager::SetCameraMain(main);
  const Ref<SceneObject> scene = SceneObject::Create("scene");
  const Ref<Camera> lens = SceneObject::Create("lens", &scene->GetTransform())->AddComponent<Camera>();
  script.Set("scene", scene);
  script.Set("lens", lens);
  // The helper is given the scene object and finds the camera on its child. The nil call must
  // leave the stack as it is.
  script.Run("LuaHelper.SetMainCamera(scene) LuaHelper.SetMainCamera(nil) LuaHelper.SetMainCameraSize(lens)");
  // Returns a copy read anew at each call, so the check after the removal sees the current stack.
  const auto stack = [&] { return *render::CameraExtensions::GetHybridAdditionalCameraData(*main)->cameraStack(); };
  EXPECT_THAT(stack(), ::testing::ElementsAre(lens));
  script.Run("LuaHelper.RemoveMainCamera(scene) LuaHelper.RemoveMainCamera(nil)");
  EXPECT_TRUE(stack().empty());

  const Ref<world::AnimationPlayPercent> bar = scene->AddComponent<world::AnimationPlayPercent>();
  // The arguments come as end, step, start: 0.75, 0.05, 0.25. The second call names an object
  // without the component and must pass without an error.
  script.Run(
      "LuaHelper.AnimationPlayPercent(scene, 0.75, 0.05, 0.25) LuaHelper.AnimationPlayPercent(lens.SceneObject, 1, 1, "
      "1)");
  EXPECT_TRUE(bar->play);
  EXPECT_FLOAT_EQ(bar->startStep, 0.25f);
  EXPECT_FLOAT_EQ(bar->endStep, 0.75f);
  EXPECT_FLOAT_EQ(bar->stepInter, 0.05f);

  EXPECT_EQ(script.Eval<int>("LuaHelper.GetDeviceLevel()"), presentation::UEDevicesGrading::GetDeviceLevel());
  // This director was given no timeline, and the call below only has to cope with that; no value
  // is checked after it.
  script.Set("director", scene->AddComponent<PlayableDirector>());
  script.Run("LuaHelper.StopAllAudioEventInTimeline(director)");
}

}  // namespace
}  // namespace tarvex::services
