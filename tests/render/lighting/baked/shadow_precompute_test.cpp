#include "render/fixture/render_fixture.h"
#include "render/lighting/baked/shadow_precompute_passes.h"
#include "render/lighting/common_shadow_component.h"
#include "render/lighting/light_manager.h"
#include "render/lighting/lighting_settings.h"

namespace tarvex::render {
namespace {

Ref<RenderTexture> MakeTarget(int size, bool depth) {
  RenderTextureDescriptor descriptor;
  descriptor.width = descriptor.height = size;
  descriptor.graphicsFormat = GraphicsFormat::R8G8B8A8_UNorm;
  descriptor.depthBufferBits = depth ? 24 : 0;
  return New<RenderTexture>(descriptor);
}

// A camera high above the ground looks down at a cube between the ground and a spot light; a second camera on the
// light's own object bakes the light's shadow with the forward graph, which holds both bake passes.
class ShadowPrecompute : public RenderTest {
 protected:
  ShadowPrecompute() : RenderTest(96, 96) {
    HFrameGraph& graph = Graph();
    AddLightTableProbe(graph);
    auto init = std::make_shared<HShadowPrecomputeFloatToRGBAPassInitData>();
    init->floatToRGBAShader = Shader::Find("Hidden/Vantor/FloatToRGBA");
    AddPass(graph, "HShadowPrecomputeCasterPass", {}, {}, 1);
    AddPass(graph, "HShadowPrecomputeFloatToRGBAPass", init, {}, 2);
    SetFeature(graph, HFeatureNameUtils::ShadowPrecompute, true);
    SetFeature(graph, HFeatureNameUtils::FloatToRGBA, true);

    RenderSettings::Get().SetAmbientLight({0.1f, 0.1f, 0.1f});
    camera = AddCamera(kForwardRenderer, Color::Black());
    camera->GetTransform().SetPosition({0, 8, 0});
    camera->GetTransform().SetEulerAngles({90, 0, 0});
    ground = AddShape(PrimitiveType::Plane, "Vantor/Lit", Color::White(), {});
    caster = AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {1, 2, 0});

    spot = SceneObject::Create("Spot")->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->shadows = LightShadows::Hard;
    spot->range = 20;
    spot->spotAngle = 90;
    spot->intensity = 30;
    spot->GetTransform().SetPosition({0, 6, 0});
    spot->GetTransform().SetEulerAngles({90, 0, 0});
    shadow = spot->GetSceneObject().AddComponent<HCommonShadowComponent>();
    shadow->shadowMapSize = {256, 256};
    shadow->shadowMapRT = MakeTarget(256, false);

    baker = spot->GetSceneObject().AddComponent<Camera>();
    baker->clearFlags = CameraClearFlags::SolidColor;
    baker->cullingMask = 1;
    baker->depth = -1;
    baker->targetTexture = MakeTarget(32, true);
    AddOn(baker).SetRenderer(kForwardRenderer);
    baker->SetEnabled(false);
  }

  float Brightness(const Picture& picture, const Vector3& point) const {
    const Vector3 pixel = camera->WorldToScreenPoint(point);
    return picture.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y)).r;
  }
  // Runs one frame with the bake camera.
  void Bake() {
    baker->SetEnabled(true);
    Draw();
    baker->SetEnabled(false);
  }
  // Fills the shadow map with red, to see whether it is written.
  void Stain() const {
    const Ref<Texture2D> red = New<Texture2D>(1, 1);
    red->SetPixels(std::vector<Color>{kRed});
    red->Apply();
    Graphics::Blit(red, shadow->shadowMapRT);
  }
  Color ShadowMapTexel() const { return Picture::Of(shadow->shadowMapRT).At(128, 128); }

  Ref<Camera> camera, baker;
  Ref<MeshRenderer> ground, caster;
  Ref<Light> spot;
  Ref<HCommonShadowComponent> shadow;
};

