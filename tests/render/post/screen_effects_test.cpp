/*
 * Overrides volume components one by one, and many together in the deferred graph, then checks the
 * drawn pixels and the constants and keywords left in the materials. A typical test draws a plain
 * picture first, switches the effect on, draws again and compares the two, so the order of draws
 * matters. The uber material is shared between cameras and keeps its state after a draw, which is
 * why tests can read it afterwards and why switching an effect off is checked as well. Grain moves
 * to the FXAA material when that pass runs, so its tests look in both.
 */
#include "render/post/screen_effects.h"

#include "render/post/bloom.h"
#include "render/post/motion_blur.h"
#include "render/post/panini_projection.h"
#include "render/post/post_fixture.h"
#include "render/post/tilt_shift.h"
#include "render/post/tonemapping.h"
#include "render/register_types.h"
#include "support/count_allocations.h"
#include "support/script.h"

namespace tarvex::render {
namespace {

constexpr float kTolerance = 2.0f / 255;
const Color kGrey = Color(0.5f, 0.5f, 0.5f, 1).Gamma();  // linear 0.5
// Linear 0.5 encodes to about 0.735 in sRGB; times 255 that is 187.5, which an 8-bit target stores
// as 188.
constexpr float kGreyOnScreen = 188.0f / 255;

class ScreenEffects : public PostTest {
 protected:
  // Bright pixels' mean column.
  static float BrightColumn(const Picture& picture) {
    float sum = 0;
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        // The comma expression keeps the sum and the count in step under one condition.
        if (picture.At(x, y).g > 0.5f) sum += static_cast<float>(x), ++count;
      }
    }
    // A picture without bright pixels gives -1, which is no valid column, instead of a division by
    // zero.
    return count ? sum / static_cast<float>(count) : -1;
  }
  // Pixels of a flat grey picture that are not the grey.
  static int Disturbed(const Picture& picture) {
    // Half an 8-bit step is the limit, so a pixel that is off by one step already counts, while
    // float rounding does not.
    return picture.Count([](const Color& c) { return std::abs(c.g - kGreyOnScreen) > 0.5f / 255; });
  }
  // Pixels that differ from the same place of `reference`.
  static int Disturbed(const Picture& picture, const Picture& reference) {
    int count = 0;
    // Both pictures must have the same size: the loop runs over the first and indexes the second
    // with the same offset.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      count += std::abs(picture.pixels[i].g - reference.pixels[i].g) > 0.5f / 255;
    }
    return count;
  }
};

TEST_F(ScreenEffects, VignetteDarkensTheCornersOnlyAndLeavesNeutralValuesBehind) {
  Backdrop(kGrey);
  const Ref<HVignette> vignette = AddVolumeComponent<HVignette>();
  vignette->smoothness.Override(0.5f);
  const Picture plain = Draw();
  // The intensity is still at its default here, yet the smoothness of 0.5 already shows up as 2.5
  // in the last component. The third component is 0.
  EXPECT_EQ(GlobalVector("_Vignette_Params2"), Vector4(0.5f, 0.5f, 0, 2.5f)) << "written while inactive";

  vignette->intensity.Override(0.6f);
  const Picture framed = Draw();
  EXPECT_TRUE(ColorNear(framed.Center(), plain.Center(), kTolerance));
  // The four points lie one pixel in from the corners of the 64 x 64 picture, since 62 is 64 - 2.
  for (const auto& [x, y] : {std::pair(1, 1), {62, 1}, {1, 62}, {62, 62}}) {
    EXPECT_LT(framed.At(x, y).g, plain.At(x, y).g - 0.15f) << x << ", " << y;
  }
  // The smoothness override would give 2.5 again; the 1 shows that the vector was reset after the
  // camera and does not merely hold what the last draw used.
  EXPECT_EQ(GlobalVector("_Vignette_Params2"), Vector4(0.5f, 0.5f, 0, 1)) << "after the camera";

  vignette->color.Override({1, 0, 0, 1});
  const Color corner = Draw().At(1, 1);
  EXPECT_GT(corner.r, corner.g + 0.1f) << "towards its colour";
}

