#include "platform/reflection/serializer.h"
#include "render/fixture/render_fixture.h"
#include "render/lighting/cascaded_shadow_caster_pass.h"
#include "render/lighting/common_shadow_caster_pass.h"
#include "render/lighting/common_shadow_component.h"
#include "render/lighting/light_manager.h"
#include "render/lighting/lighting_settings.h"
#include "render/lighting/shadow_utils.h"

namespace tarvex::render {
namespace {

using Names = HRenderTextureNameUtils;

VisibleLight LightOf(LightType type, float spot_angle = 0, float range = 0) {
  VisibleLight light;
  light.lightType = type;
  light.spotAngle = spot_angle;
  light.range = range;
  return light;
}

TEST(ShadowUtils, BiasIsTheSettingTimesOneTexelOfTheLightsView) {
  const std::array<Vector4, 2> bias{Vector4(1, 1, 0, 0), Vector4(1, 2, 0, 0)};
  ShadowData shadows;
  shadows.bias = bias;
  Matrix4x4 projection(1);
  projection[0][0] = 0.02f;
  const VisibleLight sun = LightOf(LightType::Directional), spot = LightOf(LightType::Spot, 90, 10);

  EXPECT_EQ(HShadowUtils::GetShadowBias(sun, 0, shadows, projection, 1024), Vector4(-0.09765625f, -0.09765625f, 0, 0));
  EXPECT_EQ(HShadowUtils::GetShadowBias(spot, 1, shadows, projection, 512), Vector4(-10.0f / 512, -20.0f / 512, 0, 0));
  shadows.supportsSoftShadows = true;
  EXPECT_EQ(HShadowUtils::GetShadowBias(sun, 0, shadows, projection, 1024),
            Vector4(-0.244140625f, -0.244140625f, 0, 0));

  testing::LogCapture log;
  EXPECT_EQ(HShadowUtils::GetShadowBias(sun, 2, shadows, projection, 1024), Vector4());
  EXPECT_EQ(HShadowUtils::GetShadowBias(sun, -1, shadows, projection, 1024), Vector4());
  EXPECT_EQ(HShadowUtils::GetShadowBias(LightOf(LightType::Point), 0, shadows, projection, 1024), Vector4());
  EXPECT_THAT(log.Warnings(), ::testing::ElementsAre(::testing::HasSubstr("2 is not a valid light index."),
                                                     ::testing::HasSubstr("-1 is not a valid light index."),
                                                     ::testing::HasSubstr("spot and directional")));
}

TEST(ShadowUtils, TilesAndSlicesOfAnAtlas) {
  for (const auto& [width, height, tiles, resolution] : std::vector<std::array<int, 4>>{{2048, 1024, 2, 1024},
                                                                                        {2048, 2048, 4, 1024},
                                                                                        {2048, 2048, 3, 1024},
                                                                                        {2048, 2048, 1, 2048},
                                                                                        {1024, 1024, 1, 1024},
                                                                                        {256, 256, 4, 128}}) {
    EXPECT_EQ(HShadowUtils::GetMaxTileResolutionInAtlas(width, height, tiles), resolution)
        << width << " x " << height << ", " << tiles;
  }

  EXPECT_TRUE(glm::all(glm::equal(HShadowUtils::GetShadowTransform(Matrix4x4(1), Matrix4x4(1)) * Vector4(0, 0, 0, 1),
                                  Vector4(0.5f, 0.5f, 0.5f, 1))));

  // Without a camera the culling fails, but the slice is placed all the same.
  ShadowData shadows;
  shadows.mainLightShadowCascadesCount = 4;
  for (const auto& [cascade, x, y] :
       std::vector<std::array<int, 3>>{{0, 0, 0}, {1, 1024, 0}, {2, 0, 1024}, {3, 1024, 1024}}) {
    ShadowSliceData slice;
    Vector4 sphere;
    Matrix4x4 view, projection;
    EXPECT_FALSE(HShadowUtils::ExtractDirectionalLightMatrix({}, shadows, 0, cascade, 2048, 2048, 1024, sphere, 0,
                                                             slice, view, projection));
    EXPECT_EQ(Vector2Int(slice.offsetX, slice.offsetY), Vector2Int(x, y));
    // A quarter of the map, at the slice's corner.
    const Vector4 corner = slice.shadowTransform * Vector4(-1, -1, 0, 1);
    EXPECT_NEAR(corner.x, x / 2048.0f, 1e-6f);
    EXPECT_NEAR(corner.y, y / 2048.0f, 1e-6f);
  }
}

// The sample's graphs, with the light table ahead of their shadow passes. A camera high above the
// ground looks straight down at a cube.
class Shadows : public RenderTest {
 protected:
  explicit Shadows(int renderer = kForwardRenderer, int size = 96) : RenderTest(size, size) {
    for (const int index : {kForwardRenderer, kDeferredRenderer}) AddLightTableProbe(Graph(index));

    RenderSettings::Get().SetAmbientLight({0.1f, 0.1f, 0.1f});
    camera = AddCamera(renderer, Color::Black());
    camera->GetTransform().SetPosition({0, 8, 0});
    camera->GetTransform().SetEulerAngles({90, 0, 0});
    ground = AddShape(PrimitiveType::Plane, "Vantor/Lit", Color::White(), {});
    caster = AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {0, 1, 0});
  }

