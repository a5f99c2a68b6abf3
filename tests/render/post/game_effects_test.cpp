#include <cmath>

#include "platform/scene/scene_object.h"
#include "render/post/game/qarn_effect.h"
#include "render/post/post_fixture.h"

namespace tarvex::render {
namespace {

float Luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The game's effect stack on the camera, with its shaders and a profile of its own with every effect off.
std::pair<Ref<QarnEffect>, Ref<QarnEffectProfile>> AddEffectStack(Camera& camera) {
  const Ref<QarnEffect> effect = camera.GetSceneObject().AddComponent<QarnEffect>();
  effect->bloomShader = Shader::Find("Hidden/Qarn/Bloom");
  effect->dofShader = Shader::Find("Hidden/Qarn/DepthOfField");
  effect->gdrShader = Shader::Find("Hidden/Qarn/GodRay");
  const Ref<QarnEffectProfile> profile = New<QarnEffectProfile>();
  profile->SetName("Test");
  profile->toonToggle = false;
  effect->profiles_Qarn["Test"] = profile;
  effect->ChangeProfile("Test");
  return {effect, profile};
}

// The pixels along row y, from x0 up to x1, that are neither dark nor full in green: an edge's blur.
int SoftPixels(const Picture& picture, int y, int x0, int x1) {
  int count = 0;
  for (int x = x0; x < x1; ++x) {
    const float g = picture.At(x, y).g;
    count += g > 0.05f && g < 0.95f;
  }
  return count;
}

// The game's effect stack on the post-processing camera, with its shaders and a profile of its own with every effect
// off; a test switches on what it looks at.
class CameraEffects : public PostTest {
 protected:
  explicit CameraEffects(int width = 64, int height = 64) : PostTest(width, height), m_Width(width), m_Height(height) {}
  void SetUp() override {
    PostTest::SetUp();
    // A target of half floats keeps the light above 1 that the effects work on.
    RenderTextureDescriptor hdr{.width = m_Width, .height = m_Height};
    hdr.colorFormat = RenderTextureFormat::ARGBHalf;
    camera->targetTexture = New<RenderTexture>(hdr);
    std::tie(effect, profile) = AddEffectStack(*camera);
  }
  // Runs a frame with the profile as it is now, and answers the camera's picture.
  Picture Apply() {
    effect->needProfile = true;
    StepFrames();
    return Picture::Of(camera->targetTexture);
  }

  Ref<QarnEffect> effect;
  Ref<QarnEffectProfile> profile;

