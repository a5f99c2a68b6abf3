/*
 * Checks the facade's rendering services: materials and render queues, textures, quality switches,
 * volumes and blur. A test builds a small scene in C++, hands its objects to the script as
 * globals, makes the calls from Lua and inspects the components. Several services find their
 * target by name or by what an earlier call or frame set up, so the order of setup, frames and
 * calls is part of a test. The last two tests feed in wrong types and values out of range, which
 * must end as script errors and leave the state alone.
 */
#include "facade_fixture.h"
#include "platform/graphics/components/skinned_mesh_renderer.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "platform/graphics/pipeline/render_pipeline.h"
#include "platform/graphics/shading/material.h"
#include "platform/graphics/shading/shader.h"
#include "platform/graphics/volumes/volume.h"
#include "platform/io/preferences.h"
#include "presentation/capture/capture_helper.h"
#include "presentation/quality/h_render_settings_manager.h"
#include "presentation/quality/quality_helper.h"
#include "presentation/quality/show_fps.h"
#include "render/core/pipeline_asset.h"
#include "render/post/game/qarn_effect.h"
#include "render/post/game/stage_blur.h"
#include "resource_runtime/fixture/resource_fixture.h"
#include "script_services/facade/lua_helper.h"
#include "support/graphics_fixture.h"
#include "world/hexgrid/armament_helper.h"
#include "world/scenes/faker_2d_volume.h"
#include "world/scenes/town_movers.h"

namespace tarvex::services {
namespace {

using namespace tarvex::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Works on a clone, so the default sprite material shared by others isn't renamed.
Ref<Material> Named(const char* name) {
  const Ref<Material> material = Material::DefaultSprite()->Clone();
  material->SetName(name);
  return material;
}

// A model with two active skinned meshes, one of two slots, a hidden one, and a plain mesh.
class ModelMaterialsTest : public FacadeTest {
 protected:
  // Cloth is used on the body, the hidden cape and the plain prop, so a test can tell which
  // renderers a service reaches by looking at one material name. Hiding the cape's own object
  // leaves the rest of the model active.
  ModelMaterialsTest() {
    body->SetSharedMaterials({Named("Skin"), Named("Cloth")});
    hair->SetSharedMaterial(Named("Hair"));
    cape->SetSharedMaterial(Named("Cloth"));
    prop->SetSharedMaterial(Named("Cloth"));
    cape->GetSceneObject().SetActive(false);
    script.Set("model", model);
  }

  // Must be declared before the renderers: members are initialised in this order, and Child needs
  // the model as parent.
  Ref<SceneObject> model = SceneObject::Create("model");
  Ref<SkinnedMeshRenderer> body = model->AddComponent<SkinnedMeshRenderer>();
  Ref<SkinnedMeshRenderer> hair = Child("hair")->AddComponent<SkinnedMeshRenderer>();
  Ref<SkinnedMeshRenderer> cape = Child("cape")->AddComponent<SkinnedMeshRenderer>();
  Ref<MeshRenderer> prop = Child("prop")->AddComponent<MeshRenderer>();

