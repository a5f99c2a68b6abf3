/*
 * Tests single passes and the drawing of renderers. The EachGraph tests run on the sample graphs,
 * forward and deferred, and look at blending, sky, instancing and shader variants. The Passes
 * tests empty the forward graph and build a short one from the passes they need. There a payload
 * pair is added for each pass, in the order in which the passes are to run, and often a final
 * probe that keeps them running or looks at what they left. Results are read from the screen, from
 * a named texture or from global shader values.
 */
#include <map>

#include "render/core/passes/copy_passes.h"
#include "render/core/passes/geometry_passes.h"
#include "render/core/utils/rendering_utils.h"
#include "render/fixture/render_fixture.h"

namespace tarvex::render {
namespace {

using ::testing::ElementsAre;
using Names = HRenderTextureNameUtils;

constexpr float kHalf = 188.0f / 255;  // Linear 0.5 on the screen.

class EachGraph : public RenderTest, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Sample, EachGraph, ::testing::Values(kForwardRenderer, kDeferredRenderer));

TEST_P(EachGraph, BlendsInFrontOfOpaqueObjectsOnlyAndIsUpright) {
  AddCamera(GetParam());
  // Red spans columns 15 to 48. The first green quad is nearer and centred on column 22, the
  // second is farther and centred on column 41. Only the first may blend; the second must fail the
  // test against red's depth.
  AddQuad(kRed, {0, 0, 5}, 3);
  AddQuad({0, 1, 0, 0.5f}, {-0.7f, 0, 4}, 0.6f);
  AddQuad({0, 1, 0, 0.5f}, {1, 0, 6});
  AddQuad(Color::White(), {2, 2, 5}, 0.6f);
  AddQuad(Color::White(), {-2, -2, 5}, 0.6f)->GetTransform().SetLocalEulerAngles({0, 180, 0});

  const Picture picture = Draw();
  EXPECT_TRUE(ColorNear(picture.At(22, 32), {kHalf, kHalf, 0}));
  EXPECT_TRUE(ColorNear(picture.At(41, 32), kRed));
  EXPECT_TRUE(ColorNear(picture.At(54, 54), Color::White()));
  // The white quad stands at the upper right, so this blue pixel at the lower right shows that the
  // picture is not upside down.
  EXPECT_TRUE(ColorNear(picture.At(54, 10), kBlue));
  EXPECT_TRUE(ColorNear(picture.At(10, 10), kBlue)) << "a back face";
}

TEST_P(EachGraph, SkyboxFillsWhatBaseCamerasLeaveEmpty) {
  const Ref<Material> sky = RenderSettings::Get().skybox = Material::Create("Vantor/Skybox");
  sky->SetColor("_ZenithColor", kBlue);
  sky->SetColor("_HorizonColor", Color::Black());
  sky->SetColor("_GroundColor", kGreen);
  const Ref<Camera> camera = AddCamera(GetParam(), Color::White());
  AddOverlay(camera, 1)->clearFlags = CameraClearFlags::Skybox;
  AddQuad(kRed, {0, 0, 5});
  // The overlay asks for a sky, yet the top stays white: an overlay must not paint a sky over the
  // base camera's background.
  EXPECT_TRUE(ColorNear(Draw().At(32, 63), Color::White()));

  camera->clearFlags = CameraClearFlags::Skybox;
  const Picture picture = Draw();
  EXPECT_TRUE(ColorNear(picture.Center(), kRed));
  EXPECT_TRUE(ColorNear(picture.At(32, 63), kBlue, 0.2f));
  // Zenith and ground have different colours, so a sky drawn upside down would fail. The tolerance
  // leaves room for the blend towards the horizon.
  EXPECT_TRUE(ColorNear(picture.At(32, 0), kGreen, 0.2f));
}

// Lit cubes that share a mesh and a material are drawn as instances of a few draws, with the picture that one draw a
// renderer gives: the same cubes once they hold values of their own, the material's as it happens, which keeps each
// out of the instanced draws. A mirrored cube and one of another colour are drawn right among them.
TEST_P(EachGraph, RenderersThatShareAMeshAndAMaterialAreDrawnAsInstancesWithTheSamePicture) {
  AddCamera(GetParam());
  const Ref<Light> sun = SceneObject::Create("Sun")->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->GetTransform().SetLocalEulerAngles({50, -30, 0});
  const Color color{0.8f, 0.6f, 0.3f, 1};
  const Ref<Material> material = Material::Create("Vantor/Lit");
  material->SetMainColor(color);
  constexpr int kCubes = 130;  // more than one instanced draw takes
  std::vector<Ref<MeshRenderer>> cubes;
  // Every cube gets its own place, turn and height, so that an instance drawn with another one's
  // matrix changes the picture.
  for (int i = 0; i < kCubes; ++i) {
    Transform& pose = cubes.emplace_back(MeshRenderer::CreatePrimitive(PrimitiveType::Cube, material))->GetTransform();
    pose.SetLocalPosition({(i % 13) * 0.75f - 4.5f, (i / 13) * 0.75f - 3.4f, 8.5f + 0.5f * static_cast<float>(i % 3)});
    pose.SetLocalEulerAngles({static_cast<float>(i * 17), static_cast<float>(i * 29), 0});
    pose.SetLocalScale({0.45f, 0.4f + 0.02f * static_cast<float>(i % 5), 0.45f});
  }
  Transform& mirrored = MeshRenderer::CreatePrimitive(PrimitiveType::Cube, material)->GetTransform();
  mirrored.SetLocalPosition({-0.8f, 0, 8});
  mirrored.SetLocalEulerAngles({30, 40, 0});
  // One negative scale reverses the winding of the triangles. Drawn with the culling of its
  // neighbours, this cube would show its inner faces.
  mirrored.SetLocalScale({-0.5f, 0.5f, 0.5f});
  const Ref<MeshRenderer> green = MeshRenderer::CreatePrimitive(PrimitiveType::Cube, material);
  green->GetTransform().SetLocalPosition({0.8f, 0, 8});
  green->GetTransform().SetLocalScale(Vector3(0.5f));
  // The colour differs for this renderer alone. In a shared draw that ignored the block, it would
  // come out in the material's colour.
  green->PropertyBlock().SetColor("_Color", kGreen);

  // Counts the draws of the second frame only, so that work done just once after a change is left
  // out.
  const auto frame = [] {
    Draw();
    const std::int64_t before = Graphics::Counters().draws;
    Picture picture = Draw();
    return std::pair(std::move(picture), Graphics::Counters().draws - before);
  };
  const auto [instanced, instanced_draws] = frame();
  // The blocks repeat the material's colour, so they change how the cubes are drawn but not how
  // they should look.
  for (const Ref<MeshRenderer>& cube : cubes) cube->PropertyBlock().SetColor("_Color", color);
  const auto [single, single_draws] = frame();
  EXPECT_EQ(MaxDifference(instanced, single), 0);
  // Equal pictures prove little if they are empty, so the cubes must cover more than 1024 of the
  // 4096 pixels. The next check finds the green cube, as the shared colour has less green than
  // red.
  EXPECT_GT(instanced.Count([&](const Color& pixel) { return pixel != instanced.At(0, 0); }), 64 * 64 / 4);
  EXPECT_GT(instanced.Count([](const Color& pixel) { return pixel.g > 2 * pixel.r; }), 10);
  // All lie in one band of distance, so each pass that draws them draws the 130 in two instanced draws.
  EXPECT_LE(instanced_draws, single_draws - (kCubes - 2));
}

// The lit shaders leave out what cannot shine: the fall-off of point and spot lights while the table holds directional
// lights only, and the probe rig's light and ambient colour for a renderer whose rig is all zeros. The picture is the
// one of the whole shader, drawn once a black point light joins the sun and the cubes carry a rig of scale 0 (which
// only the forward graph shades: the deferred one lights the G-buffer, which holds no rig).
TEST_P(EachGraph, TheLitShadersVariantsForASunAloneAndForNoRigDrawThePictureOfTheWholeShader) {
  AddCamera(GetParam());
  const Ref<Light> sun = SceneObject::Create("Sun")->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->GetTransform().SetLocalEulerAngles({40, -20, 0});
  const Ref<Material> material = Material::Create("Vantor/Lit");
  material->SetMainColor({0.7f, 0.5f, 0.3f, 1});
  material->SetFloat("_Smoothness", 0.8f);
  std::vector<Ref<MeshRenderer>> cubes;
  for (int i = 0; i < 24; ++i) {
    Transform& pose = cubes.emplace_back(MeshRenderer::CreatePrimitive(PrimitiveType::Cube, material))->GetTransform();
    pose.SetLocalPosition({(i % 6) * 1.1f - 2.8f, (i / 6) * 1.1f - 1.6f, 7.0f + static_cast<float>(i % 2)});
    pose.SetLocalEulerAngles({static_cast<float>(i * 23), static_cast<float>(i * 31), 0});
    pose.SetLocalScale(Vector3(0.8f));
  }
  const auto directional_only = [] { return Shader::GlobalKeywords().Has("DIRECTIONAL_LIGHTS_ONLY"); };

  Draw();
  const Picture sun_alone = Draw();
  // Without this check and its opposite below, both pictures could come from the same variant and
  // the comparison would show nothing.
  EXPECT_TRUE(directional_only());
  EXPECT_GT(sun_alone.Count([&](const Color& pixel) { return pixel != sun_alone.At(0, 0); }), 64 * 64 / 4);

  const Ref<Light> point = SceneObject::Create("Black")->AddComponent<Light>();
  point->type = LightType::Point;
  // Black adds no light, but the light still takes a place in the table, which then no longer
  // holds directional lights only.
  point->color = Color::Black();
  point->range = 20;
  point->GetTransform().SetLocalPosition({0, 1, 5});
  const Picture with_point = Draw();
  EXPECT_FALSE(directional_only());
  EXPECT_EQ(MaxDifference(with_point, sun_alone), 0);

  for (const Ref<MeshRenderer>& cube : cubes) {
    // The values are not zero, so the renderer counts as having a rig. The scale of 0 set below
    // then takes their light away again, which leaves the expected picture unchanged.
    cube->PropertyBlock().SetVector("_SelvoSH_H", {0.5f, 0.4f, 0.3f, 1});
    cube->PropertyBlock().SetVector("_SelvoSH_D", {0, 0, -1, 1});
    cube->PropertyBlock().SetVector("_SelvoSH_A", {0.2f, 0.2f, 0.2f, 1});
    cube->PropertyBlock().SetFloat("_SHLightScale", 0);
  }
  EXPECT_EQ(MaxDifference(Draw(), sun_alone), 0);
}

class Passes : public RenderTest {
 protected:
  void SetUp() override {
    // The tests start from an empty pass list, so only the passes that they add can affect the
    // result.
    Graph().RuntimePassLists.clear();
    camera = AddCamera();
  }

