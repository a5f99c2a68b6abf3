#include <cmath>
#include <tuple>

#include "platform/graphics/components/light.h"
#include "platform/scene/scene_object.h"
#include "render/post/post_fixture.h"
#include "render/post/screen/height_fog.h"
#include "render/post/screen/volumetric_fog.h"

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

TEST_F(Atmosphere, HeightFogBeginsAtItsStartDistanceAlsoWhereItThickensSteeplyDownwards) {
  // Straight down onto a red floor 100 below; with a fall-off of 1.5 the density along that way grows by 2^150.
  camera->GetTransform().SetPosition({0, 100, 0});
  camera->GetTransform().LookAt({0, 0, 0.01f});
  AddShape(PrimitiveType::Cube, "Vantor/Unlit", kRed, {0, 0, 0}, {400, 1, 400});
  const Picture plain = Draw();
  const Ref<HHeightFog> fog = AddVolumeComponent<HHeightFog>();
  fog->fogHeight.Override(100);
  fog->fogDensity.Override(1);
  fog->fogHeightFallOff.Override(1.5f);
  fog->fogStartDistance.Override(500);
  EXPECT_LE(MaxDifference(Draw(), plain), 1.0f / 255) << "the floor is nearer than the fog's start";
  fog->fogStartDistance.Override(50);
  EXPECT_TRUE(testing::ColorNear(Draw().Center(), Color::White())) << "the floor beyond it";
}

// Straight down onto a black floor 1 below the fog's height, with a fall-off of 2: 61 or 62 above, the density at
// the camera is below 2^-120, and 2^-124 x 0.1 no longer fits a float, yet a quarter of the way down is fog.
TEST_F(Atmosphere, HeightFogSeenFromHighAboveKeepsItsLaw) {
  AddShape(PrimitiveType::Cube, "Vantor/Unlit", Color::Black(), {0, -1.5f, 0}, {400, 1, 400});
  const Ref<HHeightFog> fog = AddVolumeComponent<HHeightFog>();
  fog->fogColor.Override(Color::White());
  fog->fogDensity.Override(0.1f);
  fog->fogHeightFallOff.Override(2);
  std::vector<float> seen;
  for (const float height : {61.0f, 62.0f}) {
    camera->GetTransform().SetPosition({0, height, 0});
    camera->GetTransform().LookAt({0, 0, 0.01f});
    seen.push_back(Red(Draw(), 32, 32));
  }
  // The mean density down the line is 0.1 x 4 / (ln 2 x 2 x 62 or 63), over 62 or 63: 1 - e^-0.289.
  EXPECT_NEAR(seen[0], 0.25f, kTolerance) << "61 above";
  EXPECT_NEAR(seen[1], 0.25f, kTolerance) << "62 above";
}

