#include "render/lighting/sh/sh_light_extraction.h"

#include "platform/core/error.h"
#include "support/support.h"

namespace tarvex::render {
namespace {

using Config = ExtractConfig;
using Mode = EncodeExtractLightInfo::EncodeMode;

// Raw radiance of directional lights and an ambient colour.
SelvoSHL2Data Scene(std::initializer_list<std::pair<Vector3, Vector3>> lights, const Vector3& ambient) {
  SelvoSHL2Data data;
  for (const auto& [direction, color] : lights) {
    const SelvoSHL2Data light = SelvoSH_DirectionalLightProjector::Project(direction, color);
    for (int i = 0; i < 9; ++i) data.sh9Data[i] += light.sh9Data[i];
  }
  data.sh9Data[0] += ambient * IntensityExtractor::AMBIENT;
  return data;
}

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], tolerance) << what << " [" << c << "]";
}

const Vector3 kDirection = glm::normalize(Vector3(0.3f, 0.8f, -0.5f));
const Vector3 kColor(1.5f, 1.0f, 0.4f), kAmbient(0.1f, 0.2f, 0.3f);

// The default configuration takes the band-1 peak of the luminance and fits one light and the ambient; a single light
// over an ambient term comes back exactly.
TEST(LightExtraction, OneLightAndTheAmbientComeBackFromTheirProjection) {
  const SelvoSHL2Data data = Scene({{kDirection, kColor}}, kAmbient);
  for (Config::ExtractMode mode : {Config::ExtractMode::Luminance, Config::ExtractMode::Color}) {
    Config config;
    config.mode = mode;
    const ExtractLightInfo info = LightExtractor::ExtractLight(data, config);
    ExpectNear(info.light[0].direction, kDirection, 1e-5f, "direction");
    ExpectNear(info.light[0].color, kColor, 1e-4f, "colour");
    ExpectNear(info.ambient, kAmbient, 1e-4f, "ambient");
    EXPECT_EQ(info.light[1].direction, Vector3(0));
  }

  // Without band 1 the one direction is the zero vector, and still gets a colour from the fit.
  const ExtractLightInfo flat = LightExtractor::ExtractLight(Scene({}, Vector3(0.5f)), Config());
  EXPECT_EQ(flat.light[0].direction, Vector3(0));
  ExpectNear(flat.light[0].color, Vector3(0), 1e-5f, "flat: colour");
  ExpectNear(flat.ambient, Vector3(0.5f), 1e-5f, "flat: ambient");
}

// With more lights asked for, gradient ascents run from six starts. The band-limited light has a second, weaker lobe
// on its far side, so the ascents end near the light or near its antipode; clustering merges each group, the strongest
// comes first, and the fit gives the far lobe next to no colour.
TEST(LightExtraction, GradientAscentsFindTheLightAndItsFarLobe) {
  const SelvoSHL2Data data = Scene({{kDirection, kColor}}, kAmbient);
  Config config;
  config.maxLightCount = 3;
  const std::vector<Vector3> candidates = LightExtractor::ExtractLightDirByLum(data, config);
  ASSERT_EQ(candidates.size(), 6u);
  for (const Vector3& candidate : candidates) EXPECT_GT(std::abs(glm::dot(candidate, kDirection)), 0.999f);
  const std::vector<Vector3> clustered = ClusterExtractor::ExtractCluster(candidates, config.clusterDistance);
  ASSERT_EQ(clustered.size(), 2u);

  const ExtractLightInfo info = LightExtractor::ExtractLight(data, config);
  EXPECT_GT(glm::dot(info.light[0].direction, kDirection), 0.999f);
  EXPECT_LT(glm::dot(info.light[1].direction, kDirection), -0.999f);
  ExpectNear(info.light[0].color, kColor, 0.02f, "colour");
  ExpectNear(info.light[1].color, Vector3(0), 0.02f, "far lobe");
  ExpectNear(info.ambient, kAmbient, 0.02f, "ambient");
  EXPECT_EQ(info.light[2].direction, Vector3(0));

  config.mode = Config::ExtractMode::Color;
  const std::vector<Vector3> by_color = LightExtractor::ExtractLightDirByColor(data, config);
  EXPECT_EQ(by_color.size(), 18u);
  const ExtractLightInfo colored = LightExtractor::ExtractLight(data, config);
  EXPECT_GT(glm::dot(colored.light[0].direction, kDirection), 0.999f);
  ExpectNear(colored.light[0].color, kColor, 0.02f, "colour by channel");
}

