/*
 * Checks colour grading end to end: a known grey or four swatches are drawn, graded through the
 * baked table and the uber keywords, and read back from the screen. Settings decide the grading
 * range and the table's size and caching, while volume components give the curve, white balance
 * and filter. The range is set before the first Draw(), since the pass holds on to the one it was
 * set up with. Expected values are worked out in linear light and encoded to sRGB for the
 * comparison. HPiecewiseToneCurve and the choice of keyword are also tested directly, without a
 * picture.
 */
#include "render/post/color_grading_pass.h"

#include "render/post/post_fixture.h"
#include "render/post/tone_curve.h"

namespace tarvex::render {
namespace {

// Three steps of an 8-bit channel, about 0.012.
constexpr float kTolerance = 3.0f / 255;

Color FromLinear(float linear) { return Color(linear, linear, linear, 1).Gamma(); }

class ColorGrading : public PostTest {
 protected:
  // Returns the settings by reference, so a test changes what the pass itself will read.
  HPostProcessSettingsData& PostSettings() const { return Settings<HPostProcessSettingsData>(); }
  // Four quads side by side, given in sRGB, which the screen shows as they are when nothing grades them.
  static constexpr Color kSwatches[] = {
      {0.9f, 0.2f, 0.1f, 1}, {0.1f, 0.6f, 0.9f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.05f, 0.08f, 0.04f, 1}};
  // Centres at -1.5, -0.5, 0.5 and 1.5; with a side of 1 the quads touch without overlapping.
  static Vector3 SwatchPosition(int i) { return {-1.5f + static_cast<float>(i), 0, 5}; }
  void AddSwatches() {
    for (int i = 0; i < 4; ++i) AddQuad(kSwatches[i], SwatchPosition(i), 1);
  }
  Color Swatch(const Picture& picture, int i) const {
    // Reads the pixel at the quad's centre. Cutting the coordinates down to whole numbers moves it
    // by less than a pixel, far from the quad's edges.
    const Vector3 pixel = camera->WorldToScreenPoint(SwatchPosition(i));
    return picture.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
  }
};

class NeutralGrading : public ColorGrading, public ::testing::WithParamInterface<ColorGradingMode> {};

// With no grading component in the volume, the table must return its input in both ranges, for
// saturated, grey and nearly black colours alike.
TEST_P(NeutralGrading, BakesTheIdentity) {
  PostSettings().GradingMode = GetParam();
  AddSwatches();
  const Picture picture = Draw();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ColorNear(Swatch(picture, i), kSwatches[i], kTolerance)) << i;
}

INSTANTIATE_TEST_SUITE_P(BothRanges, NeutralGrading,
                         ::testing::Values(ColorGradingMode::HighDynamicRange, ColorGradingMode::LowDynamicRange));

// Linear 0.5 through each curve, in the range where it is applied.
struct ToneCase {
  HTonemappingMode mode;
  ColorGradingMode range;
  float expected;  // linear
};

class ToneMapping : public ColorGrading, public ::testing::WithParamInterface<ToneCase> {};

TEST_P(ToneMapping, MovesMiddleGreyAlongTheChosenCurve) {
  const ToneCase& tone = GetParam();
  PostSettings().GradingMode = tone.range;
  Backdrop(FromLinear(0.5f));
  const Ref<HTonemapping> tonemapping = AddVolumeComponent<HTonemapping>();
  tonemapping->mode.Override(tone.mode);
  // These two strengths shape the Custom curve, and CustomCurveAtHalf() has to use the same
  // numbers. The expected values of the other modes do not contain them.
  tonemapping->toeStrength.Override(0.5f);
  tonemapping->shoulderStrength.Override(0.6f);
  const float expected = LinearToSrgb(tone.expected);
  EXPECT_TRUE(ColorNear(Draw().Center(), {expected, expected, expected, 1}, kTolerance));
}

// Takes the expected value from HPiecewiseToneCurve itself, so the Custom cases check that the
// picture follows this class; the shape of the curve has its own test below. The arguments must
// agree with the strengths set above and with the component's values that the test leaves alone.
float CustomCurveAtHalf() {
  HPiecewiseToneCurve curve;
  curve.Init(0.5f, 0.5f, 0.6f, 0.5f, 0, 1);
  return curve.Evaluate(0.5f);
}

// The formulas are written out with 0.5 put in for the input. In linear light Reinhard gives
// 0.333, ACES 0.378, the Narkowicz fit 0.616 and the exponential curve 0.393.
INSTANTIATE_TEST_SUITE_P(
    Curves, ToneMapping,
    ::testing::Values(ToneCase{HTonemappingMode::Reinhard, ColorGradingMode::LowDynamicRange, 0.5f / 1.5f},
                      ToneCase{HTonemappingMode::ACES, ColorGradingMode::LowDynamicRange,
                               0.5f * (2.785f * 0.5f + 0.108f) / (0.5f * (2.936f * 0.5f + 0.887f) + 0.807f)},
                      ToneCase{HTonemappingMode::ACES_Fast_Narkowicz, ColorGradingMode::HighDynamicRange,
                               0.5f * (2.51f * 0.5f + 0.03f) / (0.5f * (2.43f * 0.5f + 0.59f) + 0.14f)},
                      ToneCase{HTonemappingMode::CryEngine_Exp, ColorGradingMode::HighDynamicRange,
                               1 - std::exp(-0.5f)},
                      ToneCase{HTonemappingMode::Custom, ColorGradingMode::HighDynamicRange, CustomCurveAtHalf()},
                      ToneCase{HTonemappingMode::Custom, ColorGradingMode::LowDynamicRange, CustomCurveAtHalf()}));

TEST(PiecewiseToneCurve, RisesSmoothlyFromBlackToOneAtTheWhitePoint) {
  HPiecewiseToneCurve curve;
  curve.Init(0.4f, 0.6f, 0.7f, 0.5f, 0.3f, 1.2f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0), 0);
  EXPECT_NEAR(curve.Evaluate(std::exp2(2.5f)), 1, 1e-4f);
  float last = 0;
  // Steps of 5 percent are fine near black, where the curve starts, and coarser further up. The
  // loop runs on to 8, past the white point at 2^2.5 = 5.66, so the curve must not fall beyond it
  // either.
  for (float x = 0.01f; x < 8; x *= 1.05f) {
    const float y = curve.Evaluate(x);
    EXPECT_GE(y, last) << x;
    EXPECT_NEAR(y, last, 0.08f) << "no jump where the pieces meet, at " << x;
    last = y;
  }
}