 private:
  int m_Width, m_Height;
};

// The blur works at a height of 180, so it needs a picture larger than that.
class LargeCameraEffects : public CameraEffects {
 protected:
  LargeCameraEffects() : CameraEffects(640, 360) {}
};

TEST_F(CameraEffects, EachEffectChangesThePictureAsItShould) {
  Backdrop(Color(0.5f, 0.5f, 0.5f, 1));
  const Picture grey = Apply();
  EXPECT_LE(MaxDifference(grey, Apply()), 1.0f / 255) << "all off copies the picture";

  profile->vignetteToggle = true;
  const Picture vignette = Apply();
  EXPECT_LT(Luma(vignette.At(0, 0)), Luma(grey.At(0, 0)) - 0.1f) << "corners darken";
  EXPECT_NEAR(Luma(vignette.Center()), Luma(grey.Center()), 0.02f);
  profile->vignetteToggle = false;

  profile->toonToggle = true;
  const Picture mapped = Apply();
  EXPECT_NE(mapped.Center(), grey.Center());
  profile->toonToggle = false;
  EXPECT_LE(MaxDifference(Apply(), grey), 1.0f / 255) << "switching off restores the frame";
}

// Each effect reads what the one before wrote: with and without the vignette ahead, the tone mapping maps the middle
// alike, and the corners stay darkened.
TEST_F(CameraEffects, TheEffectsThatAreOnFollowOneAnother) {
  Backdrop(Color(0.5f, 0.5f, 0.5f, 1));
  profile->toonToggle = true;
  const Picture mapped = Apply();
  profile->vignetteToggle = true;
  const Picture both = Apply();
  EXPECT_NEAR(Luma(both.Center()), Luma(mapped.Center()), 0.02f);
  EXPECT_LT(Luma(both.At(0, 0)), Luma(mapped.At(0, 0)) - 0.05f);

  // Off ahead, the picture goes through a temporary first.
  profile->vignetteToggle = false;
  profile->gdrToggle = true;
  profile->gdrThreshold = 100;
  EXPECT_LE(MaxDifference(Apply(), mapped), 1.0f / 255) << "rays of nothing, then the tone mapping";
}

TEST_F(CameraEffects, ToneMappingKeepsARampRisingWithinZeroToOne) {
  // A ramp of brightness 0 to 4 across the picture, in eight columns.
  for (int i = 0; i < 8; ++i) {
    const float linear = 4.0f * static_cast<float>(i) / 7;
    AddQuad(Color(linear, linear, linear, 1).Gamma(), {-2.5f + 0.72f * static_cast<float>(i), 0, 5}, 0.7f);
  }
  profile->toonToggle = true;
  const Picture mapped = Apply();
  float last = -1;
  for (int i = 0; i < 8; ++i) {
    const float value = mapped.At(4 + 8 * i, 32).g;
    EXPECT_GT(value, last) << i;
    EXPECT_LT(value, 1.0f) << i;
    last = value;
  }
}

TEST_F(CameraEffects, BloomGivesABrightSpotAHaloOfItsColour) {
  AddQuad({2, 2, 2, 1}, {0, 0, 5}, 0.4f);
  const Picture plain = Apply();
  profile->bloomToggle = true;
  profile->bloomColor = kBlue;
  const Picture bloomed = Apply();
  const Color halo = bloomed.At(32 + 8, 32), before = plain.At(32 + 8, 32);
  EXPECT_GT(halo.b, before.b + 0.03f) << "around the spot";
  EXPECT_LT(halo.r, 0.05f) << "in the bloom's colour";
  EXPECT_LT(bloomed.At(2, 2).b, (halo.b - before.b) / 3) << "fading away from the spot";
}

TEST_F(CameraEffects, GodRaysStreakAwayFromTheSun) {
  // The sun above the picture; a bright square below it lights the rays on its far side.
  AddQuad(Color::White(), {0, 0, 5}, 0.6f);
  profile->gdrToggle = true;
  profile->gdrSun = {0, 3, 5};
  profile->gdrThreshold = 0.5f;
  profile->gdrDecay = 1;
  const Picture rays = Apply();
  const float below = Luma(rays.At(32, 16)), above = Luma(rays.At(32, 48));
  EXPECT_GT(below, 0.01f);
  EXPECT_GT(below, 2 * above) << "away from the sun, not towards it";
}

TEST_F(CameraEffects, DepthOfFieldWidensOnlyTheEdgesOutOfFocus) {
  // A near and a far square, both bars; the near one in focus.
  AddQuad(Color::White(), {-1, 0, 4}, 1.2f);
  AddQuad(Color::Black(), {-1.2f, 0, 4.01f}, 3);
  AddQuad(Color::White(), {12, 0, 40}, 12);
  const Picture sharp = Apply();
  profile->dofToggle = true;
  profile->dofFocusDistance = 4.0f / 1000;  // shares of the far plane
  profile->dofRangeFar = 0.01f;
  profile->dofRangeNear = 0.01f;
  profile->dofBokehRadius = 4;
  const Picture blurred = Apply();
  EXPECT_LE(SoftPixels(blurred, 32, 0, 32), SoftPixels(sharp, 32, 0, 32) + 1) << "in focus";
  EXPECT_GT(SoftPixels(blurred, 32, 32, 64), SoftPixels(sharp, 32, 32, 64) + 3) << "out of focus";
}

TEST_F(LargeCameraEffects, TheBlurFlattensACheckerAndKeepsItsMean) {
  // Cells of four pixels, 62 pixels a unit at the distance 5, over pixels 272 to 368 and 132 to 228.
  constexpr float kCell = 4.0f / 62;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      if ((x + y) % 2 == 0) AddQuad(Color::White(), {kCell * (x - 11.5f), kCell * (y - 11.5f), 5}, kCell);
    }
  }
  const Picture checker = Apply();
  effect->GaussianBlur = true;
  const Picture blurred = Apply();
  // The middle of the checker; the target holds linear light.
  float mean_before = 0, mean_after = 0, spread = 0;
  for (int y = 160; y < 200; ++y) {
    for (int x = 300; x < 340; ++x) {
      mean_before += checker.At(x, y).g;
      mean_after += blurred.At(x, y).g;
      spread = std::max(spread, std::abs(blurred.At(x, y).g - 0.5f));
    }
  }
  EXPECT_NEAR(mean_after / mean_before, 1, 0.05f);
  EXPECT_LT(spread, 0.15f);
}