  static Ref<Light> AddLight(LightType type, const Vector3& position, const Vector3& euler) {
    const Ref<Light> light = SceneObject::Create("Light")->AddComponent<Light>();
    light->type = type;
    light->shadows = LightShadows::Hard;
    light->GetTransform().SetPosition(position);
    light->GetTransform().SetEulerAngles(euler);
    return light;
  }
  // Straight down at the origin, from 6 up.
  static Ref<Light> AddSpot(const Vector3& position = {0, 6, 0}) {
    const Ref<Light> spot = AddLight(LightType::Spot, position, {90, 0, 0});
    spot->range = 20;
    spot->spotAngle = 90;
    spot->intensity = 30;
    spot->GetSceneObject().AddComponent<HCommonShadowComponent>();
    return spot;
  }

  // A camera that draws before the main one, into a 48 x 48 texture of its own, as a mirror does.
  Ref<Camera> AddMirror(float field_of_view) {
    RenderTextureDescriptor descriptor;
    descriptor.width = descriptor.height = 48;
    descriptor.graphicsFormat = GraphicsFormat::R8G8B8A8_UNorm;
    descriptor.depthBufferBits = 24;
    const Ref<Camera> mirror = AddCamera(kForwardRenderer, Color::Black());
    mirror->targetTexture = New<RenderTexture>(descriptor);
    mirror->depth = -1;
    mirror->fieldOfView = field_of_view;
    return mirror;
  }
  // An oblique near plane on the ground, y = 0, as a planar reflection gives its camera below it.
  static void ClipAtTheGround(Camera& below) {
    const Vector4 plane = glm::transpose(glm::inverse(below.WorldToCameraMatrix())) * Vector4(0, 1, 0, 0);
    below.SetProjectionMatrix(below.CalculateObliqueMatrix(plane));
  }

  float Brightness(const Picture& picture, const Vector3& point) const {
    const Vector3 pixel = camera->WorldToScreenPoint(point);
    return picture.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y)).r;
  }

  Ref<Camera> camera;
  Ref<MeshRenderer> ground;
  Ref<MeshRenderer> caster;
};

