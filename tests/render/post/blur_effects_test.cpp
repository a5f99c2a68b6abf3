/*
 * Runs tilt shift, motion blur, Panini projection and radial blur through whole frames and
 * compares small pictures drawn with and without the effect. A picture test draws a plain frame,
 * adds the effect's volume component, overrides its values and draws again; BlurEffects supplies
 * the measures for the comparison. Frames carry state: the motion tests depend on what the frame
 * before left behind, so one Draw() more or less changes their outcome. Other tests look past the
 * pixels, at motion vectors, Panini extents, keywords, texture sizes, logged errors and access
 * from scripts.
 */
#include <cmath>

#include "platform/graphics/components/light.h"
#include "platform/scene/scene_object.h"
#include "render/post/bloom.h"
#include "render/post/motion_blur.h"
#include "render/post/panini_projection.h"
#include "render/post/post_fixture.h"
#include "render/post/tilt_shift.h"
#include "render/register_types.h"
#include "support/script.h"

namespace tarvex::render {
namespace {

// Two steps of an 8-bit channel, for pictures that passed through an effect but should look the
// same. Tilt shift, Panini and radial blur are held to a difference of exactly 0 when they are
// off.
constexpr float kTolerance = 2.0f / 255;

// The measures read green alone, which is enough for white shapes on black. Rows count upwards, so
// row 60 of 64 is near the top. At the distance 5 a unit covers about 64 / 5.77 = 11 pixels, and
// the row and column ranges in the tests follow from that.
class BlurEffects : public PostTest {
 protected:
  // Pixels between black and white, in rows [y0, y1) and columns [x0, x1): the picture's soft edges.
  static int Soft(const Picture& picture, int x0, int x1, int y0, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const float g = picture.At(x, y).g;
        // The comparison adds 0 or 1. Plain black and plain white fall outside the limits, so a
        // sharp square scores only where its edge covers part of a pixel, while a blurred one
        // scores over the whole width of its ramp.
        count += g > 0.05f && g < 0.95f;
      }
    }
    return count;
  }
  static int SoftRows(const Picture& picture, int y0, int y1) { return Soft(picture, 0, picture.width, y0, y1); }
  // The mean row of the bright pixels in a column's upper part.
  static float BrightRow(const Picture& picture, int x) {
    float sum = 0, count = 0;
    // Starting at row 40 keeps the small square in the picture's centre, about rows 30 to 34, out
    // of the mean. The strip at height 2 lies near row 54.
    for (int y = 40; y < picture.height; ++y) {
      if (picture.At(x, y).g > 0.5f) sum += static_cast<float>(y), ++count;
    }
    // A column without a bright pixel gives -1, which is no row; subtracting two results makes
    // sense only where both columns hold part of the strip.
    return count ? sum / count : -1;
  }
  // The largest difference in rows [y0, y1).
  static float DifferenceInRows(const Picture& a, const Picture& b, int y0, int y1) {
    float most = 0;
    for (int y = y0; y < y1; ++y) {
      // b is read at a's coordinates, so it must be at least as wide and as high as the range
      // taken from a.
      for (int x = 0; x < a.width; ++x) most = std::max(most, std::abs(a.At(x, y).g - b.At(x, y).g));
    }
    return most;
  }
  // The view is 5.77 units high at the distance 5.
  void RowsOfSquares() {
    // The outer rows are centred near pixel rows 5 and 59 and the middle one on 32, so the bottom,
    // top and middle bands of the tilt shift each hold edges to measure.
    for (const float y : {-2.4f, 0.0f, 2.4f}) {
      for (const float x : {-2.4f, -1.2f, 0.0f, 1.2f, 2.4f}) AddQuad(Color::White(), {x, y, 5}, 0.6f);
    }
  }
};

