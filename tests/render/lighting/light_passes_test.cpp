/*
 * Draws small scenes through the forward and deferred graphs and checks the light table built for
 * each frame, the tile lists and material masks made on top of it, and the lit picture. A test
 * places lights, picks the camera's renderer or edits that graph's settings, steps frames with
 * Draw(), and then reads the live light manager, the shader globals or the picture. Textures of
 * the tile passes are read inside the frame, by probes placed after the deferred pass. The forward
 * picture, which uses no tile lists, serves as the reference for the culled ones.
 */
#include "render/lighting/light_passes.h"
#include "platform/scene/scene_object.h"
#include "render/core/types/describe_pass.h"
#include "render/fixture/render_fixture.h"
#include "render/lighting/common_shadow_component.h"
#include "render/lighting/light_manager.h"
#include "render/lighting/material_id_pass.h"
#include "support/count_allocations.h"

namespace tarvex::render {
namespace {

using ::testing::ElementsAre;

// The deferred graph: depth, cached depth, tile lights, two shadow passes, tile materials, the deferred pass, ...
constexpr int kAfterDeferredPass = 7;

// The light looks 45 degrees down along +z from its position, which matters for directional and
// spot lights but not for point lights.
Ref<Light> AddLight(LightType type, const Vector3& position, float range = 10, const Color& color = Color::White(),
                    float intensity = 1) {
  const Ref<Light> light = SceneObject::Create("Light")->AddComponent<Light>();
  light->type = type;
  light->color = color;
  light->intensity = intensity;
  light->range = range;
  light->GetTransform().SetPosition(position);
  light->GetTransform().LookAt(position + Vector3(0, -1, 1));
  return light;
}

HLightManager& Lights() { return LivePipeline().LightManager(); }

// The 1-based table indices of one tile list.
std::vector<int> ListedIds(const glm::ivec4& texel) {
  std::vector<int> ids;
  for (int k = 0; k < 16; ++k) {
    // A texel holds sixteen ids of one byte each, four to a component with the lowest byte first:
    // k = 5 is bits 8 to 15 of component 1.
    const int id = static_cast<int>((static_cast<std::uint32_t>(texel[k / 4]) >> (8 * (k % 4))) & 0xFF);
    // Ids are packed from the front and 0 means no light, so the first 0 ends the list.
    if (id == 0) break;
    ids.push_back(id);
  }
  return ids;
}

// Starts on the forward graph, whose table keeps the order of the visible lights; a test that
// needs the sorted table or the tile lists moves the camera to the deferred graph.
class LightTable : public RenderTest {
 protected:
  LightTable() : RenderTest(128, 96) { camera = AddCamera(kForwardRenderer); }

