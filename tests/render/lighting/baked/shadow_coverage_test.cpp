/*
 * Draws a cube's shadow onto a plane and checks how many of eight chosen points the coverage pass
 * counts as shadowed, and when it refuses its input or stays out. The fixture builds graph and
 * scene but no settings, so each test decides whether the pass has any. Tests change the shared
 * settings object between frames and read Result() from it some frames later.
 */
#include "render/lighting/baked/shadow_coverage.h"
#include "render/fixture/render_fixture.h"
#include "render/lighting/light_manager.h"

namespace tarvex::render {
namespace {

// The sun throws a cube's shadow from under it to about z = 1.8; the coverage pass runs at the end of the forward
// graph, kept in the frame by a probe that depends on it.
class ShadowCoverage : public RenderTest {
 protected:
  ShadowCoverage() : RenderTest(96, 96) {
    HFrameGraph& graph = Graph();
    AddLightTableProbe(graph);
    auto init = std::make_shared<HShadowCoverageComputePassInitData>();
    init->shadowCoverageComputeCS = ComputeShader::Find("Hidden/Vantor/ShadowCoverage");
    AddPass(graph, "HShadowCoverageComputePass", init);
    // AddPass has just appended the pass, so it is the last entry, and the probe added next takes
    // the index after it.
    const int coverage = static_cast<int>(graph.RuntimePassLists.size()) - 1;
    AddProbe(graph);
    Depend(graph, coverage + 1, coverage);

    const Ref<Camera> camera = AddCamera(kForwardRenderer, Color::Black());
    camera->GetTransform().SetPosition({0, 8, 0});
    camera->GetTransform().SetEulerAngles({90, 0, 0});
    AddShape(PrimitiveType::Plane, "Vantor/Lit", Color::White(), {});
    AddShape(PrimitiveType::Cube, "Vantor/Lit", Color::White(), {0, 1, 0});
    const Ref<Light> sun = SceneObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->shadows = LightShadows::Hard;
    // At a pitch of 50 degrees a point at height h throws its shadow h / tan 50 = 0.84 h along +z.
    // The cube's upper edge at y = 1.5, z = 0.5 lands near z = 1.76, its lower edge at y = 0.5, z
    // = -0.5 near z = -0.08.
    sun->GetTransform().SetEulerAngles({50, 0, 0});
  }

  static std::shared_ptr<HShadowCoverageSettingsData> AddSettings() {
    return SceneObject::Create("RenderSettings")->AddComponent<HShadowCoverageSettingsComponent>()->data;
  }
};

TEST_F(ShadowCoverage, TheResultCountsThePointsInShadowOnceTheReadBackArrives) {
  const std::shared_ptr<HShadowCoverageSettingsData> settings = AddSettings();
  // Three in the cube's shadow, five in the sun.
  settings->points = {{0, 0, 1.2f, 0},     {0.2f, 0, 1.4f, 0}, {-0.2f, 0, 1.3f, 0}, {1.3f, 0, 1.3f, 0},
                      {-1.3f, 0, 1.3f, 0}, {0, 0, -1.3f, 0},   {2, 0, -2, 0},       {-2, 0, 2.5f, 0}};
  // The count comes back from the device with a delay, so one frame need not be enough.
  for (int frame = 0; frame < 4; ++frame) Draw();
  EXPECT_NEAR(settings->Result(), 3, 0.05f);

  // Moved into the shadow, two more are covered.
  settings->points[3] = {0.1f, 0, 1.0f, 0};
  settings->points[4] = {-0.1f, 0, 1.5f, 0};
  for (int frame = 0; frame < 4; ++frame) Draw();
  EXPECT_NEAR(settings->Result(), 5, 0.05f);
}

TEST_F(ShadowCoverage, PointsOfAnotherCountAreRefusedInEveryFrame) {
  const std::shared_ptr<HShadowCoverageSettingsData> settings = AddSettings();
  settings->points.assign(7, Vector4(5, 0, 5, 0));
  Draw();
  Draw();
  settings->points.assign(9, Vector4(5, 0, 5, 0));
  Draw();
  Draw();
  // Two frames with seven points and two with nine give one error each, 2 + 2 = 4.
  EXPECT_EQ(log.Count("[ERROR] Please Set Valid HShadowCoverageSettingsData"), 4);
  EXPECT_EQ(settings->Result(), 0);
  log.Clear();

  // A refusal does not last: the same object works again with eight points, and equal points are
  // counted one by one.
  settings->points.assign(8, Vector4(0, 0, 1.2f, 0));
  for (int frame = 0; frame < 4; ++frame) Draw();
  EXPECT_NEAR(settings->Result(), 8, 0.05f);
}

TEST_F(ShadowCoverage, AShaderWithoutTheKernelIsRefusedOnceAtInit) {
  auto& init =
      dynamic_cast<HShadowCoverageComputePassInitData&>(*FindPass(Graph(), "HShadowCoverageComputePass").InitData);
  // Swapped before the first frame, because the kernel is looked up when the pass is initialised.
  init.shadowCoverageComputeCS = ComputeShader::Find("Hidden/Vantor/TileDepth");
  AddSettings();
  for (int frame = 0; frame < 3; ++frame) Draw();
  EXPECT_THAT(log.Errors(), ::testing::ElementsAre(::testing::HasSubstr("no kernel 'ShadowCoverageCompute'")));
  log.Clear();
}

TEST_F(ShadowCoverage, WithoutSceneSettingsThePassStaysOutSilently) {
  for (int frame = 0; frame < 3; ++frame) Draw();
  EXPECT_EQ(log.Count("HShadowCoverage"), 0);
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
}  // namespace tarvex::render
