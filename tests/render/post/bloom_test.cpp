/*
 * Checks the standard and the low-quality bloom pass by drawing a small, over-bright square and
 * reading pixels around it. Both go through the same checks, for which the low-quality pass first
 * takes the standard one's place in the graph. The remaining tests ask a pass for its level count
 * or give it unfit settings or texture data, then match the logged errors and clear them from the
 * log.
 */
#include "render/post/bloom.h"

#include "render/post/post_fixture.h"
#include "render/post/uber_blit_pass.h"

namespace tarvex::render {
namespace {

// A small white square in the middle of a black screen.
class Bloom : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    square = AddQuad(Color(2, 2, 2, 1), {0, 0, 5}, 0.4f);  // far brighter than white
  }
  // Swaps class name, init record and texture data together, because each pass wants its own
  // types; the last test shows the error that foreign texture data brings. Called before the first
  // Draw.
  void UseLowQuality() {
    HRuntimePassData& pass = FindPass(Graph(), "HBloomPass");
    pass.VantorClassFullName = "Kes.Rendering.Vantor.HBloomLowPass";
    auto init = std::make_shared<HBloomLowPassInitData>();
    init->bloomShader = Shader::Find("Hidden/Vantor/Bloom");
    pass.InitData = init;
    pass.RTData = std::make_shared<HBloomLowPassTextureData>();
  }
  // Pixels beside the square, which is about 4 pixels wide.
  static Color Beside(const Picture& picture) { return picture.At(32 + 5, 32); }
  // A second direction, so that a blur along one axis only would be noticed.
  static Color Above(const Picture& picture) { return picture.At(32, 32 + 5); }

  void ExpectABrightSpotToBloom() {
    const Ref<HBloom> bloom = AddVolumeComponent<HBloom>();
    // Set while the intensity is still 0, so the first picture shows that a threshold alone adds
    // no glow.
    bloom->threshold.Override(0.5f);
    const Picture plain = Draw();
    EXPECT_EQ(Beside(plain).r, 0) << "no bloom at intensity 0";
    EXPECT_FALSE(Uber().IsKeywordEnabled("_BLOOM"));

    bloom->intensity.Override(1);
    const Picture bloomed = Draw();
    EXPECT_GT(Beside(bloomed).r, 0.1f);
    EXPECT_GT(Above(bloomed).r, 0.1f);
    EXPECT_GT(Beside(bloomed).r, bloomed.At(32 + 12, 32).r) << "fading with distance";
    EXPECT_LT(bloomed.At(2, 2).r, Beside(bloomed).r / 3) << "far away only a faint glow";
    EXPECT_TRUE(Uber().IsKeywordEnabled("_BLOOM"));

    // Beside the square there is only glow on black, so a red tint must leave no green there, down
    // to one 8-bit step.
    bloom->tint.Override({1, 0, 0, 1});
    const Color red = Beside(Draw());
    EXPECT_GT(red.r, 0.1f);
    EXPECT_LT(red.g, 1.0f / 255);

    // Below the threshold nothing blooms.
    square->GetSceneObject().Destroy();
    // A grey of 0.2 lies below the threshold of 0.5, so each pixel must keep it, give or take
    // rounding.
    Backdrop(Color(0.2f, 0.2f, 0.2f, 1));
    bloom->tint.Override(Color::White());
    const Picture dark = Draw();
    EXPECT_EQ(dark.Count([](const Color& c) { return std::abs(c.r - 0.2f) > 1.5f / 255; }), 0);
  }

  // Destroyed partway through ExpectABrightSpotToBloom, so not to be used after that.
  Ref<MeshRenderer> square;
};

TEST_F(Bloom, ABrightSpotBloomsOntoItsNeighboursAndADarkPictureDoesNot) { ExpectABrightSpotToBloom(); }

TEST_F(Bloom, TheLowQualityPassToo) {
  UseLowQuality();
  ExpectABrightSpotToBloom();
}

// Without a threshold there is no soft knee to divide by.
TEST_F(Bloom, TheLowQualityPassWithoutAThresholdSendsFiniteValues) {
  UseLowQuality();
  const Ref<HBloom> bloom = AddVolumeComponent<HBloom>();
  bloom->intensity.Override(1);
  bloom->threshold.Override(0);
  const Picture picture = Draw();
  // A finite w, however large, shows that there was no division by zero.
  EXPECT_FLOAT_EQ(GlobalVector("_BloomThreshold").w, 25000);
  EXPECT_GT(Beside(picture).r, 0.1f);
  // NaN is equal to nothing, itself included, so only isfinite can find it.
  EXPECT_EQ(picture.Count([](const Color& c) { return !std::isfinite(c.r) || c == Color(1, 0, 1, 1); }), 0);
}

TEST_F(Bloom, LevelsFollowTheSourceSizeWithinThePyramid) {
  Draw();
  HBloomPass pass;
  HBloomPassInitData init;
  init.bloomShader = Shader::Find("Hidden/Vantor/Bloom");
  pass.TryInit(&init);
  // The count stops at 5 for large sources and does not fall below 2, even at 2 x 2.
  for (const auto& [width, height, levels] : {std::tuple(1920, 1080, 5), {256, 128, 5}, {16, 8, 2}, {2, 2, 2}}) {
    EXPECT_EQ(pass.LevelCount(width, height), levels) << width << " x " << height;
  }

  // Fewer than two scales cannot make a pyramid.
  Settings<HBloomRenderSettingsData>().PyramidScalesList = {0.5f};
  // The list is read in TryInit, so the pass has to be initialised again before the single scale
  // makes it unusable.
  pass.TryInit(&init);
  EXPECT_FALSE(pass.IsUsable());
  EXPECT_THAT(log.Errors(), ::testing::ElementsAre(::testing::HasSubstr("PyramidScalesList holds 1 scales")));
  log.Clear();
}

TEST_F(Bloom, WrongTextureDataNamesThePassAsItAlwaysWas) {
  for (const auto& [pass_class, logged] :
       {std::pair("HBloomPass", "HPPBloomPass"), std::pair("HBloomLowPass", "HBloomLowPass")}) {
    // Each pass gets its proper init record, which leaves the texture data as the only thing
    // wrong.
    std::shared_ptr<HPassPayload> init;
    if (std::string_view(pass_class) == "HBloomPass") {
      auto data = std::make_shared<HBloomPassInitData>();
      data->bloomShader = Shader::Find("Hidden/Vantor/Bloom");
      init = data;
    } else {
      auto data = std::make_shared<HBloomLowPassInitData>();
      data->bloomShader = Shader::Find("Hidden/Vantor/Bloom");
      init = data;
    }
    AddPass(Graph(), pass_class, init, std::make_shared<HUberBlitPassTextureData>(), 6);
  }
  Draw();
  // HBloomPass logs under a name other than its class name, and this pins the exact text.
  EXPECT_THAT(log.Errors(), ::testing::Contains("[ERROR] HPPBloomPass.Setup : textureData is invalid !!!"));
  EXPECT_THAT(log.Errors(), ::testing::Contains("[ERROR] HBloomLowPass.Setup : textureData is invalid !!!"));
  log.Clear();
}

}  // namespace
}  // namespace tarvex::render
