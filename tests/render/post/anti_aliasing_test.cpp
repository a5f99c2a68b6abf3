/*
 * Checks temporal anti-aliasing, SMAA and the stop-NaN pass, for the most part by drawing one
 * slanted white square and comparing pictures. A typical test draws an aliased picture first, then
 * sets a mode on the same camera and draws again, so the order of draws matters: the place in the
 * jitter sequence and the temporal history carry over from one frame to the next. The results are
 * read from the returned picture and from the shader globals that the frame leaves behind. A small
 * test at the top checks the jitter arithmetic without drawing anything.
 */
#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "platform/graphics/graphics_info.h"
#include "platform/graphics/screen.h"
#include "render/fixture/render_fixture.h"
#include "render/post/smaa_pass.h"
#include "render/post/stop_nan_pass.h"
#include "render/post/temporal_anti_aliasing_pass.h"

namespace tarvex::render {
namespace {

// Reads the global as the last frame left it, so it can also tell what an earlier Draw had set.
Vector4 Global(std::string_view name) { return Shader::Globals().GetVector(PropertyToID(name)); }

// Finds the first pass whose full class name ends in the given text, which spares callers the
// namespace, or gives -1. A leading dot, as in ".HStopNaNPass", keeps out longer class names that
// merely end alike.
int Position(const HFrameGraph& graph, std::string_view class_name) {
  for (int i = 0; i < std::ssize(graph.RuntimePassLists); ++i) {
    if (graph.RuntimePassLists[static_cast<std::size_t>(i)]->VantorClassFullName.ends_with(class_name)) return i;
  }
  return -1;
}

TEST(TemporalAntiAliasing, HaltonTableAndJitterMatrix) {
  // Even indices hold x in base 2, odd ones y in base 3. Index 2 is sample 3 in base 2: 1/2 + 1/4
  // - 1/2 = 0.25. Index 15 is sample 1 in base 3: 1/3 - 1/2.
  EXPECT_FLOAT_EQ(HTemporalAntiAliasingPass::GetHaltonSequence(2), 0.25f);
  EXPECT_FLOAT_EQ(HTemporalAntiAliasingPass::GetHaltonSequence(15), -0.1666667f);
  // Eight pairs make indices 0 to 15 valid, so -1 and 16 are the nearest ones outside on either
  // end.
  for (const int outside : {-1, 16, 1000}) EXPECT_EQ(HTemporalAntiAliasingPass::GetHaltonSequence(outside), 0);
  // Each value is a Halton value less one half.
  auto halton = [](int index, int base) {
    // Mirrors the digits of the index behind the point, lowest digit first. Sample 6 in base 2 is
    // 110, which gives 0/2 + 1/4 + 1/8 = 0.375.
    float value = 0, fraction = 1;
    for (; index > 0; index /= base) value += (fraction /= static_cast<float>(base)) * static_cast<float>(index % base);
    return value;
  };
  for (int k = 0; k < 8; ++k) {
    // The table begins at sample 2 and keeps sample 1 for its last pair: k = 0 to 6 are samples 2
    // to 8, k = 7 is sample 1.
    const int sample = k < 7 ? k + 2 : 1;
    EXPECT_NEAR(HTemporalAntiAliasingPass::kHaltonSequence[2 * k], halton(sample, 2) - 0.5f, 1e-6f) << k;
    EXPECT_NEAR(HTemporalAntiAliasingPass::kHaltonSequence[2 * k + 1], halton(sample, 3) - 0.5f, 1e-6f) << k;
  }

  CameraData camera;
  camera.renderWidth = 200;
  camera.renderHeight = 100;
  // Clip space is 2 wide, so an offset in pixels becomes 2 x offset / size: 2 x 0.5 / 200 = 0.005
  // and 2 x -0.25 / 100 = -0.005.
  const Matrix4x4 jitter = HTemporalAntiAliasingPass::GetJitteredPerspectiveProjectionMatrix(camera, 0.5f, -0.25f);
  EXPECT_FLOAT_EQ(jitter[3].x, 0.005f);
  EXPECT_FLOAT_EQ(jitter[3].y, -0.005f);
  // The height is still 100: one missing side is enough to get the identity.
  camera.renderWidth = 0;
  EXPECT_EQ(HTemporalAntiAliasingPass::GetJitteredPerspectiveProjectionMatrix(camera, 0.5f, 0.5f), Matrix4x4(1))
      << "a record without a size is not divided by";
}

// A white square turned by 25 degrees on black, through the deferred graph.
class AntiAliasing : public RenderTest {
 protected:
  void SetUp() override {
    camera = AddCamera(kDeferredRenderer, Color::Black());
    square = AddQuad(Color::White(), {0, 0, 5}, 2);
    square->GetTransform().SetLocalEulerAngles({0, 0, 25});
  }
  // Returns a reference into the graph's own record, so a write through it changes what the pass
  // is given. A record of another type makes the cast throw.
  HTemporalAntiAliasingPassInitData& TaaInit() {
    return dynamic_cast<HTemporalAntiAliasingPassInitData&>(
        *FindPass(Graph(kDeferredRenderer), "HTemporalAntiAliasingPass").InitData);
  }
  // Counts the pixels that are neither nearly black nor nearly white, which are the blended edge
  // pixels. Red alone will do, since the scene is grey.
  static int Partial(const Picture& picture) {
    return picture.Count([](const Color& c) { return c.r > 0.05f && c.r < 0.95f; });
  }