class ShadowsInEachGraph : public Shadows, public ::testing::WithParamInterface<int> {
 protected:
  ShadowsInEachGraph() : Shadows(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Sample, ShadowsInEachGraph, ::testing::Values(kForwardRenderer, kDeferredRenderer));

TEST_P(ShadowsInEachGraph, ACubeDarkensTheGroundWhereTheSunThrowsItsShadowAndNowhereElse) {
  // The sun falls from behind and above: the shadow reaches from under the cube to about z = 1.8.
  AddLight(LightType::Directional, {0, 10, 0}, {50, 0, 0});
  asset->SetShadowCascadeOption(ShadowCascadesOption::TwoCascades);
  const Picture shadowed = Draw();
  EXPECT_EQ(Resources().TryGetRTSize(HRenderTextureName(Names::_CascadedShadowMapRenderTexture)),
            Vector2Int(2048, 1024));
  EXPECT_EQ(Shader::Globals().GetVector(HShaderUtils::_CascadedShadowParams), Vector4(1, 0, 1.0f / 250, -9));
  const Vector3 in_shadow{0, 0, 1.3f}, beside{1.3f, 0, 1.3f}, before{0, 0, -1.3f};
  EXPECT_LT(Brightness(shadowed, in_shadow), 0.2f);
  EXPECT_GT(Brightness(shadowed, beside), 0.5f);
  EXPECT_GT(Brightness(shadowed, before), 0.5f);
  EXPECT_NEAR(Brightness(shadowed, beside), Brightness(shadowed, before), 0.02f) << "no acne";

  // The map keeps no trace of a caster that is gone.
  Destroy(&caster->GetSceneObject());
  Draw();
  const Picture lit = Draw();
  EXPECT_NEAR(Brightness(lit, in_shadow), Brightness(lit, beside), 0.02f);
}

TEST_P(ShadowsInEachGraph, ASoftSunLeavesTheLitGroundAsWithoutShadows) {
  const Ref<Light> sun = AddLight(LightType::Directional, {0, 10, 0}, {50, 0, 0});
  sun->shadows = LightShadows::Soft;
  const Picture soft = Draw();
  ASSERT_EQ(Shader::Globals().GetVector(HShaderUtils::_CascadedShadowParams).y, 1.0f) << "four taps";
  sun->shadows = LightShadows::None;
  const Picture unshadowed = Draw();
  // The ground before the cube, where nothing casts a shadow: no texel may shadow its own surface.
  float largest = 0;
  for (int x = -30; x <= 30; ++x) {
    for (int z = -10; z >= -35; --z) {
      const Vector3 point(0.1f * static_cast<float>(x), 0, 0.1f * static_cast<float>(z));
      largest = std::max(largest, std::abs(Brightness(soft, point) - Brightness(unshadowed, point)));
    }
  }
  EXPECT_LT(largest, 0.005f) << "acne";
}

TEST_F(Shadows, ARemovedCasterTakesItsSunShadowAlongWhileASpotShadowRuns) {
  AddLight(LightType::Directional, {0, 10, 0}, {50, 0, 0});
  // Without the cube no caster is left in view, and the sun's shadow pass is left out.
  ground->shadowCastingMode = ShadowCastingMode::Off;
  // Its cone lies away from the points below; it only keeps the atlas pass and its keyword running.
  const Ref<Light> spot = AddSpot({-3, 6, -3});
  spot->spotAngle = 20;
  const Vector3 in_shadow{0, 0, 1.3f}, beside{1.3f, 0, 1.3f};
  const Picture shadowed = Draw();
  ASSERT_LT(Brightness(shadowed, in_shadow), 0.2f);
  ASSERT_EQ(Shader::Globals().GetInt(HShaderUtils::_CommonShadowLightCount), 1);

  Destroy(&caster->GetSceneObject());
  Draw();
  const Picture lit = Draw();
  EXPECT_EQ(Shader::Globals().GetInt(HShaderUtils::_CommonShadowLightCount), 1);
  EXPECT_NEAR(Brightness(lit, in_shadow), Brightness(lit, beside), 0.02f);
}

TEST_F(Shadows, ASpotInTheAtlasDarkensTheGroundUnderItsCaster) {
  // The cube stands between the spot and the ground, a little to one side.
  caster->GetTransform().SetPosition({1, 2, 0});
  AddSpot();
  const Picture picture = Draw();
  EXPECT_EQ(Resources().GetRenderTextureDescExt(HRenderTextureName(Names::_CommonShadowMapRenderTexture)).Width(),
            2048);
  EXPECT_EQ(Shader::Globals().GetInt(HShaderUtils::_CommonShadowLightCount), 1);
  // Seen past the cube's edge, and its mirror image.
  const Vector3 under{2.3f, 0, 0}, opposite{-2.3f, 0, 0};
  EXPECT_LT(Brightness(picture, under), 0.3f * Brightness(picture, opposite));

  Destroy(&caster->GetSceneObject());
  Draw();
  const Picture lit = Draw();
  EXPECT_NEAR(Brightness(lit, under), Brightness(lit, opposite), 0.03f);
}

TEST_F(Shadows, ASpotWhoseShadowCannotBeFramedCastsNone) {
  caster->GetTransform().SetPosition({1, 2, 0});
  const Ref<Light> spot = AddSpot();
  // Beyond its range: the light has no shadow frustum.
  spot->shadowNearPlane = 25;
  const Picture framed_none = Draw();
  EXPECT_EQ(Shader::Globals().GetInt(HShaderUtils::_CommonShadowLightCount), 1);
  // Its slot says "no shadow" to the shaders.
  EXPECT_EQ(Shader::Globals().GetVectorArray(HShaderUtils::_CommonShadowParamsArray).at(0), Vector4(0));
  spot->shadows = LightShadows::None;
  EXPECT_LT(MaxDifference(framed_none, Draw()), 0.01f);
}

TEST_F(Shadows, ABakedPictureFillsTheLightsChunkBeforeTheCasters) {
  Destroy(&caster->GetSceneObject());
  const Ref<Light> spot = AddSpot();
  const Picture lit = Draw();

  // Depth 0 everywhere: all that the spot reaches is behind the baked casters.
  const Ref<Texture2D> baked = New<Texture2D>(4, 4, TextureFormat::RGBA32, false, true);
  baked->SetPixels(std::vector<Color>(16, Color::Clear()));
  baked->Apply();
  spot->GetSceneObject().GetComponent<HCommonShadowComponent>()->shadowMapPNG = baked;
  const Picture shadowed = Draw();
  EXPECT_LT(Brightness(shadowed, {1.5f, 0, 0}), 0.3f * Brightness(lit, {1.5f, 0, 0}));
  EXPECT_LT(Brightness(shadowed, {-1.5f, 0, 1}), 0.3f * Brightness(lit, {-1.5f, 0, 1}));
}

// The cascaded map's depth at 64 x 64 points, through the encoder that stores baked maps.
std::vector<float> SampledShadowDepth() {
  const Ref<Texture> map = LivePipeline()
                               .ResourceManager()
                               .TryGetRT(HRenderTextureName(Names::_CascadedShadowMapRenderTexture))
                               .value()
                               .texture;
  RenderTextureDescriptor descriptor;
  descriptor.width = descriptor.height = 64;
  descriptor.graphicsFormat = GraphicsFormat::R8G8B8A8_UNorm;
  const Ref<RenderTexture> target = New<RenderTexture>(descriptor);
  const Ref<Material> encoder = New<Material>(Shader::Find("Hidden/Vantor/FloatToRGBA"));
  encoder->SetTexture("_FloatRenderTexture", map);
  Graphics::Blit(map, target, encoder, 0);
  std::vector<float> depths;
  for (const Color& c : target->ReadColors()) depths.push_back(c.r + c.g / 255 + c.b / 65025 + c.a / 16581375);
  return depths;
}

// Whether the rectangle of cascade `cascade` in a 2 x 2 map differs between two samplings.
bool CascadeDiffers(const std::vector<float>& a, const std::vector<float>& b, int cascade) {
  const int x0 = 32 * (cascade % 2), y0 = 32 * (cascade / 2);
  for (int y = y0; y < y0 + 32; ++y) {
    for (int x = x0; x < x0 + 32; ++x) {
      if (a.at(static_cast<std::size_t>(y * 64 + x)) != b.at(static_cast<std::size_t>(y * 64 + x))) return true;
    }
  }
  return false;
}

TEST_F(Shadows, AMovedCasterChangesOnlyTheCascadesThatAreDue) {
  AddLight(LightType::Directional, {0, 10, 0}, {50, 0, 0});
  asset->SetShadowCascadeOption(ShadowCascadesOption::FourCascades);
  // Near enough that the cube, 6 to 8 below the camera, stands in the last two cascades; the first two, drawn in
  // every frame, hold only the space nearer the camera.
  asset->SetShadowDistance(12);
  auto& init =
      dynamic_cast<HCascadedShadowCasterPassInitData&>(*FindPass(Graph(), "HCascadedShadowCasterPass").InitData);
  init.CascadeDrawPolicy = {0, 0, 1, 2};
  Draw();
  Draw();
  const std::vector<float> settled = SampledShadowDepth();

  // Cycle frame 1: cascades 0, 1 and 2.
  caster->GetTransform().SetPosition({0.5f, 1, 0.5f});
  Draw();
  const std::vector<float> first = SampledShadowDepth();
  EXPECT_TRUE(CascadeDiffers(settled, first, 2));
  EXPECT_FALSE(CascadeDiffers(settled, first, 3));

  // Cycle frame 2: cascades 0, 1 and 3.
  caster->GetTransform().SetPosition({-0.5f, 1, 0});
  Draw();
  const std::vector<float> second = SampledShadowDepth();
  EXPECT_TRUE(CascadeDiffers(first, second, 3));
  EXPECT_FALSE(CascadeDiffers(first, second, 2));
}

// A due cascade clears only what casters drew into it before; a cube that moves, with one cascade and after the map
// changes from four cascades to one, leaves no shadow where it stood.
TEST_F(Shadows, AMovedCasterLeavesNoShadowWhereItStood) {
  AddLight(LightType::Directional, {0, 10, 0}, {50, 0, 0});
  ground->shadowCastingMode = ShadowCastingMode::Off;
  const Vector3 in_shadow{0, 0, 1.3f}, beside{1.3f, 0, 1.3f}, moved_shadow{-2.5f, 0, -1.2f};
  for (const ShadowCascadesOption before : {ShadowCascadesOption::NoCascades, ShadowCascadesOption::FourCascades}) {
    SCOPED_TRACE(static_cast<int>(before));
    asset->SetShadowCascadeOption(before);
    caster->GetTransform().SetPosition({0, 1, 0});
    Draw();
    const Picture shadowed = Draw();
    ASSERT_LT(Brightness(shadowed, in_shadow), 0.2f);

    asset->SetShadowCascadeOption(ShadowCascadesOption::NoCascades);
    caster->GetTransform().SetPosition({-2.5f, 1, -2.5f});
    const Picture moved = Draw();
    EXPECT_LT(Brightness(moved, moved_shadow), 0.2f);
    EXPECT_NEAR(Brightness(moved, in_shadow), Brightness(moved, beside), 0.02f);
  }
}

// A narrow view along +z, under a sun from the side that throws shadows further out: a caster at (-8, 1, 0) is inside
// the cascade but out of sight.
class ShadowsBesideANarrowView : public Shadows {
 protected:
  ShadowsBesideANarrowView() {
    AddLight(LightType::Directional, {0, 10, 0}, {50, -90, 0});
    asset->SetShadowDistance(20);
    ground->shadowCastingMode = ShadowCastingMode::Off;
    camera->fieldOfView = 20;
    camera->GetTransform().SetPosition({0, 2, -8});
    camera->GetTransform().SetEulerAngles({5, 0, 0});
  }