// A component reuses its record: a later bake that finds fewer lights must not pack the earlier bake's others.
TEST(LightExtraction, ABakeThatFindsFewerLightsPutsOutTheOthers) {
  const Vector3 second = glm::normalize(Vector3(-0.6f, 0.2f, 0.7f));
  Config config;
  config.maxLightCount = 2;
  ExtractLightInfo info;
  LightExtractor::ExtractLight(Scene({{kDirection, kColor}, {second, Vector3(0.8f)}}, kAmbient), config, info);
  ASSERT_GT(glm::length(info.light[1].color), 0.1f);

  config.maxLightCount = 1;
  LightExtractor::ExtractLight(Scene({{kDirection, kColor}}, kAmbient), config, info);
  EXPECT_EQ(info.light[1].direction, Vector3(0));
  EXPECT_EQ(info.light[1].color, Vector3(0));
  EncodeExtractLightInfo encoder(Mode::Compact);
  EncodeExtractLightInfo::Encode(encoder, info, Mode::Compact);
  MaterialPropertyBlock block;
  encoder.WriteToMaterialBlock(block);
  EXPECT_EQ(Vector3(block.GetVector("_Slot2")), Vector3(0));
}

TEST(LightExtraction, ClusteringKeepsDirectionsAtTheDistanceOrBeyond) {
  const std::vector<Vector3> directions{{1, 0, 0}, {1, 0.4f, 0}, {1, 0.5f, 0}, {0, 1, 0}};
  EXPECT_EQ(ClusterExtractor::ExtractCluster(directions, 0.5f),
            (std::vector<Vector3>{{1, 0, 0}, {1, 0.5f, 0}, {0, 1, 0}}));
  EXPECT_EQ(ClusterExtractor::ExtractCluster(directions, 0).size(), 4u);
  EXPECT_EQ(ClusterExtractor::ExtractCluster({{1, 0, 0}, {1, 0, 0}}, 0).size(), 2u);
}