  Ref<Camera> camera;
};

TEST_F(LightTable, ItsBucketFollowsTheVisibleLightCountAndIsRebuiltOnlyWhenThatChanges) {
  std::vector<Ref<Light>> lights;
  // Only ever adds lights, up to the given total, and draws one frame. They stand 0.01 apart so
  // that all stay in view.
  const auto light_count = [&](int count) {
    while (std::ssize(lights) < count) {
      lights.push_back(AddLight(LightType::Point, {0.01f * static_cast<float>(lights.size()), 0, 5}, 1));
    }
    Draw();
  };
  light_count(16);
  EXPECT_EQ(Lights().MaxRenderingLightCount(), 16);
  light_count(17);
  // A second frame with the same bucket: had it rebuilt the table, the message below would be
  // logged twice.
  Draw();
  EXPECT_EQ(Lights().MaxRenderingLightCount(), 32);
  EXPECT_EQ(Lights().ValidRenderingLightCount(), 17);
  EXPECT_EQ(log.Count("[INFO] HLightManager MaxRenderingLightCount = 32"), 1);
  light_count(300);
  // 256 is the largest bucket. Of 300 lights the table takes 256, while the actual count still
  // tells how many there were.
  EXPECT_EQ(Lights().MaxRenderingLightCount(), 256);
  EXPECT_EQ(Lights().ValidRenderingLightCount(), 256);
  EXPECT_EQ(Lights().ActualRenderingLightCount(), 300);
  EXPECT_EQ(Lights().LightPositionArray().size(), 256u);
}

TEST_F(LightTable, PicksTheMainAndTheCascadedLightAndHandsOutAtlasSlots) {
  const Ref<Light> bright = AddLight(LightType::Directional, {}, 0, Color::White(), 2);
  const Ref<Light> shadowed = AddLight(LightType::Directional, {}, 0, Color::White(), 1);
  shadowed->shadows = LightShadows::Soft;
  // Even at intensity 0 this light takes table index 2, so the spots begin at index 3.
  AddLight(LightType::Directional, {}, 0, Color::White(), 0)->shadows = LightShadows::Hard;
  for (int i = 0; i < 3; ++i) {
    const Ref<Light> spot = AddLight(LightType::Spot, {static_cast<float>(i), 1, 3});
    spot->shadows = LightShadows::Hard;
    spot->GetSceneObject().AddComponent<HCommonShadowComponent>();
  }
  AddLight(LightType::Spot, {0, 1, 4})->GetSceneObject().AddComponent<HCommonShadowComponent>();  // no shadows
  Settings<HShadowSettingsData>(kForwardRenderer).CommonShadowLightMaxCount = 2;
  Draw();

  // Directional lights come first in the visible list, and the simple path keeps that order.
  EXPECT_EQ(Lights().MainLightIndex(), 0);
  // The brightest light is the main light although it casts no shadow; the cascades go to the
  // dimmer one that does.
  EXPECT_EQ(Lights().CascadedShadowLightIndex(), 1);
  EXPECT_EQ(Lights().CommonShadowLightCount(), 2);
  EXPECT_THAT(Lights().CommonShadowLightIndexArray(), ElementsAre(3, 4));
  std::vector<float> slots;
  for (int i = 3; i < 7; ++i) slots.push_back(Lights().LightPositionArray()[i].w);
  // Slots are stored plus one in the w of the position, so 0 means none. The third spot is over
  // the limit of two, and the fourth casts no shadows.
  EXPECT_THAT(slots, ElementsAre(1, 2, 0, 0));
  // The w of the direction tells the kinds of light apart: 1 for directional and 0 for spot here,
  // 2 for the point light in the packed record further down.
  EXPECT_EQ(Lights().LightDirectionArray()[0].w, 1.0f);
  EXPECT_EQ(Lights().LightDirectionArray()[3].w, 0.0f);
  EXPECT_EQ(Shader::Globals().GetInt(HShaderUtils::_CommonShadowLightCount), 2);

  // No more slots than the atlas has chunks.
  Settings<HShadowSettingsData>(kForwardRenderer).CommonShadowLightMaxCount = 16;
  // Three lights ask for a slot and sixteen are allowed, but chunks of 4096 leave room for none.
  Settings<HShadowSettingsData>(kForwardRenderer).CommonShadowMapChunkSize = 4096;
  Draw();
  EXPECT_EQ(Lights().CommonShadowLightCount(), 0);

  // A shadow distance of 0 takes away the cascaded light, with -1 for none, but not the main
  // light.
  asset->SetShadowDistance(0);
  Draw();
  EXPECT_EQ(Lights().MainLightIndex(), 0);
  EXPECT_EQ(Lights().CascadedShadowLightIndex(), -1);
  // Both shadow passes are left out now, so no shadow of an earlier frame may show.
  EXPECT_EQ(Shader::Globals().GetInt(HShaderUtils::_CommonShadowLightCount), 0);
  EXPECT_EQ(Shader::Globals().GetVector(HShaderUtils::_CascadedShadowParams), Vector4(0));
}

TEST_F(LightTable, OnlyACameraWhosePassSetsTheJitterPublishesIt) {
  bool jitters = true;
  // After the temporal pass, which sets the jitter of every camera, if only to nothing.
  AddProbe(Graph()).onSetup = [&](RenderingData&) {
    if (jitters) Lights().SetJitter({0.1f, 0.2f, 0.3f, 0.4f});
    return true;
  };
  Draw();
  // The fourth component is dropped: 0.4 goes in and 0 comes out.
  EXPECT_EQ(Lights().Jitter(), Vector4(0.1f, 0.2f, 0.3f, 0));
  EXPECT_EQ(Shader::Globals().GetVector(HShaderUtils::_Jitter), Vector4(0.1f, 0.2f, 0.3f, 0));
  // From here on no pass sets the jitter, so the shader value must return to zero instead of
  // keeping that of the last frame.
  jitters = false;
  Draw();
  EXPECT_EQ(Shader::Globals().GetVector(HShaderUtils::_Jitter), Vector4(0));
}

TEST_F(LightTable, ThePackedRecordsReachTheDeviceAndTheSpheresFollowTheLights) {
  AddOn(camera).SetRenderer(kDeferredRenderer);
  Settings<HTileBasedLightSettingsData>(kDeferredRenderer).EnablePackedLightData = true;
  // Given in gamma so that the table, which holds linear colours, gets exactly (1, 0.5, 0.25), or
  // 0x3C00, 0x3800 and 0x3400 in the high halves below.
  AddLight(LightType::Point, {1, 2, 3}, 10, Color(1, 0.5f, 0.25f).Gamma());
  const Ref<Light> spot = AddLight(LightType::Spot, {0, 1, 8}, 4);
  AddLight(LightType::Rectangle, {0, 1, 6}, 4);
  Draw();

  ASSERT_TRUE(Lights().LightDataBuffer());
  const std::vector<std::uint32_t> lanes = Lights().LightDataBuffer()->GetData<std::uint32_t>();
  // A record is eight lanes of 32 bits, and the buffer holds the whole bucket of 16 although there
  // are only three lights.
  ASSERT_EQ(lanes.size(), 16u * 8);
  // The table is sorted by distance: the point light is nearest.
  EXPECT_THAT(std::span(lanes).first(3), ElementsAre(0x3C003C00u, 0x38004000u, 0x34004200u));
  // The last lane of the first record: the direction's w of 2 is 0x4000 in the high half, the
  // attenuation's w of 1 is 0x3C00 in the low half.
  EXPECT_EQ(lanes[7], 0x40003C00u);

  const std::span<const Vector4> spheres = Lights().LightBoundingSphereArray();
  EXPECT_EQ(spheres[0], Vector4(1, 2, 3, 10));
  EXPECT_EQ(spheres[1], Vector4(Lights().CameraPositionWS(), 0)) << "an area light is shaded without lists";
  // The rectangle at z = 6 sorts before the spot at z = 8, so the spot is entry 2. Its sphere
  // passes through the tip of its cone, as far from the centre as the radius.
  EXPECT_NEAR(glm::distance(Vector3(spheres[2]), spot->GetTransform().Position()), spheres[2].w, 1e-3f);
  // Unused entries get radius 0 at the camera, as the area light does, so that the culling lists
  // neither.
  EXPECT_EQ(spheres[3], Vector4(Lights().CameraPositionWS(), 0));

  // The packed table of the same bucket has no vector arrays; the plain pass sizes them itself.
  AddOn(camera).SetRenderer(kForwardRenderer);
  Draw();
  ASSERT_EQ(Lights().LightPositionArray().size(), 16u);
  EXPECT_EQ(Lights().LightPositionArray()[0], Vector4(1, 2, 3, 0)) << "unsorted";
}

TEST_F(LightTable, SwitchingOffTheLastLightDarkensEitherGraph) {
  AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::White(), {0, 0, 5}, Vector3(10));
  // Without ambient light, all brightness in the picture comes from the lamp.
  RenderSettings::Get().SetAmbientLight(Color::Black());
  const Ref<Light> light = AddLight(LightType::Point, {0, 0, 4}, 5, Color::White(), 3);
  for (const int renderer : {kForwardRenderer, kDeferredRenderer}) {
    AddOn(camera).SetRenderer(renderer);
    light->SetEnabled(true);
    EXPECT_GT(Draw().Center().r, 0.3f) << renderer;
    // An empty scene must still update the table; otherwise the lamp of the frame before would go
    // on shining.
    light->SetEnabled(false);
    EXPECT_TRUE(ColorNear(Draw().Center(), Color::Black(), 0.01f)) << renderer;
  }
}

// Normals follow the surface through a stretch and a mirror: a quad that faces the camera is lit by a sun to the side
// as brightly when it is stretched or mirrored, in either graph.
TEST_F(LightTable, StretchedAndMirroredSurfacesAreLitByTheirTrueNormals) {
  RenderSettings::Get().SetAmbientLight(Color::Black());
  // The sun stands off the quad's normal on purpose: head-on, a slightly wrong normal would hardly
  // change the brightness.
  AddLight(LightType::Directional, {})->GetTransform().SetLocalEulerAngles({10, 40, 0});
  const Ref<MeshRenderer> quad = AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::White(), {0, 0, 5});
  for (const int renderer : {kForwardRenderer, kDeferredRenderer}) {
    AddOn(camera).SetRenderer(renderer);
    quad->GetTransform().SetLocalScale(Vector3(1));
    const Color plain = Draw().Center();
    EXPECT_GT(plain.r, 0.2f) << renderer;
    // The scale of -1 also reverses the winding of the triangles, and the quad must still be drawn
    // as facing the camera.
    for (const Vector3& scale : {Vector3(0.5f, 2, 3), Vector3(-1, 1, 1)}) {
      quad->GetTransform().SetLocalScale(scale);
      EXPECT_TRUE(ColorNear(Draw().Center(), plain, 0.01f)) << renderer << " " << scale.x;
    }
  }
}

