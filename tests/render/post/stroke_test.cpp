#include "render/post/stroke.h"
#include "platform/graphics/components/light.h"
#include "platform/scene/scene_object.h"
#include "render/post/depth_of_field.h"
#include "render/post/game/qarn_effect.h"
#include "render/post/post_fixture.h"
#include "support/allocation_counter.h"

namespace tarvex::render {
namespace {

const PropertyId kStrokeStencil("_StrokeStencil");

// Two white squares on black, side by side; the left one marked for the stroke. The forward graph draws them unlit; the
// deferred one lights them and marks the stencil in its G-buffer.
class Stroke : public PostTest, public ::testing::WithParamInterface<int> {
 protected:
  Stroke() : PostTest(128, 64) {}
  void SetUp() override {
    PostTest::SetUp();
    AddOn(camera).SetRenderer(GetParam());
    const bool lit = GetParam() == kDeferredRenderer;
    if (lit) {
      const Ref<Light> light = SceneObject::Create("Light")->AddComponent<Light>();
      light->type = LightType::Directional;
      light->GetTransform().LookAt({0, 0, 1});
    }
    for (const float x : {-2.5f, 2.5f}) {
      const Ref<MeshRenderer> square =
          lit ? AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::White(), {x, 0, 5}, Vector3(1.5f))
              : AddQuad(Color::White(), {x, 0, 5}, 1.5f);
      squares.push_back(square);
    }
    squares[0]->GetMaterial()->SetInt(kStrokeStencil, 32);
    stroke = AddVolumeComponent<HStroke>();
    stroke->strokeColor.Override(kRed);
  }
  // Red pixels that are not white, left or right of the middle.
  static int Ring(const Picture& picture, bool left) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = left ? 0 : 64; x < (left ? 64 : 128); ++x) {
        const Color c = picture.At(x, y);
        count += c.r > 0.3f && c.g < 0.5f;
      }
    }
    return count;
  }

  std::vector<Ref<MeshRenderer>> squares;
  Ref<HStroke> stroke;
};

TEST_P(Stroke, ARingOfItsColourSurroundsOnlyTheMarkedObjectAndWidensWithTheIterations) {
  const Picture plain = Draw();
  stroke->strokeBlurIteratorCount.Override(1);
  EXPECT_EQ(MaxDifference(Draw(), plain), 0) << "no strength, no stroke";
  EXPECT_FALSE(Uber().IsKeywordEnabled("_STROKE"));

  stroke->strokeStrength.Override(1);
  const Picture thin = Draw();
  EXPECT_TRUE(Uber().IsKeywordEnabled("_STROKE"));
  EXPECT_GT(Ring(thin, true), 40) << "around the marked square";
  EXPECT_EQ(Ring(thin, false), 0) << "none around the other";
  // The square's middle, its right neighbour's middle, and the picture far from both stay as they were.
  for (const auto& [x, y] : {std::pair{40, 32}, std::pair{88, 32}, std::pair{64, 5}}) {
    EXPECT_TRUE(ColorNear(thin.At(x, y), plain.At(x, y), 2.0f / 255)) << x << ", " << y;
  }

  stroke->strokeBlurIteratorCount.Override(3);
  const int wide = Ring(Draw(), true);
  EXPECT_GT(wide, Ring(thin, true) + 20) << "three iterations spread further than one";
  EXPECT_FALSE(Resources().TryGetRT(HRenderTextureName(HRenderTextureNameUtils::_TempColorTexture3)))
      << "the mask is released within the pass";

  stroke->strokeStrength.Override(0);
  EXPECT_EQ(MaxDifference(Draw(), plain), 0);
}

INSTANTIATE_TEST_SUITE_P(Graphs, Stroke, ::testing::Values(kForwardRenderer, kDeferredRenderer));

class StrokeAndDepth : public PostTest {
 protected:
  StrokeAndDepth() : PostTest(640, 360) {}
};

// SMAA marks its own stencil bit in the scene's depth, and the stroke tests another there; a later pass still finds the
// scene's depth, so the gaussian depth of field blurs only what is far.
TEST_F(StrokeAndDepth, SmaaAndTheStrokeKeepTheSceneDepth) {
  AddOn(camera).SetAntialiasing(AntialiasingMode::SubpixelMorphologicalAntiAliasing);
  const auto row = [](float x0, float z, float side) {
    for (int i = 0; i < 12; ++i) AddQuad(Color::White(), {x0 + 2 * side * static_cast<float>(i), 0, z}, side);
    AddQuad(Color::Black(), {x0 + 11 * side, 0, z + 0.01f}, 26 * side);
  };
  row(-4, 5, 2.0f / 62);
  row(8, 40, 2.0f / 7.8f);
  AddQuad(Color::White(), {0, 1.5f, 5}, 0.5f)->GetMaterial()->SetInt(kStrokeStencil, 32);
  const Ref<HStroke> stroke = AddVolumeComponent<HStroke>();
  stroke->strokeStrength.Override(1);
  const Ref<HDepthOfField> dof = AddVolumeComponent<HDepthOfField>();
  const Picture sharp = Draw();
  dof->mode.Override(HDepthOfFieldMode::Gaussian);
  const Picture blurred = Draw();
  const auto contrast = [](const Picture& picture, int x0, int x1) {
    float low = 1, high = 0;
    for (int x = x0; x < x1; ++x)
      low = std::min(low, picture.At(x, 180).g), high = std::max(high, picture.At(x, 180).g);
    return high - low;
  };
  EXPECT_NEAR(contrast(blurred, 100, 180), contrast(sharp, 100, 180), 0.05f) << "near";
  EXPECT_LT(contrast(blurred, 420, 500), contrast(sharp, 420, 500) - 0.2f) << "far";
}

// The stroke, each kind of depth of field, and the camera's effect stack with all its effects and the colour split.
TEST_P(Stroke, SteadyFramesWithTheLensEffectsAllocateNothing) {
  stroke->strokeStrength.Override(1);
  const Ref<HDepthOfField> dof = AddVolumeComponent<HDepthOfField>();
  dof->bokehLowBokehRadius.Override(4);
  const Ref<QarnEffect> effects = camera->GetSceneObject().AddComponent<QarnEffect>();
  effects->bloomShader = Shader::Find("Hidden/Qarn/Bloom");
  effects->dofShader = Shader::Find("Hidden/Qarn/DepthOfField");
  effects->gdrShader = Shader::Find("Hidden/Qarn/GodRay");
  effects->GaussianBlur = true;
  effects->profile = New<QarnEffectProfile>()->Init();
  // Half a second of colour split outlasts the frames below.
  const Ref<RGBSeparationEffect> split = camera->GetSceneObject().AddComponent<RGBSeparationEffect>();
  split->m_effectTotalTime = 10;
  static int* volatile sink;
  ASSERT_EQ(testing::CountAllocations([] { sink = new int, delete sink; }), 1) << "the program counts";
  for (const HDepthOfFieldMode mode : {HDepthOfFieldMode::Gaussian, HDepthOfFieldMode::Bokeh}) {
    dof->mode.Override(mode);
    StepFrames(5);
    const GraphicsCounters before = Graphics::Counters();
    EXPECT_EQ(testing::CountAllocations([] { StepFrames(5); }), 0);
    EXPECT_EQ(Graphics::Counters().objectsCreated, before.objectsCreated);
  }
  EXPECT_TRUE(Uber().IsKeywordEnabled("_STROKE") && Uber().IsKeywordEnabled("_DOF"));
  EXPECT_TRUE(split->Enabled());
}

}  // namespace
}  // namespace tarvex::render