  Ref<Camera> camera;
  Ref<MeshRenderer> square;
};

TEST_F(AntiAliasing, HighLevelJittersInSequenceAndOnlyCamerasThatAsk) {
  TaaInit().temporalAALevel = TemporalAALevel::_TemporalAA_HIGH;
  // The high level is already set here, but the camera asks for another mode, so no jitter may
  // appear.
  AddOn(camera).SetAntialiasing(AntialiasingMode::FastApproximateAntialiasing);
  Draw();
  EXPECT_EQ(Global("_Jitter"), Vector4(0));
  AddOn(camera).SetAntialiasing(AntialiasingMode::TemporalAntiAliasing);
  const auto& table = HTemporalAntiAliasingPass::kHaltonSequence;
  // The first temporal frame takes pair 1; pair 0 has its turn only after 7, and the ninth frame
  // is back at 1.
  for (const int pair : {1, 2, 3, 4, 5, 6, 7, 0, 1}) {
    // Must be read before Draw overwrites the global. A zero jitter marks the very first round;
    // when pair 1 comes again, the global holds pair 0's jitter, and (1 + 7) % 8 = 0 names it as
    // the last.
    const int last = pair == 1 && Global("_Jitter") == Vector4(0) ? -1 : (pair + 7) % 8;
    Draw();
    // Pair 1 holds 1/4 and 1/9 - 1/2, so the first jitter expected is 0.1875 and about -0.2917.
    const Vector4 expected(table[2 * pair] * 0.75f, table[2 * pair + 1] * 0.75f, 0, 0);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(Global("_Jitter"), expected, 1e-6f))) << pair;
    const Vector4 last_expected =
        last < 0 ? Vector4(0) : Vector4(table[2 * last] * 0.75f, table[2 * last + 1] * 0.75f, 0, 0);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(Global("_LastJitter"), last_expected, 1e-6f))) << pair;
    if (last < 0) continue;  // no history yet, so no resolve
    // x and y are the same jitter as a share of the 64 pixel picture, z and w the shares of the
    // history.
    EXPECT_TRUE(glm::all(
        glm::epsilonEqual(Global("_TAAParams"), Vector4(expected.x / 64, expected.y / 64, 0.95f, 0.85f), 1e-6f)))
        << pair;
  }
  AddOn(camera).SetAntialiasing(AntialiasingMode::None);
  Draw();
  EXPECT_EQ(Global("_Jitter"), Vector4(0)) << "the next camera without it is not jittered";
}

// Low takes each pixel where it is, with no offset of the sequence: a still picture comes through as it was drawn.
TEST_F(AntiAliasing, LowLevelLeavesTheCameraAndAStillPictureAsTheyAre) {
  const Picture aliased = Draw();
  AddOn(camera).SetAntialiasing(AntialiasingMode::TemporalAntiAliasing);
  // The first frame has no history, so only the later ones can show a drift that blending brings
  // in.
  for (int frame = 0; frame < 4; ++frame) {
    EXPECT_LE(MaxDifference(Draw(), aliased), 1.0f / 255) << frame;
    EXPECT_EQ(Global("_Jitter"), Vector4(0)) << frame;
  }
  EXPECT_EQ(Vector2(Global("_TAAParams").z, Global("_TAAParams").w), Vector2(0.95f, 0.85f)) << "the history's shares";
}

