/*
 * Draws small scenes through the whole pipeline and compares the picture, the log and the records
 * that a frame fills in. The subjects are camera stacks, camera order, projection overrides, light
 * and shadow values, and the size of the colour texture. Where the state inside a frame matters, a
 * test hangs a lambda on a probe in the render graph. Such a lambda writes into locals of the
 * test, so their values mean something only after a frame has run.
 */
#include "render/fixture/render_fixture.h"

#include "platform/core/json.h"
#include "platform/reflection/serializer.h"

namespace tarvex::render {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A static inside a function is built at the first call, so the name does not depend on the order
// in which globals are initialised.
const HRenderTextureName& ColorName() {
  static const HRenderTextureName name(HRenderTextureNameUtils::_ColorRenderTexture);
  return name;
}

class Stack : public RenderTest, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Sample, Stack, ::testing::Values(kForwardRenderer, kDeferredRenderer));

TEST_P(Stack, OverlaysShareOnePictureThatTheLastOneResolves) {
  std::vector<bool> resolves;
  std::vector<bool> had_color;
  int stack_ends = 0;
  Probe& probe = AddProbe(Graph(GetParam()), 0);
  // Runs once for each camera that is drawn, so both lists end with three entries: the base and
  // two overlays. The disabled third overlay must add none.
  probe.onSetup = [&](RenderingData& data) {
    resolves.push_back(data.cameraData.resolveFinalTarget);
    had_color.push_back(Resources().TryGetRT(ColorName()).has_value());
    return true;
  };
  probe.onStackEnd = [&] { ++stack_ends; };
  const Ref<Camera> base = AddCamera(GetParam());
  AddOverlay(base, 1, false);
  AddOverlay(base, 2, true);
  AddOverlay(base, 3)->SetEnabled(false);
  // The picture is 64 pixels wide, where one unit covers about 11 pixels at distance 5 and about 9
  // at distance 6. Red thus spans columns 15 to 48, green 4 to 22 and white 37 to 45. Columns 20
  // and 41 both have red in front of an overlay's quad, so only the handling of depth decides
  // which colour shows there.
  AddQuad(kRed, {0, 0, 5}, 3);
  AddQuad(kGreen, {-2, 0, 6}, 2, 1);
  AddQuad(Color::White(), {1, 0, 6}, 1, 2);

  const Picture picture = Draw();
  EXPECT_THAT(resolves, ElementsAre(false, false, true));
  // The base camera starts the stack and finds no colour texture; both overlays must find the one
  // it left.
  EXPECT_THAT(had_color, ElementsAre(false, true, true));
  EXPECT_EQ(stack_ends, 1);
  EXPECT_LE(asset->GetRenderer(GetParam())->CopySampler().sampleCount, 1);
  EXPECT_FALSE(Resources().TryGetRT(ColorName()));
  EXPECT_TRUE(ColorNear(picture.At(8, 32), kGreen));
  EXPECT_TRUE(ColorNear(picture.At(20, 32), kRed)) << "kept depth hides the overlay";
  EXPECT_TRUE(ColorNear(picture.At(41, 32), Color::White())) << "cleared depth does not";
  EXPECT_TRUE(ColorNear(picture.At(32, 2), kBlue));
}

using Cameras = RenderTest;

TEST_F(Cameras, BadStackEntriesAreReportedAndSkipped) {
  const Ref<Camera> base = AddCamera();
  base->SetName("Main");
  // The object dies while its entry stays in the stack, which is the case that the first warning
  // counts.
  AddOverlay(base, 1)->GetSceneObject().DestroyImmediate();
  const Ref<Camera> plain = testing::MakeCamera(kRed);
  plain->SetName("Plain");
  AddOn(base).AddCamera(plain);
  // Plain has a red background, so a blue centre shows that it did not draw over Main.
  EXPECT_TRUE(ColorNear(Draw().Center(), kBlue));
  EXPECT_THAT(log.Warnings(),
              ElementsAre("Main: 1 camera overlay no longer exists and will be removed from the camera stack.",
                          "Stack can only contain Overlay cameras. Plain will skip rendering."));
  EXPECT_EQ(AddOn(AddOverlay(base, 1)).cameraStack(), nullptr);
  EXPECT_THAT(log.Warnings().back(), HasSubstr("This camera is of Overlay type."));
}

