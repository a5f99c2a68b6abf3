/*
 * Tests the post-processing helpers and the colour grading components. The white balance,
 * descriptor and component tests work on plain values and draw no frame, while the PostBlit tests
 * check pixels. For those, SetUp cuts the render graph down to one pass and Run adds a probe whose
 * callback does the blit while the frame is drawn. Run therefore has to come before Draw, and what
 * the callback records can be read only after Draw.
 */
#include "render/post/post_processing_utils.h"

#include "render/fixture/render_fixture.h"
#include "render/post/color_grading.h"
#include "render/register_types.h"
#include "support/script.h"

namespace tarvex::render {
namespace {

using Utils = HPostProcessingUtils;
constexpr float kHalf = 188.0f / 255;
// The sRGB curve takes 0.5 to about 0.735 (188 of 255), and that to about 0.873 (223 of 255).
constexpr float kEncodedTwice = 223.0f / 255;  // linear 0.5 encoded by the effect, then by the screen

// The CIE daylight formula changes its coefficients at 7000 K, so 7500 K covers the upper branch
// and the other two the lower one.
TEST(WhiteBalance, DaylightMatchesTheStandardIlluminants) {
  // D50, D65 and D75, the last above 7000 K.
  for (const auto& [kelvin, x, y] :
       {std::tuple(5000.0f, 0.3457f, 0.3585f), {6500, 0.3127f, 0.3290f}, {7500, 0.2990f, 0.3149f}}) {
    const Vector2 xy = Utils::D_IlluminantChromaticity(kelvin);
    EXPECT_NEAR(xy.x, x, 3e-4f) << kelvin;
    EXPECT_NEAR(xy.y, y, 3e-4f) << kelvin;
  }
  // Daylight at 4000 K would have a y of about 0.384, well outside the tolerance, so this tells
  // the two curves apart.
  const Vector2 black_body = Utils::PlanckianLocusChromaticity(4000);
  EXPECT_NEAR(black_body.x, 0.3805f, 5e-4f);
  EXPECT_NEAR(black_body.y, 0.3768f, 5e-4f);
}

TEST(WhiteBalance, NeutralAtD65AndDaylightFrom4000KelvinOn) {
  const Vector3 neutral = Utils::ColorBalanceToBradfordLMSCoeffs(6500, 0);
  EXPECT_NEAR(neutral.x, 1, 2e-3f);
  EXPECT_NEAR(neutral.y, 1, 2e-3f);
  EXPECT_NEAR(neutral.z, 1, 2e-3f);

  // The three temperatures bracket the switch between the curves. The jump is expected and 4000 K
  // itself belongs to daylight, so blending the curves or moving the boundary fails here.
  const Vector3 below = Utils::ColorBalanceToBradfordLMSCoeffs(3999.99f, 0);
  const Vector3 at = Utils::ColorBalanceToBradfordLMSCoeffs(4000, 0);
  const Vector3 above = Utils::ColorBalanceToBradfordLMSCoeffs(4000.01f, 0);
  EXPECT_GT(std::abs(at.z - below.z), 0.05f) << "black body below, daylight from 4000 K";
  EXPECT_NEAR(at.z, above.z, 1e-3f);

  const Vector3 tinted = Utils::ColorBalanceToBradfordLMSCoeffs(6500, 20);
  EXPECT_GT(glm::length(tinted - neutral), 0.01f);
  // Going from chromaticity to XYZ divides by y, so a y of 0 must not let infinities or NaN
  // through.
  const Vector3 flat = Utils::CIExyToBradfordLMS(0.3f, 0);
  EXPECT_TRUE(std::isfinite(flat.x) && std::isfinite(flat.y) && std::isfinite(flat.z));
}

TEST(PostDescriptors, CompatibleCopiesDropMultisamplingAndMatchOnFormatSizeAndDepth) {
  RenderTextureDescriptor original;
  original.width = 100;
  original.height = 50;
  original.msaaSamples = 4;
  original.depthBufferBits = 24;
  original.enableRandomWrite = true;
  const RenderTextureDescriptor half =
      Utils::GetCompatibleDescriptor(original, 50, 25, GraphicsFormat::R16G16B16A16_SFloat);
  EXPECT_EQ(std::tuple(half.width, half.height, half.msaaSamples, half.depthBufferBits, half.enableRandomWrite),
            std::tuple(50, 25, 1, 0, true));
  EXPECT_EQ(half.ColorStorage(), GraphicsFormat::R16G16B16A16_SFloat);

  RenderTextureDescriptor other = half;
  // Random write is not part of the match: half has it, other does not, and they still match.
  other.enableRandomWrite = false;
  EXPECT_TRUE(Utils::CheckDescriptorMatch(half, other));
  other = Utils::GetCompatibleDescriptor(half, 50, 25, RenderTextureFormat::ARGBHalf);
  EXPECT_TRUE(Utils::CheckDescriptorMatch(half, other)) << "the same storage by either name";
  // Both storages are checked below, because the copy has to take the new colour format and also
  // lose the source's 32 depth bits.
  RenderTextureDescriptor depth;
  depth.colorFormat = RenderTextureFormat::Depth;
  depth.depthBufferBits = 32;
  const RenderTextureDescriptor from_depth = Utils::GetCompatibleDescriptor(depth, 8, 8, GraphicsFormat::R16_SFloat);
  EXPECT_EQ(std::pair(from_depth.ColorStorage(), from_depth.DepthStorage()),
            std::pair(GraphicsFormat::R16_SFloat, GraphicsFormat::None))
      << "a colour copy of a depth texture";
  // A difference of one is enough to break the match: width 51 against 50, height 26 against 25,
  // depth bits 1 against 0.
  for (RenderTextureDescriptor changed : {half, half, half}) {
    static int field = 0;
    (field == 0 ? changed.width : field == 1 ? changed.height : changed.depthBufferBits) += 1;
    ++field;
    EXPECT_FALSE(Utils::CheckDescriptorMatch(half, changed));
  }
}

// A probe after the opaque pass runs one post blit with an effect that encodes, and shows the result on the screen.
class PostBlit : public RenderTest {
 protected:
  void SetUp() override {
    // Only the opaque pass, then the probe.
    auto& passes = Graph().RuntimePassLists;
    // Taken by value, because assign below drops the list's old entries.
    const HRuntimePassData opaque = FindPass(Graph(), "HForwardOpaqueCommonPass");
    passes.assign(1, std::make_shared<HRuntimePassData>(opaque));
    // The copied pass still shares its dependency lists with the original, and they may name
    // passes no longer in the graph. New empty lists replace the pointers and leave the shared
    // vectors untouched.
    passes[0]->DependentPassesUID = std::make_shared<std::vector<int>>();
    passes[0]->BeDependentPassesUID = std::make_shared<std::vector<int>>();
    camera = AddCamera();
    AddQuad(Color(0.5f, 0.5f, 0.5f, 1).Gamma(), {0, 0, 5}, 10);  // linear 0.5
    effect = Material::Create("Hidden/Vantor/UberPost");
    // With this keyword the effect encodes once per application, so the final pixel tells how
    // often it ran: about 188 if skipped, 223 if applied once, 240 if applied twice.
    effect->EnableKeyword("_LINEAR_TO_SRGB_CONVERSION");
    copy = Material::Create("Hidden/Vantor/CopyColor");
  }
  // Only registers the probe; the blit happens in the next Draw. The flags are captured by value
  // because the callback outlives this call.
  void Run(bool in_place, bool into_camera_target) {
    AddProbe(Graph()).onExecute = [=, this](RenderContext& context, RenderingData& data) {
      CommandScope cmd(context);
      HResourceManager& resources = Resources();
      source = resources.GetPostProcessSource();
      // Both names are noted before the blit, since a swap changes what the resource manager
      // answers; the comparison after the blit relies on the old destination.
      destination = resources.GetPostProcessDestination();
      const RenderTargetIdentifier from = resources.GetRT(*cmd, source);
      const RenderTargetIdentifier to = into_camera_target ? resources.CameraTargetRTI()
                                        : in_place         ? from
                                                           : resources.GetRT(*cmd, destination).rti;
      cmd->SetGlobalTexture(PropertyToID("_BlitTex"), from);
      Utils::DoPostProcessBlit(*cmd, data.cameraData, resources, from, to, destination, copy, effect, 0);
      swapped = resources.GetPostProcessSource() == destination;
      // Brings the result to the screen from whichever texture holds it. When the blit already
      // went to the camera target, a further copy would hide what it did to the viewport.
      if (!into_camera_target) cmd->Blit(in_place ? from : to, resources.CameraTargetRTI());
    };
  }

