/*
 * Checks the smaller lighting components by themselves: which lights may have a baked or atlas
 * shadow, what the debug shapes draw, whether a scene text can create the components by type name,
 * and which values scripts can read. Components are made on bare scene objects and mostly called
 * directly; only the script test draws a frame first.
 */
#include "platform/assets/scene_loader.h"
#include "platform/scene/scene_object.h"
#include "render/fixture/render_fixture.h"
#include "render/lighting/baked/shadow_coverage.h"
#include "render/lighting/common_shadow_component.h"
#include "render/lighting/light_debug_shapes.h"
#include "render/lighting/plane_reflection.h"
#include "render/lighting/sh/sh_probe_lighting.h"
#include "render/register_types.h"
#include "support/script.h"

namespace tarvex::render {
namespace {

using Components = RenderTest;

TEST_F(Components, TheShadowComponentAdmitsShadowedSpotsAndSetsTheirMask) {
  const Ref<SceneObject> object = SceneObject::Create("Spot");
  const Ref<Light> light = object->AddComponent<Light>();
  const Ref<HCommonShadowComponent> shadow = object->AddComponent<HCommonShadowComponent>();
  EXPECT_EQ(shadow->Lit(), light);

  // Each refused case differs from an accepted one in a single property, so both the type and the
  // shadow mode are seen to matter.
  const std::tuple<LightType, LightShadows, bool> cases[] = {{LightType::Spot, LightShadows::Hard, true},
                                                             {LightType::Spot, LightShadows::Soft, true},
                                                             {LightType::Spot, LightShadows::None, false},
                                                             {LightType::Point, LightShadows::Hard, false}};
  for (const auto& [type, shadows, valid] : cases) {
    light->type = type;
    light->shadows = shadows;
    EXPECT_EQ(HCommonShadowComponent::CheckLightValid(light), valid);
  }
  // An empty reference counts as an invalid light, so callers need no check of their own.
  EXPECT_FALSE(HCommonShadowComponent::CheckLightValid({}));

  // True picks the first mask and false the second. The loop has left a point light here, which
  // CheckLightValid refuses, yet its mask is set all the same.
  shadow->SetLightCullingMask(2, 4, true);
  EXPECT_EQ(light->cullingMask, 2);
  shadow->SetLightCullingMask(2, 4, false);
  EXPECT_EQ(light->cullingMask, 4);
  // Without a light it does nothing.
  SceneObject::Create("Bare")->AddComponent<HCommonShadowComponent>()->SetLightCullingMask(2, 4, true);
}

TEST_F(Components, TheDebugShapesDrawTheirSpheres) {
  std::vector<DebugLine> lines;
  // Kept in a variable because Remove needs the same handler again.
  const Event<const DebugLine&>::Handler record = [&](const DebugLine& line) { lines.push_back(line); };
  DebugLine::Drawn().Add(record);

  const Ref<HDrawSphereShape> sphere = SceneObject::Create("Sphere")->AddComponent<HDrawSphereShape>();
  sphere->GetTransform().SetPosition({1, 2, 3});
  sphere->GetTransform().SetLocalScale({4, 1, 1});
  // Drawing is off until isDrawGizmos is set, so this call must record nothing.
  sphere->OnDrawGizmos();
  EXPECT_TRUE(lines.empty());
  sphere->isDrawGizmos = true;
  sphere->OnDrawGizmos();
  ASSERT_FALSE(lines.empty());
  // The radius is half the x scale, 4 / 2 = 2, and the smaller y and z scales do not flatten the
  // sphere.
  for (const DebugLine& line : lines) EXPECT_NEAR(glm::distance(line.start, Vector3(1, 2, 3)), 2, 1e-4f);
  EXPECT_EQ(lines[0].color, Color(0, 1, 0, 1));

  lines.clear();
  const Ref<HDrawSpotLightBoundingSphere> spot =
      SceneObject::Create("Spot")->AddComponent<HDrawSpotLightBoundingSphere>();
  spot->spotPos = {0, 1, 0};
  spot->spotDir = {0, 0, 1};
  spot->spotRange = 3;
  spot->boundingSphere = {0, 1, 2, 1.5f};
  spot->OnDrawGizmosSelected();
  ASSERT_FALSE(lines.empty());
  // The first line follows the spot's direction to twice its range: (0, 1, 0) + 2 * 3 * (0, 0, 1)
  // = (0, 1, 6).
  EXPECT_EQ(lines[0].end, Vector3(0, 1, 6));
  // The lines after it trace boundingSphere, whose xyz is the centre and whose w is the radius.
  EXPECT_NEAR(glm::distance(lines[1].start, Vector3(0, 1, 2)), 1.5f, 1e-4f);
  DebugLine::Drawn().Remove(record);
}

// Nothing in the pipeline makes these components: scenes carry them, by name.
TEST_F(Components, ScenesCarryTheCoverageProbeLightingAndReflectionComponents) {
  // Each $type is a class name and the other keys are field names, so renaming a class or a field
  // in C++ would break scenes that use it.
  SceneManager::Load("Level", SceneLoader::FromText("Level.scene", R"({"objects": [
    {"name": "Settings", "components": [{"$type": "HShadowCoverageSettingsComponent",
                                         "data": {"points": [[1, 0, 2, 0], [0, 0, 0, 0]]}}]},
    {"name": "Hero", "components": [{"$type": "MeshRenderer"},
                                    {"$type": "SelvoSHL2Character", "LightProbeScale": 0.6}]},
    {"name": "Lamp", "components": [{"$type": "MeshRenderer"}, {"$type": "SelvoSHL2", "useDAO": true},
                                    {"$type": "SelvoSHL2Dynamic"}, {"$type": "SelvoSHL2DynamicLoading"}]},
    {"name": "Floor", "components": [{"$type": "HPlaneReflectionComponent", "IsOpen": true},
                                     {"$type": "HReflectionProbeBakeRotated", "sphereRadius": 2}]}
  ]})"),
                     LoadSceneMode::Single);
  const auto find = [](const char* name) { return SceneObject::Find(name); };
  const Ref<HShadowCoverageSettingsComponent> coverage =
      find("Settings")->GetComponent<HShadowCoverageSettingsComponent>();
  ASSERT_TRUE(coverage);
  // Two points are enough here, since no frame is drawn and the coverage pass never checks their
  // number.
  EXPECT_EQ(coverage->data->points.at(0), Vector4(1, 0, 2, 0));
  ASSERT_TRUE(find("Hero")->GetComponent<SelvoSHL2Character>());
  EXPECT_EQ(find("Hero")->GetComponent<SelvoSHL2Character>()->LightProbeScale, 0.6f);
  EXPECT_TRUE(find("Lamp")->GetComponent<SelvoSHL2>()->useDAO);
  EXPECT_TRUE(find("Lamp")->GetComponent<SelvoSHL2Dynamic>());
  EXPECT_TRUE(find("Lamp")->GetComponent<SelvoSHL2DynamicLoading>());
  EXPECT_TRUE(find("Floor")->GetComponent<HPlaneReflectionComponent>()->IsOpen);
  EXPECT_EQ(find("Floor")->GetComponent<HReflectionProbeBakeRotated>()->sphereRadius, 2);
}

TEST_F(Components, ScriptsReadTheLightManagerAndTheSettings) {
  // The script reads the light manager of the running pipeline, so a camera and a frame come
  // first.
  AddCamera();
  Draw();
  const testing::Script script(&RegisterTypes);
  // With no light in the scene the table still has its smallest bucket, 16.
  EXPECT_EQ(script.Eval<int>("Native.HybridRenderPipeline.wrapper.LightManager.MaxRenderingLightCount"), 16);
  EXPECT_EQ(script.Eval<int>("Native.HLightManager.TILE_WIDTH"), 16);
  // This reads the default of a settings object that the script itself creates, not the settings
  // of a graph.
  EXPECT_EQ(script.Eval<int>("Native.HTileBasedLightSettingsData().ClusterMaxSupportLightCount"), 16);
  EXPECT_EQ(script.Eval<int>("Native.HLightCullingMode.MixCulling"), 1);
}

}  // namespace
}  // namespace tarvex::render