TEST_F(LightTable, PassesDeclineTextureDataOfAnotherClass) {
  const auto textures = std::make_shared<HColorDepthTextureData>();
  // The init data is the valid set of the deferred graph, so the texture data is the one thing
  // wrong with these passes.
  AddPass(Graph(), "HTileBasedLightCullingComputePass",
          FindPass(Graph(kDeferredRenderer), "HTileBasedLightCullingComputePass").InitData, textures, 0);
  AddPass(Graph(), "HTileBasedMaterialIDComputePass",
          FindPass(Graph(kDeferredRenderer), "HTileBasedMaterialIDComputePass").InitData, textures, 0);
  SetFeature(Graph(), HFeatureNameUtils::MaterialID, true);
  Draw();
  EXPECT_EQ(log.Count("[ERROR] HTileBasedLightCullingComputePass.Setup : textureData is invalid !!!"), 1);
  EXPECT_EQ(log.Count("[ERROR] HTileBasedMaterialIDComputePass.Setup : textureData is invalid !!!"), 1);
  log.Clear();
}

// A Lit floor under 40 small lights of many colours.
class TileCulling : public RenderTest {
 protected:
  TileCulling() : RenderTest(256, 192) {
    camera = AddCamera(kDeferredRenderer);
    camera->GetTransform().SetPosition({0, 3, -2});
    camera->GetTransform().LookAt({0, -1, 6});
    RenderSettings::Get().SetAmbientLight({0.05f, 0.05f, 0.05f});
  }