TEST_F(BlurEffects, TiltShiftBlursTheTopAndBottomBandsAndLeavesTheMiddleSharp) {
  RowsOfSquares();
  const Picture sharp = Draw();
  const Ref<HTiltShiftBlurDOF> tilt = AddVolumeComponent<HTiltShiftBlurDOF>();
  // These values are set while enableEffect is still untouched, so the comparison below shows that
  // they do not switch the pass on by themselves.
  tilt->bokehRadius.Override(8);
  tilt->focusRange.Override(0.5f);
  tilt->addColor.Override({1, 0, 0, 1});
  EXPECT_EQ(MaxDifference(Draw(), sharp), 0) << "off, whatever the other values";
  EXPECT_FALSE(Uber().IsKeywordEnabled("_TILTSHIFTBLURDOF"));

  tilt->enableEffect.Override(true);
  // White replaces the red from above because the measures read green, and a red tint has none.
  tilt->addColor.Override(Color::White());
  const Picture tilted = Draw();
  EXPECT_TRUE(Uber().IsKeywordEnabled("_TILTSHIFTBLURDOF"));
  EXPECT_LE(DifferenceInRows(tilted, sharp, 24, 40), kTolerance) << "the middle band";
  // A tint could also make the pictures differ; more soft pixels mean wider edges. 40 more over 16
  // rows are 2.5 a row.
  EXPECT_GT(SoftRows(tilted, 48, 64), SoftRows(sharp, 48, 64) + 40) << "the top";
  EXPECT_GT(SoftRows(tilted, 0, 16), SoftRows(sharp, 0, 16) + 40) << "the bottom";
  EXPECT_FLOAT_EQ(Shader::Globals().GetFloat(PropertyToID("_FocusRange")), 1) << "the range is at least 1";
  EXPECT_FALSE(Resources().TryGetRT(HRenderTextureName(HRenderTextureNameUtils::_TempDOFHalfTexture1_ARGB)))
      << "the half-size texture is released within the pass";

  tilt->maskRange.Override(3);
  EXPECT_LE(MaxDifference(Draw(), sharp), kTolerance) << "a band that fills the picture";
  tilt->maskRange.Override(0);
  tilt->addColor.Override({1, 0, 0, 1});
  // Column 32, row 60 falls inside the middle square of the top row, about rows 55 to 62, so the
  // pixel is lit and can show the tint.
  const Color top = Draw().At(32, 60);
  EXPECT_GT(top.r, top.g + 0.05f) << "the blurred part takes the colour";
}

// The forward graph works the motion out from depth; the deferred one reads it from its G-buffer.
class MotionBlur : public BlurEffects, public ::testing::WithParamInterface<int> {};

// Each Draw() is a frame, and the motion is the camera's change since the frame before. The steps
// therefore depend on their order: still at 0, then to 0.5, back to 0, and to 0.5 again.
TEST_P(MotionBlur, CameraMotionSmearsAlongTheMotionAndAStillCameraLeavesThePicture) {
  AddOn(camera).SetRenderer(GetParam());
  // The deferred graph takes the motion from its G-buffer, so the square is a lit shape there, and
  // a lit shape needs a light to come out bright.
  if (GetParam() == kDeferredRenderer) {
    AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::White(), {0, 0, 5}, Vector3(1.5f));
    const Ref<Light> light = SceneObject::Create("Light")->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1;
    light->GetTransform().LookAt({0, 0, 1});
  } else {
    AddQuad(Color::White(), {0, 0, 5}, 1.5f);
  }
  const Picture plain = Draw();
  const Ref<HMotionBlur> blur = AddVolumeComponent<HMotionBlur>();
  blur->quality.Override(HMotionBlurQuality::High);
  blur->motionSources.Override(HMotionMode::CameraAndObjectsTranslate);
  blur->cameraMotionBlur.Override(false);
  blur->intensity.Override(1);
  EXPECT_LE(MaxDifference(Draw(), plain), kTolerance) << "the first frame has no last one to move from";
  EXPECT_LE(MaxDifference(Draw(), plain), kTolerance) << "a still camera";

  camera->GetTransform().SetPosition({0.5f, 0, 0});
  const Picture moved = Draw();
  // Half a unit is about 5.5 pixels at this distance. Rows 30 to 33 cross the middle of the
  // square, so only its left and right edges count; 12 more soft pixels are 3 a row.
  EXPECT_GT(Soft(moved, 0, 64, 30, 34), Soft(plain, 0, 64, 30, 34) + 12) << "smeared across";
  // The square moved left to about columns 18 to 34; its middle columns keep their top and bottom edges.
  EXPECT_LE(Soft(moved, 24, 28, 0, 64), Soft(plain, 24, 28, 0, 64) + 2) << "not up and down";

  blur->maximumVelocity.Override(0);
  // Going back by the same half unit makes motion again, so it is the clamp of 0 that has to keep
  // the edges sharp. The square is also back where the plain picture has it.
  camera->GetTransform().SetPosition({0, 0, 0});
  const Picture clamped = Draw();
  EXPECT_EQ(Soft(clamped, 0, 64, 30, 34), Soft(plain, 0, 64, 30, 34)) << "no smear is longer than the clamp";

  blur->intensity.Override(0);
  camera->GetTransform().SetPosition({0.5f, 0, 0});
  const Picture off = Draw();
  // The square now stands elsewhere than in the plain picture, so the soft pixels are compared and
  // not the pictures themselves.
  EXPECT_EQ(Soft(off, 0, 64, 30, 34), Soft(plain, 0, 64, 30, 34)) << "intensity 0 is off";
}