// Equal strengths are ordered by arrival, the later one first, and a count of 0 or below still keeps one.
TEST(LightExtraction, FilteringKeepsTheStrongestAndTheLaterOfEqualOnes) {
  const SelvoSHL2Data flat = Scene({}, Vector3(0.5f));
  const std::vector<Vector3> directions{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const auto strength = &LightExtractor::StrengthInFilterForLum;
  EXPECT_EQ(LightExtractor::FilterDirs(directions, flat, 1, strength), (std::vector<Vector3>{{0, 0, 1}}));
  EXPECT_EQ(LightExtractor::FilterDirs(directions, flat, 2, strength), (std::vector<Vector3>{{0, 0, 1}, {0, 1, 0}}));
  EXPECT_EQ(LightExtractor::FilterDirs(directions, flat, 0, strength).size(), 1u);
  EXPECT_EQ(LightExtractor::FilterDirs(directions, flat, -3, strength).size(), 1u);
  EXPECT_TRUE(LightExtractor::FilterDirs({}, flat, 1, strength).empty());

  const SelvoSHL2Data lit = Scene({{{0, 1, 0}, Vector3(1)}}, Vector3(0));
  EXPECT_EQ(LightExtractor::FilterDirs(directions, lit, 1, &LightExtractor::StrengthInFilterForColorIntensity),
            (std::vector<Vector3>{{0, 1, 0}}));

  // A count of 0 goes the gradient way and keeps one direction.
  Config config;
  config.maxLightCount = 0;
  const ExtractLightInfo info = LightExtractor::ExtractLight(Scene({{kDirection, kColor}}, kAmbient), config);
  EXPECT_GT(glm::dot(info.light[0].direction, kDirection), 0.99f);
}

// Given the true directions, the least-squares fit of two or three lights is exact; a repeated direction leaves the
// system singular, and the fit falls back to fewer lights.
TEST(LightExtraction, TheFitSolvesTwoAndThreeLightsAndSurvivesRepeatedDirections) {
  const Vector3 a(1, 0, 0), b(0, 1, 0), c = glm::normalize(Vector3(0, -1, 1));
  const Vector3 color_a(1, 0.2f, 0.1f), color_b(0.1f, 0.8f, 0.3f), color_c(0.2f, 0.3f, 1.2f);

  ExtractLightInfo two;
  two.SetDirections({a, b});
  IntensityExtractor::ExtractFor2DirectionLight(two, Scene({{a, color_a}, {b, color_b}}, kAmbient));
  ExpectNear(two.light[0].color, color_a, 1e-3f, "two: a");
  ExpectNear(two.light[1].color, color_b, 1e-3f, "two: b");
  ExpectNear(two.ambient, kAmbient, 1e-3f, "two: ambient");

  ExtractLightInfo three;
  three.SetDirections({a, b, c});
  IntensityExtractor::ExtractFor3DirectionLight(three, Scene({{a, color_a}, {b, color_b}, {c, color_c}}, kAmbient));
  ExpectNear(three.light[0].color, color_a, 1e-3f, "three: a");
  ExpectNear(three.light[1].color, color_b, 1e-3f, "three: b");
  ExpectNear(three.light[2].color, color_c, 1e-3f, "three: c");
  ExpectNear(three.ambient, kAmbient, 1e-3f, "three: ambient");

  ExtractLightInfo repeated;
  repeated.SetDirections({a, a, a});
  repeated.light[1].color = repeated.light[2].color = Vector3(7);
  IntensityExtractor::ExtractFor3DirectionLight(repeated, Scene({{a, color_a}}, kAmbient));
  ExpectNear(repeated.light[0].color, color_a, 1e-3f, "repeated");
  EXPECT_EQ(repeated.light[1].color, Vector3(0));
  EXPECT_EQ(repeated.light[2].color, Vector3(0));
  ExpectNear(repeated.ambient, kAmbient, 1e-3f, "repeated: ambient");

  // Negative results are clamped.
  ExtractLightInfo dark;
  dark.SetDirections({a});
  // Pure band 1 pointing away from the light.
  SelvoSHL2Data away = Scene({{-a, Vector3(1)}}, Vector3(0));
  const SelvoSHL2Data toward = SelvoSH_DirectionalLightProjector::Project(a, Vector3(1));
  for (int i = 0; i < 9; ++i) away.sh9Data[i] -= toward.sh9Data[i];
  IntensityExtractor::ExtractFor1DirectionLight(dark, away);
  EXPECT_EQ(dark.light[0].color, Vector3(0));
  EXPECT_THROW(dark.SetDirections({a, a, a, a}), CastError);
}

// Where the luminance is negative everywhere no ascent ends in light; only the ambient is solved, and the lights that
// an earlier bake gave the record are put out.
TEST(LightExtraction, WithoutAnyLitEndPointOnlyTheAmbientIsSolved) {
  SelvoSHL2Data data;
  data.sh9Data[0] = {-1, -1, -1};
  ExtractLightInfo info;
  info.light[0] = {{0, 1, 0}, {5, 5, 5}};
  info.ambient = Vector3(3);
  Config config;
  config.maxLightCount = 2;
  LightExtractor::ExtractLight(data, config, info);
  EXPECT_EQ(info.light[0].direction, Vector3(0));
  EXPECT_EQ(info.light[0].color, Vector3(0));
  EXPECT_EQ(info.ambient, Vector3(0));

  data.sh9Data[0] = {2, 1, 0};
  IntensityExtractor::ExtractFor0DirectionLight(info, data);
  ExpectNear(info.ambient, Vector3(2, 1, 0) / IntensityExtractor::AMBIENT, 1e-6f, "ambient");

  config.mode = static_cast<Config::ExtractMode>(7);
  EXPECT_THROW(LightExtractor::ExtractLight(data, config, info), CastError);
}

TEST(LightExtraction, EachLayoutPacksTheRigUnderItsNames) {
  ExtractLightInfo info;
  info.light[0] = {{0, 0, 1}, {1, 2, 3}};
  info.light[1] = {{1, 0, 0}, {4, 5, 6}};
  info.light[2] = {{0, 1, 0}, {1, 1, 1}};
  info.ambient = {0.1f, 0.2f, 0.3f};
  const float half_pi = 1.5707964f;

  struct Case {
    Mode mode;
    std::vector<std::pair<const char*, Vector4>> vectors;
  };
  const Case cases[] = {
      {Mode::Compact,
       {{"_Slot1", {1, 2, 3, 0.1f}},
        {"_Slot2", {4, 5, 6, 0.2f}},
        {"_Slot3", {0, 1, 0, 0.3f}},
        {"_Slot4", {0, 0, half_pi, 0}}}},
      {Mode::Fast,
       {{"_Slot1", {1, 2, 3, 0.1f}},
        {"_Slot2", {4, 5, 6, 0.2f}},
        {"_Slot3", {0, 0, 1, 0.3f}},
        {"_Slot4", {1, 0, 0, 1}},
        {"_Slot5", {0, 1, 0, 1}}}},
      {Mode::Simple,
       {{"_SelvoSH_H", {1, 2, 3, 1}}, {"_SelvoSH_D", {0, 0, 1, 1}}, {"_SelvoSH_A", {0.1f, 0.2f, 0.3f, 1}}}},
  };
  // One encoder switched from layout to layout, as a component's is when its mode changes between bakes.
  EncodeExtractLightInfo encoder(Mode::Fast);
  for (const Case& c : cases) {
    EncodeExtractLightInfo::Encode(encoder, info, c.mode);
    EXPECT_EQ(encoder.mEncodeMode, c.mode);
    ASSERT_EQ(encoder.mEncodeLightInfo.size(), c.vectors.size());
    MaterialPropertyBlock block;
    encoder.WriteToMaterialBlock(block);
    EXPECT_EQ(block.Ids().size(), c.vectors.size());
    for (const auto& [name, expected] : c.vectors) {
      const Vector4 actual = block.GetVector(name);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-5f) << name << " " << k;
    }
  }

  MaterialPropertyBlock plain;
  info.WriteToMaterialBlock(plain);
  EXPECT_EQ(plain.GetVector("light1Col"), Vector4(4, 5, 6, 0));
  EXPECT_EQ(plain.GetVector("ambient"), Vector4(0.1f, 0.2f, 0.3f, 0));

  info.light[1].direction = Vector3(0);
  EXPECT_EQ(info.ToString(),
            "Extract Light Info\nDirectional Light 0 : dir : (0.00000, 0.00000, 1.00000), col : (1.00000, 2.00000, "
            "3.00000) \nAmbient col : (0.10000, 0.20000, 0.30000)");
}

}  // namespace
}  // namespace tarvex::render
