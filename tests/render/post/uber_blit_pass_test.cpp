/*
 * Renders a grey quad through one or more cameras and compares pixels and shader globals with
 * values worked out beforehand, covering sRGB encoding, lookup tables and FXAA. The UberPass tests
 * start from one camera and change its settings between draws, so a check also depends on the
 * settings left by the steps before it. Tables are judged both by the picture and by the parameter
 * vectors published as globals. The Fxaa test has its own scene and measures edges against a
 * supersampled picture.
 */
#include "render/post/uber_blit_pass.h"

#include "platform/graphics/graphics_info.h"
#include "render/fixture/render_fixture.h"
#include "render/post/color_grading.h"

namespace tarvex::render {
namespace {

constexpr float kHalf = 188.0f / 255;                          // Linear 0.5 on the screen.
const Color kLinearHalf = Color(0.5f, 0.5f, 0.5f, 1).Gamma();  // colours are given in sRGB

// Applied to its own result it encodes twice: 0.5 becomes about 0.735, then about 0.873.
float Encode(float linear) { return Color(linear, linear, linear, 1).Gamma().r; }

// This device's screen encodes by itself; to see the passes encode, pretend that it does not.
void PretendTheScreenNeedsEncoding() {
  const_cast<GraphicsInfo&>(GraphicsInfo::Get()).requiresSrgbBlitToBackBuffer = true;
}

Ref<HColorLookup> AddColorLookup() {
  const Ref<Volume> volume = SceneObject::Create("Grading")->AddComponent<Volume>();
  volume->sharedProfile = New<VolumeProfile>();
  return volume->sharedProfile->Add<HColorLookup>();
}

// A 32-edge strip that maps every colour to `color`, stored as it is.
Ref<Texture2D> FlatLut(const Color& color, int edge = 32, bool linear = true) {
  const Ref<Texture2D> lut = New<Texture2D>(edge * edge, edge, TextureFormat::RGBA32, false, linear);
  // One texel for each table entry: an edge of 32 gives 1024 x 32, or 32768 texels.
  lut->SetPixels(std::vector<Color>(static_cast<std::size_t>(edge * edge * edge), color));
  lut->Apply();
  return lut;
}

class UberPass : public RenderTest {
 protected:
  void SetUp() override {
    camera = AddCamera();
    AddQuad(kLinearHalf, {0, 0, 5}, 10);
  }
  HPostProcessSettingsData& PostSettings() { return Settings<HPostProcessSettingsData>(); }
  static Vector4 Global(std::string_view name) { return Shader::Globals().GetVector(PropertyToID(name)); }