 private:
  Ref<SceneObject> Child(const char* name) const { return SceneObject::Create(name, &model->GetTransform()); }
};

TEST_F(ModelMaterialsTest, OffsetsAndQueuesReachTheActiveSkinnedMeshesThroughTheirOwnInstances) {
  // The offset and the queue belong to this model alone, so the services write to per-renderer
  // instances, which carry the suffix (Instance). The list follows the body's slots, then the
  // hair.
  script.Run(R"(
    LuaHelper.RenderSortOff(model, 0.25)
    LuaHelper.SetModelRenderQueue(model, 2600)
    names = {}
    for _, m in ipairs(LuaHelper.GetAllMeshRenderMaterials(model)) do names[#names + 1] = m.Name end)");
  EXPECT_THAT(script.Eval<std::vector<std::string>>("names"),
              ElementsAre("Skin (Instance)", "Cloth (Instance)", "Hair (Instance)"));
  for (const Ref<Material>& material : body->SharedMaterials()) {
    EXPECT_FLOAT_EQ(material->GetFloat("_ZOffset"), 0.25f);
    EXPECT_EQ(material->RenderQueue(), 2600);
  }
  EXPECT_EQ(cape->SharedMaterial()->Name(), "Cloth") << "the hidden cape keeps its shared material";
  EXPECT_EQ(prop->SharedMaterial()->Name(), "Cloth") << "a plain mesh is no model's";
  // No model gives an empty list, not an error.
  EXPECT_TRUE(script.Eval<bool>("#LuaHelper.GetAllMeshRenderMaterials(nil) == 0"));
}

TEST_F(ModelMaterialsTest, TheMeshQueueReachesEveryRendererButOnlyMaterialsOfThatExactName) {
  // The name includes the instance suffix because it is compared in full with the renderers' own
  // instances. The raw string needs the lua delimiter, as the script contains a closing bracket
  // followed by a quote, which would end a plain one.
  script.Run(R"lua(LuaHelper.SetMeshRenderQueue(model, "Cloth (Instance)"))lua");
  EXPECT_EQ(body->SharedMaterials()[1]->RenderQueue(), RenderingServices::kMeshRenderQueue);
  EXPECT_EQ(cape->SharedMaterial()->RenderQueue(), RenderingServices::kMeshRenderQueue) << "inactive ones too";
  EXPECT_EQ(prop->SharedMaterial()->RenderQueue(), RenderingServices::kMeshRenderQueue);
  EXPECT_NE(body->SharedMaterials()[0]->RenderQueue(), RenderingServices::kMeshRenderQueue);
  EXPECT_NE(hair->SharedMaterial()->RenderQueue(), RenderingServices::kMeshRenderQueue);
}

TEST_F(FacadeTest, BlurBaseMapsGoToTheDistortionMaterialsOfTheEffect) {
  const Ref<SceneObject> effect = SceneObject::Create("effect");
  const Ref<MeshRenderer> distort = effect->AddComponent<MeshRenderer>();
  distort->SetSharedMaterials({Named("UI_ScreenDistort_2001"), Named("Glow")});
  const Ref<Texture2D> picture = New<Texture2D>(4, 4);
  const Ref<SceneObject> shown = SceneObject::Create("shown");
  // SetBlurBaseMap is given an object and takes the texture from its sprite;
  // SetBlurBaseMapWithName below is given a texture directly.
  shown->AddComponent<SpriteRenderer>()->sprite = Sprite::Create(picture, {});
  script.Set("effect", effect);
  script.Set("shown", shown);
  script.Set("other", New<Texture2D>(2, 2));
  script.Run("LuaHelper.SetBlurBaseMap(effect, shown)");
  EXPECT_EQ(distort->SharedMaterials()[0]->GetTexture("_BaseMap"), picture);
  // Glow isn't a distortion material, so the first call must pass it by.
  EXPECT_FALSE(distort->SharedMaterials()[1]->GetTexture("_BaseMap").IsSet());
  // Part of the name is enough here: Glo finds Glow, unlike the exact match of the mesh queue.
  script.Run(R"(LuaHelper.SetBlurBaseMapWithName(effect, other, "Glo"))");
  EXPECT_EQ(distort->SharedMaterials()[1]->GetTexture("_BaseMap"), script.Eval<Ref<Texture>>("other"));
  // An effect without a renderer and a nil effect are both passed over without an error.
  script.Run(
      "LuaHelper.SetBlurBaseMap(effect, Native.Engine.SceneObject('bare')) LuaHelper.SetBlurBaseMap(nil, shown)");
}

TEST_F(FacadeTest, MaterialsAndShadersForScripts) {
  const Ref<Shader> shader = Shader::Parse(R"(@shader "Test/Flat"
@pass Unlit
@vertex
void main() { gl_Position = vec4(0); }
@fragment
out vec4 o_Color;
void main() { o_Color = vec4(1); }
)",
                                           "flat.shader");
  const Ref<MeshRenderer> quad = MeshRenderer::CreatePrimitive(PrimitiveType::Quad, Named("Plain"));
  script.Set("shader", shader);
  script.Set("quad", &quad->GetSceneObject());
  EXPECT_EQ(script.Eval<Ref<Material>>("LuaHelper.GetMaterial(shader)")->GetShader(), shader);
  // Takes the old shader away first, so the check below can pass only through ChangeShader.
  quad->GetMaterial()->SetShader(nullptr);
  script.Run("LuaHelper.ChangeShader(quad, shader)");
  EXPECT_EQ(quad->SharedMaterial()->GetShader(), shader);
}

// A 4 x 2 picture whose right column is opaque and the rest clear.
class TexturePixelTest : public FacadeTest {
 protected:
  // Only x = 3 is opaque, which makes a read from the wrong column visible in the answer. Apply
  // comes after the pixels are set, and graphics are opened before it.
  TexturePixelTest() {
    OpenGraphics();
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) picture->SetPixel(x, y, Color(1, 1, 1, x == 3 ? 1.0f : 0.0f));
    }
    picture->Apply();
    script.Set("picture", picture);
  }

