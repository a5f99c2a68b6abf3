/*
 * Checks how lights are culled and how their shadow maps are set up, partly by numbers and partly
 * by drawing. The fixture holds one camera, one cube and one context. Tests add lights, take
 * culling results from Cull, ask those for shadow matrices and hand both to Ground, which renders
 * the map and then the lit ground to the screen. LightAt reads single ground points from that
 * picture. Culling results belong to the frame they were made in, so a test that changes the
 * camera culls again.
 */
#include "drawing_fixture.h"

namespace tarvex::testing {
namespace {

// A camera that looks down on the ground from 10 units up, and a cube far above it, outside the view.
class Shadows : public GraphicsTest {
 protected:
  // The members below are initialised before this body runs, so the camera and cube already exist
  // here. A pitch of 90 turns the view straight down, which puts the ground at depth 10. Layer 3
  // gives the mask test something to exclude without touching other objects.
  Shadows() {
    camera->GetTransform().SetPosition({0, 10, 0});
    camera->GetTransform().SetEulerAngles({90, 0, 0});
    caster->GetTransform().SetPosition({2, 40, 0});
    caster->GetSceneObject().SetLayer(3);
  }

  static Ref<Light> AddLight(LightType type, const Vector3& position = {}) {
    const Ref<Light> light = SceneObject::Create("Light")->AddComponent<Light>();
    light->type = type;
    light->shadows = LightShadows::Hard;
    light->GetTransform().SetPosition(position);
    light->GetTransform().SetEulerAngles({90, 0, 0});
    return light;
  }

  // The shadow distance of 12 takes in the ground at depth 10, and cascade ratios are fractions of
  // it: 0.25 means depth 3.
  CullingResults Cull() {
    CullingParameters parameters;
    EXPECT_TRUE(camera->TryGetCullingParameters(parameters));
    parameters.shadowDistance = 12;
    return context.Cull(parameters);
  }

  // Draws the light's map, then the ground: white where it is lit.
  Picture Ground(const CullingResults& visible, const ShadowMatrices& matrices) {
    // A Shadowmap target is sampled by comparison, so the shader below gets 1 for lit and 0 for
    // shadowed and not a depth.
    const Ref<RenderTexture> map = New<RenderTexture>(256, 256, 16, RenderTextureFormat::Shadowmap);
    CommandBuffer commands;
    commands.SetRenderTarget(map);
    commands.SetViewProjectionMatrices(matrices.view, matrices.projection);
    // The target and the light's matrices must be in force before the context draws the casters
    // into the map.
    context.ExecuteCommandBuffer(commands);
    // The 0 is the light's index in the results, so the light under test has to come first among
    // the visible ones.
    context.DrawShadows({visible, 0, matrices.splitData});

    // The shader turns the plane's UV into a ground position, 0 to 1 becoming -5 to 5, then
    // projects it as the light does and maps -1 to 1 onto the map's 0 to 1.
    const Ref<Material> ground = MaterialOf("", R"(uniform sampler2DShadow _Map; uniform mat4 _ToLight;
        void main() { vec4 at = _ToLight * vec4(v_UV.x * 10.0 - 5.0, 0, v_UV.y * 10.0 - 5.0, 1);
          o_Color = vec4(texture(_Map, at.xyz / at.w * 0.5 + 0.5)); })");
    ground->SetTexture("_Map", map);
    ground->SetMatrix("_ToLight", matrices.projection * matrices.view);
    // The map pass left the light's matrices set; the ground must be seen by the camera again.
    context.SetupCameraProperties(*camera);
    // Drops the commands that aimed at the map, so that they do not run again before the ground is
    // drawn.
    commands.Clear();
    commands.DrawMesh(Mesh::Primitive(PrimitiveType::Plane), {}, ground);
    context.ExecuteCommandBuffer(commands);
    return Picture::OfScreen();
  }

  float LightAt(const Picture& picture, const Vector3& point) const {
    const Vector2Int pixel = camera->WorldToScreenPoint(point);
    return picture.At(pixel.x, pixel.y).r;
  }

