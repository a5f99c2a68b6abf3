/*
 * Tests the deferred graph: its lighting against the forward graph's picture, lighting by material
 * id, motion vectors, decals, and the cost of steady frames. The fixture puts a probe at the head
 * of both graphs that publishes the light table, so it is in place before later passes shade with
 * it. Tests alter the pass's init data, the graph's features or its settings, then draw and
 * compare pictures or read a G-buffer texture. Once a pipeline exists, such changes may need
 * OnValidate, which has a new pipeline created.
 */
#include "render/core/decals.h"
#include "render/core/passes/deferred_pass.h"
#include "render/core/settings/scene_settings.h"
#include "render/fixture/render_fixture.h"
#include "support/count_allocations.h"

namespace tarvex::render {
namespace {

using Names = HRenderTextureNameUtils;

// Publishes the visible lights as the smallest light table, so that these tests need no light pass.
void PublishLights(RenderContext&, RenderingData& data) {
  // The table holds 16 lights, and only the first ones up to the published count are filled in.
  std::array<Vector4, 16> positions, colors, attenuations, directions;
  const std::span<const VisibleLight> lights = data.lightData.visibleLights;
  for (std::size_t i = 0; i < lights.size(); ++i) {
    const HLightConstants light = HRenderingUtils::InitializeLightConstants(lights[i]);
    // This checked access comes first in the loop, so a 17th light throws before the unchecked
    // writes below can run past their arrays.
    positions.at(i) = {Vector3(light.position), 0};
    colors[i] = light.color;
    attenuations[i] = light.attenuation;
    // The direction needs three components, so the fourth carries the light's type as a number.
    directions[i] = {Vector3(light.spotDirection), static_cast<int>(lights[i].lightType)};
  }
  PropertySheet& globals = Shader::Globals();
  globals.SetInt(HShaderUtils::_ValidRenderingLightCount, static_cast<int>(lights.size()));
  globals.SetVectorArray(HShaderUtils::_LightPositionArray16, positions);
  globals.SetVectorArray(HShaderUtils::_LightColorArray16, colors);
  globals.SetVectorArray(HShaderUtils::_LightAttenuationArray16, attenuations);
  globals.SetVectorArray(HShaderUtils::_LightDirectionArray16, directions);
}

class Deferred : public RenderTest {
 protected:
  Deferred() : RenderTest(256, 192) {
    for (const int renderer : {kForwardRenderer, kDeferredRenderer})
      AddProbe(Graph(renderer), 0).onExecute = PublishLights;
    RenderSettings::Get().SetAmbientLight({0.25f, 0.25f, 0.3f});
    camera = AddCamera(kDeferredRenderer);
  }

  // Gives the live init data and no copy, so that a test can change it in place. The cast to a
  // reference throws if the pass holds another type.
  HDeferredRenderingPassInitData& Init() const {
    return dynamic_cast<HDeferredRenderingPassInitData&>(
        *FindPass(Graph(kDeferredRenderer), "HDeferredRenderingPass").InitData);
  }
  static Ref<Light> AddLight(LightType type, const Color& color, float intensity, const Vector3& position,
                             const Vector3& target) {
    const Ref<Light> light = SceneObject::Create("Light")->AddComponent<Light>();
    light->type = type;
    light->color = color;
    light->intensity = intensity;
    // The position has to be set first, because LookAt turns the light from where it stands.
    light->GetTransform().SetPosition(position);
    light->GetTransform().LookAt(target);
    return light;
  }
  // Answers the point light.
  static Ref<Light> AddScene() {
    AddShape(PrimitiveType::Plane, "Vantor/Lit", {0.7f, 0.7f, 0.7f}, {0, -1, 6});
    AddShape(PrimitiveType::Sphere, "Vantor/Lit", {0.9f, 0.2f, 0.2f}, {-1.4f, -0.3f, 4}, Vector3(1.4f));
    AddShape(PrimitiveType::Sphere, "Vantor/Lit", {1, 0.8f, 0.4f}, {0, -0.5f, 5})
        ->SharedMaterial()
        ->SetFloat("_Metallic", 1);
    AddShape(PrimitiveType::Cube, "Vantor/Lit Forward", {0.2f, 0.8f, 0.3f}, {1.5f, -0.5f, 4.5f});
    // Alpha 0.4 and queue 3000 place this quad among the translucent objects, so the scene also
    // covers what is drawn after the lighting.
    AddShape(PrimitiveType::Quad, "Vantor/Lit", {1, 1, 1, 0.4f}, {0.7f, 0, 3.5f})
        ->SharedMaterial()
        ->SetRenderQueue(3000);
    AddLight(LightType::Directional, {1, 0.95f, 0.85f}, 0.6f, {-1, 2, -1}, {});
    AddLight(LightType::Spot, {0.4f, 0.6f, 1}, 12, {1, 2, 2.5f}, {0.3f, -1, 3});
    return AddLight(LightType::Point, {1, 0.6f, 0.2f}, 2, {-2, 0.5f, 2.5f}, {});
  }
  static Ref<MeshRenderer> AddDecal(const Vector3& position, float size = 4) {
    const Ref<MeshRenderer> decal = AddShape(PrimitiveType::Cube, "Vantor/Decal", kRed, position, Vector3(size));
    decal->GetSceneObject().AddComponent<HDecalProjector>();
    return decal;
  }
  static void AddWall(float z) {
    // White ambient light on a white material makes the wall white without any lamp, so any other
    // colour in the picture comes from what a test adds.
    RenderSettings::Get().SetAmbientLight(Color::White());
    AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::White(), {0, 0, z}, Vector3(100));
  }