  // The cascaded map's depth, settled, before and after the caster beside the view is added.
  static std::pair<std::vector<float>, std::vector<float>> MapWithoutAndWithTheCasterBeside();
};

std::pair<std::vector<float>, std::vector<float>> ShadowsBesideANarrowView::MapWithoutAndWithTheCasterBeside() {
  Draw();
  Draw();
  std::vector<float> without = SampledShadowDepth();
  EXPECT_TRUE(std::ranges::any_of(without, [](float depth) { return depth < 0.99f; }));
  AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {-8, 1, 0});
  Draw();
  Draw();
  return {std::move(without), SampledShadowDepth()};
}

// A caster inside the cascade but beside a narrow view, under a sun that throws its shadow further out, is not drawn:
// no pixel of the camera would read its depth. The caster in view still is.
TEST_F(ShadowsBesideANarrowView, ACasterOutOfSightLeavesTheMapAsWithoutIt) {
  const auto [without, with] = MapWithoutAndWithTheCasterBeside();
  EXPECT_EQ(with, without);
}

// A cascade that is not due in every frame is read in the frames between by a camera that may have turned since, so
// it is drawn whole: the caster beside the view is in it.
TEST_F(ShadowsBesideANarrowView, ACasterOutOfSightIsDrawnWhereTheCascadeOutlivesTheView) {
  auto& init =
      dynamic_cast<HCascadedShadowCasterPassInitData&>(*FindPass(Graph(), "HCascadedShadowCasterPass").InitData);
  init.CascadeDrawPolicy = {2, 0, 0, 0};
  const auto [without, with] = MapWithoutAndWithTheCasterBeside();
  EXPECT_NE(with, without);
}

