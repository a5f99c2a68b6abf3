// The deferred graph with every post effect and the camera's own effect stack on at once.
#include "platform/graphics/components/light.h"
#include "platform/scene/scene_object.h"
#include "render/post/bloom.h"
#include "render/post/depth_of_field.h"
#include "render/post/game/qarn_effect.h"
#include "render/post/motion_blur.h"
#include "render/post/panini_projection.h"
#include "render/post/post_fixture.h"
#include "render/post/screen/ambient_occlusion.h"
#include "render/post/screen/height_fog.h"
#include "render/post/screen/screen_space_reflection.h"
#include "render/post/screen/volumetric_fog.h"
#include "render/post/screen_effects.h"
#include "render/post/stroke.h"
#include "render/post/tilt_shift.h"
#include "support/allocation_counter.h"

namespace tarvex::render {
namespace {

// Counts of allocations and device objects only mean something once resources made on first use
// exist, so the test runs five frames first and then compares the counters over five more. The
// dispatch count and the keywords at the end show that effects really ran, since an effect that
// stayed off would also allocate nothing.
TEST_F(PostTest, SteadyDeferredFramesWithEveryEffectOnAllocateNothingAndMakeNoDeviceObject) {
  AddOn(camera).SetRenderer(kDeferredRenderer);
  const Ref<Light> sun = SceneObject::Create("Sun")->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->GetTransform().LookAt({0, -1, 1});
  // The floor's top lies at -1.5 + 0.5 = -1, which is also the underside of the red cube of size 1
  // centred at -0.5, so the cube stands on the floor in front of the wall.
  AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {0, -1.5f, 5}, {20, 1, 20});
  AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {0, 0, 6}, {20, 20, 1});
  AddShape(PrimitiveType::Cube, "Vantor/Lit", Color(1, 0, 0, 1), {0, -0.5f, 4}, Vector3(1))
      ->GetMaterial()
      ->SetInt(PropertyId("_StrokeStencil"), 32);

  AddVolumeComponent<HVolumetricFog>()->fogDensity.Override(0.05f);
  // The compute modes, here and for the reflection below, matter to the dispatch count at the end.
  AddVolumeComponent<HScreenSpaceAmbientOcclusion>()->SSAOMode.Override(HSSAOMode::ComputeQuarter);
  AddVolumeComponent<HScreenSpaceReflection>()->SSRMode.Override(HSSRMode::ComputeQuarter);
  AddVolumeComponent<HHeightFog>()->fogDensity.Override(0.02f);
  AddVolumeComponent<HLightShaft>()->lightShaftIntensity.Override(1);
  AddVolumeComponent<HStroke>()->strokeStrength.Override(1);
  const Ref<HDepthOfField> dof = AddVolumeComponent<HDepthOfField>();
  dof->mode.Override(HDepthOfFieldMode::Bokeh);
  dof->bokehLowBokehRadius.Override(4);
  AddVolumeComponent<HBloom>()->intensity.Override(1);
  AddVolumeComponent<HVignette>()->intensity.Override(0.4f);
  AddVolumeComponent<HChromaticAberration>()->intensity.Override(0.5f);
  AddVolumeComponent<HLensDistortion>()->intensity.Override(0.3f);
  AddVolumeComponent<HGlitch>()->GlitchEffectIntensity.Override(0.2f);
  AddVolumeComponent<HTiltShiftBlurDOF>()->enableEffect.Override(true);
  AddVolumeComponent<HMotionBlur>()->intensity.Override(1);
  AddVolumeComponent<HPaniniProjection>()->distance.Override(0.5f);
  AddVolumeComponent<HRadialBlur>()->radialBlurOffset.Override(0.5f);
  const Ref<QarnEffect> stack = camera->GetSceneObject().AddComponent<QarnEffect>();
  stack->bloomShader = Shader::Find("Hidden/Qarn/Bloom");
  stack->dofShader = Shader::Find("Hidden/Qarn/DepthOfField");
  stack->gdrShader = Shader::Find("Hidden/Qarn/GodRay");
  stack->GaussianBlur = true;
  stack->profile = New<QarnEffectProfile>()->Init();
  // By default the separation ends after half a second; a total time of 10 keeps it running
  // through both runs of frames.
  camera->GetSceneObject().AddComponent<RGBSeparationEffect>()->m_effectTotalTime = 10;

  StepFrames(5);
  // Read after the first five frames, so that objects made on first use do not count.
  const GraphicsCounters before = Graphics::Counters();
  EXPECT_EQ(testing::CountAllocations([] { StepFrames(5); }), 0);
  EXPECT_EQ(Graphics::Counters().objectsCreated, before.objectsCreated);
  // Six dispatches a frame over five frames make 30; if one of the compute effects dropped out,
  // the sum would fall short.
  EXPECT_EQ(Graphics::Counters().dispatches, before.dispatches + 5 * 6) << "fog, occlusion and reflection ran";
  EXPECT_TRUE(Uber().IsKeywordEnabled("_STROKE") && Uber().IsKeywordEnabled("_DOF"));
}

}  // namespace
}  // namespace tarvex::render