// Looking level at the fog's height, the density is the same all along the middle ray: the fog there depends on the
// distance alone, whichever the projection. An orthographic camera's other rows look along lines of their own height.
TEST_F(Atmosphere, HeightFogThroughAnOrthographicCameraGoesByTheSameDistances) {
  const Ref<MeshRenderer> wall = AddQuad(Color::Black(), {0, 0, 10}, 60);
  const Ref<HHeightFog> fog = AddVolumeComponent<HHeightFog>();
  fog->fogColor.Override(Color::White());
  fog->fogDensity.Override(0.05f);
  for (const float distance : {10.0f, 40.0f}) {
    wall->GetTransform().SetPosition({0, 0, distance});
    camera->orthographic = false;
    const float perspective = Red(Draw(), 32, 32);
    camera->orthographic = true;
    const Picture orthographic = Draw();
    EXPECT_NEAR(perspective, 1 - std::exp(-0.05f * distance), kTolerance) << distance;
    EXPECT_NEAR(Red(orthographic, 32, 32), perspective, kTolerance) << distance;
    // Row 60 looks along a level line that begins 4.45 higher, where the fog is thinner by 2^(-0.2 x 4.45).
    const float higher = (60.5f / 32 - 1) * camera->orthographicSize;
    EXPECT_NEAR(Red(orthographic, 32, 60), 1 - std::exp(-0.05f * std::exp2(-0.2f * higher) * distance), kTolerance)
        << distance;
  }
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

// A dim sky, below the brightness threshold, sends out shafts for being farther than the open-sky depth; the depth is
// read by each camera's own projection.
TEST_F(Atmosphere, LightShaftsFindTheOpenSkyThroughEitherProjection) {
  const Ref<Light> sun = SceneObject::Create("Sun")->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->GetTransform().LookAt({0, 0, 1});
  AddQuad(Color(0.3f, 0.3f, 0.3f, 1), {0, 0, 300}, 2000);
  const Ref<HLightShaft> shaft = AddVolumeComponent<HLightShaft>();
  shaft->lightShaftColor.Override(Color::White());
  shaft->lightShaftStepThreshold.Override(0.9f);
  for (const bool orthographic : {false, true}) {
    camera->orthographic = orthographic;
    shaft->lightShaftIntensity.Override(0);
    const Picture plain = Draw();
    shaft->lightShaftIntensity.Override(2);
    EXPECT_GT(MaxDifference(Draw(), plain), 0.05f) << (orthographic ? "orthographic" : "perspective");
  }
}

TEST_F(Atmosphere, LightShaftsAtADownScaleOfNothingStillShine) {
  dynamic_cast<HLightShaftPassInitData&>(*FindPass(Graph(kForwardRenderer), "HLightShaftPass").InitData).downScale = 0;
  const Ref<Light> sun = SceneObject::Create("Sun")->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->GetTransform().LookAt({0, 0, 1});
  AddQuad(Color(0.7f, 0.7f, 0.7f, 1), {0, 0, 30}, 60);
  const Picture plain = Draw();
  const Ref<HLightShaft> shaft = AddVolumeComponent<HLightShaft>();
  shaft->lightShaftStepThreshold.Override(0.1f);
  shaft->lightShaftIntensity.Override(2);
  EXPECT_GT(MaxDifference(Draw(), plain), 0.05f);
}

class VolumetricFog : public Atmosphere, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Atmosphere::SetUp();
    AddOn(camera).SetRenderer(GetParam());
  }
  static Ref<Light> AddSun(const Vector3& towards, float intensity) {
    const Ref<Light> sun = SceneObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->intensity = intensity;
    sun->shadows = LightShadows::Hard;
    sun->GetTransform().LookAt(towards);
    return sun;
  }
  static float Luminance(const Picture& picture, int x, int y) {
    const Color c = picture.At(x, y).Linear();
    return (c.r + c.g + c.b) / 3;
  }
  // A black wall 30 ahead, which only the fog lightens, under a sun straight above, and above the left half of the
  // view a slab that shades the air below.
  static Picture DrawShadedAir() {
    AddSun({0, -1, 0}, 4);
    AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::Black(), {0, 0, 30}, Vector3(60));
    AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::Black(), {-15, 5, 15}, {30, 1, 30});
    const Ref<HVolumetricFog> fog = AddVolumeComponent<HVolumetricFog>();
    fog->fogHeightFalloff.Override(0.001f);
    fog->fogDensity.Override(0.1f);
    fog->fogScatterPhase.Override(0);
    return Draw();
  }
};

TEST_P(VolumetricFog, FarObjectsLoseMoreContrastThanNearOnes) {
  AddSun({0, -0.3f, 1}, 1);
  // A white and a black square near the top left, and the same ten times as far near the bottom left.
  AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::White(), {-1.5f, 1, 4});
  AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::Black(), {-0.5f, 1, 4});
  AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::White(), {-15, -10, 40}, Vector3(10));
  AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::Black(), {-5, -10, 40}, Vector3(10));
  const Picture plain = Draw();
  const auto contrast = [](const Picture& picture, int y) {
    return Luminance(picture, 11, y) - Luminance(picture, 25, y);
  };
  ASSERT_GT(contrast(plain, 46), 0.3f);
  ASSERT_GT(contrast(plain, 18), 0.3f);

  const Ref<HVolumetricFog> fog = AddVolumeComponent<HVolumetricFog>();
  fog->fogHeightFalloff.Override(0.001f);
  fog->fogDensity.Override(0.05f);
  const Picture foggy = Draw();
  const float near = contrast(foggy, 46) / contrast(plain, 46), far = contrast(foggy, 18) / contrast(plain, 18);
  EXPECT_GT(near, 0.6f);
  EXPECT_LT(far, near - 0.3f);
  EXPECT_FALSE(Shader::IsKeywordEnabled("VOLUMETRIC_FOG")) << "off after the camera's clean-up";

  fog->fogDensity.Override(0);
  EXPECT_LE(MaxDifference(Draw(), plain), 1.0f / 255) << "off again";
}