TEST_F(ScreenEffects, WhatOneCameraSwitchesOnIsOffForTheNext) {
  Backdrop(kGrey);
  // Only the first camera sees the volume, on layer 3.
  const Ref<HBlackScreen> black = AddVolumeComponent<HBlackScreen>(3);
  black->m_BlackScreenPercent.Override(1);
  black->m_BlackScreenColor.Override({1, 0, 0, 1});
  AddVolumeComponent<HVignette>(3)->intensity.Override(1);
  const Ref<Camera> first = AddCamera(kForwardRenderer, Color::Black());
  // The lower depth puts this camera before the fixture's own, so whatever it leaves in the shared
  // material would reach the second picture.
  first->depth = -1;
  first->targetTexture = New<RenderTexture>(64, 64);
  AddOn(first).SetRenderPostProcessing(true);
  // Masks are bit sets of layers: 1 << 3 sees layer 3 alone, and the mask of 1 below sees layer 0
  // alone, so the two cameras share no volume.
  AddOn(first).SetVolumeLayerMask(1 << 3);
  AddOn(camera).SetVolumeLayerMask(1);

  const Picture second = Draw();
  EXPECT_TRUE(ColorNear(Picture::Of(first->targetTexture).Center(), Color(1, 0, 0, 1), kTolerance));
  EXPECT_TRUE(ColorNear(second.Center(), kGrey, kTolerance));
  EXPECT_TRUE(ColorNear(second.At(1, 1), kGrey, kTolerance)) << "no vignette either";
  EXPECT_FALSE(Uber().IsKeywordEnabled("_BLACKSCREEN"));
}

TEST_F(ScreenEffects, ChromaticAberrationSplitsColoursTowardsTheEdges) {
  // The quad stands off centre because the split grows towards the edges. White on a neutral
  // background has equal red and blue, so the plain picture counts no fringes.
  AddQuad(Color::White(), {2, 0, 5}, 1);
  const auto fringes = [](const Picture& picture) {
    return picture.Count([](const Color& c) { return std::abs(c.r - c.b) > 0.2f; });
  };
  EXPECT_EQ(fringes(Draw()), 0);
  const Ref<HChromaticAberration> aberration = AddVolumeComponent<HChromaticAberration>();
  aberration->intensity.Override(1);
  EXPECT_GT(fringes(Draw()), 10);
  // An intensity of 1 reaches the shader as 0.05.
  EXPECT_FLOAT_EQ(Uber().GetFloat(HChromaticAberrationPass::_Chroma_Params), 0.05f);
}

TEST_F(ScreenEffects, LensDistortionBendsThePictureAboutItsCentre) {
  AddQuad(Color::White(), {1.2f, 0, 5}, 0.5f);
  const float straight = BrightColumn(Draw());
  const Ref<HLensDistortion> lens = AddVolumeComponent<HLensDistortion>();
  lens->intensity.Override(-0.5f);
  const float pincushion = BrightColumn(Draw());
  EXPECT_GT(std::abs(pincushion - straight), 1.5f) << straight << " -> " << pincushion;
  // The angle is 1.6 degrees for each percent of intensity: 0.5 is 50 percent, and 50 * 1.6 = 80
  // degrees, here turned into radians. The intensity itself is passed on as a signed percentage,
  // hence the -50 in w.
  const float theta = 80 * 0.017453292f;
  const Vector4 params = Uber().GetVector(HLensDistortionPass::_Distortion_Params2_PropID);
  EXPECT_FLOAT_EQ(params.x, 1 / theta);
  EXPECT_FLOAT_EQ(params.y, 2 * std::tan(theta / 2));
  EXPECT_FLOAT_EQ(params.w, -50);

  lens->intensity.Override(0.5f);
  const float barrel = BrightColumn(Draw());
  // The product is negative only if the two means lie on opposite sides of the undistorted column.
  EXPECT_LT((barrel - straight) * (pincushion - straight), 0) << "the other way: " << barrel;
  lens->intensity.Override(0.001f);
  Draw();
  // An intensity of 0.001 is 0.1 percent, which would make 0.16 degrees; the expected 1.6 shows a
  // floor of one percent. For positive intensities x holds the angle, for negative ones its
  // reciprocal.
  EXPECT_FLOAT_EQ(Uber().GetVector(HLensDistortionPass::_Distortion_Params2_PropID).x, 1.6f * 0.017453292f);

  lens->xMultiplier.Override(0);
  lens->yMultiplier.Override(0);
  EXPECT_FLOAT_EQ(BrightColumn(Draw()), straight) << "both multipliers 0: inactive";
  EXPECT_FALSE(Uber().IsKeywordEnabled("_DISTORTION"));
}