  Ref<Camera> camera;
};

TEST_F(Deferred, ALitSceneMatchesTheForwardGraphAndFollowsItsLight) {
  const Ref<Light> lamp = AddScene();
  camera->GetTransform().SetPosition({1, 1.5f, 0});
  camera->GetTransform().LookAt({0, -0.5f, 4.5f});
  for (const bool orthographic : {false, true}) {
    camera->orthographic = orthographic;
    camera->orthographicSize = 2;
    AddOn(camera).SetRenderer(kForwardRenderer);
    const Picture forward = Draw();
    AddOn(camera).SetRenderer(kDeferredRenderer);
    const Picture deferred = Draw();
    EXPECT_LT(MaxDifference(forward, deferred), 0.04f);

    // Mirrors the lamp from x -2 to 2, and back in the second round. The large difference demanded
    // here guards the comparison above, which would also pass if both graphs ignored the light.
    lamp->GetTransform().SetPosition(lamp->GetTransform().Position() * Vector3(-1, 1, 1));
    EXPECT_GT(MaxDifference(Draw(), deferred), 0.2f);
  }
}

TEST_F(Deferred, OptionalStepsGiveTheSamePictureInsideTheRenderPass) {
  AddScene();
  const Picture outside = Draw();
  Init().enableDepthOnly = Init().enableForwardTranslucent = true;
  // The deferred pass now draws the translucent objects itself. With the separate feature left on,
  // they would be blended twice.
  SetFeature(Graph(kDeferredRenderer), HFeatureNameUtils::ForwardTranslucentCommon, false);
  // Has the pipeline created anew, so that the changed init data and features take effect.
  asset->OnValidate();
  EXPECT_LT(MaxDifference(Draw(), outside), 0.005f);
}

TEST_F(Deferred, AnOverlayLightsOnlyItsOwnPixels) {
  AddScene();
  const Picture alone = Draw();
  AddOverlay(camera, 1, false);
  // The base's pixels are already lit when the overlay's turn comes. Exactly 0 means that its
  // lighting added nothing to them.
  EXPECT_EQ(MaxDifference(Draw(), alone), 0);
}

TEST_F(Deferred, EachMaterialIdIsLitByItsOwnShader) {
  // Adds 1/8 of the current id, with -1 counting as 4, to one channel of every pixel.
  const auto marker = [](const std::string& name, const std::string& channel) {
    // The raw string ends after "color.", so that the channel's name completes the assignment.
    // Blending adds up the output of every draw, and the depth test passes everywhere, so each
    // pixel records all the ids it was lit with.
    return Shader::Parse("@shader \"" + name + R"("
      #include "include/fullscreen.glsl"
      @pass
      @blend One One
      @ztest Always
      @fragment
      uniform int _CurrentMaterialID;
      out vec4 color;
      void main() { color = vec4(0); color.)" +
                             channel + " = float(_CurrentMaterialID == -1 ? 4 : _CurrentMaterialID) / 8.0; }",
                         name);
  };
  Init().defaultDeferredLightingShader = marker("Default", "g");
  Init().deferredLightingShadersForMaterialID = {marker("A", "r"), nullptr, marker("C", "b")};
  camera->backgroundColor = Color::Black();
  // With the feature off there is one lighting draw, by the default shader and with id -1. It
  // counts as 4, so green gets 4 / 8.
  EXPECT_TRUE(ColorNear(Draw().Center(), Color{0, 0.5f, 0}.Gamma()));

  LivePipeline().FeatureManager().AddSceneFeatureStatus(HFeatureNameUtils::MaterialID, true, kDeferredRenderer);
  // Now ids 1 to 3 are drawn in turn. Entry 0 of the list serves id 1 and writes red, the null
  // entry falls back to the default shader for id 2 and writes green, and entry 2 serves id 3 and
  // writes blue.
  const Color expected = Color{1 / 8.0f, 2 / 8.0f, 3 / 8.0f}.Gamma();
  EXPECT_EQ(Draw().Count([&](const Color& color) { return ColorNear(color, expected); }), 256 * 192);
  EXPECT_FALSE(Shader::IsKeywordEnabled("MATERIAL_ID"));
}

TEST_F(Deferred, TheStandardLightingSkipsIdsWithoutAShaderAndMotionFollowsTheCamera) {
  // The list has one entry, for id 1, and being null it falls back to the default shader. Id 2
  // lies past the end of the list, so the quad that carries it stays black.
  Init().deferredLightingShadersForMaterialID = {nullptr};
  SetFeature(Graph(kDeferredRenderer), HFeatureNameUtils::MaterialID, true);
  AddWall(5);
  AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::White(), {0, 0, 4})->SharedMaterial()->SetInt("_MaterialID", 2);
  const Picture picture = Draw();
  EXPECT_TRUE(ColorNear(picture.Center(), Color::Black()));
  EXPECT_TRUE(ColorNear(picture.At(5, 5), Color::White(), 0.02f));
  EXPECT_EQ(Read(Names::_GBuffer2RenderTexture).BytesAt(128, 96), (Color32{0, 0, 0, 2}));

