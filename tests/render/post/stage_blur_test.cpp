/*
 * Checks two components that steer volumes from outside: one fades between two volumes and two
 * materials by a single step value, the other switches a blur volume and sets its width. The fader
 * acts during a frame, so its tests set the step, draw and then read weights, priorities and
 * colours. The blur is reached through static members that refer to the last one to start, so
 * calls must also cope with there being none. Whether a blur value took effect is read from the
 * volume stack.
 */
#include "render/post/game/stage_blur.h"
#include "platform/graphics/components/renderer.h"
#include "platform/reflection/serializer.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scene_object.h"
#include "render/post/post_fixture.h"
#include "render/post/screen_effects.h"
#include "render/register_types.h"
#include "support/script.h"

namespace tarvex::render {
namespace {

using ::testing::HasSubstr;

// A global volume on an object of its own, with a black screen of `percent`.
Ref<Volume> BlackScreenVolume(float percent) {
  const Ref<SceneObject> holder = SceneObject::Create("Volume");
  const Ref<Volume> volume = holder->AddComponent<Volume>();
  // The profile has to be in place before a component can be added to it.
  volume->sharedProfile = New<VolumeProfile>();
  volume->sharedProfile->Add<HBlackScreen>()->m_BlackScreenPercent.Override(percent);
  return volume;
}

class VolumeFader : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    target = Backdrop(Color::White());
    // The two ends are a black screen of 0 and one of 1, so the blended percentage equals the step
    // and can be compared with a single volume.
    base = BlackScreenVolume(0);
    to = BlackScreenVolume(1);
    fader = SceneObject::Create("Fader")->AddComponent<VolumeControl>();
    fader->volumeBase = &base->GetSceneObject();
    fader->volumeTo = &to->GetSceneObject();
    fader->materialTarget = &target->GetSceneObject();
    fader->materialBase = Material::Create("Vantor/Unlit");
    fader->materialBase->SetMainColor(kRed);
    fader->materialTo = Material::Create("Vantor/Unlit");
    fader->materialTo->SetMainColor(kBlue);
  }

  Ref<MeshRenderer> target;
  Ref<Volume> base, to;
  Ref<VolumeControl> fader;
};

TEST_F(VolumeFader, AStepBetweenBlackScreensOfZeroAndOneLooksLikeOneOfItsValue) {
  fader->step = 0.3f;
  const Picture faded = Draw();
  // From red to blue at 0.3 leaves 0.7 of the red and brings in 0.3 of the blue.
  EXPECT_TRUE(ColorNear(target->GetMaterial()->GetColor(PropertyId("_Color")), Color(0.7f, 0, 0.3f, 1), 1e-4f))
      << "the material 30 % of the way";

  // The same material, under a single volume of 0.3.
  fader->SetEnabled(false);
  base->SetEnabled(false);
  to->SetEnabled(false);
  BlackScreenVolume(0.3f);
  EXPECT_LE(MaxDifference(Draw(), faded), 2.0f / 255);
}

TEST_F(VolumeFader, TheStepSetsWeightsAndPrioritiesAndActsOnlyWhenItMoves) {
  // Neither weight is one that the fader would set at an end, so any action on its part would be
  // visible.
  base->weight = to->weight = 0.5f;
  Draw();
  EXPECT_EQ(base->weight, 0.5f) << "a step of 0 at the start does nothing";

  fader->step = 0.3f;
  Draw();
  EXPECT_TRUE(base->Enabled() && to->Enabled());
  EXPECT_EQ(base->weight, 1);
  EXPECT_EQ(base->priority, 0);
  // The volume with the higher priority is blended over the other: from 0 towards 1 by a weight of
  // 0.3 gives 0.3.
  EXPECT_FLOAT_EQ(to->weight, 0.3f);
  EXPECT_EQ(to->priority, 1);

  fader->step = 0.2f;
  Draw();
  EXPECT_EQ(to->weight, 1) << "moving back, the roles swap";
  EXPECT_EQ(to->priority, 0);
  // The weight is now 1 - 0.2 = 0.8. Blending from 1 towards 0 by 0.8 gives 0.2, the same as a
  // forward step of 0.2, so the swap does not show in the picture.
  EXPECT_FLOAT_EQ(base->weight, 0.8f);
  EXPECT_EQ(base->priority, 1);

  fader->step = 1;
  Draw();
  EXPECT_TRUE(to->Enabled());
  // At the end of the way one volume is enough, and the other is switched off as well as weighted
  // 0.
  EXPECT_FALSE(base->Enabled());
  EXPECT_EQ(base->weight, 0);

  // Without a material it waits, and acts once it is there.
  const Ref<Material> to_material = std::exchange(fader->materialTo, nullptr);
  fader->step = 0;
  Draw();
  // The flag still holds 1, so the move to 0 remains open and is made up for in the next frame
  // that has the material.
  EXPECT_EQ(fader->flag, 1);
  fader->materialTo = to_material;
  Draw();
  EXPECT_EQ(fader->flag, 0);
  EXPECT_TRUE(base->Enabled());
  EXPECT_FALSE(to->Enabled());
}

class StageBlur : public PostTest {
 protected:
  // Loads an empty scene beside the current one and makes it active. Loading additively keeps the
  // blur's objects alive, so only the change of the active scene is tested.
  static void ActivateNewScene(std::string name) {
    const auto empty = [] { return std::vector<Ref<SceneObject>>(); };
    SceneManager::SetActiveScene(SceneManager::Load(std::move(name), empty, LoadSceneMode::Additive));
  }
};