// A field of view so small that its cone cannot be framed in finite numbers, as a script may set it, keeps the whole
// cascade: the caster beside the view is drawn.
TEST_F(ShadowsBesideANarrowView, AViewThatFramesNoConeKeepsTheWholeCascade) {
  const Ref<MeshRenderer> beside = AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {-8, 1, 0});
  for (const float field_of_view : {1e-30f, -1e-30f, 1e-20f, 1e-12f}) {
    SCOPED_TRACE(field_of_view);
    camera->fieldOfView = 20;
    beside->SetEnabled(false);
    Draw();
    const std::vector<float> without = SampledShadowDepth();
    beside->SetEnabled(true);
    camera->fieldOfView = field_of_view;
    Draw();
    EXPECT_NE(SampledShadowDepth(), without);
  }
}

// Two cameras that take turns in one map each frame, one with an oblique near plane as a mirror has, while a caster
// moves through the sight of each and out of both: each shows what it shows alone.
TEST_F(Shadows, TwoCamerasInOneMapEachShowWhatTheyShowAlone) {
  AddLight(LightType::Directional, {0, 10, 0}, {50, -90, 0});
  asset->SetShadowDistance(20);
  asset->SetShadowCascadeOption(ShadowCascadesOption::FourCascades);
  ground->shadowCastingMode = ShadowCastingMode::Off;
  Destroy(&caster->GetSceneObject());
  camera->fieldOfView = 30;
  camera->GetTransform().SetPosition({0, 2, -8});
  camera->GetTransform().SetEulerAngles({10, 0, 0});
  const Ref<Camera> mirror = AddMirror(30);
  mirror->GetTransform().SetPosition({-10, 2, 4});
  mirror->GetTransform().SetEulerAngles({10, 90, 0});
  mirror->SetProjectionMatrix(mirror->CalculateObliqueMatrix({0, -0.3f, -1, -3}));
  const Ref<MeshRenderer> mover = AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {});
  const std::vector<Vector3> path{{-4, 1, 4}, {20, 1, 20}, {0, 1, 3}, {-1, 1, 4},
                                  {-4, 1, 5}, {20, 1, 20}, {1, 1, 2}, {20, 1, 20}};
  // The main camera's pictures and the mirror's, frame by frame.
  const auto run = [&](bool with_main, bool with_mirror) {
    camera->SetEnabled(with_main);
    mirror->SetEnabled(with_mirror);
    mover->GetTransform().SetPosition(path.back());
    Draw();
    std::vector<Picture> main, reflected;
    for (const Vector3& at : path) {
      mover->GetTransform().SetPosition(at);
      main.push_back(Draw());
      reflected.push_back(Picture::Of(mirror->targetTexture));
    }
    return std::pair(main, reflected);
  };
  const std::vector<Picture> main_alone = run(true, false).first;
  const std::vector<Picture> mirror_alone = run(false, true).second;
  const auto [main, reflected] = run(true, true);
  for (std::size_t i = 0; i < path.size(); ++i) {
    EXPECT_EQ(MaxDifference(main[i], main_alone[i]), 0) << i;
    EXPECT_EQ(MaxDifference(reflected[i], mirror_alone[i]), 0) << i;
  }
}

// A mirror below the ground, its near plane the ground as a planar reflection sets it, under a low sun that throws
// shadows far across the map: what lies between the mirror camera and the ground, which it cannot show, is no part of
// its sight. The mirror's picture, and the view's beside it in the same map, are those of drawing whole cascades,
// while casters move through the mirror's sight and out of it.
TEST_F(Shadows, AMirrorReadsWhatWholeCascadesHold) {
  AddLight(LightType::Directional, {0, 10, 0}, {25, -60, 0})->shadows = LightShadows::Soft;
  asset->SetShadowDistance(20);
  camera->fieldOfView = 40;
  camera->GetTransform().SetPosition({0, 2.5f, -8});
  camera->GetTransform().SetEulerAngles({12, 0, 0});
  const Ref<Camera> mirror = AddMirror(40);
  mirror->GetTransform().SetPosition({0, -2.5f, -8});
  mirror->GetTransform().SetEulerAngles({-12, 0, 0});
  ClipAtTheGround(*mirror);
  const Ref<MeshRenderer> mover = AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {});
  const std::vector<Vector3> path{{-3, 1, 2}, {4, 0.5f, -6}, {20, 1, 20}, {1, 2, -2}, {-2, 0.5f, -7}, {20, 1, 20}};
  auto& init =
      dynamic_cast<HCascadedShadowCasterPassInitData&>(*FindPass(Graph(), "HCascadedShadowCasterPass").InitData);
  for (const ShadowCascadesOption cascades : {ShadowCascadesOption::NoCascades, ShadowCascadesOption::FourCascades}) {
    SCOPED_TRACE(static_cast<int>(cascades));
    asset->SetShadowCascadeOption(cascades);
    // Each way on a graph made anew: only what each camera can read, and whole cascades.
    const auto run = [&](unsigned policy) {
      init.CascadeDrawPolicy = {policy, policy, policy, policy};
      asset->isGraphDirty = true;
      std::vector<Picture> pictures;
      for (const Vector3& at : path) {
        mover->GetTransform().SetPosition(at);
        pictures.push_back(Draw());
        pictures.push_back(Picture::Of(mirror->targetTexture));
      }
      return pictures;
    };
    const std::vector<Picture> seen = run(0), whole = run(1);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(MaxDifference(seen[i], whole[i]), 0) << i;
    // The mirror shows the casters' shadows.
    EXPECT_GT(MaxDifference(whole[1], whole[5]), 0.1f);
  }
}