  // A step down by 1/16 of the view's height at the wall's distance is 512 steps of motion upwards.
  camera->GetTransform().SetPosition({0, -2 * 5 * std::tan(kPi / 6) / 16, 0});
  StepFrames();
  // The shift leaves 32 in the second byte. The last byte is the material id, 1 for the wall,
  // where the quad had 2. Only one frame may pass after the move, since a camera at rest gives no
  // motion.
  EXPECT_EQ(Read(Names::_GBuffer2RenderTexture).BytesAt(5, 5), (Color32{0, 512 >> 4, 0, 1}));
}

TEST_F(Deferred, MissingSettingsCostThePassOrOnlyItsDecals) {
  AddWall(5);
  auto& settings = Graph(kDeferredRenderer).RendererSettingsDataList;
  std::erase_if(settings, [](const auto& entry) { return dynamic_cast<HDecalSettingsData*>(entry.get()); });
  // Without the decal settings the pass still lights the wall.
  EXPECT_TRUE(ColorNear(Draw().Center(), Color::White(), 0.02f));
  EXPECT_EQ(log.Count("HDecalSettingsData is missing"), 1);

  std::erase_if(settings, [](const auto& entry) { return dynamic_cast<HRenderTextureSettingsData*>(entry.get()); });
  asset->OnValidate();
  // Without the texture settings the whole pass drops out, and only the background is left.
  EXPECT_TRUE(ColorNear(Draw().Center(), kBlue));
  EXPECT_EQ(log.Count("HRenderTextureSettingsData is missing"), 1);
  log.Clear();
}

TEST_F(Deferred, NearDecalsAppearOneFrameLater) {
  AddWall(15);
  const Ref<MeshRenderer> near = AddDecal({0, 0, 15});
  const Ref<MeshRenderer> far = AddDecal({0, 0, 25});
  EXPECT_TRUE(ColorNear(Draw().Center(), Color::White(), 0.02f));
  const Picture picture = Draw();
  EXPECT_TRUE(ColorNear(picture.Center(), kRed, 0.25f));
  // The cube's front face at distance 13 reaches about 25 pixels from the centre, but its section
  // with the wall at distance 15 only about 22. Column 24 lies between the two, so a decal painted
  // over the cube's whole outline would show here.
  EXPECT_TRUE(ColorNear(picture.At(128 + 24, 96), Color::White(), 0.02f))
      << "inside the cube's outline, but not the cube";
  EXPECT_FALSE(far->Enabled());

  const Ref<HDecalProjector> projector = near->GetSceneObject().GetComponent<HDecalProjector>();
  projector->m_OpenDrawDistance = true;
  projector->m_DrawDistance = 10;
  projector->UpdateDecal();
  // The projector's own limit of 10 now applies, and the wall's decal at distance 15 lies beyond
  // it.
  StepFrames(2);
  EXPECT_FALSE(near->Enabled());

  projector->SetEnabled(false);
  // The offset is changed while the projector is off and takes effect when it is switched on: 2000
  // + 7. Switching it off restores the queue.
  projector->m_DrawOffset = 7;
  projector->SetEnabled(true);
  EXPECT_EQ(near->SharedMaterial()->RenderQueue(), 2007);
  projector->SetEnabled(false);
  EXPECT_EQ(near->SharedMaterial()->RenderQueue(), 2000);
}

