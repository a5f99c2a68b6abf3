// post_effects: a frame of 200 lit cubes through the deferred graph with every post effect of the pipeline and the
// camera's own effect stack on, against the same frame with post-processing off.
#include "bench/harness.h"
#include "platform/assets/built_in_resources.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/frame_loop.h"
#include "platform/graphics/components/light.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/volumes/volume.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "render/core/camera/additional_camera_data.h"
#include "render/core/pipeline_asset.h"
#include "render/post/bloom.h"
#include "render/post/depth_of_field.h"
#include "render/post/game/qarn_effect.h"
#include "render/post/motion_blur.h"
#include "render/post/panini_projection.h"
#include "render/post/screen/ambient_occlusion.h"
#include "render/post/screen/height_fog.h"
#include "render/post/screen/screen_space_reflection.h"
#include "render/post/screen/volumetric_fog.h"
#include "render/post/screen_effects.h"
#include "render/post/stroke.h"
#include "render/post/tilt_shift.h"
#include "render/register_types.h"

namespace tarvex::bench {
namespace {

// Times batches of frames of one fixed scene with post-processing switched on and off. The scene,
// its effects volume and the camera's own stack are built once; after that only two switches
// change, so both sides draw the same cubes with the same camera and light. Each side pairs the
// shared frame loop with a setup step that sets the switches, and both states are run once before
// the measured rounds begin.
constexpr int kWidth = 640, kHeight = 360;
constexpr int kFrames = 10;

// One global volume with every effect on.
void AddEffects() {
  const Ref<Volume> volume = SceneObject::Create("Effects")->AddComponent<Volume>();
  // The new profile is held by the volume's field, and `profile` is a plain reference into it, so
  // the field must not be reassigned while effects are being added.
  VolumeProfile& profile = *(volume->sharedProfile = New<VolumeProfile>());
  profile.Add<render::HBloom>()->intensity.Override(1);
  profile.Add<render::HVignette>()->intensity.Override(0.4f);
  profile.Add<render::HChromaticAberration>()->intensity.Override(0.5f);
  profile.Add<render::HLensDistortion>()->intensity.Override(0.3f);
  profile.Add<render::HGlitch>()->GlitchEffectIntensity.Override(0.2f);
  profile.Add<render::HTiltShiftBlurDOF>()->enableEffect.Override(true);
  profile.Add<render::HMotionBlur>()->intensity.Override(1);
  profile.Add<render::HPaniniProjection>()->distance.Override(0.5f);
  profile.Add<render::HRadialBlur>()->radialBlurOffset.Override(0.5f);
  const Ref<render::HDepthOfField> dof = profile.Add<render::HDepthOfField>();
  // This effect needs two overrides, hence the named reference; the others are set in the
  // expression that adds them.
  dof->mode.Override(render::HDepthOfFieldMode::Bokeh);
  dof->bokehLowBokehRadius.Override(4);
  profile.Add<render::HStroke>()->strokeStrength.Override(1);
  profile.Add<render::HHeightFog>()->fogDensity.Override(0.02f);
  profile.Add<render::HLightShaft>()->lightShaftIntensity.Override(1);
  profile.Add<render::HVolumetricFog>()->fogDensity.Override(0.05f);
  profile.Add<render::HScreenSpaceAmbientOcclusion>()->SSAOMode.Override(render::HSSAOMode::ComputeNormal);
  profile.Add<render::HScreenSpaceReflection>()->SSRMode.Override(render::HSSRMode::ComputeNormal);
}

}  // namespace

Figure MeasurePostEffects() {
  const Scratch scratch;
  PrepareApplication(scratch.Path());
  Graphics::Open({.width = kWidth, .height = kHeight, .shaderPath = SourcePath("shaders")});
  TypeRegistry::Instance().Include(&render::RegisterTypes);
  Application::Settings().packagePath = SourcePath("sample/package");
  GraphicsSettings::Get().renderPipelineAsset =
      BuiltInResources::Load<render::HybridRenderPipelineAsset>("Rendering/Pipeline");

  const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = {0.1f, 0.2f, 0.4f, 1};
  // A reference, not a copy: the `effects` switch below changes this same object between rounds.
  render::HybridAdditionalCameraData& add_on = *render::CameraExtensions::GetHybridAdditionalCameraData(*camera);
  add_on.SetRenderer(1);
  const Ref<Light> light = SceneObject::Create("Sun")->AddComponent<Light>();
  light->type = LightType::Directional;
  light->GetTransform().SetLocalEulerAngles({50, -30, 0});
  const Ref<Material> material = Material::Create("Vantor/Lit");
  const Ref<Material> marked = Material::Create("Vantor/Lit");
  marked->SetInt(PropertyId("_StrokeStencil"), 32);
  for (int i = 0; i < 200; ++i) {
    // The remainder is zero for every tenth cube, so 20 of the 200 get the marked material and 180
    // the plain one.
    const Ref<MeshRenderer> cube = MeshRenderer::CreatePrimitive(PrimitiveType::Cube, i % 10 ? material : marked);
    // A grid of 20 columns and 10 rows, with x from -10 to 9, y from -4 to 3.2 and depth from 8 to
    // 12. Cube 37 is in column 17 of row 1, at (7, -3.2, 10). The division i / 20 must stay an
    // integer one, or the rows would slant.
    cube->GetTransform().SetLocalPosition(
        {(i % 20) * 1.0f - 10, (i / 20) * 0.8f - 4, 8.0f + static_cast<float>(i % 5)});
    cube->GetTransform().SetLocalScale(Vector3(0.4f));
  }
  AddEffects();
  const Ref<render::QarnEffect> stack = camera->GetSceneObject().AddComponent<render::QarnEffect>();
  stack->bloomShader = Shader::Find("Hidden/Qarn/Bloom");
  stack->dofShader = Shader::Find("Hidden/Qarn/DepthOfField");
  stack->gdrShader = Shader::Find("Hidden/Qarn/GodRay");
  stack->GaussianBlur = true;
  stack->profile = New<render::QarnEffectProfile>()->Init();

  // Both switches must move together: the pipeline's effects and the camera's stack are separate,
  // and leaving either on would put part of the measured cost into the baseline.
  const auto effects = [&](bool on) {
    add_on.SetRenderPostProcessing(on);
    stack->SetEnabled(on);
  };
  const auto frames = [] {
    // Finish is called after each frame, inside the timed part, so its cost counts on both sides.
    // Interleave is not told kFrames, so the seconds it reports are for ten frames; the ratio is
    // the same as for one.
    for (int i = 0; i < kFrames; ++i) {
      FrameLoop::RunFrame();
      Graphics::Finish();
    }
  };
  Clock::Drive(1.0 / 60);
  // One unmeasured batch in each state, so that work done only on first use falls outside the
  // figure. It ends with the effects off, which is harmless because each side sets its own state
  // again.
  for (const bool on : {true, false}) {
    effects(on);
    frames();
  }
  // Ours is the frame with effects, so the ratio tells how many times as long it takes as the
  // plain one. The switching sits in the setup functions, apart from the frames being timed.
  const Figure figure = Interleave(7, {frames, [&] { effects(true); }}, {frames, [&] { effects(false); }});
  // Asked after all the rounds, so an error from building the scene, the first batches or the
  // measured ones discards the figure: the exception makes the child exit with 1.
  if (const std::string error = Graphics::TakeError(); !error.empty()) throw Error("The device reported " + error);
  return figure;
}

}  // namespace tarvex::bench