INSTANTIATE_TEST_SUITE_P(Graphs, MotionBlur, ::testing::Values(kForwardRenderer, kDeferredRenderer));

// Where the forward graph works the motion out from depth, each camera keeps its own last matrix, and one that stored
// none in the frame before counts as still.
TEST_F(BlurEffects, StillCamerasStaySharpWhateverTheOthersAndTheFramesBefore) {
  AddQuad(Color::White(), {0, 0, 5}, 1.5f);
  const Ref<Camera> other = AddCamera(kForwardRenderer, Color::Black());
  AddOn(other).SetRenderPostProcessing(true);
  // The second camera stands elsewhere, so the two matrices differ: a camera that took the other's
  // last matrix for its own would smear a still picture.
  other->GetTransform().SetPosition({2, 1, -3});
  other->targetTexture = New<RenderTexture>(64, 64);
  other->depth = -1;
  const Picture plain = Draw();
  // Read straight after Draw(), before the next frame writes to the same texture.
  const Picture plain_other = Picture::Of(other->targetTexture);
  const Ref<HMotionBlur> blur = AddVolumeComponent<HMotionBlur>();
  blur->intensity.Override(1);
  // With room for a long smear, the clamp cannot hide a wrong last matrix.
  blur->maximumVelocity.Override(1);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_LE(MaxDifference(Draw(), plain), kTolerance) << "a second camera, frame " << frame;
    EXPECT_LE(MaxDifference(Picture::Of(other->targetTexture), plain_other), kTolerance) << frame;
  }

  // Moved while the blur was off, the camera has not moved since the frame before the blur comes on again.
  blur->intensity.Override(0);
  Draw();
  camera->GetTransform().SetPosition({0.5f, 0, 0});
  Draw();
  // This is the second frame at the new place. A matrix kept from the last blurred frame would
  // still hold the old position and smear the next picture by half a unit.
  const Picture moved = Draw();
  blur->intensity.Override(1);
  EXPECT_LE(MaxDifference(Draw(), moved), kTolerance) << "after frames without the blur";
}

