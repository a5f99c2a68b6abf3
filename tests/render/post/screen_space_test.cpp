/*
 * Draws small scenes through the deferred graph and checks occlusion, reflections and fog by
 * pixels, texture descriptions, dispatch counts and log lines. Occlusion and reflection use what
 * an earlier frame left behind, so where that matters a test draws twice after a change and judges
 * the second picture. The effect keywords are cleared when the camera is done, so a test that must
 * see one during the frame hangs a probe into the graph. The two plain tests at the end of the
 * small-screen cases need no camera and check scripting and group counts alone.
 */
#include "platform/graphics/components/light.h"
#include "platform/scene/scene_object.h"
#include "render/post/post_fixture.h"
#include "render/post/screen/ambient_occlusion.h"
#include "render/post/screen/height_fog.h"
#include "render/post/screen/screen_space_reflection.h"
#include "render/post/screen/volumetric_fog.h"
#include "render/register_types.h"
#include "support/allocation_counter.h"
#include "support/script.h"

namespace tarvex::render {
namespace {

// R11G11B10F keeps 5 to 6 bits of mantissa.
constexpr float kTolerance = 0.03f;

// A camera of the deferred graph with post-processing, a sun from above and behind it, and a floor one unit below the
// eye that meets a wall 5.5 ahead: the corner shows about row 22.
class ScreenSpace : public PostTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it provides the camera that the next line moves to the
    // deferred renderer.
    PostTest::SetUp();
    AddOn(camera).SetRenderer(kDeferredRenderer);
    const Ref<Light> sun = SceneObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->intensity = 1;
    sun->GetTransform().LookAt({0, -1, 1});
  }
  void Room() {
    // The floor's top is at -1.5 + 0.5 = -1 and the wall's front at 6 - 0.5 = 5.5. The floor runs
    // on to z = 15 and the wall down to y = -10, so they cross without a gap that would let the
    // background through.
    AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {0, -1.5f, 5}, {20, 1, 20});
    AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {0, 0, 6}, {20, 20, 1});
  }
  static float Luminance(const Picture& picture, int x, int y) {
    // Light adds up linearly, so the screen value is decoded before averaging. The plain mean
    // suffices because pictures are compared with each other, not with a perceived brightness.
    const Color c = picture.At(x, y).Linear();
    return (c.r + c.g + c.b) / 3;
  }
};

// Sets radius and contrast along with the mode, so the tests that use it do not depend on the
// defaults. The component is returned for tests that change the mode or quality later.
Ref<HScreenSpaceAmbientOcclusion> AddOcclusion(HSSAOMode mode) {
  const Ref<HScreenSpaceAmbientOcclusion> ssao = AddVolumeComponent<HScreenSpaceAmbientOcclusion>();
  ssao->SSAOMode.Override(mode);
  ssao->SSAORadius.Override(1);
  ssao->SSAOContrast.Override(1);
  return ssao;
}

TEST_F(ScreenSpace, OcclusionDarkensTheInnerCornerAndLeavesTheOpenFloor) {
  Room();
  // The first picture is thrown away in both cases, so that plain and occluded frames alike have a
  // predecessor.
  Draw();
  const Picture plain = Draw();
  const Ref<HScreenSpaceAmbientOcclusion> ssao = AddOcclusion(HSSAOMode::ComputeNormal);
  Draw();
  const Picture occluded = Draw();
  EXPECT_FALSE(Shader::IsKeywordEnabled("ENABLE_SSAO")) << "off after the camera's clean-up";
  // Two samples next to the corner must lose at least 15 percent, and two far away must stay
  // within the tolerance. Together they tell contact darkening from a picture that is darker
  // overall.
  EXPECT_LT(Luminance(occluded, 32, 23), Luminance(plain, 32, 23) * 0.85f) << "the floor at the corner";
  EXPECT_LT(Luminance(occluded, 32, 21), Luminance(plain, 32, 21) * 0.85f) << "the wall at the corner";
  EXPECT_NEAR(Luminance(occluded, 32, 6), Luminance(plain, 32, 6), kTolerance) << "open floor";
  EXPECT_NEAR(Luminance(occluded, 32, 50), Luminance(plain, 32, 50), kTolerance) << "open wall";

  ssao->SSAOMode.Override(HSSAOMode::Off);
  // One 8-bit step is allowed, so nothing of the effect may linger in the first frame after the
  // switch.
  EXPECT_LE(MaxDifference(Draw(), plain), 1.0f / 255) << "off again";
}