  // Creates a pass's two payloads, adds the pass and hands back references, so that a test can
  // fill in fields afterwards. The graph shares ownership of both objects and keeps the references
  // valid after the local pointers are gone. The types are the caller's choice and are not checked
  // against the pass, which one test uses to feed in wrong ones.
  template <class Init, class Textures>
  std::pair<Init&, Textures&> Add(std::string_view name) {
    const auto init = std::make_shared<Init>();
    const auto textures = std::make_shared<Textures>();
    AddPass(Graph(), name, init, textures);
    return {*init, *textures};
  }
  void AddOpaquePass() {
    Add<HForwardOpaqueCommonPassInitData, HForwardOpaqueCommonPassTextureData>("HForwardOpaqueCommonPass");
  }
  void AddDepthCopy(std::string_view from, std::string_view to, bool as_depth) {
    // The names are bound to references, so the assignments below reach the pass's own payloads.
    const auto [init, textures] = Add<HCopyDepthPassInitData, HCopyDepthPassTextureData>("HCopyDepthPass");
    init.copyDepthShader = Shader::Find("Hidden/Vantor/CopyDepth");
    init.copyAsDepthBuffer = as_depth;
    textures.depthRenderTexture = HRenderTextureName(from);
    textures.copyDepthRenderTexture = HRenderTextureName(to);
  }
  // Ends the graph with a probe that keeps every pass before it running.
  Probe& Finish() {
    // Taken before the probe is added, this count is also the probe's index. The loop makes the
    // probe depend on each pass from 0 up to it.
    const int last = static_cast<int>(Graph().RuntimePassLists.size());
    Probe& probe = AddProbe(Graph());
    for (int i = 0; i < last; ++i) Depend(Graph(), last, i);
    return probe;
  }
  // The camera looks along negative z, hence the sign. Halving and adding 0.5 maps the projected
  // range of -1 to 1 onto the 0 to 1 that a depth texture stores.
  float DepthAt(float z) const { return MultiplyPoint(camera->ProjectionMatrix(), {0, 0, -z}).z / 2 + 0.5f; }