TEST_F(Cameras, AStackThatLosesItsLastCameraOrThrowsIsStillFinished) {
  bool fail = false;
  AddProbe(Graph(), 2).onExecute = [&](RenderContext&, RenderingData&) {
    if (fail) throw Error("broken pass");
  };
  const Ref<Camera> base = AddCamera();
  const Ref<Camera> overlay = AddOverlay(base, 1);
  // Destroys the overlay just as its turn comes, when the base camera has already been drawn as
  // part of a stack. The colour texture must be released although the camera that was to end the
  // stack is gone.
  RenderPipelineManager::CameraBegan().Add([overlay](Camera& camera) {
    if (overlay == &camera) camera.GetSceneObject().DestroyImmediate();
  });
  StepFrames();
  EXPECT_FALSE(Resources().TryGetRT(ColorName()));

  fail = true;
  StepFrames();
  // An exception in a pass may leave one log entry and nothing else. A current renderer or a
  // colour texture that stayed behind would reach into the next frame, which the green picture
  // below then checks.
  EXPECT_EQ(log.Count("broken pass"), 1);
  EXPECT_EQ(HScriptableRenderer::current, nullptr);
  EXPECT_FALSE(Resources().TryGetRT(ColorName()));

  log.Clear();
  fail = false;
  base->backgroundColor = kGreen;
  EXPECT_TRUE(ColorNear(Draw().Center(), kGreen));
}

TEST_F(Cameras, DepthsSortByTheirWholePart) {
  std::vector<Ref<Camera>> cameras;
  for (const float depth : {1.9f, 1.2f, -3.0f, 0.5f, -0.5f}) cameras.emplace_back(AddCamera())->depth = depth;
  const std::vector<Ref<Camera>> given = cameras;
  HybridRenderPipeline::SortCameras(cameras);
  // The fractions are cut off towards zero, which gives 1, 1, -3, 0 and 0, and equal depths keep
  // their given order. So 1.9 stays before 1.2 and 0.5 before -0.5; comparing the floats, or
  // rounding down, would change this.
  EXPECT_THAT(cameras, ElementsAre(given[2], given[3], given[4], given[0], given[1]));
}

TEST_F(Cameras, MatrixOverridesAndTargetTexturesAreHonoured) {
  const Ref<Camera> camera = AddCamera();
  camera->targetTexture = New<RenderTexture>(32, 16);
  AddQuad(kRed, {0, 0, 5});
  // The view covers x from 0 to 1 and y from -0.5 to 0.5. The unit quad reaches from -0.5 to 0.5
  // in both, so it fills the left half of the 32 by 16 texture: 16 by 16 pixels.
  AddOn(camera).OverrideProjectionMatrix(Orthographic(0, 1, -0.5f, 0.5f, 1, 10), true);
  StepFrames();
  const auto red_pixels = [&] {
    return Picture::Of(camera->targetTexture).Count([](const Color& c) { return c.r > 0.9f; });
  };
  EXPECT_EQ(red_pixels(), 16 * 16);
  AddOn(camera).OverrideProjectionMatrix(AddOn(camera).projectionMatrix(), false);
  StepFrames();
  // Back in perspective, the quad at distance 5 is a little under 3 pixels on each side, far below
  // the limit of 20.
  EXPECT_LT(red_pixels(), 20);
  EXPECT_EQ(AddOn(camera).cameraOutput(), CameraOutput::Texture);
}

TEST_F(Cameras, ToolCamerasHaveNoUsageTypeAndDrawNothing) {
  AddCamera()->cameraType = CameraType::Preview;
  // The message below comes instead of a picture: not even the camera's blue background is drawn.
  EXPECT_FALSE(ColorNear(Draw().Center(), kBlue));
  EXPECT_EQ(log.Count("Pass Init State Data Missing!!! cameraUsageType : -1"), 1);
}