TEST_F(BlurEffects, ObjectMotionIsTheMovementSinceTheLastFrameAndKeepsTheRenderersOtherValues) {
  // The positions are whole numbers and halves, which floats hold exactly, so the differences can
  // be compared for equality.
  const Ref<MeshRenderer> quad = AddQuad(Color::White(), {1, 2, 5});
  MaterialPropertyBlock probe_light;
  probe_light.SetFloat("_SHLightScale", 0.6f);
  // Set before the motion component exists, so that its writes have to add to this block and not
  // replace it.
  quad->SetPropertyBlock(probe_light);
  const Ref<HObjectMotionVectorSet> motion = quad->GetSceneObject().AddComponent<HObjectMotionVectorSet>();
  const PropertyId object_motion = PropertyToID("_ObjectMotion");
  StepFrames(1);
  EXPECT_TRUE(quad->PropertyBlock().HasProperty(object_motion)) << "written in the first frame";
  EXPECT_EQ(quad->PropertyBlock().GetVector(object_motion), Vector4(0));
  quad->GetTransform().SetPosition({1.5f, 2, 4});
  StepFrames(1);
  // The new position less the last one: 1.5 - 1, 2 - 2 and 4 - 5, with w at 0.
  EXPECT_EQ(quad->PropertyBlock().GetVector(object_motion), Vector4(0.5f, 0, -1, 0));
  quad->GetTransform().SetPosition({1, 2, 4});
  StepFrames(1);
  EXPECT_EQ(quad->PropertyBlock().GetVector(object_motion), Vector4(-0.5f, 0, 0, 0)) << "since the last frame only";
  StepFrames(1);
  EXPECT_EQ(quad->PropertyBlock().GetVector(object_motion), Vector4(0)) << "not moved since";
  EXPECT_EQ(quad->PropertyBlock().GetFloat("_SHLightScale"), 0.6f) << "what other components wrote stays";

  // Without a renderer it does nothing, and fails nothing.
  const Ref<SceneObject> bare = SceneObject::Create("Bare");
  const Ref<HObjectMotionVectorSet> alone = bare->AddComponent<HObjectMotionVectorSet>();
  StepFrames(1);
  bare->GetTransform().SetPosition({3, 0, 0});
  StepFrames(1);
  EXPECT_EQ(alone->LastPosition(), Vector3(0));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(BlurEffects, AnObjectThatHandsOverItsMotionSmearsInTheDeferredGraph) {
  AddOn(camera).SetRenderer(kDeferredRenderer);
  const Ref<MeshRenderer> quad = AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::White(), {0, 0, 5}, Vector3(1.5f));
  const Ref<Light> light = SceneObject::Create("Light")->AddComponent<Light>();
  light->type = LightType::Directional;
  light->GetTransform().LookAt({0, 0, 1});
  AddVolumeComponent<HMotionBlur>()->intensity.Override(1);
  const Picture still = Draw();
  quad->GetTransform().SetPosition({0.5f, 0, 5});
  const Picture unmarked = Draw();
  EXPECT_EQ(Soft(unmarked, 0, 64, 30, 34), Soft(still, 0, 64, 30, 34)) << "only the camera's motion";

  quad->GetSceneObject().AddComponent<HObjectMotionVectorSet>();
  // This frame lets the new component record the position 0.5. Its first frame writes a motion of
  // zero, so moving the quad without this Draw() would show no smear.
  Draw();
  quad->GetTransform().SetPosition({0, 0, 5});
  EXPECT_GT(Soft(Draw(), 0, 64, 30, 34), Soft(still, 0, 64, 30, 34) + 12);
}

TEST_F(BlurEffects, PaniniBendsStraightLinesNearTheEdgesAndLeavesTheCentre) {
  // The strip is 20 units wide in a view of about 5.8, so it crosses every column and its ends
  // stay out of sight, even when the projection bends it.
  AddShape(PrimitiveType::Quad, "Vantor/Unlit", Color::White(), {0, 2, 5}, {20, 0.4f, 1});
  AddQuad(Color::White(), {0, 0, 5}, 0.3f);
  const Picture plain = Draw();
  ASSERT_NEAR(BrightRow(plain, 1), BrightRow(plain, 32), 0.01f) << "straight";

  const Ref<HPaniniProjection> panini = AddVolumeComponent<HPaniniProjection>();
  panini->cropToFit.Override(0);
  panini->distance.Override(1);
  const Picture unit = Draw();
  EXPECT_TRUE(ColorNear(unit.Center(), plain.Center(), kTolerance));
  EXPECT_NEAR(BrightRow(unit, 32), BrightRow(plain, 32), 0.5f) << "the middle column stays";
  EXPECT_LT(BrightRow(unit, 1), BrightRow(unit, 32) - 1.5f) << "towards the middle at the edge";

  // The general form and the short one for distance 1 agree.
  panini->distance.Override(0.9999f);
  EXPECT_LE(MaxDifference(Draw(), unit), 0.1f);

  panini->distance.Override(0.3f);
  // How far the strip drops from the middle column to the edge at distance 1, the measure that the
  // smaller distance has to stay below.
  const float bent = BrightRow(unit, 32) - BrightRow(unit, 1);
  const Picture slight = Draw();
  EXPECT_GT(BrightRow(slight, 32) - BrightRow(slight, 1), 0.3f);
  EXPECT_LT(BrightRow(slight, 32) - BrightRow(slight, 1), bent) << "less bent at a smaller distance";

  panini->distance.Override(0);
  EXPECT_EQ(MaxDifference(Draw(), plain), 0) << "distance 0 is off";
}