  void AddScene() {
    AddShape(PrimitiveType::Plane, "Vantor/Lit", {0.8f, 0.8f, 0.8f}, {0, -1, 6}, Vector3(2));
    AddShape(PrimitiveType::Sphere, "Vantor/Lit", {0.9f, 0.4f, 0.3f}, {-1, -0.4f, 5}, Vector3(1.2f));
    for (int i = 0; i < 40; ++i) {
      // Five rows of eight lights, 0.4 above the floor and within their range of it. Light 10 is
      // column 2 of row 1, at x = 2 * 1.1 - 3.9 = -1.7 and z = 2.5 + 1.6 = 4.1.
      const Vector3 position(static_cast<float>(i % 8) * 1.1f - 3.9f, -0.6f, 2.5f + static_cast<float>(i / 8) * 1.6f);
      AddLight(LightType::Point, position, 1.4f,
               Color(0.3f + 0.1f * (i % 7), 0.2f + 0.15f * (i % 5), 0.9f - 0.1f * (i % 8)), 1.5f);
    }
  }
  HTileBasedLightSettingsData& TileSettings() const { return Settings<HTileBasedLightSettingsData>(kDeferredRenderer); }

  Ref<Camera> camera;
};

TEST_F(TileCulling, EveryVariantLightsTheSceneAsTheWholeTableDoes) {
  AddScene();
  for (const bool orthographic : {false, true}) {
    camera->orthographic = orthographic;
    camera->orthographicSize = 4;
    AddOn(camera).SetRenderer(kForwardRenderer);
    const Picture table = Draw();
    AddOn(camera).SetRenderer(kDeferredRenderer);
    for (const HLightCullingMode mode : {HLightCullingMode::AutoCulling, HLightCullingMode::GPUCulling1,
                                         HLightCullingMode::GPUCulling2, HLightCullingMode::MixCulling}) {
      for (const bool packed : {false, true}) {
        TileSettings().LightCullingMode = mode;
        TileSettings().EnablePackedLightData = packed;
        // A light missing from one tile's list would show as a darker square of 16 pixels.
        EXPECT_LT(MaxDifference(Draw(), table), 0.04f)
            << "mode " << static_cast<int>(mode) << (packed ? ", packed" : "")
            << (orthographic ? ", orthographic" : "");
      }
    }
  }
}