// A caster between the mirror camera and the ground, in its cone but before its near plane, is not drawn: no pixel of
// the mirror shows what it would throw.
TEST_F(Shadows, ACasterBeforeAMirrorsNearPlaneLeavesTheMapAsWithoutIt) {
  AddLight(LightType::Directional, {0, 10, 0}, {25, -60, 0});
  asset->SetShadowDistance(20);
  ground->shadowCastingMode = ShadowCastingMode::Off;
  camera->fieldOfView = 40;
  camera->GetTransform().SetPosition({0, -2.5f, -8});
  camera->GetTransform().SetEulerAngles({-12, 0, 0});
  ClipAtTheGround(*camera);
  caster->GetTransform().SetPosition({0, 1, 4});
  Draw();
  Draw();
  const std::vector<float> without = SampledShadowDepth();
  AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {0, -1.2f, -4})
      ->GetTransform()
      .SetLocalScale(Vector3(0.5f));
  Draw();
  Draw();
  EXPECT_EQ(SampledShadowDepth(), without);
}

// A level sun whose map's y runs exactly along the view, and an oblique near plane square to the view that cuts the
// third cascade's sphere in a circle the view holds whole: all of that circle has one y in the map, the least that the
// camera can read in that cascade. The shadow on a wall just beyond the near plane is the one that whole cascades give.
TEST_F(Shadows, ANearPlaneSquareToAnAxisOfTheMapBoundsTheSight) {
  LoadFields(Json::Parse(R"({"m_MainLightShadowmapResolution": 256, "m_Cascade4Split": [0.1, 0.2, 0.5]})"), asset);
  asset->SetShadowCascadeOption(ShadowCascadesOption::FourCascades);
  asset->SetShadowDistance(20);
  // Shining along +x, its map's x along +y and its y along +z, each exactly.
  AddLight(LightType::Directional, {}, {})->GetTransform().SetRotation(Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
  ground->shadowCastingMode = ShadowCastingMode::Off;
  camera->fieldOfView = 40;
  camera->GetTransform().SetPosition({0, 1, 0});
  camera->GetTransform().SetEulerAngles({0, 0, 0});
  camera->SetProjectionMatrix(camera->CalculateObliqueMatrix({0, 0, -1, -12.5f}));
  AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {1.8f, 1, 13.8f}, {1.2f, 2, 1.2f})
      ->GetTransform()
      .SetEulerAngles({0, 45, 0});
  caster->GetTransform().SetPosition({-1, 1, 13.2f});
  caster->GetTransform().SetLocalScale(Vector3(0.4f));
  auto& init =
      dynamic_cast<HCascadedShadowCasterPassInitData&>(*FindPass(Graph(), "HCascadedShadowCasterPass").InitData);
  std::array<Picture, 2> pictures;
  for (const unsigned policy : {0u, 1u}) {
    init.CascadeDrawPolicy = {policy, policy, policy, policy};
    asset->isGraphDirty = true;
    Draw();
    pictures[policy] = Draw();
  }
  EXPECT_EQ(MaxDifference(pictures[0], pictures[1]), 0);
  caster->shadowCastingMode = ShadowCastingMode::Off;
  EXPECT_GT(MaxDifference(Draw(), pictures[1]), 0.1f) << "the caster's shadow is on the wall";
}

// Four cascades in a 2 x 2 map of 256 texels, a sun straight above whose axes run along the picture's diagonals, and a
// view straight down at the ground where the second cascade's sphere ends: the picture's corners lie on that sphere's
// rim, and the soft filter at the top left one reads a texel of the first cascade's tile beside it, which this camera
// sees nothing of. A small caster stands in that strip of the first cascade, out of sight.
class ShadowsAtACascadeRim : public Shadows {
 protected:
  ShadowsAtACascadeRim() : Shadows(kForwardRenderer, 192) {
    LoadFields(Json::Parse(R"({"m_MainLightShadowmapResolution": 256, "m_Cascade4Split": [0.1, 0.12, 0.5]})"), asset);
    asset->SetShadowCascadeOption(ShadowCascadesOption::FourCascades);
    asset->SetShadowDistance(40);
    AddLight(LightType::Directional, {0, 10, 0}, {90, 45, 0})->shadows = LightShadows::Soft;
    // The second cascade's far end, 4.8 away, is the ground. Off the centre by a part of a texel, so that the rim of
    // its sphere comes out nearer than a texel to the edge of its tile.
    camera->GetTransform().SetPosition({0.028f, 4.8f, 0});
    camera->fieldOfView = 38.94f;
    caster->GetTransform().SetLocalScale(Vector3(0.3f));
  }