  // Puts the position into the script as source text, so callers can pass Lua expressions such as
  // 0/0.
  bool Opaque(std::string_view position) const {
    return script.Eval<bool>(fmt::format("LuaHelper.GetTexturePixel(picture, Native.Engine.Vector2({}))", position));
  }

  Ref<Texture2D> picture = New<Texture2D>(4, 2);
};

TEST_F(TexturePixelTest, PositionsTruncateTowardZeroAndStayOnTheTexture) {
  // 3.9 is cut to column 3, which is opaque, and 2.9 to column 2, which is clear; rounding would
  // make the second one opaque. -0.5 becomes column 0, where wrapping round would read column 3.
  EXPECT_TRUE(Opaque("3.9, 0.2"));
  EXPECT_FALSE(Opaque("2.9, 1.9"));
  EXPECT_FALSE(Opaque("-0.5, 0"));
  // Far outside the picture reads its nearest edge, never a pixel from the other side.
  EXPECT_TRUE(Opaque("1e30, 0"));
  // Column 400 is held at 3 and row -7 at 0, so the answer is opaque.
  EXPECT_TRUE(Opaque("400, -7"));
  EXPECT_FALSE(Opaque("-1e30, 0"));
  // 0/0 is NaN in Lua. It has no nearest edge, yet the call must still answer, here with a clear
  // pixel.
  EXPECT_FALSE(Opaque("0/0, 0/0"));
}

TEST_F(FacadeTest, ATextureBecomesASpriteOverItsWhole) {
  script.Set("picture", New<Texture2D>(8, 4));
  script.Run("sprite = LuaHelper.CovertTexture2DToSprite(picture)");
  const Ref<Sprite> sprite = script.Eval<Ref<Sprite>>("sprite");
  // The rectangle covers all 8 x 4 pixels, and the pivot is the centre.
  EXPECT_EQ(sprite->PixelRect(), (Rect{0, 0, 8, 4}));
  EXPECT_EQ(sprite->Pivot(), Vector2(0.5f));
}

TEST_F(FacadeTest, TheBattleVariantsAreWarmedWhenTheyLoadAndStayLoaded) {
  ResourceFixture content;
  // The collection names a shader that doesn't exist, so each warming leaves one log line that can
  // be counted.
  content.Add("Assets/Arts/Shader/Effect/New/BattleFxShaderVariantCollection.shadervariants",
              R"({"variants": [{"shader": "Battle/Missing", "keywords": ["FIRE"]}]})");
  content.Start();
  LogCapture log;
  // Both calls are made before the collection has loaded; neither may be lost.
  script.Run("LuaHelper.ShaderVariantWarm() LuaHelper.ShaderVariantWarm()");
  content.Settle();
  EXPECT_EQ(log.Count("names the unknown shader 'Battle/Missing'"), 2) << "each call warms";
  StepFrames(3);
  // A later call warms again, taking the count from 2 to 3.
  script.Run("LuaHelper.ShaderVariantWarm()");
  content.Settle();
  EXPECT_EQ(log.Count("names the unknown shader 'Battle/Missing'"), 3);
}

TEST_F(FacadeTest, QualityLevelsAndSwitchesReachTheirHolders) {
  script.Run("LuaHelper.SetTaPostProcessLevel(1)");
  EXPECT_EQ(script.Eval<int>("LuaHelper.GetTaPostProcessLevel()"), 1);
  // Setting the level must also tell the scripts, as an event with the new level after the bar.
  EXPECT_THAT(script.TakeEvents(), ::testing::Contains("QUALITY_CHANGE|1"));
  // Sets the holder directly, so the getter is shown to read it and not a value of its own.
  presentation::HRenderSettingsManager::Get().m_shadowSetting = presentation::TASetting::Shadow_MID;
  EXPECT_EQ(script.Eval<int>("LuaHelper.GetShadowLevel()"), static_cast<int>(presentation::TASetting::Shadow_MID));
  script.Run("LuaHelper.OpenFullScreenGaussian(true)");
  EXPECT_TRUE(presentation::CaptureHelper::m_FullScreenBlur);

  script.Run("LuaHelper.OpenSRPBatcher(false)");  // another pipeline is current: nothing to switch
  const Ref<render::HybridRenderPipelineAsset> pipeline = New<render::HybridRenderPipelineAsset>();
  GraphicsSettings::Get().renderPipelineAsset = pipeline;
  script.Run("LuaHelper.OpenSRPBatcher(false)");
  EXPECT_FALSE(pipeline->useSRPBatcher());
  script.Run("LuaHelper.OpenSRPBatcher(true)");
  EXPECT_TRUE(pipeline->useSRPBatcher());
}

TEST_F(FacadeTest, TheFrameRateShowsOnlyOnTheStarter) {
  // Without an object named [Starter] this call must pass quietly; the same call succeeds once it
  // exists.
  script.Run("LuaHelper.ShowFPS(0.25)");
  const Ref<SceneObject> starter = SceneObject::Create("[Starter]");
  script.Run("LuaHelper.ShowFPS(0.25)");
  const Ref<presentation::ShowFps> shown = starter->GetComponent<presentation::ShowFps>();
  ASSERT_TRUE(shown);
  EXPECT_FLOAT_EQ(shown->updateInterval, 0.25f);
}

// A volume whose profile has the stylised look with depth of field on, and one whose profile lacks it.
class DepthOfFieldTest : public FacadeTest {
 protected:
  // Both volumes have a profile, so the plain one stands for a missing look, not a missing
  // profile. The toggle starts on, which the tests need to see a refused switch-off.
  DepthOfFieldTest() {
    const Ref<VolumeProfile> profile = New<VolumeProfile>();
    look = profile->Add<world::Faker2DVolume>();
    look->DOFToggle.SetValue(true);
    scene->AddComponent<Volume>()->sharedProfile = profile;
    plain->AddComponent<Volume>()->sharedProfile = New<VolumeProfile>();
    script.Set("scene", scene);
    script.Set("plain", plain);
  }