  Ref<Camera> camera;
};

TEST_F(UberPass, LinearHalfReachesTheScreenAsSrgbWhateverTheWay) {
  EXPECT_TRUE(ColorNear(Draw().Center(), {kHalf, kHalf, kHalf}, 2.0f / 255)) << "final blit";
  AddOn(camera).SetRenderPostProcessing(true);
  EXPECT_TRUE(ColorNear(Draw().Center(), {kHalf, kHalf, kHalf}, 2.0f / 255)) << "uber draw";
  AddOn(camera).SetAntialiasing(AntialiasingMode::FastApproximateAntialiasing);
  EXPECT_TRUE(ColorNear(Draw().Center(), {kHalf, kHalf, kHalf}, 2.0f / 255)) << "FXAA";
  AddOverlay(camera, 1);
  AddQuad(kRed, {0, 0, 5}, 0.5f, 1);
  const Picture stacked = Draw();
  // The corner lies outside the red quad, so it still shows the base camera's grey after the whole
  // stack has run; encoded twice, it would read about 0.87.
  EXPECT_TRUE(ColorNear(stacked.At(5, 5), {kHalf, kHalf, kHalf}, 2.0f / 255)) << "under an overlay";
  EXPECT_TRUE(ColorNear(stacked.Center(), kRed));
}

TEST_F(UberPass, EncodesOnlyWhereTheStackResolvesToTheScreen) {
  PretendTheScreenNeedsEncoding();
  // One more encoding in the stack would raise the result from about 0.873 to about 0.94, far
  // outside the tolerance of 2/255.
  const float once = Encode(Encode(0.5f));  // by the pass, and again by this screen
  AddOn(camera).SetRenderPostProcessing(true);
  AddOverlay(camera, 1);
  EXPECT_TRUE(ColorNear(Draw().Center(), {once, once, once}, 2.0f / 255)) << "uber";
  AddOn(camera).SetAntialiasing(AntialiasingMode::FastApproximateAntialiasing);
  EXPECT_TRUE(ColorNear(Draw().Center(), {once, once, once}, 2.0f / 255)) << "FXAA on the base camera too";
  AddOn(camera).SetRenderPostProcessing(false);
  EXPECT_TRUE(ColorNear(Draw().Center(), {once, once, once}, 2.0f / 255)) << "final blit";
}

TEST_F(UberPass, FinalBlitEncodesNoCameraWithATargetTexture) {
  PretendTheScreenNeedsEncoding();
  const Ref<Camera> into_texture = AddCamera();
  into_texture->depth = 1;
  into_texture->targetTexture = New<RenderTexture>(64, 64);  // sRGB, so linear 0.5 is stored as 188
  const Picture screen = Draw();
  const float once = Encode(Encode(0.5f));
  // The screen again shows two encodings, about 0.87, while the texture holds just one, 0.737: the
  // flag must affect the blit to the screen and leave the texture alone.
  EXPECT_TRUE(ColorNear(screen.Center(), {once, once, once}, 2.0f / 255));
  EXPECT_TRUE(ColorNear(Picture::Of(into_texture->targetTexture).Center(), {kHalf, kHalf, kHalf}, 2.0f / 255));
}

TEST_F(UberPass, LutParamsFollowTheBakedTableElseTheClampedSize) {
  // Here the probe stands in for the grading pass, which fixes its size at Init.
  std::erase_if(Graph().RuntimePassLists,
                [](const auto& pass) { return pass->VantorClassFullName.ends_with(".HColorGradingPass"); });
  // The probe captures this flag by reference, so setting it later makes the same probe create the
  // table from the next draw on.
  bool bake = false;
  AddProbe(Graph(), 3).onExecute = [&](RenderContext& context, RenderingData&) {
    CommandScope cmd(context);
    if (bake) Resources().GetRT(*cmd, HRenderTextureName(HRenderTextureNameUtils::_InternalGradingLut));
  };
  AddOn(camera).SetRenderPostProcessing(true);
  // The size is held between 16 and 65: 8 becomes 16 and gives (1/256, 1/16, 15, 1), 100 becomes
  // 65, and 32 stays.
  for (const auto& [setting, edge] : {std::pair(8, 16.0f), {100, 65.0f}, {32, 32.0f}}) {
    PostSettings().ColorGradingLutSize = setting;
    Draw();
    EXPECT_EQ(Global("_Lut_Params"), Vector4(1 / (edge * edge), 1 / edge, edge - 1, 1)) << setting;
  }

  bake = true;
  // Without a table this 8 would mean an edge of 16, so the expected edge of 32 can only come from
  // the table. The last component is two to the power of the exposure: 2^-1 = 0.5.
  PostSettings().ColorGradingLutSize = 8;
  const Ref<Volume> volume = SceneObject::Create("Exposure")->AddComponent<Volume>();
  volume->sharedProfile = New<VolumeProfile>();
  volume->sharedProfile->Add<HColorAdjustments>()->postExposure.Override(-1);
  Draw();
  EXPECT_EQ(Global("_Lut_Params"), Vector4(1.0f / 1024, 1.0f / 32, 31, 0.5f)) << "the graph's 1024 x 32 table";
}

TEST_F(UberPass, AColorLookupVolumeGradesThePicture) {
  AddOn(camera).SetRenderPostProcessing(true);
  const Ref<HColorLookup> lookup = AddColorLookup();
  lookup->texture.Override(FlatLut({0, 1, 0, 1}));
  const Picture graded = Draw();
  EXPECT_TRUE(ColorNear(graded.Center(), kGreen));
  EXPECT_EQ(Global("_UserLut_Params"), Vector4(1.0f / 1024, 1.0f / 32, 31, 1));

  lookup->contribution.Override(0.5f);
  const Color half_way = Draw().Center();
  // Red mixes 0.737 with 0 to give 0.369, and green mixes 0.737 with 1 to give 0.869. Mixing
  // linear values would put red near 0.54 instead.
  EXPECT_NEAR(half_way.r, 0.5f * kHalf, 2.0f / 255) << "halfway between the encoded colours";
  EXPECT_NEAR(half_way.g, 0.5f * (kHalf + 1), 2.0f / 255);

  // The first table has the right size but is not linear; the second is linear but has an edge of
  // 16. Either one zeroes the parameters and leaves the picture ungraded, while the texture global
  // still refers to it.
  for (const Ref<Texture>& refused : {Ref<Texture>(FlatLut(kGreen, 32, false)), Ref<Texture>(FlatLut(kGreen, 16))}) {
    lookup->texture.Override(refused);
    EXPECT_TRUE(ColorNear(Draw().Center(), {kHalf, kHalf, kHalf}, 2.0f / 255));
    EXPECT_EQ(Global("_UserLut_Params"), Vector4(0));
    EXPECT_EQ(Shader::Globals().GetTexture(PropertyToID("_UserLut")), refused) << "still named";
  }
}

TEST_F(UberPass, WithoutSettingsItStaysOutAndThePictureStillArrives) {
  auto& list = Graph().RendererSettingsDataList;
  std::erase_if(list, [](const auto& settings) { return dynamic_cast<HPostProcessSettingsData*>(settings.get()); });
  AddOn(camera).SetRenderPostProcessing(true);
  EXPECT_TRUE(ColorNear(Draw().Center(), {kHalf, kHalf, kHalf}, 2.0f / 255));
  EXPECT_THAT(log.Errors(), ::testing::Contains("[ERROR] HUberBlitPass.Setup : material is invalid !!!"));
  log.Clear();
}

// A white square turned by 25 degrees on black.
class Fxaa : public RenderTest {
 protected:
  void SetUp() override {
    camera = AddCamera(kForwardRenderer, Color::Black());
    AddQuad(Color::White(), {0, 0, 5}, 2)->GetTransform().SetLocalEulerAngles({0, 0, 25});
  }

  Ref<Camera> camera;
};

TEST_F(Fxaa, SoftensASlantedEdgeTowardsASupersampledOneAndLeavesFlatAreas) {
  // Both comparison pictures must be drawn before FXAA is switched on. The filter then has to cut
  // the edge error by more than a quarter.
  const Picture reference = Supersampled();
  const Picture aliased = Draw();
  AddOn(camera).SetAntialiasing(AntialiasingMode::FastApproximateAntialiasing);
  const Picture smoothed = Draw();
  EXPECT_LT(EdgeError(smoothed, reference), 0.75f * EdgeError(aliased, reference));
  EXPECT_EQ(smoothed.Center(), aliased.Center());
  EXPECT_EQ(smoothed.At(2, 2), aliased.At(2, 2));
  // In-between greys are blended edge pixels, so smoothing has to increase their number.
  EXPECT_GT(smoothed.Count([](const Color& c) { return c.r > 0.05f && c.r < 0.95f; }),
            aliased.Count([](const Color& c) { return c.r > 0.05f && c.r < 0.95f; }));
}

}  // namespace
}  // namespace tarvex::render
