/*
 * Tests settings that blend between volumes, how a profile is read from a file, and the curves
 * some settings use. AddVolume puts a Fog with an overridden density into the scene; an update of
 * a stack then starts from the defaults and blends in the volumes that match the layer mask and
 * the trigger. Both the shared stack of VolumeManager and separate VolumeStack objects are used.
 */
#include "platform/graphics/volumes/volume.h"

#include "platform/assets/importer.h"
#include "platform/reflection/describe.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

// Each parameter is handed its owner, then its default. Density also has a range of 0 to 10, to
// which larger values are clamped.
struct Fog : VolumeComponent {
  FloatParameter density{this, 1, 0, 10};
  ColorParameter tint{this, Color::Black()};
  BoolParameter thick{this, false};
  TextureCurveParameter falloff{this, {{}, 0.5f, true}};
};

Ref<Volume> AddVolume(float density, float priority, float weight) {
  const Ref<Volume> volume = SceneObject::Create("Volume")->AddComponent<Volume>();
  volume->sharedProfile = New<VolumeProfile>();
  volume->sharedProfile->Add<Fog>()->density.Override(density);
  volume->priority = priority;
  volume->weight = weight;
  return volume;
}

TEST(Volumes, BlendByRisingPriorityFromTheDefaultsInPlace) {
  // The volume of higher priority is created first, so creation order alone would blend them the
  // wrong way round.
  const Ref<Volume> upper = AddVolume(99, 1, 0.25f), lower = AddVolume(2, 0, 1);
  const Ref<Fog> source = upper->sharedProfile->TryGet<Fog>();
  source->thick.Override(true);
  // SetValue changes the value without marking it as overridden, so blending must pass over it,
  // unlike the Override above.
  source->tint.SetValue(Color::White());
  upper->GetSceneObject().SetLayer(4);

  VolumeManager::Update({}, -1);
  const Ref<Fog> fog = VolumeManager::Stack().GetComponent<Fog>();
  // The lower volume gives 2 at full weight, then 2 + (10 - 2) * 0.25 = 4. A bool cannot be mixed
  // and is taken whole even at this weight.
  EXPECT_EQ(fog->density.Value(), 4) << "a quarter of the way from 2 to the clamped 10";
  EXPECT_TRUE(fog->thick.Value());
  EXPECT_EQ(fog->tint.Value(), Color::Black()) << "not overridden";
  const std::size_t hash = fog->Hash();

  // Written straight into the stack's own component: the next update has to start from the
  // defaults again, or the white would stay.
  fog->tint.SetValue(Color::White());
  // Mask 1 admits only layer 0, which leaves out the upper volume on layer 4 and with it the thick
  // override.
  VolumeManager::Update({}, 1);
  EXPECT_EQ(std::tuple(fog->density.Value(), fog->thick.Value(), fog->tint.Value()),
            std::tuple(2.0f, false, Color::Black()));
  EXPECT_NE(fog->Hash(), hash);
  VolumeManager::Update({}, -1);
  EXPECT_EQ(fog->Hash(), hash);
  EXPECT_EQ(VolumeStack().GetComponent<Fog>()->density.Value(), 1);
}

TEST(Volumes, ALocalOneFadesOverItsBlendDistanceAndNeedsATrigger) {
  const Ref<Volume> volume = AddVolume(5, 0, 1);
  volume->isGlobal = false;
  volume->blendDistance = 4;
  volume->GetTransform().SetLocalScale(Vector3(2));
  const Ref<Transform> trigger = &SceneObject::Create("Trigger")->GetTransform();
  VolumeStack stack;
  // Scaled by 2, the volume ends at x = 1. At 3 the trigger is 2 away, half the blend distance,
  // which gives 1 + (5 - 1) * 0.5 = 3; at 5 it is the full 4 away and nothing is left.
  for (const auto& [x, density] : {std::pair(0.9f, 5), {3, 3}, {5, 1}}) {
    trigger->SetPosition({x, 0, 0});
    stack.Update(trigger, -1);
    EXPECT_FLOAT_EQ(stack.GetComponent<Fog>()->density.Value(), density) << x;
  }
  stack.Update({}, -1);
  EXPECT_EQ(stack.GetComponent<Fog>()->density.Value(), 1);
}

TEST(Volumes, AProfileLoadsFromAFileAndKeepsRangesAndDefaults) {
  // The importer finds the component by the name in "$type", so the type must be registered before
  // the file is read.
  TypeRegistry::Instance()
      .Class<Fog, VolumeComponent>("Test.Fog")
      .Field("density", &Fog::density)
      .Field("tint", &Fog::tint)
      .Field("thick", &Fog::thick)
      .Field("falloff", &Fog::falloff);
  const TempDir folder;
  WriteTestFile(folder / "Fog.asset", R"({"$type": "VolumeProfile", "components": [{"$type": "Test.Fog",
      "density": {"value": 50}, "tint": {"overrideState": false, "value": [1, 0, 0, 1]}, "thick": {"overrideState": true},
      "falloff": {"value": {"curve": {"keys": [[0.25, 1], [0.75, 0]]}}}}]})");
  std::vector<Ref<Object>> objects;
  Assets::ImportFile(folder / "Fog.asset", objects);
  const Ref<Fog> fog = objects.at(0).As<VolumeProfile>()->TryGet<Fog>();
  // 50 is clamped to 10, and a value given without an overrideState counts as overridden. The tint
  // shows that an explicit false wins while its value is still kept.
  EXPECT_EQ(std::tuple(fog->density.Value(), fog->density.overrideState), std::tuple(10.0f, true));
  EXPECT_EQ(std::tuple(fog->tint.Value().r, fog->tint.overrideState), std::tuple(1.0f, false));
  EXPECT_TRUE(fog->thick.overrideState);

  const Texture2D& baked = *fog->falloff.Value().GetTexture();
  // Pixel 32 holds the key at 0.25, so the texture spans 128 pixels. The file sets only the curve;
  // looping comes from the default.
  EXPECT_FLOAT_EQ(baked.GetPixel(32, 0).r, 1);
  EXPECT_FLOAT_EQ(baked.GetPixel(0, 0).r, 0.5f) << "half-way round from the last key to the first";
}

TEST(Curves, FollowTheirTangentsAndHoldTheirEnds) {
  AnimationCurve curve = AnimationCurve::Linear(1, 10, 3, 20);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 12.5f);
  EXPECT_EQ(curve.Evaluate(-5), 10);
  EXPECT_EQ(curve.Evaluate(9), 20);
  // A second key at a time already taken is refused with -1; otherwise the new key's index is
  // returned.
  EXPECT_EQ(curve.AddKey({3, 0}), -1);
  EXPECT_EQ(curve.AddKey({2, 7, 0, std::numeric_limits<float>::infinity()}), 1);
  // An infinite outgoing tangent makes a step: 7 holds until the key at 3.
  EXPECT_EQ(curve.Evaluate(2.9f), 7);
  // The smooth step 3t² - 2t³ at 0.25 is 0.1875 - 0.03125.
  EXPECT_FLOAT_EQ(AnimationCurve::EaseInOut(0, 0, 1, 1).Evaluate(0.25f), 0.15625f);
}

}  // namespace
}  // namespace tarvex::testing