TEST_F(ColorGrading, WhiteBalanceWarmsOrCoolsAGreyPicture) {
  Backdrop(FromLinear(0.5f));
  const Ref<HWhiteBalance> balance = AddVolumeComponent<HWhiteBalance>();
  balance->temperature.Override(50);
  const Color warm = Draw().Center();
  EXPECT_GT(warm.r - warm.b, 0.05f) << "a bluish light corrected to daylight";

  // Set back to 0 so that the tint below can come only from the value in kelvin.
  balance->temperature.Override(0);
  balance->mode.Override(HWhiteBalanceMode::Unreal);
  balance->temperatureinK.Override(4000);
  const Color cool = Draw().Center();
  EXPECT_GT(cool.b - cool.r, 0.05f) << "a warm 4000 K light corrected to daylight";

  // The coolest light corrected for is 1000 K: below it the correction would turn grey magenta.
  balance->temperatureinK.Override(1000);
  const Color coolest = Draw().Center();
  // Blue over green over red is the order of a clean blue cast; in magenta, green would be the
  // lowest.
  EXPECT_GT(coolest.b, coolest.g);
  EXPECT_GT(coolest.g, coolest.r);
  for (const float kelvin : {700.0f, 0.0f}) {
    balance->temperatureinK.Override(kelvin);
    EXPECT_TRUE(ColorNear(Draw().Center(), coolest, 1.0f / 255)) << kelvin;
  }
}

// The grading mode is fixed at Init for the table and the uber keywords alike, so that a change in the settings never
// tone-maps twice (high to low range) or not at all (low to high). The next Init takes the new mode.
class GradingModeChange : public ColorGrading, public ::testing::WithParamInterface<ColorGradingMode> {};

TEST_P(GradingModeChange, WaitsForTheNextInitInTheTableAndTheKeywordsAlike) {
  PostSettings().GradingMode = GetParam();
  Backdrop(FromLinear(0.5f));
  AddVolumeComponent<HTonemapping>()->mode.Override(HTonemappingMode::Reinhard);
  // Reinhard once takes 0.5 to 0.333, which is 0.61 on the screen. Twice would give 0.25, or 0.54,
  // and not at all 0.5, or 0.735, so either mistake lies well outside the tolerance.
  const float once = LinearToSrgb(0.5f / 1.5f);
  EXPECT_TRUE(ColorNear(Draw().Center(), {once, once, once, 1}, kTolerance));
  PostSettings().GradingMode = GetParam() == ColorGradingMode::HighDynamicRange ? ColorGradingMode::LowDynamicRange
                                                                                : ColorGradingMode::HighDynamicRange;
  const Color changed = Draw().Center();
  EXPECT_TRUE(ColorNear(changed, {once, once, once, 1}, kTolerance)) << changed.r;
}

INSTANTIATE_TEST_SUITE_P(BothRanges, GradingModeChange,
                         ::testing::Values(ColorGradingMode::HighDynamicRange, ColorGradingMode::LowDynamicRange));