TEST_F(ScreenEffects, FilmGrainSpecklesAFlatPictureAndMovesToFXAAWhereItRuns) {
  Backdrop(kGrey);
  EXPECT_EQ(Disturbed(Draw()), 0);
  const Ref<HFilmGrain> grain = AddVolumeComponent<HFilmGrain>();
  grain->intensity.Override(1);
  grain->type.Override(HFilmGrainLookup::Large02);
  // At least a quarter of the 4096 pixels, 1024, must be exceeded; grain may leave many pixels as
  // they were.
  EXPECT_GT(Disturbed(Draw()), 64 * 64 / 4);
  EXPECT_TRUE(Uber().IsKeywordEnabled("_FILM_GRAIN"));
  EXPECT_EQ(Uber().GetVector(HFilmGrainPass::_Grain_TilingParams).x, 1) << "a 64-pixel picture on 64 pixels";

  AddOn(camera).SetAntialiasing(AntialiasingMode::FastApproximateAntialiasing);
  // The reference has to be drawn with FXAA already on and grain off. Compared with the constant
  // grey, rounding in the extra texture could be counted as grain.
  grain->intensity.Override(0);
  const Picture smooth = Draw();  // through a float texture, which may round the grey
  grain->intensity.Override(1);
  EXPECT_GT(Disturbed(Draw(), smooth), 64 * 64 / 4);
  EXPECT_TRUE(FXAA().IsKeywordEnabled("_FILM_GRAIN"));
  EXPECT_FALSE(Uber().IsKeywordEnabled("_FILM_GRAIN"));

  grain->type.Override(HFilmGrainLookup::Custom);
  EXPECT_EQ(Disturbed(Draw(), smooth), 0) << "Custom without a picture";
}

TEST_F(ScreenEffects, DitheringTakesTheNoisePicturesInTurnAndStaysWithinAStep) {
  Backdrop(kGrey);
  AddOn(camera).SetDithering(true);
  std::vector<int> indices;
  int disturbed = 0;
  for (int i = 0; i < 5; ++i) {
    const Picture picture = Draw();
    disturbed += Disturbed(picture);
    // A limit of one and a half steps lets a pixel move by one 8-bit step and no further.
    EXPECT_EQ(picture.Count([](const Color& c) { return std::abs(c.g - kGreyOnScreen) > 1.5f / 255; }), 0);
    const Ref<Texture> noise = Uber().GetTexture(HDitheringPass::_BlueNoise_Texture);
    // The cast to a reference throws if the pass holds init data of another type, so a mismatch
    // cannot pass unnoticed.
    const auto& list = dynamic_cast<const HDitheringPassInitData&>(*FindPass(Graph(), "HDitheringPass").InitData);
    // A texture that is not in the list yields the list's size as its index, which fails the
    // comparison below.
    indices.push_back(static_cast<int>(std::find(list.blueNoise16LTex.begin(), list.blueNoise16LTex.end(), noise) -
                                       list.blueNoise16LTex.begin()));
  }
  EXPECT_GT(disturbed, 5 * 64 * 64 / 4);
  // The index advances before it is used, so the first frame takes picture 1. After picture 3 it
  // returns to 0, which five frames are just enough to show.
  EXPECT_EQ(indices, std::vector<int>({1, 2, 3, 0, 1}));
}

// Dithering follows FXAA into its material only where that material is there; it never drops out for the lack of it.
TEST_F(ScreenEffects, DitheringWithoutTheFXAAMaterialGoesIntoTheUberMaterial) {
  Settings<HPostProcessSettingsData>().FXAAShader = nullptr;
  Backdrop(kGrey);
  AddOn(camera).SetDithering(true);
  // Without antialiasing the uber material is the usual place; with FXAA selected it is the
  // fallback.
  for (const AntialiasingMode mode : {AntialiasingMode::None, AntialiasingMode::FastApproximateAntialiasing}) {
    AddOn(camera).SetAntialiasing(mode);
    Draw();
    EXPECT_TRUE(Uber().IsKeywordEnabled("_DITHERING")) << static_cast<int>(mode);
  }
}

TEST_F(ScreenEffects, GlitchShiftsBlocksAndItsTimeWraps) {
  AddQuad(Color::White(), {0, 0, 5}, 2);
  const Picture plain = Draw();
  const Ref<HGlitch> glitch = AddVolumeComponent<HGlitch>();
  glitch->GlitchEffectIntensity.Override(1);
  glitch->Speed.Override(1);
  // Starting below the valid range keeps the first reading from counting as a wrap.
  float last = -1;
  bool wrapped = false, changed = false;
  // From the first reading to the last, time advances by 7 * 30 = 210, more than two full ranges
  // of 100, so a wrap is seen wherever it starts.
  for (int i = 0; i < 8; ++i) {
    StepFrames(1, 300);  // real time too: 30 of the wrapped tenths a frame
    changed |= MaxDifference(Picture::OfScreen(), plain) > 0.5f;
    const float time = Uber().GetVector(PropertyToID("_GlitchParams")).x;
    EXPECT_GE(time, 0);
    EXPECT_LT(time, 100);
    wrapped |= time < last;
    last = time;
  }
  EXPECT_TRUE(changed);
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(Uber().GetVector(PropertyToID("_GlitchParams2")), Vector4(2, 16, 0, 0));
}