// Quarters and halvings of three pixels are none; every texture still has a pixel.
class TinyCameraEffects : public CameraEffects {
 protected:
  TinyCameraEffects() : CameraEffects(3, 3) {}
};

TEST_F(TinyCameraEffects, APictureOfAFewPixelsGoesThroughEveryEffect) {
  Backdrop(Color(0.5f, 0.5f, 0.5f, 1));
  profile->Init();
  effect->GaussianBlur = true;
  const Picture picture = Apply();
  for (const Color& c : picture.pixels) EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b));
}

TEST_F(CameraEffects, TheChainAndItsSizes) {
  EXPECT_EQ(QarnEffect::GaussianBlurSize(1920, 1080), Vector2Int(320, 180));
  EXPECT_EQ(QarnEffect::BloomLevelCount(1080, 5), 5);
  EXPECT_EQ(QarnEffect::BloomLevelSize(1920, 1080, 0), Vector2Int(960, 540));
  EXPECT_EQ(QarnEffect::BloomLevelSize(1920, 1080, 4), Vector2Int(60, 33));
  EXPECT_EQ(QarnEffect::BloomLevelCount(1080, 1), 1);
  EXPECT_EQ(QarnEffect::BloomLevelCount(16, 16), 3) << "8, 4 and 2 high";
  EXPECT_EQ(QarnEffect::BloomLevelCount(14, 16), 2) << "no level under four pixels high is halved";

  // The profile switch, as the facade's quality switch uses it.
  EXPECT_FALSE(QarnEffect::ChangeMainCameraProfile("Test")) << "no Main Camera yet";
  camera->GetSceneObject().SetName("Main Camera");
  const Ref<QarnEffectProfile> other = New<QarnEffectProfile>();
  effect->profiles_Qarn["Other"] = other;
  EXPECT_TRUE(QarnEffect::ChangeMainCameraProfile("Other"));
  EXPECT_EQ(effect->profile, other);
  EXPECT_TRUE(QarnEffect::ChangeMainCameraProfile("Missing"));
  EXPECT_EQ(effect->profile, other) << "an unknown name leaves the profile";

  // Without a profile the picture is copied, which the camera's hook then leaves out.
  Backdrop(Color(0.5f, 0.5f, 0.5f, 1));
  const Ref<SceneObject> bare = SceneObject::Create("Bare");
  const Ref<QarnEffect> alone = bare->AddComponent<QarnEffect>();
  EXPECT_EQ(alone->GetProfiles().size(), 3u) << "the sample's Low, Medium and High";
  EXPECT_TRUE(alone->GetProfiles().contains("High"));
  EXPECT_FALSE(alone->ChangesImage());
  EXPECT_TRUE(effect->ChangesImage());
  effect->profile = nullptr;
  EXPECT_FALSE(effect->ChangesImage());
  const Picture copied = Apply();
  const Ref<RenderTexture> destination = New<RenderTexture>(camera->targetTexture->Descriptor());
  effect->OnRenderImage(camera->targetTexture, destination);
  EXPECT_EQ(MaxDifference(Picture::Of(destination), copied), 0) << "the hook itself copies";
  // Nor is the camera's depth copied for hooks none of which changes the picture: a frame draws as much as one without
  // the stack, its camera still drawing depth.
  const auto frame_draws = [] {
    const std::int64_t before = Graphics::Counters().draws;
    StepFrames();
    return Graphics::Counters().draws - before;
  };
  const std::int64_t profileless_draws = frame_draws();
  effect->SetEnabled(false);
  camera->wantsDepthTexture = true;
  EXPECT_EQ(frame_draws(), profileless_draws);
  EXPECT_EQ(MaxDifference(Apply(), copied), 0);

  // A profile given after frames without one takes effect in the next frame, its values copied in first.
  effect->SetEnabled(true);
  StepFrames();
  profile->vignetteToggle = true;
  effect->ChangeProfile("Test");
  StepFrames();
  EXPECT_TRUE(effect->Vignette);
  EXPECT_LT(Luma(Picture::Of(camera->targetTexture).At(0, 0)), Luma(copied.At(0, 0)) - 0.1f) << "corners darken";
}