TEST_F(ScreenSpace, FourQuarterRateFramesTraceWhatTheFullRateTraces) {
  Room();
  const Ref<HScreenSpaceAmbientOcclusion> ssao = AddOcclusion(HSSAOMode::ComputeQuarter);
  Draw();  // The G-buffer of the first frame is there for the second.
  Draw();
  const Picture one_quarter = Read("_OcclusionDataRenderTexture");
  // With the frame read above, these make four quarter-rate frames, enough to trace each pixel
  // once. The texture must keep the results of earlier frames for this to add up.
  for (int i = 0; i < 3; ++i) Draw();
  const Picture quarters = Read("_OcclusionDataRenderTexture");
  ssao->SSAOMode.Override(HSSAOMode::ComputeNormal);
  // The full rate covers all pixels in a single frame, so one draw is enough for the reference.
  Draw();
  const Picture full = Read("_OcclusionDataRenderTexture");
  // This guards the comparison below: if a single quarter already matched the full trace, the
  // four-frame result would prove nothing.
  EXPECT_GT(MaxDifference(one_quarter, full), 0.1f) << "one frame traces a quarter of the pixels";
  EXPECT_LE(MaxDifference(quarters, full), 1e-3f);
}

// A pass whose shader is missing stays out of the frame, with its effect, before it records anything.
struct MissingShader {
  // The name finds the pass in the graph and also labels the case in test output.
  const char* pass;
  // Sets one shader reference in the pass's init data to null.
  Callback<void(HPassPayload&)> clear;
  // The global keyword that is on while the effect takes part in a frame.
  const char* keyword;
};

// GoogleTest finds this by argument-dependent lookup and prints the pass name instead of the raw
// bytes of the struct.
void PrintTo(const MissingShader& missing, std::ostream* os) { *os << missing.pass; }

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second copy of that base.
class ScreenSpaceWithout : public ScreenSpace, public ::testing::WithParamInterface<MissingShader> {};

TEST_P(ScreenSpaceWithout, TheEffectStaysOutAndNothingFails) {
  Room();
  const MissingShader& missing = GetParam();
  // The reference is cleared before the first frame, so the pass never runs with its shader
  // present.
  missing.clear(*FindPass(Graph(kDeferredRenderer), missing.pass).InitData);
  // All three effects are switched on in each case, so the ones whose shaders are intact run
  // beside the one that is missing.
  AddOcclusion(HSSAOMode::ComputeNormal);
  AddVolumeComponent<HVolumetricFog>()->fogDensity.Override(0.05f);
  AddVolumeComponent<HScreenSpaceReflection>()->SSRMode.Override(HSSRMode::ComputeNormal);
  int frames_with_effect = 0;
  // The probe sits in the last pass list, after the effects had their chance to set the keyword
  // and before the clean-up. A check after the frame would find the keyword off in any case.
  Probe& probe =
      AddProbe(Graph(kDeferredRenderer), static_cast<int>(Graph(kDeferredRenderer).RuntimePassLists.size()) - 1);
  probe.onExecute = [&](RenderContext&, RenderingData&) {
    frames_with_effect += Shader::IsKeywordEnabled(missing.keyword);
  };
  StepFrames(3);
  EXPECT_EQ(frames_with_effect, 0);
}

template <class T, class Member>
Callback<void(HPassPayload&)> Clear(Member T::*member) {
  return [member](HPassPayload& payload) { dynamic_cast<T&>(payload).*member = nullptr; };
}

