/*
 * Checks the Faker2DVolume settings first on their own and then blended through a volume. The
 * first test reads the defaults of a fresh instance; the second imports a profile from a file,
 * puts it on a volume at half weight and reads the result from the manager's stack after an
 * Update.
 */
#include "world/scenes/faker_2d_volume.h"

#include "platform/assets/importer.h"
#include "platform/graphics/volumes/volume.h"
#include "support/hosted_script.h"
#include "support/support.h"
#include "world/register_types.h"

namespace tarvex::world {
namespace {

TEST(Faker2DVolume, StartsInactiveWithNothingOverriddenAndALightMakesItActive) {
  const Ref<Faker2DVolume> look = New<Faker2DVolume>();
  EXPECT_FALSE(look->IsActive());
  EXPECT_TRUE(look->IsTileCompatible());
  EXPECT_EQ(look->Parameters().size(), 26u);
  for (const VolumeParameterBase* parameter : look->Parameters()) EXPECT_FALSE(parameter->overrideState);
  EXPECT_EQ(std::tuple(look->CharacterDark.Value(), look->DOFBrightThreshold.Value(), look->CharacterSSSOpen.Value()),
            std::tuple(0.25f, 0.98f, true));
  EXPECT_EQ(look->ReflectColor.Value(), Color::White());
  // The intensity has to be above 0: 0.01 turns the effect on and -1 turns it off again.
  look->intensityLight.SetValue(0.01f);
  EXPECT_TRUE(look->IsActive());
  look->intensityLight.SetValue(-1);
  EXPECT_FALSE(look->IsActive());
}

TEST(Faker2DVolume, AProfileFromAFileBlendsIntoTheCamerasStack) {
  const testing::HostedScript script{&RegisterTypes};
  const testing::TempDir folder;
  // A parameter given in the file counts as overridden; one left out, such as intensityImage,
  // keeps its default.
  testing::WriteTestFile(folder / "Look.asset", R"({"$type": "VolumeProfile", "components": [
      {"$type": "Kes.Rendering.Vantor.Faker2DVolume", "intensityLight": {"value": 2}, "DOFToggle": {"value": true},
       "DOFSize": {"value": 9}, "ReflectColor": {"value": [0, 0, 0, 1]}}]})");
  std::vector<Ref<Object>> objects;
  Assets::ImportFile(folder / "Look.asset", objects);
  const Ref<Volume> volume = SceneObject::Create("Volume")->AddComponent<Volume>();
  volume->sharedProfile = objects.at(0).As<VolumeProfile>();
  volume->weight = 0.5f;

  VolumeManager::Update({}, -1);
  const Ref<Faker2DVolume> blended = VolumeManager::Stack().GetComponent<Faker2DVolume>();
  EXPECT_TRUE(blended->IsActive());
  EXPECT_FLOAT_EQ(blended->intensityLight.Value(), 1) << "half-way from 0";
  EXPECT_FLOAT_EQ(blended->DOFSize.Value(), 7) << "half-way from 5";
  // A switch cannot be half on: at weight 0.5 it already takes the volume's value.
  EXPECT_TRUE(blended->DOFToggle.Value());
  EXPECT_EQ(blended->ReflectColor.Value(), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(blended->intensityImage.Value(), 1) << "not overridden";

  // The reference taken earlier is read again below, so the update has to reset that same
  // component in place.
  volume->SetEnabled(false);
  VolumeManager::Update({}, -1);
  EXPECT_FALSE(blended->IsActive());
  EXPECT_FALSE(blended->DOFToggle.Value());

  script.Run(R"(
    local look = Native.Kes.Rendering.Vantor.Faker2DVolume()
    assert(not look:IsActive())
    assert(look.DOFSize.value == 5 and not look.DOFSize.overrideState)
  )");
}

}  // namespace
}  // namespace tarvex::world