TEST_F(ShadowPrecompute, ABakedMapDarkensTheGroundAsTheRealTimeShadowDoes) {
  const Vector3 under{2.3f, 0, 0}, opposite{-2.3f, 0, 0};
  const Picture realtime = Draw();
  ASSERT_LT(Brightness(realtime, under), 0.3f * Brightness(realtime, opposite));

  Bake();
  const Ref<Texture2D> baked = New<Texture2D>(256, 256, TextureFormat::RGBA32, false, true);
  baked->SetPixels(shadow->shadowMapRT->ReadColors());
  baked->Apply();
  // The centre of the light's view is the ground straight below, 6 away, far from cleared depth.
  EXPECT_FALSE(ColorNear(baked->GetPixel(128, 128), Color::Clear(), 0.01f));

  // Without its caster, the ground is shadowed by the baked picture alone, where the real-time shadow lay.
  Destroy(&caster->GetSceneObject());
  shadow->shadowMapPNG = baked;
  Draw();
  const Picture from_bake = Draw();
  EXPECT_NEAR(Brightness(from_bake, under), Brightness(realtime, under), 0.03f);
  EXPECT_NEAR(Brightness(from_bake, opposite), Brightness(realtime, opposite), 0.03f);
}

TEST_F(ShadowPrecompute, OnlyACompleteBakeSetUpRunsThePasses) {
  // The main camera's object has no light: neither pass touches the map.
  Stain();
  Draw();
  EXPECT_TRUE(ColorNear(ShadowMapTexel(), kRed));

  // A zero height, and a light without shadows.
  shadow->shadowMapSize = {256, 0};
  Bake();
  EXPECT_TRUE(ColorNear(ShadowMapTexel(), kRed));
  shadow->shadowMapSize = {256, 256};
  spot->shadows = LightShadows::None;
  Bake();
  EXPECT_TRUE(ColorNear(ShadowMapTexel(), kRed));

  // Out of the camera's view the light is not visible: the caster pass stays out, so there is no depth to convert and
  // the map keeps what it held, rather than an empty picture that would shadow everything in the light.
  spot->shadows = LightShadows::Hard;
  spot->range = 0;
  Bake();
  EXPECT_TRUE(ColorNear(ShadowMapTexel(), kRed));
  spot->range = 20;
  Bake();
  EXPECT_FALSE(ColorNear(ShadowMapTexel(), Color::Clear()));
  EXPECT_FALSE(ColorNear(ShadowMapTexel(), kRed));
}

TEST_F(ShadowPrecompute, ABakeWithoutCastersHoldsNoOlderShadow) {
  Bake();
  const Picture with_casters = Picture::Of(shadow->shadowMapRT);
  // The ground and the cube are all the casters there are: the next bake finds none to draw.
  Destroy(&caster->GetSceneObject());
  Destroy(&ground->GetSceneObject());
  Draw();
  Bake();
  const Picture without = Picture::Of(shadow->shadowMapRT);
  EXPECT_GT(MaxDifference(with_casters, without), 0.1f);
  EXPECT_EQ(without.At(128, 128), without.At(8, 8)) << "one far depth all over";
  EXPECT_EQ(without.At(160, 128), without.At(8, 8));
}

TEST_F(ShadowPrecompute, TheBakeDrawsTheStaticLayersAndTheAtlasTheDynamicOnes) {
  caster->GetSceneObject().SetLayer(1);
  baker->cullingMask = 3;
  auto& masks = Settings<HShadowSettingsData>();
  masks.DynamicShadowLayerMask = 3;
  masks.StaticShadowLayerMask = 3;
  Bake();
  const Picture both = Picture::Of(shadow->shadowMapRT);
  masks.StaticShadowLayerMask = 1;
  Bake();
  const Picture ground_only = Picture::Of(shadow->shadowMapRT);
  EXPECT_GT(MaxDifference(both, ground_only), 0.1f) << "the cube is left out of the bake";
  Destroy(&caster->GetSceneObject());
  Draw();
  Bake();
  EXPECT_EQ(MaxDifference(Picture::Of(shadow->shadowMapRT), ground_only), 0);

  // The main camera's atlas, drawn in the same frames, takes the light back to the dynamic layers.
  EXPECT_EQ(spot->cullingMask, 3);
}

}  // namespace
}  // namespace tarvex::render
