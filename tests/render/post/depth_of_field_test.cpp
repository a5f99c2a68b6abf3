#include <cmath>
#include <numbers>

#include "render/post/bloom.h"
#include "render/post/depth_of_field.h"
#include "render/post/post_fixture.h"
#include "render/post/stroke.h"
#include "render/register_types.h"
#include "support/script.h"

namespace tarvex::render {
namespace {

// A forward camera with post-processing on a wider screen, where the blurs have room.
class DepthOfField : public PostTest {
 protected:
  explicit DepthOfField(int width = 640, int height = 360) : PostTest(width, height) {}
  void SetUp() override {
    PostTest::SetUp();
    dof = AddVolumeComponent<HDepthOfField>();
  }
  // A row of white squares of `side` units, `side` apart, from x0 to the right, at the distance `z`, on a black plate
  // just behind, so that the gaps lie at that distance too.
  static void Row(float x0, float z, float side, int count = 12) {
    for (int i = 0; i < count; ++i) AddQuad(Color::White(), {x0 + 2 * side * static_cast<float>(i), 0, z}, side);
    const float length = 2 * side * static_cast<float>(count);
    AddQuad(Color::Black(), {x0 + length / 2 - side, 0, z + 0.01f}, length + 2 * side);
  }
  // The spread of green along the middle row, in columns [x0, x1).
  static float Contrast(const Picture& picture, int x0, int x1) {
    float low = 1, high = 0;
    for (int x = x0; x < x1; ++x) {
      const float g = picture.At(x, picture.height / 2).g;
      low = std::min(low, g), high = std::max(high, g);
    }
    return high - low;
  }

  Ref<HDepthOfField> dof;
};

// 640 x 360 with a vertical view of 60 degrees: 62 pixels a unit at the distance 5, 7.8 at 40.
constexpr float kNear = 5, kFar = 40, kNearSide = 2.0f / 62, kFarSide = 2.0f / 7.8f;

TEST_F(DepthOfField, GaussianBlursOnlyBeyondItsStartAndOffRestoresThePicture) {
  Row(-4, kNear, kNearSide);
  Row(8, kFar, kFarSide);
  const Picture sharp = Draw();
  ASSERT_GT(Contrast(sharp, 100, 180), 0.9f);
  ASSERT_GT(Contrast(sharp, 420, 500), 0.9f);

  dof->mode.Override(HDepthOfFieldMode::Gaussian);
  dof->gaussianMaxRadius.Override(1.5f);
  const Picture blurred = Draw();
  EXPECT_GT(Contrast(blurred, 100, 180), 0.9f) << "nearer than the start";
  EXPECT_LT(Contrast(blurred, 420, 500), 0.6f) << "beyond the end";

  dof->gaussianEnd.Override(0);
  EXPECT_LT(Contrast(Draw(), 420, 500), 0.6f) << "an end below the start is the start";

  dof->mode.Override(HDepthOfFieldMode::Off);
  EXPECT_EQ(MaxDifference(Draw(), sharp), 0);
}

TEST_F(DepthOfField, GaussianWithoutItsHalfSizeTextureLeavesThePicture) {
  // A name that neither the graph nor the table of well-known textures describes.
  for (const int renderer : {kForwardRenderer, kDeferredRenderer}) {
    for (const auto& pass : Graph(renderer).RuntimePassLists) {
      if (auto* data = dynamic_cast<HDepthofFieldGaussianPassTextureData*>(pass->RTData.get())) {
        data->tempDOFHalfCoCTexture_ROnly = HRenderTextureName("_UndescribedHalfCoCTexture");
      }
    }
  }
  Row(8, kFar, kFarSide);
  Draw();
  // What the frame before left in the textures is not this frame's picture.
  camera->backgroundColor = kBlue;
  dof->mode.Override(HDepthOfFieldMode::Gaussian);
  const Picture picture = Draw();
  dof->mode.Override(HDepthOfFieldMode::Off);
  EXPECT_LE(MaxDifference(picture, Draw()), 2.0f / 255) << "nothing drawn, so nothing swapped in";
}

class Bokeh : public DepthOfField {
 protected:
  Bokeh() : DepthOfField(360, 360) {}
  // A lens that blurs the far point fully: 100 mm at f/1, focused at the near row.
  void Lens() {
    dof->mode.Override(HDepthOfFieldMode::Bokeh);
    dof->focusDistance.Override(kNear);
    dof->focalLength.Override(100);
    dof->aperture.Override(1);
  }
  // Only rows from `y0` up.
  static Picture Above(Picture picture, int y0) {
    std::fill_n(picture.pixels.begin(), y0 * picture.width, Color::Black());
    return picture;
  }
  // The farthest pixel from (cx, cy) with at least half the brightest green.
  static float Reach(const Picture& picture, int cx, int cy) {
    float brightest = 0, most = 0;
    for (const Color& c : picture.pixels) brightest = std::max(brightest, c.g);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (picture.At(x, y).g > brightest / 2) most = std::max(most, std::hypot(float(x - cx), float(y - cy)));
      }
    }
    return most;
  }
};