  Ref<world::Faker2DVolume> look;
  Ref<SceneObject> scene = SceneObject::Create("scene volume");
  Ref<SceneObject> plain = SceneObject::Create("plain volume");
};

TEST_F(DepthOfFieldTest, TheSwitchCanBeSetOnlyOnceItWasFoundOn) {
  // The setter does nothing until the getter has found depth of field on.
  script.Run("LuaHelper.SetSceneDOFState(scene, false)");
  EXPECT_TRUE(look->DOFToggle.Value()) << "nothing was found yet";
  EXPECT_TRUE(script.Eval<bool>("LuaHelper.GetSceneDOFStatue(scene)"));
  // Takes effect now, since the getter's answer is remembered; that memory outlasts the switch
  // being off, so the next call can turn it on again.
  script.Run("LuaHelper.SetSceneDOFState(scene, false)");
  EXPECT_FALSE(look->DOFToggle.Value());
  script.Run("LuaHelper.SetSceneDOFState(scene, true)");
  EXPECT_TRUE(look->DOFToggle.Value()) << "switching off leaves it switchable";
  EXPECT_TRUE(script.Eval<bool>("LuaHelper.GetSceneDOFStatue(plain)")) << "a profile without the look keeps the answer";
  // Asking about nil answers false and forgets what was found, so the switch-off that follows is
  // ignored and the toggle stays on.
  EXPECT_FALSE(script.Eval<bool>("LuaHelper.GetSceneDOFStatue(nil)"));
  script.Run("LuaHelper.SetSceneDOFState(scene, false)");
  EXPECT_TRUE(look->DOFToggle.Value());
}

TEST_F(DepthOfFieldTest, TheGlobalValuesChangeOnlyTheStylisedLook) {
  // The second call goes to a profile without the look and must pass without an error.
  script.Run("LuaHelper.ChangeGlobalVolumeValue(scene, 0.5, 4) LuaHelper.ChangeGlobalVolumeValue(plain, 9, 9)");
  EXPECT_FLOAT_EQ(look->intensityImage.Value(), 0.5f);
  EXPECT_FLOAT_EQ(look->CharacterLineWidth.Value(), 4);
}

TEST_F(FacadeTest, TheQualitySwitchAndTheStageBlurReachTheirEffects) {
  script.Run("LuaHelper.ChangeGameQuality('Low')");  // no "Main Camera": nothing happens

  const Ref<SceneObject> main_camera = SceneObject::Create("Main Camera");
  const Ref<render::QarnEffect> effect = main_camera->AddComponent<render::QarnEffect>();
  const Ref<render::QarnEffectProfile> low = New<render::QarnEffectProfile>();
  // The name given by the script is the key into the effect's profiles.
  effect->profiles_Qarn["Low"] = low;
  script.Run("LuaHelper.ChangeGameQuality('Low')");
  EXPECT_EQ(effect->profile, low);

  const Ref<SceneObject> holder = SceneObject::Create("Stage blur");
  const Ref<Volume> volume = holder->AddComponent<Volume>();
  volume->sharedProfile = New<VolumeProfile>();
  const Ref<render::GaussianVolume> gaussian = volume->sharedProfile->Add<render::GaussianVolume>();
  holder->AddComponent<render::OpenBlur>();
  // OpenBlur picks up the volume's blur settings while a frame runs; the assertion checks that
  // this happened before SetBlur relies on it.
  StepFrames(1);
  ASSERT_EQ(render::OpenBlur::gaussian, gaussian);
  script.Run("LuaHelper.SetBlur(true, 3)");
  EXPECT_TRUE(volume->Enabled());
  EXPECT_EQ(gaussian->blurWidth.Value(), 3);
  // Switching off disables the whole volume rather than setting its width to zero.
  script.Run("LuaHelper.SetBlur(false, 1)");
  EXPECT_FALSE(volume->Enabled());
}

// Scripts that hand the services the wrong things get a Lua error, and the next call works.
TEST_F(FacadeTest, WrongArgumentsAreScriptErrors) {
  script.Set("object", SceneObject::Create("object"));
  const char* calls[] = {
      "LuaHelper.RenderSortOff(object, 'far')",
      "LuaHelper.SetModelRenderQueue({}, 3000)",
      "LuaHelper.SetMeshRenderQueue(object)",
      "LuaHelper.GetMaterial(nil)",
      "LuaHelper.ChangeShader(object, 7)",
      "LuaHelper.SetBlurBaseMapWithName(object, object, 'x')",
      "LuaHelper.GetTexturePixel(nil, Native.Engine.Vector2(0, 0))",
      "LuaHelper.GetTexturePixel(Native.Engine.Texture2D(1, 1), 'x')",
      "LuaHelper.CovertTexture2DToSprite(nil)",
      "LuaHelper.SetTaPostProcessLevel('high')",
      "LuaHelper.ShowFPS()",
      "LuaHelper.ChangeGameQuality(5)",
      "LuaHelper.SetBlur('on', 1)",
      "LuaHelper.SetBlur(true)",
      "LuaHelper.OpenFullScreenGaussian(object)",
      "LuaHelper.ChangeGlobalVolumeValue(object, 1)",
      "LuaHelper.SetBattleSceneCameraTimeLine(object, object, object, nil)",
      "LuaHelper.BindDrawCardTimeLine(object, 5)",
      "LuaHelper.PlayLegacyAnimation('door')",
      "LuaHelper.PlayTweenById(object)",
      "LuaHelper.PlayAllTween(1, 2)",
      "LuaHelper.SetSkeletonParam(object, 'red', 1)",
      "LuaHelper.SetSkeletonPlayFinishCallBack(object, 'done')",
      "LuaHelper.ParticlePlayCallBack(object, 5)",
      "LuaHelper.GetCurCvFov(object)",
      "LuaHelper.LoadAsset(5, function() end)",
  };
  // ErrorOf gives empty text when a call succeeds, so each row must produce a message. One script
  // state runs them all, so an error may not spoil the calls after it.
  for (const char* call : calls) EXPECT_NE(script.ErrorOf(call), "") << call;
  EXPECT_THAT(script.ErrorOf("LuaHelper.GetMaterial(nil)"), HasSubstr("needs a shader"));
  // The right kind of argument on an object without tweens is no error.
  script.Run("LuaHelper.PlayAllTween(object) LuaHelper.PlayTweenById(object, 'in')");
}

// Values that scripts write to the quality level, the frame-rate display, the stage blur, a volume fader, a town
// figure and the event cells of a map: each one that is no number, or out of its range, is a clear script error and
// changes nothing; nothing grows from call to call.
TEST_F(FacadeTest, ValuesOutOfRangeAreRefusedAndChangeNothing) {
  const Ref<SceneObject> starter = SceneObject::Create("[Starter]");
  const Ref<SceneObject> blur = SceneObject::Create("Stage blur");
  const Ref<Volume> blur_volume = blur->AddComponent<Volume>();
  blur_volume->sharedProfile = New<VolumeProfile>();
  const Ref<render::GaussianVolume> gaussian = blur_volume->sharedProfile->Add<render::GaussianVolume>();
  blur->AddComponent<render::OpenBlur>();
  // The fader blends from its base towards its target. Pure blue and pure red at the two ends let
  // the colour show how far it has gone.
  const Ref<render::VolumeControl> fader = SceneObject::Create("fader")->AddComponent<render::VolumeControl>();
  fader->volumeBase = SceneObject::Create("base");
  fader->volumeTo = SceneObject::Create("to");
  fader->volumeBase->AddComponent<Volume>();
  fader->volumeTo->AddComponent<Volume>();
  const Ref<MeshRenderer> faded = MeshRenderer::CreatePrimitive(PrimitiveType::Quad, New<Material>());
  fader->materialTarget = &faded->GetSceneObject();
  fader->materialBase = New<Material>();
  fader->materialTo = New<Material>();
  fader->materialBase->SetColor("_BaseColor", {0, 0, 1, 1});
  fader->materialTo->SetColor("_BaseColor", {1, 0, 0, 1});
  const Ref<world::ActorMove> actor = SceneObject::Create("townsman")->AddComponent<world::ActorMove>();
  const Ref<world::ArmamentHelper> map = SceneObject::Create("map")->AddComponent<world::ArmamentHelper>();
  // Lets the new components start, so that SetBlur finds its volume.
  StepFrames(1);
  script.Set("fader", fader);
  script.Set("actor", actor);
  script.Set("map", map);
  // Sets valid values first; the checks after the refused calls look for exactly these.
  script.Run(R"lua(
    LuaHelper.SetTaPostProcessLevel(1)
    LuaHelper.SetBlur(false, 2)
    fader.step = 0.25
    map:AddEventPos({x = 1, y = 2, z = 0})
  )lua");
  // One frame lets the fader take its step of 0.25 before the wrong values arrive.
  StepFrames(1);

  // In Lua 0/0 is NaN and 1/0 is infinity. The target 3e38 with offset -3e38 is made of two finite
  // floats whose combination is too large for one. The NaN cell is sent twice because NaN equals
  // nothing, not even itself: a search for an existing cell would miss it, and the list could grow
  // with each call.
  const struct {
    const char* call;
    const char* refusal;
  } refused[] = {
      {"LuaHelper.SetTaPostProcessLevel(99)", "99 is no post-process level"},
      {"LuaHelper.SetTaPostProcessLevel(-2^31)", "-2147483648 is no post-process level"},
      {"Native.QualityHelper.ChangeQuality(3)", "3 is no post-process level"},
      {"Native.TAPostProcess.level = -2", "-2 is no post-process level"},
      {"LuaHelper.ShowFPS(0/0)", "interval must be a finite number of seconds"},
      {"LuaHelper.ShowFPS(-1)", "interval must be a finite number of seconds"},
      {"LuaHelper.SetBlur(true, 0/0)", "blur width must be a number from 0 to 100"},
      {"LuaHelper.SetBlur(true, 1e30)", "blur width"},
      {"LuaHelper.SetBlur(true, -1e30)", "blur width"},
      {"Native.OpenBlur.Width = 1e30", "blur width"},
      {"fader.step = 0/0", "step must be a number"},
      {"actor.MoveSpeed = 0/0", "MoveSpeed must be a finite number"},
      {"actor.MoveSpeed = -1", "MoveSpeed must be a finite number"},
      {"actor.mSpeed = 1/0", "MoveSpeed must be a finite number"},
      {"actor:SetMoveTarget({x = 0/0, y = 0, z = 0}, 0)", "SetMoveTarget's target must be a finite position"},
      {"actor:SetMoveTarget({x = 1, y = -1/0, z = 0}, 0)", "SetMoveTarget's target must be a finite position"},
      {"actor:SetMoveTarget({x = 1, y = 0, z = 0}, 0/0)", "SetMoveTarget's offset must be a finite number"},
      {"actor:SetMoveTarget({x = 3e38, y = 0, z = 0}, -3e38)", "A figure's destination must be a finite position"},
      {"actor:FlashTo({x = 1, y = 0, z = 1/0}, 'left')", "FlashTo's position must be a finite position"},
      {"map:AddEventPos({x = 0/0, y = 2, z = 0})", "AddEventPos needs a cell of finite coordinates"},
      {"map:AddEventPos({x = 0/0, y = 2, z = 0})", "AddEventPos needs a cell of finite coordinates"},
      {"map:AddEventPos({x = 1, y = 1/0, z = 0})", "AddEventPos needs a cell of finite coordinates"},
  };
  for (const auto& row : refused) EXPECT_THAT(script.ErrorOf(row.call), HasSubstr(row.refusal)) << row.call;
  // Gives a value that was wrongly kept the chance to act before the state is checked.
  StepFrames(2);

  EXPECT_EQ(presentation::TAPostProcess::Level(), presentation::TAPostProcessLevel::Medium);
  EXPECT_EQ(PlayerPrefs::GetInt("TAPostProcessLevel"), 1) << "no refused level is saved";
  // The refused calls also passed true, so a call that enabled the volume before checking its
  // width would show here.
  EXPECT_FALSE(blur_volume->Enabled());
  EXPECT_EQ(gaussian->blurWidth.Value(), 2);
  EXPECT_EQ(fader->step, 0.25f);
  EXPECT_EQ(fader->flag, 0.25f) << "the fader acted only once";
  // One step of 0.25 from blue to red gives 0.25 red and 1 - 0.25 = 0.75 blue.
  EXPECT_EQ(faded->GetMaterial()->GetColor("_BaseColor"), Color(0.25f, 0, 0.75f, 1));
  EXPECT_EQ(actor->MoveSpeed(), 10);
  // Refused targets must not set the figure walking, and the refused FlashTo must neither move nor
  // turn it.
  EXPECT_EQ(actor->state, "idle");
  EXPECT_EQ(actor->GetTransform().LocalPosition(), Vector3());
  EXPECT_EQ(actor->toSetDirection, "");
  EXPECT_THAT(*map->eventCellPositions, ElementsAre(Vector3(1, 2, 0)));

  // However often the scripts ask, "[Starter]" shows one frame rate.
  script.Run("LuaHelper.ShowFPS(0.25) LuaHelper.ShowFPS(0.5) LuaHelper.ShowFPS(0)");
  EXPECT_EQ(starter->GetComponents<presentation::ShowFps>().size(), 1u);
  const Ref<presentation::ShowFps> shown = starter->GetComponent<presentation::ShowFps>();
  EXPECT_EQ(shown->updateInterval, 0);
  script.Set("shown", shown);
  // Writing the field directly goes through the same check as ShowFPS.
  EXPECT_THAT(script.ErrorOf("shown.updateInterval = 0/0"), HasSubstr("interval must be a finite number"));
}

}  // namespace
}  // namespace tarvex::services