// The fog pass appears twice because it needs two shaders, and lacking either one must keep the
// effect out. Occlusion and reflection each have a compute pass and a second pass, and losing one
// of the pair must do the same.
INSTANTIATE_TEST_SUITE_P(
    Passes, ScreenSpaceWithout,
    ::testing::Values(
        MissingShader{"HScreenSpaceAmbientOcclusionComputePass",
                      Clear(&HScreenSpaceAmbientOcclusionComputePassInitData::screenSpaceAmbientOcclusionCS),
                      "ENABLE_SSAO"},
        MissingShader{"HScreenSpaceAmbientOcclusionPass",
                      Clear(&HScreenSpaceAmbientOcclusionPassInitData::screenSpaceAmbientOcclusionShader),
                      "ENABLE_SSAO"},
        MissingShader{"HVolumetricFogComputePass", Clear(&HVolumetricFogComputePassInitData::volumetricFogLitCS),
                      "VOLUMETRIC_FOG"},
        MissingShader{"HVolumetricFogComputePass", Clear(&HVolumetricFogComputePassInitData::volumetricFogScatterCS),
                      "VOLUMETRIC_FOG"},
        MissingShader{"HScreenSpaceReflectionComputePass",
                      Clear(&HScreenSpaceReflectionComputePassInitData::screenSpaceReflectionCS), "ENABLE_SSR"},
        MissingShader{"HScreenSpaceReflectionPass",
                      Clear(&HScreenSpaceReflectionPassInitData::screenSpaceReflectionShader), "ENABLE_SSR"}));

// The device reports OpenGL ES 3, which takes four half-float channels for both data textures.
TEST_F(ScreenSpace, QualitiesScaleTheirTexturesAndTheDataTexturesHoldFourHalfFloats) {
  Room();
  const Ref<HScreenSpaceAmbientOcclusion> ssao = AddOcclusion(HSSAOMode::ComputeNormal);
  ssao->SSAOQuality.Override(HSSAOQuality::Down4x);
  const Ref<HScreenSpaceReflection> ssr = AddVolumeComponent<HScreenSpaceReflection>();
  ssr->SSRMode.Override(HSSRMode::ComputeNormal);
  ssr->SSRRayQuality.Override(HSSRQuality::Down2x);
  StepFrames(2);
  // Dereferences the lookup result without a check, so it may only be asked for textures that the
  // frames above have set up. It returns a copy of the description.
  const auto desc = [](std::string_view name) {
    return *Resources().TryGetRenderTextureDescExt(HRenderTextureName(name));
  };
  using Names = HRenderTextureNameUtils;
  for (const std::string_view name :
       {Names::_OcclusionDataRenderTexture, Names::_OcclusionTempRenderTexture, Names::_OcclusionColorRenderTexture}) {
    // The occlusion quality scales all three of its textures, while the ray quality further down
    // scales the reflection's data texture and leaves the other two at full size.
    EXPECT_EQ(desc(name).Scale(), Vector2(0.25f)) << name;
  }
  EXPECT_EQ(desc(Names::_ReflectionDataRenderTexture).Scale(), Vector2(0.5f));
  EXPECT_EQ(desc(Names::_ReflectionTempRenderTexture).Scale(), Vector2(1));
  EXPECT_EQ(desc(Names::_ReflectionColorRenderTexture).Scale(), Vector2(1));
  EXPECT_EQ(desc(Names::_OcclusionDataRenderTexture).ColorFormat(), RenderTextureFormat::ARGBHalf);
  EXPECT_EQ(desc(Names::_ReflectionDataRenderTexture).ColorFormat(), RenderTextureFormat::ARGBHalf);
  // The scales show in the real sizes: 64 * 0.25 = 16 here and 64 * 0.5 = 32 for the reflection.
  EXPECT_EQ(Read(Names::_OcclusionDataRenderTexture).width, 16);
  EXPECT_EQ(Read(Names::_ReflectionDataRenderTexture).width, 32);
}