TEST_F(CameraEffects, RgbSeparationPartsTheEdgesOfABarAndEndsAfterHalfASecond) {
  AddShape(PrimitiveType::Quad, "Vantor/Unlit", Color::White(), {1.5f, 0, 5}, {0.6f, 4, 1});
  effect->SetEnabled(false);
  const Picture plain = Apply();
  const Ref<RGBSeparationEffect> split = camera->GetSceneObject().AddComponent<RGBSeparationEffect>();
  const Picture parted = Apply();
  // The bar stands right of the core: red moves out to the right, blue in to the left.
  int red_only = 0, blue_only = 0;
  for (int x = 0; x < 64; ++x) {
    const Color c = parted.At(x, 32);
    red_only += c.r > 0.5f && c.b < 0.5f;
    blue_only += c.b > 0.5f && c.r < 0.5f;
  }
  EXPECT_GT(red_only, 0);
  EXPECT_GT(blue_only, 0);
  EXPECT_LT(RGBSeparationEffect::radius, 50) << "each image lowers the shared radius";

  testing::StepSeconds(0.6);
  EXPECT_FALSE(split->Enabled());
  EXPECT_EQ(MaxDifference(Apply(), plain), 0) << "gone";
  split->SetEnabled(true);
  EXPECT_GT(MaxDifference(Apply(), plain), 0.3f) << "enabling it again replays it";
}

// The split's radius is one for all of them, and shrinks by a step per image, however long the frame.
TEST_F(CameraEffects, TwoRgbSeparationsShareOneRadiusThatStepsPerImage) {
  effect->SetEnabled(false);
  for (int i = 0; i < 2; ++i) camera->GetSceneObject().AddComponent<RGBSeparationEffect>();
  StepFrames(1, 0.001);
  EXPECT_NEAR(RGBSeparationEffect::radius, 50 - 2 * 0.16f, 1e-4f);
  StepFrames(1, 0.1);
  EXPECT_NEAR(RGBSeparationEffect::radius, 50 - 4 * 0.16f, 1e-4f);
}

// The game's effect stack on a camera that draws to the screen. Stacked, it is the sample's boot arrangement: the 3D
// camera draws the scene, "Main Camera", an overlay that draws nothing and keeps the depth, holds the effect stack, and
// "Stage Camera" draws the interface after it, clearing depth. Alone, the scene's camera holds the effect stack.
class ScreenCameraEffects : public RenderTest {
 protected:
  static constexpr int kUiLayer = 5;
  explicit ScreenCameraEffects(int size = 64) : RenderTest(size, size) {}
  void Arrange(bool stacked) {
    const Ref<Camera> scene = AddCamera(kForwardRenderer, Color::Black());
    Ref<Camera> holder = scene;
    if (stacked) {
      holder = AddOverlay(scene, 0, false);
      holder->GetSceneObject().SetName("Main Camera");
      holder->cullingMask = 0;
      holder->clearFlags = CameraClearFlags::Nothing;
      AddOverlay(scene, kUiLayer);
    }
    std::tie(effect, profile) = AddEffectStack(*holder);
  }
  Picture Apply() {
    effect->needProfile = true;
    StepFrames();
    return Picture::OfScreen();
  }

  Ref<QarnEffect> effect;
  Ref<QarnEffectProfile> profile;
};

class StackedCameraEffects : public ScreenCameraEffects {
 protected:
  explicit StackedCameraEffects(int size = 64) : ScreenCameraEffects(size) {}
  void SetUp() override { Arrange(true); }
};

class LargeStackedCameraEffects : public StackedCameraEffects {
 protected:
  LargeStackedCameraEffects() : StackedCameraEffects(256) {}
};