TEST_F(ScreenEffects, BlackScreenFadesToItsColour) {
  Backdrop(kGrey);
  const Ref<HBlackScreen> black = AddVolumeComponent<HBlackScreen>();
  black->m_BlackScreenPercent.Override(0.5f);
  // Half of the linear 0.5 is 0.25. The blend happens in linear space, so the expected value is
  // encoded for the screen only afterwards.
  const float quarter = LinearToSrgb(0.25f);
  EXPECT_TRUE(ColorNear(Draw().Center(), {quarter, quarter, quarter, 1}, kTolerance));
  black->m_BlackScreenPercent.Override(3);
  black->m_BlackScreenColor.Override({0, 0, 1, 1});
  EXPECT_TRUE(ColorNear(Draw().Center(), {0, 0, 1, 1}, kTolerance));
}

TEST_F(ScreenEffects, EveryEffectAtOnceInTheDeferredGraph) {
  AddOn(camera).SetRenderer(kDeferredRenderer);
  AddOn(camera).SetDithering(true);
  AddQuad(Color(2, 2, 2, 1), {0, 0, 5}, 1);
  Backdrop(kGrey);
  const Picture plain = Draw();
  AddVolumeComponent<HBloom>()->intensity.Override(1);
  AddVolumeComponent<HTonemapping>()->mode.Override(HTonemappingMode::Neutral);
  AddVolumeComponent<HVignette>()->intensity.Override(0.5f);
  AddVolumeComponent<HChromaticAberration>()->intensity.Override(0.5f);
  AddVolumeComponent<HLensDistortion>()->intensity.Override(0.3f);
  AddVolumeComponent<HFilmGrain>()->intensity.Override(0.3f);
  AddVolumeComponent<HGlitch>()->GlitchEffectIntensity.Override(0.5f);
  AddVolumeComponent<HBlackScreen>()->m_BlackScreenPercent.Override(0.2f);
  AddVolumeComponent<HTiltShiftBlurDOF>()->enableEffect.Override(true);
  AddVolumeComponent<HMotionBlur>()->intensity.Override(1);
  AddVolumeComponent<HPaniniProjection>()->distance.Override(0.5f);
  AddVolumeComponent<HRadialBlur>()->radialBlurOffset.Override(0.2f);
  const Picture all = Draw();
  EXPECT_GT(MaxDifference(all, plain), 0.2f);
  for (const std::string_view keyword : {"_BLOOM", "_CHROMATIC_ABERRATION", "_DISTORTION", "_FILM_GRAIN", "_DITHERING",
                                         "_GLITCH", "_BLACKSCREEN", "_TILTSHIFTBLURDOF", "_RADIALBLUR"}) {
    EXPECT_TRUE(Uber().IsKeywordEnabled(keyword)) << keyword;
  }
  // Magenta is what a failed shader draws, so not one pixel may have exactly that colour.
  EXPECT_EQ(all.Count([](const Color& c) { return c == Color(1, 0, 1, 1); }), 0) << "no shader failed to compile";
  // The four frames run through the four noise pictures, so that the uploads lie outside the
  // counted frames.
  StepFrames(4);  // each noise picture is uploaded when it is first used
  EXPECT_EQ(testing::CountAllocations([] { StepFrames(5); }), 0) << "steady frames";
}

TEST_F(ScreenEffects, ScriptsDriveTheEffectsThroughTheirComponents) {
  Backdrop(kGrey);
  const Picture plain = Draw();
  testing::Script script(&RegisterTypes);
  script.Set("vignette", AddVolumeComponent<HVignette>());
  // The script changes a local and assigns it back, so the new value passes through the
  // component's property. The intensity and the bound below are those of the vignette test above.
  script.Run(R"(
    assert(not vignette:IsActive())
    local intensity = vignette.intensity
    intensity.value = 0.6
    vignette.intensity = intensity
    assert(vignette:IsActive() and vignette:IsTileCompatible())
    assert(Native.HFilmGrainLookup.Large02 == 9))");
  EXPECT_LT(Draw().At(1, 1).g, plain.At(1, 1).g - 0.15f);
}

}  // namespace
}  // namespace tarvex::render