TEST_F(Bokeh, ThePlaneInFocusStaysSharpAndAFarPointBecomesADiscOfAtMostFourteenPixels) {
  // At 50 units the view is 57.7 high: a square of 0.32 is two pixels, bright enough to light its whole disc.
  AddQuad({6, 6, 6, 1}, {0, 12, 50}, 0.32f);
  Row(-1, kNear, 2.0f / 62, 8);
  const Picture sharp = Draw();
  const int cy = 180 + static_cast<int>(12 / 57.7f * 360);
  const float point = Reach(Above(sharp, 200), 180, cy);
  ASSERT_LT(point, 3);

  Lens();
  const Picture blurred = Draw();
  EXPECT_GT(Contrast(blurred, 115, 150), 0.9f) << "in focus";
  const float reach = Reach(Above(blurred, 200), 180, cy);
  EXPECT_GT(reach, 9) << "a disc";
  // The disc spreads each pixel of the point by at most the largest blur, 14 pixels, its half-size taps included.
  EXPECT_LE(reach, point + 14) << "no wider than the largest blur";
  EXPECT_FLOAT_EQ(HDepthofFieldBokehPass::GetMaxBokehRadiusInPixels(360), 14.0f / 360);
  EXPECT_FLOAT_EQ(HDepthofFieldBokehPass::GetMaxBokehRadiusInPixels(200), 0.05f);
}

TEST_F(Bokeh, AFocusAtTheFocalLengthKeepsTheLensTermFiniteAndPositive) {
  Row(-1, kNear, 2.0f / 62, 8);
  Lens();
  for (const float focal_length : {100.0f, 300.0f}) {
    dof->focusDistance.Override(0.1f);
    dof->focalLength.Override(focal_length);
    const Picture picture = Draw();
    const float lens = GlobalVector("_CoCParams").y;
    EXPECT_TRUE(std::isfinite(lens) && lens > 0) << focal_length;
    EXPECT_LT(Contrast(picture, 115, 150), 0.5f) << "all lies beyond the focus";
  }
}

// A picture one pixel wide has no half width; the aspect term stays finite.
class ThinBokeh : public DepthOfField {
 protected:
  ThinBokeh() : DepthOfField(1, 3) {}
};

TEST_F(ThinBokeh, APictureOnePixelWideKeepsTheAspectTermFinite) {
  dof->mode.Override(HDepthOfFieldMode::Bokeh);
  Draw();
  EXPECT_TRUE(std::isfinite(GlobalVector("_CoCParams").w));
}

TEST_F(Bokeh, TheKernelIsADiscOrThePolygonOfTheBlades) {
  HDepthofFieldBokehPass pass;
  HDepthOfField settings;
  const auto outer_ring = [&] { return std::span(pass.BokehKernel()).subspan(21); };
  pass.PrepareBokehKernel(settings);
  for (const Vector4& k : outer_ring()) EXPECT_NEAR(glm::length(Vector2(k)), 1, 1e-5f);

  // Five blades, straight: each point lies on the edge of a pentagon, at the inner radius over the cosine of its angle
  // from the edge's middle.
  settings.bladeCurvature.SetValue(0);
  pass.PrepareBokehKernel(settings);
  const float inner = std::cos(std::numbers::pi_v<float> / 5);
  float least = 2, most = 0;
  for (const Vector4& k : outer_ring()) {
    const float r = glm::length(Vector2(k));
    least = std::min(least, r), most = std::max(most, r);
  }
  EXPECT_NEAR(least, inner, 0.03f);
  EXPECT_NEAR(most, 1, 0.03f);
  EXPECT_EQ(pass.BokehKernel().size(), 42u);
}