// Stacked or alone: the hooks get the light above 1 that the scene's colour texture holds.
class HdrCameraEffects : public ScreenCameraEffects, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { Arrange(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(StackedOrAlone, HdrCameraEffects, ::testing::Bool());

class AloneCameraEffects : public ScreenCameraEffects {
 protected:
  void SetUp() override { Arrange(false); }
};

TEST_F(StackedCameraEffects, TheDepthViewReadsTheSceneAndTheInterfaceDrawsOverIt) {
  AddQuad(Color::White(), {0, 0, 20}, 40);
  AddQuad(kGreen, {-2, -2, 5}, 0.5f, kUiLayer);
  effect->debugDepth = true;
  const Picture depth = Apply();
  // 20 of the far plane's 1000, as the screen stores it.
  EXPECT_NEAR(depth.Center().r, LinearToSrgb(0.02f), 2.0f / 255);
  EXPECT_TRUE(ColorNear(depth.At(10, 10), kGreen)) << "the interface, drawn after the stack's effects";
}

TEST_P(HdrCameraEffects, ToneMappingKeepsTheScenesRampRising) {
  for (int i = 0; i < 8; ++i) {
    const float linear = 4.0f * static_cast<float>(i) / 7;
    AddQuad(Color(linear, linear, linear, 1).Gamma(), {-2.5f + 0.72f * static_cast<float>(i), 0, 5}, 0.7f);
  }
  profile->toonToggle = true;
  const Picture mapped = Apply();
  for (int i = 1; i < 8; ++i) EXPECT_GT(mapped.BytesAt(4 + 8 * i, 32).g, mapped.BytesAt(4 + 8 * (i - 1), 32).g) << i;
  EXPECT_LT(mapped.BytesAt(60, 32).g, 255);
}

TEST_P(HdrCameraEffects, ABrightSpotOfTheSceneGetsAHalo) {
  AddQuad(Color(6, 6, 6, 1).Gamma(), {0, 0, 5}, 0.4f);
  const Picture plain = Apply();
  profile->bloomToggle = true;
  const Picture bloomed = Apply();
  EXPECT_GT(bloomed.At(32 + 8, 32).r, plain.At(32 + 8, 32).r + 0.2f);
}

// The effects work on the camera's own picture, which then lands in its viewport and nowhere else.
TEST_F(AloneCameraEffects, ACameraOnHalfTheScreenKeepsItsEffectsToItsHalf) {
  effect->MainCam()->rect = {0.5f, 0, 0.5f, 1};
  const Ref<Camera> left = AddCamera(kForwardRenderer, kRed);
  left->rect = {0, 0, 0.5f, 1};
  left->depth = -1;
  AddQuad(Color::White(), {0, 0, 5}, 1);
  profile->vignetteToggle = true;
  const Picture picture = Apply();
  // Each camera shows the quad in the middle of its half.
  EXPECT_TRUE(ColorNear(picture.At(0, 0), kRed)) << "the other camera's corner";
  EXPECT_TRUE(ColorNear(picture.At(16, 4), kRed));
  EXPECT_TRUE(ColorNear(picture.At(16, 32), Color::White()));
  EXPECT_TRUE(ColorNear(picture.At(48, 32), Color::White()));
  EXPECT_TRUE(ColorNear(picture.At(36, 32), Color::Black()));
}

TEST_F(LargeStackedCameraEffects, TheStacksBlurLeavesTheInterfaceSharp) {
  // A white square of the scene on the left, a green one of the interface on the right, both on the middle row.
  AddQuad(Color::White(), {-0.5f, 0, 5}, 0.5f);
  AddQuad(kGreen, {0.5f, 0, 5}, 0.5f, kUiLayer);
  const Picture sharp = Apply();
  effect->GaussianBlur = true;
  const Picture blurred = Apply();
  EXPECT_GT(SoftPixels(blurred, 128, 0, 128), SoftPixels(sharp, 128, 0, 128) + 4) << "the scene";
  EXPECT_EQ(SoftPixels(blurred, 128, 128, 256), SoftPixels(sharp, 128, 128, 256)) << "the interface";
}

}  // namespace
}  // namespace tarvex::render