TEST_F(Deferred, DecalsFadeWithDistanceAndMayWriteNormals) {
  // Replaces the whole settings object, so the fields not named here have their defaults.
  Settings<HDecalSettingsData>(kDeferredRenderer) = [] {
    HDecalSettingsData settings;
    settings.DeferredDecalMode = HDeferredDecalMode::WriteGBuffer0;
    settings.DecalStartFade = 40;
    settings.DecalMaxDistance = 60;
    return settings;
  }();
  // The tag has to fit the decal mode chosen above, as it selects which shader pass the decals are
  // drawn with.
  Init().deferredDecal.shaderTagNames = {HShaderTagIds::HDeferredDecalWriteGBuffer0};
  AddWall(50);
  AddDecal({0, 0, 50})->GetTransform().SetLocalEulerAngles({0, 90, 0});
  // Decals show up one frame late, so one frame goes by before the picture is taken.
  StepFrames();
  // The decal is at distance 50, halfway between the start of the fade at 40 and its end at 60.
  EXPECT_NEAR(Draw().Center().g, 0.56f, 0.04f) << "half covered";
  EXPECT_EQ(Shader::Globals().GetVector("_DecalParams"), Vector4(40, 1000, 60, 0));
  EXPECT_TRUE(ColorNear(Read(Names::_GBuffer0RenderTexture).Center(), {0.25f, 0.5f, 0.25f}));
}

TEST_F(Deferred, AnyNumberOfDecalsIsJudged) {
  for (const int count : {40, 1100}) {
    std::vector<std::shared_ptr<HDecalObject>> decals;
    for (int i = 0; i < count; ++i) {
      decals.push_back(std::make_shared<HDecalObject>(HDecalObject{SceneObject::Create("Decal")}));
      // Odd entries stand at distance 20, which is still in range, and even ones at 21, which is
      // not. Neighbours thus need opposite verdicts, and a result stored at the wrong index is
      // noticed.
      decals.back()->decalProjector->GetTransform().SetPosition({0, 0, i % 2 ? 20 : 21});
      HDecalManager::RegistDecal(decals.back());
    }
    StepFrames();
    for (int i = 0; i < count; ++i) ASSERT_EQ(decals[i]->isEnabled, i % 2 == 1) << i;
    // The manager must be empty again before the next round registers its own decals.
    std::ranges::for_each(decals, HDecalManager::UnRegistDecal);
  }
}

TEST_F(Deferred, SteadyFramesAllocateNothingAndANewPipelineLeaksNothing) {
  AddScene();
  for (int i = 0; i < 40; ++i) AddDecal({0, -1, 4}, 0.1f);
  AddOn(AddOverlay(camera, 0)).SetRenderer(kForwardRenderer);
  HComponentUtils::CreateSceneSettingsDataComponent<HQualityLevelSettingsComponent>();
  // The first frames may create textures, shaders and buffers, so counting starts after them.
  StepFrames(5);

  const GraphicsCounters before = Graphics::Counters();
  const std::size_t objects = Object::Count();
  EXPECT_EQ(testing::CountAllocations([] { StepFrames(5); }), 0);
  EXPECT_EQ(Graphics::Counters().objectsCreated, before.objectsCreated);
  // Guards the zeros above: each of the five frames has to issue draws for 40 decals, so more than
  // 200 in all.
  EXPECT_GT(Graphics::Counters().draws, before.draws + 5 * 40);

  for (int i = 0; i < 3; ++i) {
    asset->OnValidate();
    StepFrames(5);
  }
  // One creation for the first frame and one for each of the three calls of OnValidate. The counts
  // below match only if each replaced pipeline gave back what it held.
  EXPECT_EQ(log.Count("Create HybridRenderPipeline : Pipeline"), 4);
  EXPECT_EQ(Graphics::Counters().objectsAlive, before.objectsAlive);
  EXPECT_EQ(Object::Count(), objects);
}

}  // namespace
}  // namespace tarvex::render