TEST_F(BlurEffects, PaniniExtentsAndCrop) {
  Draw();
  HPaniniProjectionPass pass;
  RenderTextureDescriptor descriptor;
  descriptor.width = 1920;
  descriptor.height = 1080;
  pass.SetDescriptor(descriptor);
  const Ref<Camera> wide = testing::MakeCamera();
  wide->fieldOfView = 60;
  // Half the view at the distance 1: tan(30 degrees) = 0.5774 upwards, and that times 1920 / 1080
  // = 1.0264 sideways.
  const Vector2 view = pass.CalcViewExtents(*wide);
  EXPECT_NEAR(view.x, 1.0264f, 1e-4f);
  EXPECT_NEAR(view.y, 0.5774f, 1e-4f);
  EXPECT_EQ(pass.CalcCropExtents(*wide, 0), view) << "no projection, no crop";
  // The cosine of the angle to the side edge, here about 0.698. The crop is then 1.0264 * 0.698 *
  // 2 / 1.698, about 0.844, which is narrower than the view.
  const float c = 1 / std::sqrt(view.x * view.x + 1);
  const Vector2 crop = pass.CalcCropExtents(*wide, 1);
  EXPECT_FLOAT_EQ(crop.x, view.x * c * 2 / (c + 1));
  EXPECT_LT(crop.x, view.x);
  // Before any picture the descriptor has no size; the aspect is then 1, not a division by zero.
  pass.SetDescriptor({});
  EXPECT_FLOAT_EQ(pass.CalcViewExtents(*wide).x, pass.CalcViewExtents(*wide).y);
}