  // Of a point on the ground, the cascade that the lit shaders pick and its place in the map in texels, from the
  // values the pass published.
  static std::pair<int, Vector2> ShadowTexel(const Vector3& point) {
    const std::vector<float> numbers = Shader::Globals().GetFloatArray(HShaderUtils::_CascadedWorldToShadowArray);
    for (int cascade = 0; cascade < 4; ++cascade) {
      const Vector4 sphere = Shader::Globals().GetVector(
          std::array{HShaderUtils::_CascadedShadowSplitSpheres0, HShaderUtils::_CascadedShadowSplitSpheres1,
                     HShaderUtils::_CascadedShadowSplitSpheres2,
                     HShaderUtils::_CascadedShadowSplitSpheres3}[static_cast<std::size_t>(cascade)]);
      if (glm::distance(point, Vector3(sphere)) >= sphere.w) continue;
      Matrix4x4 transform;
      for (int k = 0; k < 16; ++k) transform[k / 4][k % 4] = numbers.at(static_cast<std::size_t>(16 * cascade + k));
      return {cascade, Vector2(transform * Vector4(point, 1)) * 256.0f};
    }
    return {4, {}};
  }
};

// The strip of the first cascade's tile that the second cascade's filter reaches holds what drawing the whole cascade
// puts there, with the caster in it, after it has gone and when it is back. A cascade due in every frame of a cycle of
// one is drawn whole; the graph is made anew for each way, the first on a new map.
TEST_F(ShadowsAtACascadeRim, AFilterAcrossATileEdgeReadsWhatWholeCascadesHold) {
  auto& init =
      dynamic_cast<HCascadedShadowCasterPassInitData&>(*FindPass(Graph(), "HCascadedShadowCasterPass").InitData);
  std::array<std::vector<Picture>, 2> pictures;
  for (const unsigned policy : {0u, 1u}) {
    init.CascadeDrawPolicy = {policy, policy, policy, policy};
    asset->isGraphDirty = true;
    for (const float x : {1.838f, 20.0f, 1.838f}) {
      caster->GetTransform().SetPosition({x, 2.3f, -1.838f});
      pictures[policy].push_back(Draw());
    }
  }
  // The ground at the top left pixel is in the second cascade, nearer than a texel to its tile's left edge: two of
  // the four taps read the first cascade's last column.
  const Ray ray = camera->ScreenPointToRay({0.5f, 191.5f, 0});
  const auto [cascade, texel] = ShadowTexel(ray.PointAt(-ray.origin.y / ray.direction.y));
  ASSERT_EQ(cascade, 1);
  ASSERT_LT(texel.x, 129);
  ASSERT_GT(texel.x, 128);
  for (std::size_t i = 0; i < pictures[0].size(); ++i) EXPECT_EQ(MaxDifference(pictures[0][i], pictures[1][i]), 0) << i;
}

// The first cascade drawn in every frame, the other three only in the second frame of a cycle of two: the second's
// filter reads the first's strip in the frames between too, so the first keeps it although this camera sees nothing
// of the first there. In the frames that draw all four, the picture is that of drawing every cascade whole, with the
// caster in the strip on a new map, after it has gone and when it is back.
TEST_F(ShadowsAtACascadeRim, ACascadeNotDueInEveryFrameReadsAcrossIntoTheTileOfOneThatIs) {
  auto& init =
      dynamic_cast<HCascadedShadowCasterPassInitData&>(*FindPass(Graph(), "HCascadedShadowCasterPass").InitData);
  const auto run = [&](const UInt4& policy) {
    init.CascadeDrawPolicy = policy;
    asset->isGraphDirty = true;
    std::vector<Picture> pictures;
    for (const float x : {1.838f, 1.838f, 20.0f, 20.0f, 1.838f, 1.838f}) {
      caster->GetTransform().SetPosition({x, 2.3f, -1.838f});
      pictures.push_back(Draw());
    }
    return pictures;
  };
  const std::vector<Picture> every_other = run({0, 2, 2, 2});
  const std::vector<Picture> whole = run({1, 1, 1, 1});
  for (std::size_t i = 1; i < whole.size(); i += 2) EXPECT_EQ(MaxDifference(every_other[i], whole[i]), 0) << i;
}

// A due cascade's rectangle is cleared, not covered by a full-screen draw: the shadow pass draws only casters.
TEST_F(Shadows, ADueCascadeCostsOnlyItsCasterDraws) {
  const Ref<Light> sun = AddLight(LightType::Directional, {0, 10, 0}, {50, 0, 0});
  asset->SetShadowCascadeOption(ShadowCascadesOption::FourCascades);
  ground->shadowCastingMode = ShadowCastingMode::Off;
  const auto draws_in_a_frame = [] {
    Draw();
    const std::int64_t before = Graphics::Counters().draws;
    Draw();
    return Graphics::Counters().draws - before;
  };
  const std::int64_t with_shadows = draws_in_a_frame();
  sun->shadows = LightShadows::None;
  const std::int64_t without = draws_in_a_frame();
  // The cube, at most once in each of the four cascades.
  EXPECT_GT(with_shadows, without);
  EXPECT_LE(with_shadows - without, 4);
}