TEST_F(DepthOfField, TheLowBlurGrowsWithItsRadiusAndRadiusZeroChangesNothing) {
  RemovePass("HDepthofFieldGaussianPass");
  RemovePass("HDepthofFieldBokehPass");
  Row(8, kFar, kFarSide);
  Row(-4, kNear, kNearSide);
  const Picture sharp = Draw();
  dof->mode.Override(HDepthOfFieldMode::Bokeh);
  dof->bokehLowFocusDistance.Override(kNear);
  dof->bokehLowFocalLength.Override(10);
  EXPECT_EQ(MaxDifference(Draw(), sharp), 0) << "radius 0";
  EXPECT_TRUE(Uber().IsKeywordEnabled("_DOF")) << "the low pass ran all the same";

  float last = Contrast(sharp, 420, 500);
  for (const float radius : {2.0f, 6.0f}) {
    dof->bokehLowBokehRadius.Override(radius);
    const Picture blurred = Draw();
    const float contrast = Contrast(blurred, 420, 500);
    EXPECT_LT(contrast, last - 0.1f) << radius;
    EXPECT_GT(Contrast(blurred, 100, 180), 0.85f) << "in focus, at radius " << radius;
    last = contrast;
  }
}

TEST_F(DepthOfField, TheModesAskForWhatTheDeviceCanDo) {
  EXPECT_FALSE(dof->IsActive()) << "off";
  dof->mode.Override(HDepthOfFieldMode::BokehLow);
  EXPECT_FALSE(dof->IsActive()) << "without a radius";
  dof->bokehLowBokehRadius.Override(1);
  EXPECT_TRUE(dof->IsActive());
  dof->mode.Override(HDepthOfFieldMode::Gaussian);
  EXPECT_EQ(dof->IsActive(), GraphicsInfo::Get().supportedRenderTargetCount > 1);
}

TEST_F(DepthOfField, TextureDataOfAnotherClassIsRefused) {
  dof->mode.Override(HDepthOfFieldMode::Bokeh);
  AddVolumeComponent<HStroke>()->strokeStrength.Override(1);
  const std::pair<std::string_view, std::string_view> passes[] = {
      {"HDepthofFieldBokehPass", "HDepthofFieldBokehPass"},
      {"HDepthofFieldGaussianPass", "HDepthofFieldGaussianPass"},
      {"HDepthofFieldLowPass", "HDepthofFieldLowPass"},
      {"HStencilBlurStrokePass", "HStrokePass"}};
  for (const auto& [pass, logged] : passes) FindPass(Graph(), pass).RTData = std::make_shared<HBloomPassTextureData>();
  Draw();
  for (const auto& [pass, logged] : passes) {
    EXPECT_EQ(log.Count(std::string("[ERROR] ").append(logged).append(".Setup : textureData is invalid !!!")), 1)
        << logged;
  }
  EXPECT_FALSE(Uber().IsKeywordEnabled("_DOF"));
  EXPECT_FALSE(Uber().IsKeywordEnabled("_STROKE"));
  log.Clear();
}

TEST_F(DepthOfField, ScriptsSeeTheComponents) {
  testing::Script script(&RegisterTypes);
  script.Set("dof", dof);
  script.Set("stroke", AddVolumeComponent<HStroke>());
  script.Run(R"(
    assert(not dof:IsActive() and dof.mode.value == Native.HDepthOfFieldMode.Off)
    assert(Native.HDepthOfFieldMode.BokehLow == 3 and Native.HDepthOfFieldLowMode.BokehLowest == 1)
    assert(math.abs(Native.HDepthofFieldBokehPass.GetMaxBokehRadiusInPixels(200) - 0.05) < 1e-6)
    assert(not stroke:IsActive() and stroke.strokeBlurIteratorCount.value == 3))");
}

}  // namespace
}  // namespace tarvex::render