TEST_F(BlurEffects, RadialBlurSmearsAwayFromItsCentre) {
  AddQuad(Color::White(), {1.5f, 0, 5}, 0.5f);  // right of the middle, around column 49
  const Picture plain = Draw();
  // Unlike Soft(), this has no upper limit, so fully white pixels of a smear count too.
  const auto lit = [](const Picture& picture, int x0, int x1, int y0, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) count += picture.At(x, y).g > 0.05f;
    }
    return count;
  };
  const Ref<HRadialBlur> radial = AddVolumeComponent<HRadialBlur>();
  radial->radialBlurCount.Override(8);
  EXPECT_EQ(MaxDifference(Draw(), plain), 0) << "offset 0 is off";
  EXPECT_FALSE(Uber().IsKeywordEnabled("_RADIALBLUR"));

  radial->radialBlurOffset.Override(0.3f);
  const Picture blurred = Draw();
  EXPECT_TRUE(Uber().IsKeywordEnabled("_RADIALBLUR"));
  // The square covers about columns 46 to 51 and rows 29 to 34. The three windows lie to its
  // right, to its left and above it, and only the first may gain light.
  EXPECT_GT(lit(blurred, 53, 64, 29, 35), lit(plain, 53, 64, 29, 35) + 10) << "outwards";
  EXPECT_LE(lit(blurred, 32, 45, 29, 35), lit(plain, 32, 45, 29, 35) + 2) << "not towards the centre";
  EXPECT_LE(lit(blurred, 40, 60, 40, 64), lit(plain, 40, 60, 40, 64) + 4) << "nor across";
  EXPECT_FLOAT_EQ(Uber().GetFloat(HRadialBlurPass::_RadialBlurOffset_Uber), 0.3f);
  EXPECT_FLOAT_EQ(Uber().GetFloat(HRadialBlurPass::_RadialBlurCount_Uber), 0) << "the count stays the pass's";

  // Its copy is at half or quarter size, in a texture of its own: the half-size variant of the colour collection, which
  // bloom and others draw too, keeps its scale.
  const HRenderTextureNameVariant variant{
      HRenderTextureName(HRenderTextureNameUtils::_TempColorRenderTextureCollection1), {0.5f, 0.5f}};
  HRenderTextureName name;
  const HRenderTextureName own("_RadialBlurTex");
  // The scale halves with each step: 1 gives 0.5 and 32 pixels, 2 gives 0.25 and 16. Changing the
  // value between frames also makes the texture take a new size.
  for (const auto& [down_sample, scale] : {std::pair(2, 0.25f), {1, 0.5f}}) {
    radial->radialBlurDownSample.Override(down_sample);
    Draw();
    const HRenderTextureDescExt& desc = Resources().GetRenderTextureDescExt(own);
    EXPECT_EQ(desc.Scale(), Vector2(scale)) << down_sample;
    EXPECT_EQ(desc.ActualWidth(), static_cast<int>(64 * scale)) << down_sample;
    EXPECT_EQ(Resources().GetRenderTextureDescExtByVariant(variant, name).Scale(), Vector2(0.5f)) << down_sample;
  }
}

TEST_F(BlurEffects, TextureDataOfAnotherClassIsRefused) {
  AddVolumeComponent<HTiltShiftBlurDOF>()->enableEffect.Override(true);
  AddVolumeComponent<HMotionBlur>()->intensity.Override(1);
  AddVolumeComponent<HRadialBlur>()->radialBlurOffset.Override(0.5f);
  for (const std::string_view pass : {"HTiltShiftBlurDofPass", "HCameraMotionBlurPass", "HRadialBlurPass"}) {
    // The bloom data is a valid object of the wrong class, so it is the type check in Setup that
    // has to refuse it and not a null check.
    FindPass(Graph(), pass).RTData = std::make_shared<HBloomPassTextureData>();
  }
  Draw();
  // The logged names differ from the ones that find the passes: two of them begin with HPP.
  for (const std::string_view logged : {"HPPTiltShiftBlurDofPass", "HCameraMotionBlurPass", "HPPRadialBlurPass"}) {
    EXPECT_EQ(log.Count(std::string("[ERROR] ").append(logged).append(".Setup : textureData is invalid !!!")), 1)
        << logged;
  }
  EXPECT_FALSE(Uber().IsKeywordEnabled("_TILTSHIFTBLURDOF"));
  EXPECT_FALSE(Uber().IsKeywordEnabled("_RADIALBLUR"));
  log.Clear();
}

TEST_F(BlurEffects, ScriptsSeeTheComponentsAndTheirEnumerations) {
  testing::Script script(&RegisterTypes);
  script.Set("blur", AddVolumeComponent<HMotionBlur>());
  script.Set("radial", AddVolumeComponent<HRadialBlur>());
  // Lua's == is false between a number and another type, so comparing with 32, 4 and 1 also shows
  // that the enumerators reach scripts as plain numbers.
  script.Run(R"(
    assert(not blur:IsActive() and not blur:IsTileCompatible())
    local intensity = blur.intensity
    intensity.value = 0.5
    blur.intensity = intensity
    assert(blur:IsActive())
    assert(blur.quality.value == Native.HMotionBlurQuality.Low and blur.GenTileComputeMode.value == 1)
    assert(Native.HMotionBlurTileSize.Large_32 == 32 and Native.CameraClampMode.FullCameraMotionVector == 4)
    assert(radial.radialBlurCount.value == 6 and radial.radialBlurDownSample.value == 1))");
}

}  // namespace
}  // namespace tarvex::render