// Passes of our own, initialised in the first frame and set up with each camera's records, to follow their state.
class ShadowPassState : public Shadows {
 protected:
  template <class TextureData, class Pass, class InitData, class AfterSetup>
  void Follow(std::vector<Pass>& passes, const std::vector<InitData>& init, AfterSetup after_setup) {
    Probe& probe = AddProbe(Graph(), 1);
    probe.onSetup = [&passes, &init, after_setup, inited = false](RenderingData& data) mutable {
      RenderContext context;
      const TextureData textures;
      for (std::size_t i = 0; i < passes.size(); ++i) {
        if (!inited) passes[i].TryInit(&init[i]);
        if (passes[i].Setup(context, data, &textures, nullptr)) after_setup(static_cast<int>(i), passes[i]);
      }
      inited = true;
      return true;
    };
  }
};

TEST_F(ShadowPassState, CascadesAreDrawnInTheFramesOfTheirPolicy) {
  AddLight(LightType::Directional, {0, 10, 0}, {50, 0, 0});
  asset->SetShadowCascadeOption(ShadowCascadesOption::FourCascades);
  const std::vector<UInt4> policies{{0, 0, 0, 0}, {0, 0, 1, 2}, {0, 3, 0, 0}};
  std::vector<HCascadedShadowCasterPassInitData> init(policies.size());
  for (std::size_t i = 0; i < policies.size(); ++i) {
    init[i].clearDepthShader = Shader::Find("Hidden/Vantor/ClearDepth");
    init[i].CascadeDrawPolicy = policies[i];
  }
  std::vector<HCascadedShadowCasterPass> passes(policies.size());
  std::vector<std::vector<std::string>> drawn(policies.size());
  Follow<HCascadedShadowCasterPassTextureData>(passes, init, [&drawn](int i, HCascadedShadowCasterPass& pass) {
    std::string cascades;
    for (int cascade = 0; cascade < 4; ++cascade)
      cascades += pass.CheckCascadeDrawPolicy(cascade) ? std::to_string(cascade) : "";
    drawn[static_cast<std::size_t>(i)].push_back(cascades);
  });
  for (int frame = 0; frame < 6; ++frame) Draw();
  EXPECT_EQ(drawn[0], std::vector<std::string>(6, "0123"));
  EXPECT_EQ(drawn[1], (std::vector<std::string>{"012", "013", "012", "013", "012", "013"}));
  EXPECT_EQ(drawn[2], (std::vector<std::string>{"023", "023", "0123", "023", "023", "0123"}));
  EXPECT_EQ(passes[2].EntireCascadeFrameCount(), 3u);
  EXPECT_EQ(Vector2Int(passes[0].ShadowMapWidth(), passes[0].ShadowMapHeight()), Vector2Int(2048, 2048));
  for (HCascadedShadowCasterPass& pass : passes) pass.Dispose();
}

TEST_F(ShadowPassState, SlotsTakeChunksRowByRow) {
  for (int i = 0; i < 6; ++i) AddSpot({static_cast<float>(i) - 2.5f, 6, 0});
  std::vector<HCommonShadowCasterPassInitData> init(1);
  init[0].copyDepthShader = Shader::Find("Hidden/Vantor/CopyDepth");
  std::vector<HCommonShadowCasterPass> passes(1);
  std::vector<Vector2> offsets;
  Matrix4x4 second_slot;
  Follow<HCommonShadowCasterPassTextureData>(passes, init, [&](int, HCommonShadowCasterPass& pass) {
    offsets.clear();
    for (int i = 0; i < LivePipeline().LightManager().CommonShadowLightCount(); ++i) {
      if (pass.ShadowData(i).lightIdx >= 0) offsets.push_back(pass.ShadowData(i).chunkOffset);
    }
    const HCommonShadowData& slot = pass.ShadowData(1);
    second_slot = slot.shadowMatrix * glm::inverse(HShadowUtils::GetShadowTransform(slot.projMatrix, slot.viewMatrix));
  });
  Draw();
  EXPECT_EQ(offsets, (std::vector<Vector2>{{0, 0}, {512, 0}, {1024, 0}, {1536, 0}, {0, 512}, {512, 512}}));
  // The light's own square, narrowed to a quarter across and shifted by a quarter.
  Matrix4x4 chunk(1);
  chunk[0][0] = chunk[1][1] = 0.25f;
  chunk[3][0] = 0.25f;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) EXPECT_NEAR(second_slot[column][row], chunk[column][row], 1e-4f);
  }

  // A 1024 atlas has two chunks a row, and room for four lights.
  Settings<HShadowSettingsData>().CommonShadowMapSize = 1024;
  Draw();
  EXPECT_EQ(offsets, (std::vector<Vector2>{{0, 0}, {512, 0}, {0, 512}, {512, 512}}));
  passes[0].Dispose();
}

}  // namespace
}  // namespace tarvex::render