TEST_F(TileCulling, UnderThePlainLightPassDeferredLightingWalksTheWholeTable) {
  AddScene();
  AddOn(camera).SetRenderer(kForwardRenderer);
  const Picture table = Draw();
  AddOn(camera).SetRenderer(kDeferredRenderer);
  // A frame with tile lists comes first, so the swapped pass starts with lists already made, and
  // these must no longer be used.
  Draw();
  HRuntimePassData& pass = FindPass(Graph(kDeferredRenderer), "HTileBasedLightCullingComputePass");
  // Graphs name their passes by class, so a new name swaps the pass once OnValidate has the asset
  // take up the edit.
  pass.VantorClassFullName = Qualified("HSimpleLightProcessPass");
  asset->OnValidate();
  EXPECT_LT(MaxDifference(Draw(), table), 0.04f);
}

TEST_F(TileCulling, SteadyFramesOfTheDeviceVariantsAllocateNothing) {
  AddScene();
  for (const HLightCullingMode mode : {HLightCullingMode::GPUCulling1, HLightCullingMode::GPUCulling2}) {
    for (const bool packed : {false, true}) {
      TileSettings().LightCullingMode = mode;
      TileSettings().EnablePackedLightData = packed;
      // Three frames let every variant make its buffers and textures before the counting starts.
      StepFrames(3);
      const GraphicsCounters before = Graphics::Counters();
      EXPECT_EQ(testing::CountAllocations([] { StepFrames(3); }), 0) << static_cast<int>(mode) << packed;
      EXPECT_EQ(Graphics::Counters().objectsCreated, before.objectsCreated) << static_cast<int>(mode) << packed;
    }
  }
  // The mixed culling's jobs make no textures or buffers either.
  TileSettings().LightCullingMode = HLightCullingMode::MixCulling;
  // For the mixed mode only device objects are compared; allocations on the processor are not
  // counted.
  StepFrames(3);
  const GraphicsCounters before = Graphics::Counters();
  StepFrames(3);
  EXPECT_EQ(Graphics::Counters().objectsCreated, before.objectsCreated);
}