TEST_F(Cameras, RecordsHoldTheLightsShadowsAndDepthParameters) {
  const auto add_light = [](LightType type, float intensity) {
    const Ref<Light> light = SceneObject::Create("Light")->AddComponent<Light>();
    light->type = type;
    light->intensity = intensity;
    light->shadows = LightShadows::Hard;
    return light;
  };
  add_light(LightType::Directional, 1);
  add_light(LightType::Directional, 2);
  add_light(LightType::Directional, 2);
  add_light(LightType::Spot, 9)->GetSceneObject().AddComponent<HybridAdditionalLightData>()->usePipelineSettings =
      false;
  asset->SetShadowDistance(50);
  asset->SetShadowDepthBias(12);
  asset->SetShadowNormalBias(-1);
  asset->SetShadowCascadeOption(ShadowCascadesOption::TwoCascades);
  const Ref<Camera> camera = AddCamera();
  RenderingData seen;
  AddProbe(Graph(), 0).onExecute = [&](RenderContext&, RenderingData& data) { seen = data; };
  StepFrames();

  // The brightest directional light wins and the first one wins a tie, so index 1 beats index 2.
  // The spot light is brighter still but does not qualify, and it counts among the three
  // additional lights.
  EXPECT_EQ(seen.lightData.mainLightIndex, 1);
  EXPECT_EQ(seen.lightData.additionalLightsCount, 3);
  EXPECT_EQ(seen.perObjectData, 347);
  EXPECT_TRUE(seen.shadowData.supportsMainLightShadows);
  EXPECT_EQ(seen.shadowData.mainLightShadowCascadesSplit, Vector3(0.25f, 1, 0));
  // The asset was given 12 and -1, which are limited to 10 and 0. Entry 3 belongs to the spot
  // light, which opted out of the pipeline's settings and has its own bias values.
  EXPECT_EQ(seen.shadowData.bias[0], Vector4(10, 0, 0, 0));
  EXPECT_EQ(seen.shadowData.bias[3], Vector4(0.05f, 0.4f, 0, 0));
  // Dividing by the expected values and subtracting 1 gives relative errors, since the components
  // differ in size by a factor of 1000. The numbers follow from a near plane of 0.3 and a far
  // plane of 1000: 1000 / 0.3 is 3333.33, 1 minus that is -3332.33, and the last two are these
  // divided by 1000.
  const Vector4 error =
      Shader::Globals().GetVector("_ZBufferParams") / Vector4(-3332.33, 3333.33, -3.33233, 3.33333) - 1.0f;
  EXPECT_LT(glm::length(error), 1e-5);

  camera->farClipPlane = 30;
  StepFrames();
  // The far plane at 30 cuts the asset's shadow distance of 50.
  EXPECT_EQ(seen.cameraData.maxShadowDistance, 30);
  asset->SetShadowDistance(0.2f);
  StepFrames();
  // A distance of 0.2 ends before the near plane, so it becomes 0 and switches the main light's
  // shadows off.
  EXPECT_EQ(seen.cameraData.maxShadowDistance, 0);
  EXPECT_FALSE(seen.shadowData.supportsMainLightShadows);

  // The asset's data writes the fields past the setters; the records still get checked values.
  asset->SetShadowDistance(50);
  LoadFields(Json::Parse(R"({"m_ShadowDepthBias": 12, "m_ShadowNormalBias": -1,
                             "m_AdditionalLightsPerObjectLimit": -3})"),
             Any(asset));
  StepFrames();
  EXPECT_EQ(seen.shadowData.bias[0], Vector4(10, 0, 0, 0));
  EXPECT_EQ(seen.lightData.maxPerObjectAdditionalLightsCount, 0);
  LoadFields(Json::Parse(R"({"m_ShadowDistance": -5})"), Any(asset));
  StepFrames();
  EXPECT_EQ(seen.cameraData.maxShadowDistance, 0);
}