  RenderContext context;
  Ref<Camera> camera = MakeCamera();
  Ref<MeshRenderer> caster = MeshRenderer::CreatePrimitive(PrimitiveType::Cube, Tinted(kRed, "@tag ShadowCaster"));
};

TEST_F(Shadows, LightsComeDirectionalFirstAndWithoutThoseThatCannotShine) {
  const Ref<Light> point = AddLight(LightType::Point), spot = AddLight(LightType::Spot);
  AddLight(LightType::Point)->range = 0;
  AddLight(LightType::Point, {0, 100, 0});
  const Ref<Light> sun = AddLight(LightType::Directional, {0, 100, 0});
  sun->color = {0.5f, 1, 0};
  sun->intensity = 2;
  // Switching a light off and on must not move it behind the spot in the order checked below.
  point->SetEnabled(false);
  point->SetEnabled(true);

  const CullingResults visible = Cull();
  std::vector<Ref<Light>> lights;
  for (const VisibleLight& light : visible.VisibleLights()) lights.push_back(light.light);
  EXPECT_EQ(lights, (std::vector{sun, point, spot}));
  // The colour is made linear before the intensity scales it: 0.5 becomes about 0.214, and twice
  // that is 0.428.
  EXPECT_TRUE(ColorNear(visible.VisibleLights()[0].finalColor, {0.428f, 2, 0}));
  // There are three visible lights, so index 3 is past the end. Next, light 0 is no spot and light
  // 1 is not directional; each call answers with an empty value.
  EXPECT_FALSE(visible.GetShadowCasterBounds(3));
  EXPECT_FALSE(visible.ComputeSpotShadowMatrices(0));
  EXPECT_FALSE(visible.ComputeDirectionalShadowMatrices(1, 0, 1, {}, 256, 0));
}

TEST_F(Shadows, ACasterOutsideTheViewDarkensTheGroundByTheMaskOfTheMoment) {
  const Ref<Light> sun = AddLight(LightType::Directional);
  for (const bool orthographic : {false, true}) {
    camera->orthographic = orthographic;
    sun->cullingMask = -1;
    const CullingResults visible = Cull();
    EXPECT_EQ(visible.VisibleRendererCount(), 0);
    EXPECT_EQ(visible.GetShadowCasterBounds(0).value().center, Vector3(2, 40, 0));
    // The second of two cascades runs from 0.25 * 12 = 3 to 12 and so contains the ground at depth
    // 10.
    const ShadowMatrices cascade = visible.ComputeDirectionalShadowMatrices(0, 1, 2, {0.25f, 1, 0}, 256, 0.2f).value();
    const Picture picture = Ground(visible, cascade);
    EXPECT_EQ(LightAt(picture, {2, 0, 0}), 0);
    EXPECT_EQ(LightAt(picture, {-2, 0, 0}), 1);
    EXPECT_EQ(LightAt(picture, {2, 0, 2}), 1);

    // The same results are used again after the change, so the mask has to be read when asked and
    // not stored by Cull.
    sun->cullingMask = ~(1 << 3);
    EXPECT_FALSE(visible.GetShadowCasterBounds(0));
    EXPECT_EQ(LightAt(Ground(visible, cascade), {2, 0, 0}), 1);
  }
}

TEST_F(Shadows, ACascadeEnclosesItsSliceAndMovesByWholeTexels) {
  AddLight(LightType::Directional)->GetTransform().SetEulerAngles({50, 30, 0});
  const auto cascade = [this] {
    return Cull().ComputeDirectionalShadowMatrices(0, 1, 4, {0.25f, 0.5f, 0.75f}, 256, 0).value();
  };
  const ShadowMatrices first = cascade();
  const Vector4 sphere = first.splitData.cullingSphere;
  // Cascade 1 of 4 covers 0.25 to 0.5 of the shadow distance, that is depths 3 to 6, so the
  // corners at both ends must lie inside.
  for (const float distance : {3.0f, 6.0f}) {
    for (const Vector3& corner : camera->CalculateFrustumCorners(distance)) {
      const Vector3 point = camera->GetTransform().TransformPoint(corner);
      EXPECT_LE(glm::distance(point, Vector3(sphere)), sphere.w + 1e-4f);
      EXPECT_TRUE(Frustum(first.projection * first.view).Intersects(point, 0));
    }
  }

  camera->GetTransform().SetPosition({0.337f, 10.1f, 0.71f});
  const ShadowMatrices moved = cascade();
  // The fourth column is where the world's origin lands in clip space. Clip space is 2 wide over
  // 256 texels, hence 128 texels a unit.
  const Vector2 texels = Vector2((moved.projection * moved.view)[3] - (first.projection * first.view)[3]) * 128.0f;
  // Without a move of more than a texel, the whole-number check below would pass trivially.
  EXPECT_GT(glm::length(texels), 1);
  EXPECT_LT(glm::distance(texels, glm::round(texels)), 0.01f);
}

TEST_F(Shadows, ASpotsMatricesDependOnTheLightAlone) {
  const Ref<Light> spot = AddLight(LightType::Spot, {0, 6, 0});
  spot->spotAngle = 100;
  const ShadowMatrices alone = Cull().ComputeSpotShadowMatrices(0).value();
  EXPECT_FALSE(Cull().GetShadowCasterBounds(0)) << "the cube is out of range";

  caster->GetTransform().SetPosition({1, 3, 0});
  caster->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
  camera->GetTransform().SetPosition({0.5f, 11, 0});
  const CullingResults visible = Cull();
  const ShadowMatrices matrices = visible.ComputeSpotShadowMatrices(0).value();
  EXPECT_EQ(matrices.projection * matrices.view, alone.projection * alone.view);
  const Picture picture = Ground(visible, matrices);
  // The ray from the light at height 6 to x = 2.5 on the ground is at x = 1.25 at height 3, inside
  // the cube, which reaches from 0.5 to 1.5.
  EXPECT_EQ(LightAt(picture, {2.5f, 0, 0}), 0);
  EXPECT_EQ(LightAt(picture, {-1, 0, 0}), 1);

  Destroy(&caster->GetSceneObject());
  StepFrames();
  EXPECT_FALSE(visible.GetShadowCasterBounds(0)) << "results end with their frame";
}

}  // namespace
}  // namespace tarvex::testing