  Ref<Camera> camera;
};

TEST_F(Passes, DepthOnlyTakesOpaqueQueuesAndSurvivesBothKindsOfCopy) {
  // The second depth texture takes the description of the first, so that it can be the target of a
  // copy that writes real depth.
  Graph().RTInfoLists.push_back(
      {HRenderTextureName("_SecondDepth"), Names::CreateRenderTextureDescs().at("_DepthRenderTexture")});
  Add<HDepthOnlyPassInitData, HDepthOnlyPassTextureData>("HDepthOnlyPass");
  AddDepthCopy(Names::_DepthRenderTexture, "_SecondDepth", true);
  AddDepthCopy("_SecondDepth", Names::_CachedDepthRenderTexture, false);
  // The source has no texture, so this copy has to be skipped. If it ran, it would spoil the
  // result that the copy before it left in the same target.
  AddDepthCopy("_NeverWritten", Names::_CachedDepthRenderTexture, false);
  Finish();
  // Queue 2500 is the last opaque one and 2501 the first beyond it, so only the left quad may
  // write depth.
  AddQuad(kRed, {-1, 0, 5})->SharedMaterial()->SetRenderQueue(2500);
  AddQuad(kRed, {1, 0, 5})->SharedMaterial()->SetRenderQueue(2501);
  StepFrames();

  const Picture depth = Read(Names::_CachedDepthRenderTexture);
  EXPECT_NEAR(depth.At(21, 32).r, DepthAt(5), 1e-5);
  // The right quad's place still has the cleared depth of the far plane.
  EXPECT_EQ(depth.At(43, 32).r, 1);
}

TEST_F(Passes, ColorIsCopiedBlittedAndBoundUnderOtherNames) {
  AddOpaquePass();
  Add<HCopyColorPassInitData, HCopyColorPassTextureData>("HCopyColorPass").first.copyColorShader =
      Shader::Find("Hidden/Vantor/CopyColor");
  const auto [blit, blit_names] = Add<HBlitPassInitData, HBlitPassTextureData>("HBlitPass");
  blit.blitShader = Shader::Find("Hidden/Vantor/CopyColor");
  // The blit reads what the copy pass wrote, so the final texture is right only if both passes
  // worked, one after the other.
  blit_names.srcRenderTexture = HRenderTextureName(Names::_CopyColorRenderTexture);
  blit_names.dstRenderTexture = HRenderTextureName(Names::_CachedColorRenderTexture);
  auto& globals = Add<HPassRenderingInitData, HSetGlobalTexturePassTextureData>("HSetGlobalTexturePass").second;
  globals.propertyNames = {"_Kept", "_Absent"};
  // The second name has no texture behind it. Its property must stay unset, while the first is
  // still bound.
  globals.rtNames = {blit_names.dstRenderTexture, HRenderTextureName("_NeverWritten")};
  Add<HPassRenderingInitData, HSetRenderTargetPassTextureData>("HSetRenderTargetPass").second.colorRTName =
      blit_names.dstRenderTexture;
  Ref<RenderTexture> bound;
  // The probe follows the pass that sets the render target, so the active texture is the one which
  // that pass bound.
  Finish().onExecute = [&](RenderContext&, RenderingData&) { bound = RenderTexture::Active(); };
  AddQuad(kRed, {0, 2, 5});
  StepFrames();

  const Picture copy = Read(Names::_CachedColorRenderTexture);
  // The quad stands 2 units above the centre, which is row 54. Checking row 10 as well shows that
  // the two copies did not flip the picture.
  EXPECT_TRUE(ColorNear(copy.At(32, 54), kRed));
  EXPECT_TRUE(ColorNear(copy.At(32, 10), kBlue));
  EXPECT_EQ(bound->Name(), Names::_CachedColorRenderTexture);
  EXPECT_EQ(Shader::Globals().GetTexture("_Kept"), bound);
  EXPECT_FALSE(Shader::Globals().HasProperty("_Absent"));
}

TEST_F(Passes, TranslucentPassWipesOpaqueDepthUnlessToldNotTo) {
  AddOpaquePass();
  Add<HForwardTranslucentCommonPassInitData, HForwardTranslucentCommonPassTextureData>("HForwardTranslucentCommonPass");
  AddQuad(kRed, {0, 0, 5});
  AddQuad({0, 1, 0, 0.5f}, {0, 0, 6});
  // The green quad lies behind the red one. It blends over it only because the pass clears the
  // opaque depth first; with that depth kept, the centre would be plain red.
  EXPECT_TRUE(ColorNear(Draw().Center(), {kHalf, kHalf, 0}));
}

TEST_F(Passes, DrawMeshLaysItsTextureOverThePictureAfterTheObjectCallbacks) {
  const Ref<Texture2D> texture = New<Texture2D>(1, 2);
  // Only the upper of the two texels is set. Point filtering keeps the border between them sharp,
  // so green covers exactly the upper 32 rows.
  texture->SetPixel(0, 1, kGreen);
  texture->SetFilter(FilterMode::Point);
  texture->Apply();
  SetFeature(Graph(), HFeatureNameUtils::DrawMesh, true);
  SetFeature(Graph(), HFeatureNameUtils::InvokeOnRenderObjectCallback, true);
  AddOpaquePass();
  AddPass(Graph(), "HInvokeOnRenderObjectCallbackPass");
  HDrawMeshPassInitData& init = Add<HDrawMeshPassInitData, HDrawMeshPassTextureData>("HDrawMeshPass").first;
  init.drawMeshShader = Shader::Find("Hidden/Vantor/DrawMesh");
  init.mainTex = texture;
  // Clears the colour alone. Had the callback run after the mesh, the whole picture would be red
  // and no green would be left.
  RenderContext::RenderObject().Add([] { Graphics::Clear(false, true, kRed); });

  const Picture picture = Draw();
  EXPECT_EQ(picture.Count([](const Color& color) { return color.g > 0.99f; }), 64 * 32);
  EXPECT_TRUE(ColorNear(picture.At(63, 63), kGreen));
  // The lower texel lets the picture below it show through, so the callback's red is still there.
  EXPECT_TRUE(ColorNear(picture.At(0, 0), kRed));
}

TEST_F(Passes, SceneViewCopiesWriteTheDepthOfTheCameraTarget) {
  Add<HDepthOnlyPassInitData, HDepthOnlyPassTextureData>("HDepthOnlyPass");
  const auto [init, textures] =
      Add<HSceneViewDepthCopyPassInitData, HSceneViewDepthCopyPassTextureData>("HSceneViewDepthCopyPass");
  init.material = Material::Create("Hidden/Vantor/SceneViewDepthCopy");
  textures.sourceRTI = RenderTargetIdentifier(Names::_DepthRenderTexture);
  // Draws the translucent objects straight into the camera's target, against the copied depth.
  Finish().onExecute = [](RenderContext& context, RenderingData& data) {
    // Only the colour is cleared. Clearing the depth too would wipe out the copy that the draw
    // below is to be tested against.
    Graphics::Clear(false, true, kBlue);
    context.DrawRenderers(data.cullResults, {ShaderTagId("SRPDefaultUnlit"), 0}, {RenderQueueRange::Transparent()});
  };
  AddQuad(kRed, {0, 2, 5});
  // The alpha just under 1 makes the quad translucent while its colour stays almost pure green.
  AddQuad({0, 1, 0, 0.999f}, {0, 0, 6}, 20);
  const Picture picture = Draw();
  // Red was drawn into depth only. Here its copied depth hides the green quad behind it, so the
  // blue of the clear remains; row 10 has nothing in front and turns green.
  EXPECT_TRUE(ColorNear(picture.At(32, 54), kBlue));
  EXPECT_TRUE(ColorNear(picture.At(32, 10), kGreen, 0.02f));
  EXPECT_EQ(Shader::Globals().GetVector("_ScaleBiasRT"), Vector4(1, 0, 1, 1));

  HCopyDepthForSceneViewPass pass;
  RenderContext context;
  RenderingData data;
  // Setup refuses the default camera type and accepts a preview camera, so the answer depends on
  // the camera's type and not on the missing payloads.
  EXPECT_FALSE(pass.Setup(context, data, nullptr, nullptr));
  data.cameraData.cameraType = CameraType::Preview;
  EXPECT_TRUE(pass.Setup(context, data, nullptr, nullptr));
}

// The drawing settings ask for instanced draws for every camera but a preview camera, which draws each renderer alone.
TEST_F(Passes, RenderersAreDrawnAsInstancesForEveryCameraButAPreviewCamera) {
  const Ref<Material> material = Material::Create("Vantor/Unlit");
  material->SetMainColor(kRed);
  for (int i = 0; i < 6; ++i) {
    MeshRenderer::CreatePrimitive(PrimitiveType::Quad, material)->GetTransform().SetLocalPosition({i - 2.5f, 0, 5});
  }
  std::map<CameraType, std::pair<bool, std::int64_t>> drawn;
  Finish().onExecute = [&](RenderContext& context, RenderingData& data) {
    for (const CameraType type : {CameraType::Preview, CameraType::Game}) {
      // The type is changed in the record, because a real preview camera draws nothing in this
      // pipeline. Game comes last and so is the type left in the record when the lambda returns.
      data.cameraData.cameraType = type;
      const DrawingSettings settings = HRenderingUtils::CreateDrawingSettings(ShaderTagId("SRPDefaultUnlit"), data, 0);
      const std::int64_t before = Graphics::Counters().draws;
      context.DrawRenderers(data.cullResults, settings, {RenderQueueRange::Opaque()});
      drawn[type] = {settings.enableInstancing, Graphics::Counters().draws - before};
    }
  };
  EXPECT_TRUE(ColorNear(Draw().Center(), kRed));
  // The same six quads cost six draws one by one, and a single one when instanced.
  EXPECT_EQ(drawn[CameraType::Preview], std::pair(false, std::int64_t{6}));
  EXPECT_EQ(drawn[CameraType::Game], std::pair(true, std::int64_t{1}));
}

TEST_F(Passes, FaultyPayloadsAreReportedAndLeaveTheRestOfTheFrame) {
  // The first pass gets the wrong init data, the second no shader and the third the wrong texture
  // data. The opaque pass after them must still draw.
  Add<HBlitPassInitData, HDepthOnlyPassTextureData>("HDepthOnlyPass");
  Add<HCopyColorPassInitData, HCopyColorPassTextureData>("HCopyColorPass");
  Add<HForwardTranslucentCommonPassInitData, HBlitPassTextureData>("HForwardTranslucentCommonPass");
  AddOpaquePass();
  AddQuad(kRed, {0, 0, 5});
  StepFrames();
  EXPECT_TRUE(ColorNear(Draw().Center(), kRed));
  const char* const kEveryFrame = "[ERROR] HForwardTranslucentCommonPass.Setup : textureData is invalid !!!";
  // Init runs once for a pass, so its faults are reported once. Setup runs in each frame, and two
  // frames were drawn, one by StepFrames and one by Draw.
  EXPECT_THAT(log.Errors(),
              ElementsAre("[ERROR] HDepthOnlyPass.Init : initData is invalid !!!",
                          "[ERROR] HCopyColorPass.Init : shader is missing !!!", kEveryFrame, kEveryFrame));

  log.Clear();
  camera->cullingMask = 0;
  StepFrames();
  // With a culling mask of 0 the camera sees no layer, and the renderer's mask must not keep bits
  // from the earlier frames.
  EXPECT_EQ(asset->defaultRenderer()->PassBitMask(), 0u);
}

TEST_F(Passes, EveryShaderCompiles) {
  for (const char* name : {"Vantor/Lit", "Vantor/Lit Forward", "Vantor/Decal", "Hidden/Vantor/FinalBlit",
                           "Hidden/Vantor/DeferredLighting"}) {
    KeywordSet keywords;
    EXPECT_TRUE(Shader::Find(name)->WarmUp(keywords)) << name;
    for (const char* keyword : {"_ALPHATEST_ON", "_LINEAR_TO_SRGB_CONVERSION", "MATERIAL_ID", "LIGHT_RENDERING_256"}) {
      keywords.Set(keyword, true);
    }
    // The second attempt has all four keywords on at once. The combinations between none and all
    // are not compiled here.
    EXPECT_TRUE(Shader::Find(name)->WarmUp(keywords)) << name;
  }
  EXPECT_TRUE(HRenderingUtils::errorMaterial()->GetShader()->WarmUp());
}

}  // namespace
}  // namespace tarvex::render