TEST_P(VolumetricFog, AirInTheShadowOfACasterIsDarker) {
  const Picture foggy = DrawShadedAir();
  const float shaded = Luminance(foggy, 16, 26), open = Luminance(foggy, 48, 26);
  EXPECT_GT(open, 0.05f);
  EXPECT_LT(shaded, open * 0.6f);
}

// A mirror's camera has its near plane tilted onto the mirror, and with it its far plane. What it sees beyond that
// plane must be fogged and shadowed as through the plain projection.
TEST_P(VolumetricFog, AnObliqueNearPlaneLeavesTheFogBeyondItAsItWas) {
  const Picture plain = DrawShadedAir();
  ASSERT_LT(Luminance(plain, 16, 26), Luminance(plain, 48, 26) * 0.6f);

  // A plane 4 ahead that leans back and to the left, as a mirror's does across its camera's view; all the wall lies
  // beyond it.
  const Vector3 normal = glm::normalize(Vector3(0.2f, 0.6f, 1));
  const Vector4 plane(normal, -glm::dot(normal, Vector3(0, 0, 4)));
  const Vector4 view_plane = glm::transpose(glm::inverse(camera->WorldToCameraMatrix())) * plane;
  camera->SetProjectionMatrix(camera->CalculateObliqueMatrix(view_plane));
  const Picture oblique = Draw();
  float worst = 0;
  Vector2 where{};
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const float difference = std::abs(Luminance(oblique, x, y) - Luminance(plain, x, y));
      if (difference > worst) std::tie(worst, where) = std::pair(difference, Vector2(x, y));
    }
  }
  EXPECT_LE(worst, kTolerance) << "at " << where.x << ", " << where.y;
}

// An orthographic camera's rays run parallel, each from its own place on the camera's plane: seen from 2 to the right
// of the slab's edge, the air below the slab lies left of that edge on the picture, and beyond it the air is open.
TEST_P(VolumetricFog, AnOrthographicCameraShadesTheAirBelowTheCaster) {
  camera->orthographic = true;
  camera->orthographicSize = 8;
  camera->GetTransform().SetPosition({2, 0, 0});
  const Picture foggy = DrawShadedAir();
  const float shaded = Luminance(foggy, 12, 26), open = Luminance(foggy, 48, 26);
  EXPECT_GT(open, 0.05f);
  EXPECT_LT(shaded, open * 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Graphs, VolumetricFog, ::testing::Values(kForwardRenderer, kDeferredRenderer));

TEST(VolumetricFogGrid, SlicesRunFromJustBeyondTheNearPlaneToTheFarPlane) {
  const Vector4 grid = HVolumetricFogComputePass::GetVolumetricFogGridZParams(0.3f, 1000, 128);
  EXPECT_EQ(grid.z, 32);
  EXPECT_EQ(grid.w, 128);
  const auto slice = [&](float z) { return std::log2(z * grid.x + grid.y) * grid.z; };
  EXPECT_NEAR(slice(0.395f), 0, 1e-3);
  EXPECT_NEAR(slice(1000), 127, 1e-2);
  EXPECT_NEAR(grid.y, (1000 - 0.395 * std::exp2(127.0 / 32)) / 999.605, 1e-6);
}

}  // namespace
}  // namespace tarvex::render