TEST_F(ScreenSpace, AReflectionOfARedBoxShowsBelowItOnASmoothFloorAndMovesWithIt) {
  const Ref<MeshRenderer> floor =
      AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {0, -1.5f, 5}, {20, 1, 20});
  // Fully metallic and fully smooth makes the floor a mirror, so the box's image is sharp and can
  // be looked for at fixed pixels.
  floor->SharedMaterial()->SetFloat(PropertyToID("_Metallic"), 1);
  floor->SharedMaterial()->SetFloat(PropertyToID("_Smoothness"), 1);
  const Ref<MeshRenderer> box = AddShape(PrimitiveType::Cube, "Vantor/Lit", kRed, {0, -0.5f, 6});
  Draw();
  const Picture plain = Draw();
  const Ref<HScreenSpaceReflection> ssr = AddVolumeComponent<HScreenSpaceReflection>();
  ssr->SSRMode.Override(HSSRMode::ComputeNormal);
  ssr->SSRMarchingSize.Override(0.1f);
  // The first frame writes the colour history that the second reflects.
  Draw();
  const Picture reflected = Draw();
  // Measures the red gained over the plain picture, which leaves out whatever red the floor shows
  // without reflections.
  const auto redder = [&](const Picture& picture, int x, int y) {
    return picture.At(x, y).Linear().r - plain.At(x, y).Linear().r;
  };
  // The box's mirror image lies in rows 14 to 22 of the floor, about columns 28 to 36.
  EXPECT_GT(redder(reflected, 32, 19), 0.1f) << "below the box";
  EXPECT_LT(std::abs(redder(reflected, 10, 19)), kTolerance) << "beside it";
  EXPECT_FALSE(Shader::IsKeywordEnabled("ENABLE_SSR")) << "off after the camera's clean-up";

  // After the move two frames are needed again: the first one still reflects a history in which
  // the box stands at its old place.
  box->GetTransform().SetPosition({2, -0.5f, 6});
  Draw();
  const Picture moved = Draw();
  EXPECT_GT(redder(moved, 50, 19), 0.1f) << "below the moved box";
  EXPECT_LT(redder(moved, 32, 19), 0.05f) << "where it was";

  // A colour history with mip levels is read by the roughness; this floor is smooth, so the reflection stays.
  Settings<HRenderTextureSettingsData>(kDeferredRenderer).EnableColorRTMipMap = true;
  Draw();
  EXPECT_GT(redder(Draw(), 50, 19), 0.1f);
  EXPECT_TRUE(Shader::IsKeywordEnabled("ENABLE_COLOR_RT_MIPMAP")) << "it keeps the last state set";

  ssr->SSRMode.Override(HSSRMode::Off);
  // The box goes back first because the plain picture was drawn with it there; otherwise the move
  // itself would show up as a difference.
  box->GetTransform().SetPosition({0, -0.5f, 6});
  EXPECT_LE(MaxDifference(Draw(), plain), 1.0f / 255) << "off again";
}

// Through an orthographic camera looking down on the floor, the box's mirror image lies on the floor in front of it, as
// through a perspective camera: the camera's rays are parallel, and its depth is linear between its planes.
TEST_F(ScreenSpace, AReflectionShowsThroughAnOrthographicCamera) {
  camera->orthographic = true;
  // The size is half the view's height, so 4 units cover 64 rows, 16 rows a unit. Seen at this
  // slope, the front face of height 1 takes about 13 rows, which fits the mirror image in rows 14
  // to 27.
  camera->orthographicSize = 2;
  camera->GetTransform().SetPosition({0, 3, 0});
  camera->GetTransform().LookAt({0, -1, 6});
  const Ref<MeshRenderer> floor =
      AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {0, -1.5f, 5}, {20, 1, 20});
  floor->SharedMaterial()->SetFloat(PropertyToID("_Metallic"), 1);
  floor->SharedMaterial()->SetFloat(PropertyToID("_Smoothness"), 1);
  AddShape(PrimitiveType::Cube, "Vantor/Lit", kRed, {0, -0.5f, 6});
  Draw();
  const Picture plain = Draw();
  const Ref<HScreenSpaceReflection> ssr = AddVolumeComponent<HScreenSpaceReflection>();
  ssr->SSRMode.Override(HSSRMode::ComputeNormal);
  ssr->SSRMarchingSize.Override(0.1f);
  Draw();
  const Picture reflected = Draw();
  const auto redder = [&](int x, int y) { return reflected.At(x, y).Linear().r - plain.At(x, y).Linear().r; };
  // The box stands in rows 28 to 48; the front face's mirror image takes the floor's rows 14 to 27 below it.
  EXPECT_GT(redder(32, 20), 0.1f) << "below the box";
  EXPECT_LT(std::abs(redder(10, 20)), kTolerance) << "beside it";
}