TEST_F(TileCulling, ATileListsOnlyTheLightsNearItsDepth) {
  camera->GetTransform().SetPosition({});
  camera->GetTransform().LookAt({0, 0, 1});
  AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::White(), {0, 0, 10}, Vector3(100));
  AddLight(LightType::Point, {0, 0, 2}, 0.5f);      // nearest: table index 0
  AddLight(LightType::Point, {0, 0, 9.8f}, 0.5f);   // at the wall
  AddLight(LightType::Point, {30, 0, 9.8f}, 0.5f);  // out of view
  std::vector<glm::ivec4> lists;
  AddProbe(Graph(kDeferredRenderer), kAfterDeferredPass).onExecute = [&](RenderContext&, RenderingData&) {
    lists = Shader::Globals().GetTexture("_TileLightRenderTexture").As<RenderTexture>()->ReadIntegers();
  };
  for (const HLightCullingMode mode :
       {HLightCullingMode::GPUCulling1, HLightCullingMode::GPUCulling2, HLightCullingMode::MixCulling}) {
    TileSettings().LightCullingMode = mode;
    Draw();
    // 256 / 16 = 16 tiles across and 192 / 16 = 12 down.
    ASSERT_EQ(lists.size(), 16u * 12);
    // Row 6, column 8 is the tile at the picture's centre. The light at z = 2 is on the same line
    // of sight but reaches only to 2.5, far short of the wall at 10, so only the second light is
    // listed, as id 2.
    EXPECT_THAT(ListedIds(lists[6 * 16 + 8]), ElementsAre(2)) << static_cast<int>(mode);
    EXPECT_THAT(ListedIds(lists[0]), ElementsAre()) << static_cast<int>(mode);
  }

  // Without lights every list is empty.
  for (const Ref<Light>& light : std::vector(Light::All())) light->SetEnabled(false);
  Draw();
  EXPECT_THAT(ListedIds(lists[6 * 16 + 8]), ElementsAre());
}

TEST_F(TileCulling, WithoutTileSettingsTheCullingPassRecordsNothing) {
  auto& settings = Graph(kDeferredRenderer).RendererSettingsDataList;
  std::erase_if(settings, [](const auto& entry) { return dynamic_cast<HTileBasedLightSettingsData*>(entry.get()); });
  std::erase_if(settings, [](const auto& entry) { return dynamic_cast<HDebugSettingsData*>(entry.get()); });
  AddScene();
  Draw();
  EXPECT_EQ(log.Count("[ERROR] HTileBasedLightCullingComputePass.Init : HTileBasedLightSettingsData is missing !!!"),
            1);
  // The grid stays empty, which tells later passes that there are no tile lists.
  EXPECT_EQ(Lights().TileCountX(), 0);
  log.Clear();
}