class Sizes : public RenderTest {
 protected:
  // Odd sizes put the halves between two pixels, so rounding shows in the expected sizes.
  Sizes() : RenderTest(1001, 501) {}
};

TEST_F(Sizes, TheColorTextureReallyHasTheRenderSize) {
  struct Case {
    HRenderSizeType type;
    float scale;
    Rect viewport;
    Vector2Int expected;
  };
  using enum HRenderSizeType;
  // Half of 1001 by 501 rounds up to 501 by 251, and a scale of 0.97 counts as full size instead
  // of giving 971. The fixed sizes start from 1000 by 500 and ignore the scale unless the type is
  // ScaledFixedSize. A viewport from -0.25 to 0.75 is clipped to its visible 0.75, hence 750. A
  // scale of 0 still leaves one pixel.
  const Case kCases[] = {
      {FixedScale, 0.5f, {0, 0, 1, 1}, {501, 251}},       {FixedScale, 0.97f, {0, 0, 1, 1}, {1001, 501}},
      {FixedSize, 0.5f, {0.5f, 0, 0.5f, 1}, {500, 500}},  {FixedSize, 1, {-0.25f, 0, 1, 0.5f}, {750, 250}},
      {ScaledFixedSize, 0.25f, {0, 0, 1, 1}, {250, 125}}, {FixedScale, 0, {0, 0, 1, 1}, {1, 1}},
  };
  HRenderSizeSettingsData& settings = Settings<HRenderSizeSettingsData>();
  settings.RenderFixedSize = {1000, 500};
  const Ref<Camera> camera = AddCamera();
  Vector2Int size;
  AddProbe(Graph()).onExecute = [&](RenderContext& context, RenderingData&) {
    CommandScope cmd(context);
    cmd->SetRenderTarget(Resources().TryGetRT(ColorName()).value());
    // The command has to be carried out before the active texture is read. Its own width and
    // height are measured, not a size noted in some record.
    cmd.Flush();
    size = {RenderTexture::Active()->Width(), RenderTexture::Active()->Height()};
  };
  for (const Case& given : kCases) {
    settings.RenderSizeType = given.type;
    settings.RenderFixedScale = given.scale;
    camera->rect = given.viewport;
    StepFrames();
    EXPECT_EQ(size, given.expected) << given.expected.x;
  }
}

TEST_F(Sizes, AFinalBlitLeavesOtherCamerasPixelsAlone) {
  const auto init = std::make_shared<HFinalBlitPassInitData>();
  init->finalBlitShader = Shader::Find("Hidden/Vantor/FinalBlit");
  // The right side copies the opaque pass's entry before the assignment drops the old list.
  Graph().RuntimePassLists = {std::make_shared<HRuntimePassData>(FindPass(Graph(), "HForwardOpaqueCommonPass"))};
  AddPass(Graph(), "HFinalBlitPass", init, std::make_shared<HFinalBlitPassTextureData>());
  AddCamera(kForwardRenderer, kRed);
  const Ref<Camera> right = AddCamera(kForwardRenderer, kGreen);
  right->rect = {0.5f, 0, 0.5f, 1};
  right->depth = 1;
  AddQuad(kBlue, {0, 2, 5});

  const Picture picture = Draw();
  EXPECT_TRUE(ColorNear(picture.At(495, 250), kRed));
  EXPECT_TRUE(ColorNear(picture.At(505, 250), kGreen));
  // In the right camera's view the quad is centred at column 750, and 2 units up at distance 5 is
  // about 173 pixels above the middle row. A blit that was flipped or used the wrong rectangle
  // would miss this pixel.
  EXPECT_TRUE(ColorNear(picture.At(750, 423), kBlue));
  EXPECT_EQ(asset->defaultRenderer()->CopySampler().sampleCount, 0);
}

}  // namespace
}  // namespace tarvex::render