  Ref<Camera> camera;
  Ref<Material> effect, copy;
  HRenderTextureName source, destination;
  bool swapped = false;
};

TEST_F(PostBlit, IntoAnotherTextureSwapsThePingPong) {
  // After the swap the source names the texture just written, so a following effect would read
  // this one's result.
  Run(false, false);
  EXPECT_TRUE(ColorNear(Draw().Center(), {kEncodedTwice, kEncodedTwice, kEncodedTwice}, 2.0f / 255));
  EXPECT_TRUE(swapped);
}

TEST_F(PostBlit, InPlaceGoesThroughTheRawDestinationAndSwapsNothing) {
  // A texture cannot safely be read and written in one draw, hence the detour. The result ends up
  // back in the source, so a swap would point the next effect at the wrong texture.
  Run(true, false);
  EXPECT_TRUE(ColorNear(Draw().Center(), {kEncodedTwice, kEncodedTwice, kEncodedTwice}, 2.0f / 255));
  EXPECT_FALSE(swapped);
  EXPECT_EQ(source, HRenderTextureName(HRenderTextureNameUtils::_ColorRenderTexture));
}

TEST_F(PostBlit, IntoAPartialViewportOfTheCameraTargetKeepsTheRest) {
  const Ref<Camera> under = AddCamera(kDeferredRenderer, kGreen);
  // Drawn first and over the whole screen, this camera leaves only its green clear colour, which a
  // blit that ignored the other camera's viewport would overwrite on the left.
  under->depth = -1;
  under->cullingMask = 1 << 5;  // nothing there
  camera->rect = {0.5f, 0, 0.5f, 1};
  Run(false, true);
  const Picture picture = Draw();
  EXPECT_TRUE(ColorNear(picture.At(48, 32), {kEncodedTwice, kEncodedTwice, kEncodedTwice}, 2.0f / 255));
  EXPECT_TRUE(ColorNear(picture.At(16, 32), kGreen)) << "the camera below";
  EXPECT_FALSE(swapped);
}

// The curves count as active even while they change nothing, so code that skips inactive
// components does not skip them.
TEST(ColorGradingComponents, AreInactiveAtTheirDefaultsExceptTheCurves) {
  EXPECT_FALSE(New<HChannelMixer>()->IsActive());
  EXPECT_FALSE(New<HColorAdjustments>()->IsActive());
  EXPECT_TRUE(New<HColorCurves>()->IsActive());
  EXPECT_FALSE(New<HLiftGammaGain>()->IsActive());
  EXPECT_FALSE(New<HShadowsMidtonesHighlights>()->IsActive());
  EXPECT_FALSE(New<HSplitToning>()->IsActive());
  EXPECT_FALSE(New<HWhiteBalance>()->IsActive());
  EXPECT_FALSE(New<HTonemapping>()->IsActive());
  EXPECT_FALSE(New<HColorLookup>()->IsActive()) << "no texture, and no pipeline";

  const Ref<HWhiteBalance> balance = New<HWhiteBalance>();
  // Choosing a mode alone does not activate the component; a value has to leave neutral, as the
  // tint does next.
  balance->mode.Override(HWhiteBalanceMode::Unreal);
  EXPECT_FALSE(balance->IsActive()) << "6500 K and no tint";
  balance->tintN.Override(0.1f);
  EXPECT_TRUE(balance->IsActive());
  const Ref<HChannelMixer> mixer = New<HChannelMixer>();
  // The override is clamped to the parameter's upper limit of 200.
  mixer->blueOutRedIn.Override(300);
  EXPECT_EQ(mixer->blueOutRedIn.Value(), 200);
  EXPECT_TRUE(mixer->IsActive());
  const Ref<HColorAdjustments> adjustments = New<HColorAdjustments>();
  adjustments->colorFilter.Override({1, 0.9f, 1, 1});
  EXPECT_TRUE(adjustments->IsActive());
  const Ref<HColorCurves> curves = New<HColorCurves>();
  // Neutral differs by curve: master maps an input to itself, while hueVsSat is flat at 0.5.
  EXPECT_FLOAT_EQ(curves->master.Value().Evaluate(0.25f), 0.25f);
  EXPECT_FLOAT_EQ(curves->hueVsSat.Value().Evaluate(0.25f), 0.5f);
}

TEST(ColorGradingComponents, ScriptsMakeTheModeParametersFromAValueAndAnOverrideSwitch) {
  const testing::Script script(&RegisterTypes);
  // The mode may be given as the enum value or as its plain number, and the second argument
  // becomes overrideState.
  EXPECT_EQ(script.Eval<int>("Native.HTonemappingModeParameter(Native.HTonemappingMode.ACES, true).value"), 2);
  EXPECT_TRUE(script.Eval<bool>("Native.HTonemappingModeParameter(2, true).overrideState"));
  EXPECT_FALSE(script.Eval<bool>("Native.HWhiteBalanceModeParameter(1, false).overrideState"));
  const Ref<HWhiteBalance> balance = New<HWhiteBalance>();
  script.Set("balance", balance);
  // Assigning from a script has to carry over both the value and the override switch to the native
  // component.
  script.Run("balance.mode = Native.HWhiteBalanceModeParameter(Native.HWhiteBalanceMode.Unreal, true)");
  EXPECT_EQ(balance->mode.Value(), HWhiteBalanceMode::Unreal);
  EXPECT_TRUE(balance->mode.overrideState);
}

}  // namespace
}  // namespace tarvex::render