TEST_F(TileCulling, TheMaterialPassMarksTheMaterialsOfEachTile) {
  SetFeature(Graph(kDeferredRenderer), HFeatureNameUtils::MaterialID, true);
  camera->GetTransform().SetPosition({});
  camera->GetTransform().LookAt({0, 0, 1});
  AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::White(), {-1, 0, 5}, Vector3(1));
  AddShape(PrimitiveType::Quad, "Vantor/Lit", Color::White(), {1, 0, 5}, Vector3(1))
      ->SharedMaterial()
      ->SetInt("_MaterialID", 3);
  std::vector<glm::ivec4> masks;
  AddProbe(Graph(kDeferredRenderer), kAfterDeferredPass).onExecute = [&](RenderContext&, RenderingData&) {
    masks = Shader::Globals().GetTexture("_TileMaterialIDRenderTexture").As<RenderTexture>()->ReadIntegers();
  };
  Draw();
  Draw();  // The masks come from the G-buffer that the last frame left.
  ASSERT_EQ(masks.size(), 16u * 12);
  // Finds the tile under a world point. Dividing by 16 first drops the pixel's place within its
  // tile: pixel (100, 96) is row 6, column 6, and with 16 tiles to a row that is entry 6 * 16 + 6
  // = 102.
  const auto mask_at = [&](const Vector3& world) {
    const Vector3 pixel = camera->WorldToScreenPoint(world);
    return masks[static_cast<std::size_t>(static_cast<int>(pixel.y) / 16 * 16 + static_cast<int>(pixel.x) / 16)].x;
  };
  EXPECT_EQ(mask_at({-1, 0, 5}), 0b1);
  // Material n sets bit n - 1: ID 3 gives 1 << 2 = 0b100, and the quad left at its default shows
  // as ID 1.
  EXPECT_EQ(mask_at({1, 0, 5}), 0b100);
  // The corner tile sees only background, which sets no bit.
  EXPECT_EQ(masks[0].x, 0);
}

TEST_F(TileCulling, WithoutATileGridTheMaterialPassMakesNothing) {
  AddOn(camera).SetRenderer(kForwardRenderer);
  // Both data sets are the right ones, borrowed from the deferred graph; the only thing missing is
  // the tile grid, which the forward light pass does not lay out.
  AddPass(Graph(), "HTileBasedMaterialIDComputePass",
          FindPass(Graph(kDeferredRenderer), "HTileBasedMaterialIDComputePass").InitData,
          FindPass(Graph(kDeferredRenderer), "HTileBasedMaterialIDComputePass").RTData, 0);
  SetFeature(Graph(), HFeatureNameUtils::MaterialID, true);
  Draw();
  EXPECT_EQ(Lights().TileCountX(), 0);
  EXPECT_FALSE(Resources().TryGetRT(HRenderTextureName("_TileMaterialIDRenderTexture")));
}

TEST_F(TileCulling, AQualitySwitchInMixedModeStartsItsArraysAfresh) {
  AddScene();
  AddQualityLevel(Graph(kDeferredRenderer));
  for (const int level : {0, 1}) {
    Settings<HTileBasedLightSettingsData>(kDeferredRenderer, level).LightCullingMode = HLightCullingMode::MixCulling;
  }
  // A different number of chunks per level means arrays of a different size, so arrays kept across
  // a switch would not fit.
  Settings<HTileBasedLightSettingsData>(kDeferredRenderer, 1).ChunkCountX = 2;
  const Picture first = Draw();
  // Goes to the second level, back and there again, so the arrays have to change size in both
  // directions.
  for (const int level : {1, 0, 1}) {
    LivePipeline().SettingManager().SetCurrentQualityIndex(level);
    // The first frame after the switch is not compared; the next one must match the picture from
    // before.
    Draw();
    EXPECT_LT(MaxDifference(Draw(), first), 0.01f) << level;
  }
}

// At 1000 x 600 pixels.
class TileGrid : public RenderTest {
 protected:
  // Neither side is a multiple of 16, so the grid has to round up: 62.5 to 63 and 37.5 to 38.
  TileGrid() : RenderTest(1000, 600) { camera = AddCamera(kDeferredRenderer); }

  HTileBasedLightSettingsData& TileSettings() const { return Settings<HTileBasedLightSettingsData>(kDeferredRenderer); }
  void AddLights(int count) {
    for (int i = 0; i < count; ++i) AddLight(LightType::Point, {0.01f * static_cast<float>(i), 0, 5}, 1);
  }

  Ref<Camera> camera;
};