TEST_F(ScreenSpace, SteadyFramesWithEveryScreenEffectAllocateNothing) {
  Room();
  AddShape(PrimitiveType::Cube, "Vantor/Lit", kRed, {0, -0.5f, 4});
  AddOcclusion(HSSAOMode::ComputeQuarter);
  AddVolumeComponent<HVolumetricFog>()->fogDensity.Override(0.05f);
  AddVolumeComponent<HScreenSpaceReflection>()->SSRMode.Override(HSSRMode::ComputeQuarter);
  AddVolumeComponent<HHeightFog>()->fogDensity.Override(0.02f);
  AddVolumeComponent<HLightShaft>()->lightShaftIntensity.Override(1);
  // Textures, buffers and pools are filled in these frames. Quarter-rate tracing takes four frames
  // for a full round, so five cover it once.
  StepFrames(5);
  const GraphicsCounters before = Graphics::Counters();
  EXPECT_EQ(testing::CountAllocations([] { StepFrames(5); }), 0);
  EXPECT_EQ(Graphics::Counters().objectsCreated, before.objectsCreated);
  // Five frames of six dispatches make 30. Height fog and light shafts are on too and add none.
  EXPECT_EQ(Graphics::Counters().dispatches, before.dispatches + 5 * 6)
      << "the tile depths and lights, both fog kernels, occlusion and reflection";
}

// Texture data of another pass's class: each logs its line, some under an older class name, and stays out.
TEST_F(ScreenSpace, PassesRefuseTextureDataOfAnotherClass) {
  const std::pair<const char*, const char*> passes[] = {
      {"HHeightFogPass", "HHeightFogPass"},
      {"HLightShaftPass", "HPPLightShaftPass"},
      {"HVolumetricFogComputePass", "HVolumetricFogPass"},
      {"HScreenSpaceAmbientOcclusionComputePass", "HScreenSpaceAmbientOcclusionComputePass"},
      {"HScreenSpaceAmbientOcclusionPass", "HScreenSpaceAmbientOcclusionPass"},
      {"HScreenSpaceReflectionComputePass", "HScreenSpaceReflectionComputePass"},
      {"HScreenSpaceReflectionPass", "HScreenSpaceReflectionPass"}};
  // A probe is a valid object of the wrong class, so the passes must recognise it by type and not
  // merely by null. None of the effects is switched on, and the lines are expected all the same.
  for (const auto& [pass, logged] : passes) FindPass(Graph(kDeferredRenderer), pass).RTData = std::make_shared<Probe>();
  Draw();
  for (const auto& [pass, logged] : passes) {
    EXPECT_EQ(log.Count(std::string("[ERROR] ") + logged + ".Setup : textureData is invalid !!!"), 1) << pass;
  }
  // The total equals the number of passes, so no further error may come from what follows a
  // refusal.
  EXPECT_EQ(log.Errors().size(), std::size(passes));
  log.Clear();
}

TEST_F(ScreenSpace, AGraphThatLeavesOutTheFogVolumesGetsThemFromTheDefaultTable) {
  // Descriptions are shared by the renderers, so neither graph may list them.
  for (const int renderer : {kForwardRenderer, kDeferredRenderer}) {
    // Matching by prefix removes the lit and the scatter volume from the graph's list together.
    std::erase_if(Graph(renderer).RTInfoLists, [](const HRenderTextureInfo& info) {
      return info.renderTextureName.ToString().starts_with("_VolumetricFog");
    });
  }
  Room();
  const Picture plain = Draw();
  AddVolumeComponent<HVolumetricFog>()->fogDensity.Override(0.05f);
  EXPECT_GT(MaxDifference(Draw(), plain), 0.1f) << "the fog shows";
  for (const std::string_view name : {HRenderTextureNameUtils::_VolumetricFogLitRenderTexture,
                                      HRenderTextureNameUtils::_VolumetricFogScatterRenderTexture}) {
    const HRenderTextureDescExt* desc = Resources().TryGetRenderTextureDescExt(HRenderTextureName(name));
    // Stops the test here, since the lines below dereference the pointer.
    ASSERT_TRUE(desc) << name;
    EXPECT_EQ(desc->Dimension(), TextureDimension::Tex3D);
    EXPECT_EQ(desc->VolumeDepth(), 128);
    EXPECT_EQ(desc->ColorFormat(), RenderTextureFormat::ARGBHalf);
    // The screen is 64 pixels wide, and 64 / 8 = 8.
    EXPECT_EQ(desc->ActualWidth(), 8) << "an eighth of the render width";
  }
}