TEST_F(ColorGrading, ACachedTableIsBakedOnlyWhenNewOrAskedForAndItsSizeIsClamped) {
  PostSettings().EnableColorGradingLutCache = true;
  PostSettings().ColorGradingLutSize = 8;
  Backdrop(FromLinear(0.5f));
  const Color grey = Draw().Center();
  // The size 8 asked for above is raised to 16: the table is a strip of 16 slices of 16 x 16,
  // hence 256 x 16.
  EXPECT_EQ(Resources().TryGetRTSize(HRenderTextureName("_InternalGradingLut")), Vector2Int(256, 16));

  AddVolumeComponent<HColorAdjustments>()->colorFilter.Override({1, 0, 0, 1});
  EXPECT_TRUE(ColorNear(Draw().Center(), grey, kTolerance)) << "the cached table";
  // Asks for a single new bake. The pass clears the flag afterwards, as the last check shows, so
  // later frames use the cached table again.
  PostSettings().ShouldUpdateLutOnce = true;
  const Color red = Draw().Center();
  // The red filter leaves the red channel as it was and takes green away, which proves that the
  // new table is in use.
  EXPECT_NEAR(red.r, grey.r, kTolerance);
  EXPECT_LT(red.g, 0.05f);
  EXPECT_FALSE(PostSettings().ShouldUpdateLutOnce);
}

TEST_F(ColorGrading, GradingKeywordsHoldOnlyWhileTheCameraIsDrawn) {
  Backdrop(FromLinear(0.5f));
  AddVolumeComponent<HTonemapping>()->mode.Override(HTonemappingMode::ACES_Unreal);
  std::vector<bool> seen;
  // The probe sits near the end of the list, so it runs while the camera is still being drawn. If
  // it never ran, seen would stay empty and the comparison below would fail.
  AddProbe(Graph(), static_cast<int>(Graph().RuntimePassLists.size()) - 2).onExecute = [&](RenderContext&,
                                                                                           RenderingData&) {
    seen = {Shader::IsKeywordEnabled("_HDR_GRADING_UNREAL"), Shader::IsKeywordEnabled("_HDR_GRADING")};
  };
  Draw();
  EXPECT_EQ(seen, std::vector<bool>({true, false}));
  EXPECT_FALSE(Shader::IsKeywordEnabled("_HDR_GRADING_UNREAL")) << "cleaned up for the next camera";

  // Post-processing off: the pass stays out, and the tone keywords that a script left on go off too.
  Shader::EnableKeyword("_TONEMAP_REINHARD");
  AddOn(camera).SetRenderPostProcessing(false);
  Draw();
  EXPECT_FALSE(Shader::IsKeywordEnabled("_TONEMAP_REINHARD"));
}

TEST(ColorGradingKeyword, NamesTheUberKeywordOfATonemappingComponent) {
  const HColorGradingPass pass;
  HPostProcessSettingsData settings;
  const Ref<HTonemapping> tone = New<HTonemapping>();
  using enum HTonemappingMode;
  using Range = ColorGradingMode;
  // In the high range the keyword tells only ACES_Unreal from the rest, so None and Reinhard share
  // one. In the low range it names the curve itself, and no tone mapping means no keyword.
  const std::tuple<HTonemappingMode, Range, std::optional<std::string>> cases[] = {
      {None, Range::HighDynamicRange, "_HDR_GRADING"},
      {ACES_Unreal, Range::HighDynamicRange, "_HDR_GRADING_UNREAL"},
      {Reinhard, Range::HighDynamicRange, "_HDR_GRADING"},
      {None, Range::LowDynamicRange, std::nullopt},
      {ACES, Range::LowDynamicRange, "_TONEMAP_ACES"},
      {Neutral_Uncharted2, Range::LowDynamicRange, "_TONEMAP_UNCHARTED"},
      {CryEngine_Exp, Range::LowDynamicRange, "_TONEMAP_CE_EXP"}};
  for (const auto& [mode, range, keyword] : cases) {
    tone->mode.SetValue(mode);
    settings.GradingMode = range;
    EXPECT_EQ(pass.ProcessShaderKeyword(tone.Get(), &settings), keyword) << static_cast<int>(mode);
  }
  // Without settings there is no range to choose by, and a component that is not HTonemapping has
  // no mode, so both give no keyword.
  EXPECT_EQ(pass.ProcessShaderKeyword(tone.Get(), nullptr), std::nullopt);
  const Ref<HColorAdjustments> other = New<HColorAdjustments>();
  EXPECT_EQ(pass.ProcessShaderKeyword(other.Get(), &settings), std::nullopt);
}

TEST_F(ColorGrading, WrongTextureDataKeepsThePassOutWithItsError) {
  FindPass(Graph(), "HColorGradingPass").RTData = std::make_shared<HColorGradingPassInitData>();
  Backdrop(FromLinear(0.5f));
  // With the pass kept out, the grey must reach the screen ungraded, at about 0.735.
  const float half = LinearToSrgb(0.5f);
  EXPECT_TRUE(ColorNear(Draw().Center(), {half, half, half, 1}, kTolerance));
  EXPECT_THAT(log.Errors(), ::testing::Contains("[ERROR] HColorGradingLutPass.Setup : textureData is invalid !!!"));
  log.Clear();
}

}  // namespace
}  // namespace tarvex::render