TEST_F(TileGrid, SizesTheTileTexturesAfterTheGrid) {
  AddLights(3);
  TileSettings().LightCullingMode = HLightCullingMode::GPUCulling2;
  TileSettings().TileClusterCount = 4;
  std::map<std::string, Vector2Int> sizes;
  AddProbe(Graph(kDeferredRenderer), kAfterDeferredPass).onExecute = [&](RenderContext&, RenderingData&) {
    for (const char* name : {"_TileDepthRenderTexture", "_TileLightRenderTexture", "_TileLightTempRenderTexture"}) {
      // A texture that was not made shows as (-1, -1), so the comparison fails with a clear value.
      sizes[name] = Resources().TryGetRTSize(HRenderTextureName(name)).value_or(Vector2Int(-1));
    }
  };
  Draw();
  EXPECT_EQ(Lights().TileCountX(), 63);
  EXPECT_EQ(Lights().TileCountY(), 38);
  EXPECT_EQ(Lights().ClusterTotalCount(), 63 * 38 * 4);
  EXPECT_EQ(sizes["_TileDepthRenderTexture"], Vector2Int(63, 38));
  // The four depth clusters of a tile lie one below the other: 38 * 4 = 152 rows.
  EXPECT_EQ(sizes["_TileLightRenderTexture"], Vector2Int(63, 152));
  // The temporary texture has half the columns, 63 / 2 rounded up to 32, and all the rows.
  EXPECT_EQ(sizes["_TileLightTempRenderTexture"], Vector2Int(32, 38));
}

TEST_F(TileGrid, AutomaticCullingTakesTwoStepsAbove32Lights) {
  std::optional<Vector2Int> temp;
  AddProbe(Graph(kDeferredRenderer), kAfterDeferredPass).onExecute = [&](RenderContext&, RenderingData&) {
    // Written anew in every frame, so an empty value means that the last frame made no such
    // texture, which is the sign of one-step culling.
    temp = Resources().TryGetRTSize(HRenderTextureName("_TileLightTempRenderTexture"));
  };
  AddLights(32);
  Draw();
  EXPECT_FALSE(temp);
  // The 33rd light lies exactly on the first; only the number matters.
  AddLights(1);
  Draw();
  EXPECT_TRUE(temp);
}

TEST_F(TileGrid, TheMixedCullingOutlinesItsChunksWhenDebugging) {
  AddLights(3);
  TileSettings().LightCullingMode = HLightCullingMode::MixCulling;
  Settings<HDebugSettingsData>(kDeferredRenderer).DebugMode = HDebugMode::DebugChunk;
  int lines = 0;
  const Event<const DebugLine&>::Handler counter = [&](const DebugLine&) { ++lines; };
  DebugLine::Drawn().Add(counter);
  Draw();
  DebugLine::Drawn().Remove(counter);
  const std::vector<HLightChunkData>& chunks = Lights().DebugLightChunkDatas();
  ASSERT_EQ(chunks.size(), 16u);
  const HLightChunkData& last = chunks.back();
  // The last chunk starts after three shares of 15 by 9 tiles, at 3 * 15 * 16 = 720 and 3 * 9 * 16
  // = 432, and takes the remaining 18 by 11 tiles. Its light count is the bucket of 16, not the
  // three lights in the scene.
  EXPECT_EQ(std::tie(last.x, last.y, last.width, last.height, last.offsetX, last.offsetY, last.lightCount),
            std::tuple(3, 3, 18 * 16, 11 * 16, 720, 432, 16));
  EXPECT_EQ(std::tie(chunks[0].width, chunks[0].height), std::tuple(15 * 16, 9 * 16));
  // The second entry lies one share along y, 9 * 16 = 144: chunks are stored column by column,
  // with y running fastest.
  EXPECT_EQ(chunks[1].offsetY, 144);
  // Each of the 16 chunks draws the four edges of its outline, and logs one report.
  EXPECT_EQ(lines, 16 * 4);
  EXPECT_EQ(log.Count("[INFO-JOB]ChunkIndex = "), 16);
}

}  // namespace
}  // namespace tarvex::render