TEST_F(AntiAliasing, TemporalResolveBlendsEdgesKeepsFlatAreasAndDropsHistoryOnResize) {
  // The level is taken at Init, which the first frame runs.
  TaaInit().temporalAALevel = TemporalAALevel::_TemporalAA_HIGH;
  const Picture aliased = Draw();
  AddOn(camera).SetAntialiasing(AntialiasingMode::TemporalAntiAliasing);
  Picture resolved = Draw();
  EXPECT_EQ(Partial(resolved), Partial(aliased)) << "without history the first frame is not blended";
  // Forty frames go through the eight jitter pairs five times, so that the history gathers every
  // offset.
  for (int frame = 0; frame < 40; ++frame) resolved = Draw();
  EXPECT_GT(Partial(resolved), Partial(aliased));
  EXPECT_TRUE(ColorNear(resolved.Center(), Color::White(), 1.0f / 255)) << "flat areas stay";
  EXPECT_TRUE(ColorNear(resolved.At(1, 1), Color::Black(), 1.0f / 255));

  // After a resize the old history must not be blended in, even where the picture changed.
  square->GetTransform().SetLocalEulerAngles({0, 0, -25});
  Screen::SetResolution(48, 48);
  const Picture resized = Draw();
  ASSERT_EQ(resized.width, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const Color c = resized.At(x, y);
      // ASSERT ends the test at the first bad pixel, where EXPECT could report up to 2304 of them.
      ASSERT_TRUE(c.r < 0.02f || c.r > 0.98f) << "pure current frame at " << x << ", " << y;
    }
  }
}

// A still, slanted edge after 64 frames, against the supersampled view. Low and medium see an unjittered picture, which
// holds nothing finer to gather, so they must at least not blur it; high gathers the jittered frames. None of them may
// darken the edge: its coverage stays as close to the reference as the aliased picture's.
struct TemporalCase {
  TemporalAALevel level;
  float error_ratio;  // of the aliased picture's edge error, at most
};

class TemporalLevels : public AntiAliasing, public ::testing::WithParamInterface<TemporalCase> {};

TEST_P(TemporalLevels, ASlantedEdgeIsNoWorseThanWithoutAndKeepsItsCoverage) {
  TaaInit().temporalAALevel = GetParam().level;
  // Sums linear light, where a half-covered pixel counts as 0.5; encoded as sRGB it would count as
  // about 0.74 and make soft edges look too heavy.
  const auto coverage = [](const Picture& picture) {
    float sum = 0;
    for (const Color& c : picture.pixels) sum += c.Linear().r;
    return sum;
  };
  const Picture reference = Supersampled();
  const Picture aliased = Draw();
  AddOn(camera).SetAntialiasing(AntialiasingMode::TemporalAntiAliasing);
  Picture resolved;
  for (int frame = 0; frame < 64; ++frame) resolved = Draw();
  const float error = EdgeError(resolved, reference), aliased_error = EdgeError(aliased, reference);
  // The added 0.01 keeps a ratio of 1 from failing on rounding. With an aliased error of 0.1, high
  // may reach 0.07, the other levels 0.11.
  EXPECT_LE(error, GetParam().error_ratio * aliased_error + 0.01f) << error << " against " << aliased_error;
  // A white pixel counts as 1, so the slack is half a pixel over the whole picture.
  EXPECT_LE(std::abs(coverage(resolved) - coverage(reference)),
            std::abs(coverage(aliased) - coverage(reference)) + 0.5f)
      << coverage(resolved) << " against " << coverage(reference);
}

INSTANTIATE_TEST_SUITE_P(Levels, TemporalLevels,
                         ::testing::Values(TemporalCase{TemporalAALevel::_TemporalAA_LOW, 1},
                                           TemporalCase{TemporalAALevel::_TemporalAA_MEDIUM, 1},
                                           TemporalCase{TemporalAALevel::_TemporalAA_HIGH, 0.6f}));