TEST(ScreenEffectScripts, ScriptsSwitchTheEffectsThroughTheirComponents) {
  testing::Script script(&RegisterTypes);
  const Ref<HScreenSpaceAmbientOcclusion> ssao = New<HScreenSpaceAmbientOcclusion>();
  const Ref<HScreenSpaceReflection> ssr = New<HScreenSpaceReflection>();
  const Ref<HVolumetricFog> fog = New<HVolumetricFog>();
  const Ref<HLightShaft> shaft = New<HLightShaft>();
  script.Set("ssao", ssao);
  script.Set("ssr", ssr);
  script.Set("fog", fog);
  script.Set("shaft", shaft);
  // Modes and qualities are replaced by whole new parameters whose second argument sets the
  // override state. The fog density is changed through its value instead, and the 2 written there
  // comes back as 1.
  script.Run(R"(
    assert(not ssao:IsActive() and ssao:IsTileCompatible() and not fog:IsTileCompatible())
    ssao.SSAOMode = Native.HSSAOModeParameter(Native.HSSAOMode.ComputeQuarter, true)
    ssao.SSAOQuality = Native.HSSAOQualityParameter(Native.HSSAOQuality.Down4x, true)
    ssr.SSRMode = Native.HSSRModeParameter(Native.HSSRMode.ComputeNormal, true)
    local density = fog.fogDensity
    density.value = 2
    fog.fogDensity = density
    assert(ssao:IsActive() and ssr:IsActive() and fog:IsActive())
    assert(shaft.lightShaftOcculutionRng.value.y == 100000 and shaft.samplesNum.value == 12)
    assert(Native.HSSRQuality.Down16x == 16))");
  EXPECT_EQ(ssao->SSAOMode.Value(), HSSAOMode::ComputeQuarter);
  EXPECT_EQ(ssao->SSAOQuality.Value(), HSSAOQuality::Down4x);
  EXPECT_TRUE(ssr->SSRMode.overrideState);
  EXPECT_EQ(fog->fogDensity.Value(), 1) << "clamped to its range";
}

// Scripts can give a mode any integer; only the two tracing modes dispatch.
TEST(ScreenSpaceGroups, ModesOtherThanTheTracingOnesDispatchNothing) {
  // A tracing mode would give 120 x 68 groups for this size, so zero comes from the mode and not
  // from the arguments.
  for (const int mode : {-1, 0, 3}) {
    EXPECT_EQ(HScreenSpaceData::Groups(static_cast<HScreenSpaceComputeMode>(mode), {960, 540}, {8, 8, 1}),
              Vector2Int(0, 0))
        << mode;
  }
}

class LargeScreen : public RenderTest {
 protected:
  // The size is chosen here because 1080 leaves remainders when divided into groups of 8, which a
  // 64-pixel screen would not show.
  LargeScreen() : RenderTest(1920, 1080) {}
};

// The fog grid is an eighth of the render size with 128 slices; half-size occlusion traces 960 x 540 pixels.
TEST_F(LargeScreen, ComputePassesDispatchGroupsForTheirTextures) {
  const Ref<Camera> camera = AddCamera(kDeferredRenderer);
  AddOn(camera).SetRenderPostProcessing(true);
  AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {0, 0, 5});
  const Ref<HScreenSpaceAmbientOcclusion> ssao = AddOcclusion(HSSAOMode::ComputeNormal);
  ssao->SSAOQuality.Override(HSSAOQuality::Down2x);
  AddVolumeComponent<HVolumetricFog>()->fogDensity.Override(0.01f);
  StepFrames(2);
  const auto groups = [](std::string_view shader) { return ComputeShader::Find(shader)->LastDispatchGroups(0); };
  // Partial groups round up, or the last rows would stay untraced: 960 / 8 = 120 and 540 / 8 =
  // 67.5, so 68.
  EXPECT_EQ(groups("Hidden/Vantor/ScreenSpaceAmbientOcclusion"), Vector3Int(120, 68, 1));
  // The grid is 240 x 135 x 128. In groups of 8 along each axis that gives 30, 16.875 rounded up
  // to 17, and 16.
  EXPECT_EQ(groups("Hidden/Vantor/VolumetricFogLit"), Vector3Int(30, 17, 16));
  EXPECT_EQ(groups("Hidden/Vantor/VolumetricFogScatter"), Vector3Int(30, 17, 1));
  ssao->SSAOMode.Override(HSSAOMode::ComputeQuarter);
  StepFrames(1);
  // The quarter rate halves both axes: 480 / 8 = 60 and 270 / 8 = 33.75, so 34.
  EXPECT_EQ(groups("Hidden/Vantor/ScreenSpaceAmbientOcclusion"), Vector3Int(60, 34, 1));
}

}  // namespace
}  // namespace tarvex::render
