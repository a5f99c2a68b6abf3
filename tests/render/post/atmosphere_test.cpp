#include <cmath>

#include "platform/graphics/components/light.h"
#include "platform/scene/scene_object.h"
#include "render/post/post_fixture.h"
#include "render/post/screen/height_fog.h"

namespace tarvex::render {
namespace {

// R11G11B10F keeps 5 to 6 bits of mantissa.
constexpr float kTolerance = 0.03f;

class Atmosphere : public PostTest {
 protected:
  static float Red(const Picture& picture, int x, int y) { return picture.At(x, y).Linear().r; }
};

TEST_F(Atmosphere, HeightFogThickensWithDistanceAndDepthAndKeepsTheOpacityCap) {
  // Black quads: a near one at eye height, a far one, and one below and one above the camera.
  AddQuad(Color::Black(), {-3, 0, 10}, 2);
  AddQuad(Color::Black(), {16, 0, 40}, 8);
  AddQuad(Color::Black(), {0, -3, 10}, 2);
  AddQuad(Color::Black(), {0, 3, 10}, 2);
  const Picture plain = Draw();
  const Ref<HHeightFog> fog = AddVolumeComponent<HHeightFog>();
  fog->fogColor.Override(Color::White());
  fog->fogHeightFallOff.Override(0.2f);
  EXPECT_EQ(MaxDifference(Draw(), plain), 0) << "no density, no fog";

  fog->fogDensity.Override(0.05f);
  const Picture foggy = Draw();
  const float near = Red(foggy, 15, 32), far = Red(foggy, 54, 32), low = Red(foggy, 32, 16), high = Red(foggy, 32, 48);
  EXPECT_GT(near, 0.2f);
  EXPECT_GT(far, near + 0.2f) << "farther";
  EXPECT_GT(low, high + 0.1f) << "lower";

  // Fog of another colour, thick enough to hide everything but for the cap.
  AddQuad(Color(1, 0, 0, 1), {0, 0, 9}, 1);
  fog->fogColor.Override(Color(0, 0, 1, 1));
  fog->fogDensity.Override(5);
  fog->fogMaxOpacity.Override(0.7f);
  const Picture capped = Draw();
  EXPECT_NEAR(Red(capped, 32, 32), 0.3f, kTolerance) << "30 % of the scene stays";
  EXPECT_NEAR(capped.At(32, 32).Linear().b, 0.7f, kTolerance);
  EXPECT_FLOAT_EQ(VolumeManager::Stack().GetComponent<HHeightFog>()->fogColor.Value().a, 0.3f)
      << "the blended colour carries the opacity";

  fog->fogDensity.Override(0);
  EXPECT_LE(std::abs(Draw().At(32, 32).r - 1), 1.0f / 255) << "off again";
}

TEST(HeightFogParams, TheDensityAtTheCameraHalvesUpwardsAndStaysWithinAHalfFloat) {
  HHeightFog fog;
  fog.fogDensity.SetValue(1);
  fog.fogHeightFallOff.SetValue(0.2f);
  EXPECT_FLOAT_EQ(HHeightFogPass::FogParams2(fog, 10).x, 0.25f) << "10 above the fog's height";
  const Vector4 deep = HHeightFogPass::FogParams2(fog, -10'000);
  EXPECT_TRUE(std::isfinite(deep.x));
  EXPECT_EQ(deep.x, HHeightFogPass::kMaxFogDensityAtCamera) << "2^126 would not fit a half float";
  fog.fogDensity.SetValue(5);
  fog.fogHeightFallOff.SetValue(2);
  EXPECT_EQ(HHeightFogPass::FogParams2(fog, -10'000).x, HHeightFogPass::kMaxFogDensityAtCamera)
      << "2^126 x 5 would not even fit a float";
  fog.fogStartDistance.SetValue(7);
  EXPECT_EQ(HHeightFogPass::FogParams2(fog, 0), Vector4(5, 2, 0, 7));
}

TEST_F(Atmosphere, LightShaftsStreamFromTheSunThroughASlotAndNotFromBehindTheBar) {
  const Ref<Light> sun = SceneObject::Create("Sun")->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->GetTransform().LookAt({0, 0.5f, 1});
  // White sky behind a black screen with a slot above the middle, in which the sun stands.
  AddQuad(Color::White(), {0, 0, 30}, 60);
  AddQuad(Color::Black(), {-5.3f, 0, 10}, 10);
  AddQuad(Color::Black(), {5.3f, 0, 10}, 10);
  AddQuad(Color::Black(), {0, -5, 10}, 10);
  const Picture plain = Draw();
  const Ref<HLightShaft> shaft = AddVolumeComponent<HLightShaft>();
  shaft->lightShaftColor.Override(Color::White());
  EXPECT_EQ(MaxDifference(Draw(), plain), 0) << "no intensity, no shafts";

  shaft->lightShaftIntensity.Override(2);
  const Picture shafts = Draw();
  const float in_ray = Red(shafts, 32, 24) - Red(plain, 32, 24);
  const float behind_bar = Red(shafts, 16, 24) - Red(plain, 16, 24);
  EXPECT_GT(in_ray, 0.05f) << "below the slot, away from the sun";
  EXPECT_LT(behind_bar, in_ray / 4) << "behind the bar";

  shaft->lightShaftIntensity.Override(0);
  EXPECT_EQ(MaxDifference(Draw(), plain), 0) << "off again";
}

}  // namespace
}  // namespace tarvex::render