TEST_F(AntiAliasing, AnUnknownTemporalLevelLeavesThePictureAsItIs) {
  TaaInit().temporalAALevel = static_cast<TemporalAALevel>(7);
  const Picture aliased = Draw();
  AddOn(camera).SetAntialiasing(AntialiasingMode::TemporalAntiAliasing);
  // Compared exactly, as neither jitter nor blending may touch the picture, and over three frames,
  // so that a history would have had time to show.
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(MaxDifference(Draw(), aliased), 0) << frame;
}

TEST_F(AntiAliasing, SmaaSoftensASlantedEdgeAndLeavesFlatAreas) {
  const Picture reference = Supersampled();
  const Picture aliased = Draw();
  AddOn(camera).SetAntialiasing(AntialiasingMode::SubpixelMorphologicalAntiAliasing);
  for (const AntialiasingQuality quality : {AntialiasingQuality::Low, AntialiasingQuality::High}) {
    AddOn(camera).SetAntialiasingQuality(quality);
    const Picture smoothed = Draw();
    // Either quality must take away more than a quarter of the edge error.
    EXPECT_LT(EdgeError(smoothed, reference), 0.75f * EdgeError(aliased, reference)) << static_cast<int>(quality);
    EXPECT_GT(Partial(smoothed), Partial(aliased));
    // The centre lies well inside the square and (2, 2) on the background, where there is no edge
    // to blend, hence the exact comparison.
    EXPECT_EQ(smoothed.Center(), aliased.Center());
    EXPECT_EQ(smoothed.At(2, 2), aliased.At(2, 2));
  }
}

// The scene's depth is lent to the edge detection as its stencil: it must come back whole, for the overlay that draws
// against it.
TEST_F(AntiAliasing, SmaaKeepsTheScenesDepthForAnOverlay) {
  AddOn(camera).SetAntialiasing(AntialiasingMode::SubpixelMorphologicalAntiAliasing);
  const Ref<Camera> overlay = AddOverlay(camera, 2, false);
  AddQuad(kRed, {0, 0, 3}, 0.5f);
  // Fills the view from behind, at 8 against the square's 5 and the red quad's 3. Were the scene's
  // depth lost, green would cover the white at (20, 32) too.
  AddQuad(kGreen, {0, 0, 8}, 20, 2);
  for (int frame = 0; frame < 2; ++frame) {
    const Picture picture = Draw();
    EXPECT_TRUE(ColorNear(picture.Center(), kRed, 0.02f)) << frame;
    EXPECT_TRUE(ColorNear(picture.At(20, 32), Color::White(), 0.02f)) << frame;
    EXPECT_TRUE(ColorNear(picture.At(2, 2), kGreen, 0.02f)) << frame;
  }
}

// The stencil comes back too: SMAA clears only its own bit, and the marks that the scene's materials made stay for the
// overlay that tests them.
TEST_F(AntiAliasing, SmaaKeepsTheScenesOtherStencilBits) {
  // A template for fmt: the first braces take the shader's name, the second its state lines, and
  // the doubled ones around the body of main come out single.
  constexpr std::string_view kUnlit = R"(@shader "{}"
@texture _MainTex white
@color _Color 1 1 1 1
#include "vantor/include/unlit_material.glsl"
@pass Unlit
@tag SRPDefaultUnlit
{}
@fragment
out vec4 o_Color;
void main() {{ o_Color = BaseColor(); }}
)";
  const auto unlit = [&](std::string_view name, std::string_view stencil, const Color& color) {
    const Ref<Material> material =
        New<Material>(Shader::Parse(fmt::format(fmt::runtime(kUnlit), name, stencil), "stencil.shader"));
    material->SetMainColor(color);
    return material;
  };
  AddOn(camera).SetAntialiasing(AntialiasingMode::SubpixelMorphologicalAntiAliasing);
  AddOverlay(camera, 2, false);
  // The square marks its pixels in the lowest bit; SMAA's own is 64.
  square->SetSharedMaterial(unlit("Marking", "@stencil 1 Always Replace Keep Keep\n@stencilmask 1 1", Color::White()));
  // Lies behind the square, so the depth test is set to Always and the stencil mark alone decides:
  // green at the centre, where the bit is 1, and nothing at (2, 2).
  AddQuad(kGreen, {0, 0, 8}, 20, 2)
      ->SetSharedMaterial(unlit("Marked", "@ztest Always\n@stencil 1 Equal Keep Keep Keep\n@stencilmask 1 0", kGreen));
  for (int frame = 0; frame < 2; ++frame) {
    const Picture picture = Draw();
    EXPECT_TRUE(ColorNear(picture.Center(), kGreen, 0.02f)) << "marked, frame " << frame;
    EXPECT_TRUE(ColorNear(picture.At(2, 2), Color::Black(), 0.02f)) << "unmarked, frame " << frame;
  }
}