TEST_F(StageBlur, TheSwitchAndWidthActOnTheVolumeOfTheLastBlurToStart) {
  OpenBlur::SetBlur(true);
  OpenBlur::SetBlurWidth(2);  // before any: ignored

  const Ref<SceneObject> holder = SceneObject::Create("Stage blur");
  const Ref<Volume> volume = holder->AddComponent<Volume>();
  volume->sharedProfile = New<VolumeProfile>();
  const Ref<GaussianVolume> gaussian = volume->sharedProfile->Add<GaussianVolume>();
  EXPECT_FALSE(gaussian->IsActive()) << "hardness 0";
  EXPECT_TRUE(gaussian->IsTileCompatible());
  holder->AddComponent<OpenBlur>();
  Draw();
  EXPECT_FALSE(volume->Enabled()) << "the blur starts off";
  EXPECT_EQ(OpenBlur::gaussian, gaussian);

  testing::Script script(&RegisterTypes);
  script.Run(R"(
    Native.OpenBlur.IsOpenBlur = true
    Native.OpenBlur.Width = 2)");
  // No frame is drawn after the script, so the switch and the width act immediately.
  EXPECT_TRUE(volume->Enabled());
  EXPECT_EQ(gaussian->blurWidth.Value(), 2);
  EXPECT_FALSE(gaussian->blurWidth.overrideState) << "the override state stays";

  // The stack takes the state in the new scene at once.
  gaussian->hardness.Override(1);
  ActivateNewScene("Next");
  // Read without a draw in between: the scene change itself must have updated the stack.
  EXPECT_EQ(VolumeManager::Stack().GetComponent<GaussianVolume>()->hardness.Value(), 1);

  holder->Destroy();
  // The frame lets the destruction take effect before the static reference is checked.
  Draw();
  EXPECT_FALSE(OpenBlur::volume);
  OpenBlur::SetBlur(false);  // a blur whose scene is gone: ignored
  // With the last blur gone, a scene change must find no subscriber that still refers to it.
  ActivateNewScene("Later");
}

// Scripts and scene data write the width into the parameter itself, past OpenBlur's check: it stays a number from 0
// to 100 there too.
TEST_F(StageBlur, TheBlurWidthStaysANumberFromZeroToAHundred) {
  const Ref<Volume> volume = SceneObject::Create("Stage blur")->AddComponent<Volume>();
  volume->sharedProfile = New<VolumeProfile>();
  const Ref<GaussianVolume> gaussian = volume->sharedProfile->Add<GaussianVolume>();
  testing::Script script(&RegisterTypes);
  script.Set("gaussian", gaussian);
  script.Run(
      "function Write(width) local blur = gaussian.blurWidth; blur.value = width; gaussian.blurWidth = blur end");
  // In Lua -1/0 is negative infinity, which clamps to 0, and 1e30 clamps to 100. A width within
  // the range passes unchanged.
  for (const auto& [written, kept] : {std::pair{"1e30", 100.0f}, {"-1/0", 0.0f}, {"2.5", 2.5f}}) {
    script.Run(fmt::format("Write({})", written));
    EXPECT_EQ(gaussian->blurWidth.Value(), kept) << written;
  }
  // NaN compares false with both limits, so clamping cannot place it; it is refused with an error.
  EXPECT_THAT(script.ErrorOf("Write(0/0)"), HasSubstr("a number from 0 to 100, not NaN"));
  EXPECT_EQ(gaussian->blurWidth.Value(), 2.5f) << "a refused width changes nothing";

  LoadFields(Json::Parse(R"({"blurWidth": {"value": 1e30}})"), Any(gaussian));
  EXPECT_EQ(gaussian->blurWidth.Value(), 100);
  // The data names only a value, yet the parameter comes out overridden, and so it can reach the
  // stack below.
  EXPECT_TRUE(gaussian->blurWidth.overrideState);
  gaussian->hardness.Override(1);
  Draw();
  EXPECT_EQ(VolumeManager::Stack().GetComponent<GaussianVolume>()->blurWidth.Value(), 100) << "what a reader gets";
}

// Each blur holds a subscription of its own, so one that goes leaves the other's scene change working.
TEST_F(StageBlur, ABlurThatGoesLeavesTheOthersSceneChange) {
  std::vector<Ref<GaussianVolume>> blurs;
  std::vector<Ref<SceneObject>> holders;
  for (int i = 0; i < 2; ++i) {
    holders.push_back(SceneObject::Create("Stage blur"));
    const Ref<Volume> volume = holders.back()->AddComponent<Volume>();
    volume->sharedProfile = New<VolumeProfile>();
    blurs.push_back(volume->sharedProfile->Add<GaussianVolume>());
    holders.back()->AddComponent<OpenBlur>();
    // The frame starts this blur before the next one is made, which fixes the second as the last
    // to start.
    Draw();
  }
  holders[0]->Destroy();
  Draw();
  // Acts on the second blur's volume, which has to be on for its hardness to reach the stack.
  OpenBlur::SetBlur(true);
  blurs[1]->hardness.Override(1);
  ActivateNewScene("Next");
  EXPECT_EQ(VolumeManager::Stack().GetComponent<GaussianVolume>()->hardness.Value(), 1);
}

}  // namespace
}  // namespace tarvex::render