TEST_F(AntiAliasing, SmaaWithoutAPresetOrOnEs2) {
  AddOn(camera).SetAntialiasing(AntialiasingMode::SubpixelMorphologicalAntiAliasing);
  AddOn(camera).SetAntialiasingQuality(static_cast<AntialiasingQuality>(7));
  // Turns the mode off for one draw and on again, leaving the odd quality value in place for the
  // draws that follow.
  const Picture aliased = [&] {
    AddOn(camera).SetAntialiasing(AntialiasingMode::None);
    const Picture picture = Draw();
    AddOn(camera).SetAntialiasing(AntialiasingMode::SubpixelMorphologicalAntiAliasing);
    return picture;
  }();
  EXPECT_GT(Partial(Draw()), Partial(aliased)) << "without a preset keyword it still runs, at medium";
  // Changed before Init is run again, so that the resource manager starts from the new device
  // type.
  const_cast<GraphicsInfo&>(GraphicsInfo::Get()).deviceType = GraphicsDeviceType::OpenGLES2;
  LivePipeline().ResourceManager().Init();
  EXPECT_EQ(Partial(Draw()), Partial(aliased)) << "unchanged on OpenGL ES 2";
}

// Pixels of NaN, an infinity and plain colours, put into the post-process source just before stop-NaN.
TEST_F(AntiAliasing, StopNaNBlacksOutInvalidPixelsAndKeepsTheRest) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Ref<Texture2D> bad = New<Texture2D>(2, 2, TextureFormat::RGBAFloat, false, true);
  // Rows run from the bottom left and each texel covers 32 x 32 pixels: NaN at (10, 10), green at
  // (50, 10), grey at (10, 50), infinity at (50, 50). Only a float format can hold the two invalid
  // values.
  bad->SetPixels(std::vector<Color>{{nan, 0, 0, 1}, {0, 0.5f, 0, 1}, {0.25f, 0.25f, 0.25f, 1}, {0, inf, 0, 1}});
  bad->Apply();
  // Linear filtering would carry the NaN into its neighbours, since even a weight of 0 times NaN
  // is NaN.
  bad->SetFilter(FilterMode::Point);
  HFrameGraph& graph = Graph(kDeferredRenderer);
  // Inserted at the index of stop-NaN itself, the probe pushes that pass one place back and so
  // runs ahead of it.
  AddProbe(graph, Position(graph, ".HStopNaNPass")).onExecute = [&](RenderContext& context, RenderingData&) {
    CommandScope cmd(context);
    cmd->Blit(RenderTargetIdentifier(bad), *Resources().TryGetRT(Resources().GetPostProcessSource()));
  };
  AddOn(camera).SetRenderPostProcessing(true);
  const Picture unguarded = Draw();
  AddOn(camera).SetStopNaN(true);
  const Picture guarded = Draw();
  EXPECT_TRUE(ColorNear(guarded.At(10, 10), Color::Black())) << "NaN";
  EXPECT_TRUE(ColorNear(guarded.At(50, 50), Color::Black())) << "infinity";
  EXPECT_EQ(guarded.At(50, 10), unguarded.At(50, 10));
  EXPECT_EQ(guarded.At(10, 50), unguarded.At(10, 50));
  // Two black pictures would pass the comparisons above; this shows that the probe's green did
  // arrive.
  EXPECT_GT(guarded.At(50, 10).g, 0.5f);
}

}  // namespace
}  // namespace tarvex::render
