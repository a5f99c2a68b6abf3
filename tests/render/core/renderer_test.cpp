/*
 * Checks which passes of a frame graph survive culling, and how the pipeline asset copes with
 * graphs, renderers and saved data that are missing or broken. The culling tests build small
 * graphs of probes, step a frame and read the outcome from the default renderer's pass bit mask.
 * `Depend(graph, a, b)` makes pass a need pass b, both being positions in the graph's pass list.
 * The asset tests lean on one order of events: no pipeline or renderer exists until the first
 * frame is stepped, so what must precede creation comes before StepFrames or Draw.
 */
#include "platform/assets/importer.h"
#include "platform/reflection/serializer.h"
#include "render/core/settings/scene_settings.h"
#include "render/fixture/render_fixture.h"
#include "render/register_types.h"
#include "support/script.h"

namespace tarvex::render {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Feature = HFeatureNameUtils;

// As a probe's `onSetup`, the false result takes the pass out of that frame.
bool Declines(RenderingData&) { return false; }

class Culling : public RenderTest {
 protected:
  void SetUp() override {
    // With the sample graph's own passes gone, the first probe added is pass 0 and owns bit 0 of
    // the mask.
    Graph().RuntimePassLists.clear();
    // Probes under Bloom therefore count as wanted until a test overrides the feature's status.
    SetFeature(Graph(), Feature::Bloom, true);
    camera = AddCamera();
  }
  // The usage mask is set on the last entry of the list, so this relies on AddProbe appending when
  // given -1. A usage mask of -1 has every bit set, which puts the pass in all usage types.
  Probe& Add(int feature = Feature::Required, int usage_mask = -1) {
    Probe& probe = AddProbe(Graph(), -1, feature);
    Graph().RuntimePassLists.back()->CameraUsageTypeMask = usage_mask;
    return probe;
  }
  // Steps a frame first, so the mask reflects whatever the test changed since the last call. A
  // second call is a second frame.
  std::uint64_t Active() {
    StepFrames();
    return asset->defaultRenderer()->PassBitMask();
  }
  // Steps no frame: it shows the counts left by the last one, so call Active first. The reference
  // cast throws if the default renderer is of another class.
  const std::vector<int>& Counts(int usage = 0) {
    return dynamic_cast<HFrameGraphRenderer&>(*asset->defaultRenderer()).FindPassState(usage)->passRefCountList;
  }

  Ref<Camera> camera;
};

// Pass 2 needs 1 and 1 needs 0. Each required pass counts once for itself and once per dependant,
// hence 2, 2, 1. When 1 declines, 2 falls with it, but 0 is required in its own right and stays.
TEST_F(Culling, ADecliningPassTakesItsDependantsButNotItsFeatureDependencies) {
  Add();
  Probe& b = Add();
  Add();
  Depend(Graph(), 1, 0);
  Depend(Graph(), 2, 1);
  EXPECT_EQ(Active(), 0b111u);
  EXPECT_THAT(Counts(), ElementsAre(2, 2, 1));
  b.onSetup = Declines;
  EXPECT_EQ(Active(), 0b001u);
}

// A miscellaneous pass has no count of its own and lives on its dependants. Pass 0 is held by the
// Bloom pass 1, and pass 2 by pass 3. Nothing needs 3, so it is culled with a count of 0, yet its
// hold on 2 remains.
TEST_F(Culling, MiscellaneousPassesRunOnlyWhileNeeded) {
  Add(Feature::Miscellaneous);
  Add(Feature::Bloom);
  Add(Feature::Miscellaneous);
  Add(Feature::Miscellaneous);
  Depend(Graph(), 1, 0);
  Depend(Graph(), 3, 2);
  EXPECT_EQ(Active(), 0b0111u) << "the unused one still holds its dependency";
  EXPECT_THAT(Counts(), ElementsAre(1, 1, 1, 0));
  LivePipeline().FeatureManager().AddSceneFeatureStatus(Feature::Bloom, false, -1);
  // Without Bloom, pass 1 goes and pass 0 loses its only holder; 2 is still held by 3.
  EXPECT_EQ(Active(), 0b0100u);
  // Removing the override, under the same -1 it was added with, brings back the status the graph
  // itself gives, which SetUp turned on.
  LivePipeline().FeatureManager().RemoveSceneFeatureStatus(Feature::Bloom, -1);
  EXPECT_EQ(Active(), 0b0111u);
}

TEST_F(Culling, SixtyFourPassesRunAndMoreAreRefused) {
  std::vector<int> ran;
  // `i` is captured by value, so each probe records its own position. The mask has 64 bits, so the
  // 65th pass, index 64, is the one left out and 63 is the last to run.
  for (int i = 0; i < 65; ++i) Add().onExecute = [&ran, i](RenderContext&, RenderingData&) { ran.push_back(i); };
  EXPECT_EQ(Active(), ~std::uint64_t{0});
  EXPECT_EQ(ran.size(), 64u);
  EXPECT_EQ(ran.back(), 63);
  EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("more than 64 passes")));
  log.Clear();
}

// Dependencies use graph positions, while mask bits count the passes that could be made. Position
// 0 yields no pass, so positions 1, 2 and 3 own bits 0, 1 and 2. Position 2 falls with the
// declining 1. Position 3 needs only the unknown pass and still runs, which gives 0b100.
TEST_F(Culling, AnUnknownPassClassDoesNotShiftTheDependencies) {
  AddPass(Graph(), "HNoSuchPass");
  Add().onSetup = Declines;
  Add();
  Add();
  Depend(Graph(), 2, 1);
  Depend(Graph(), 3, 0);
  EXPECT_EQ(Active(), 0b100u);
  EXPECT_EQ(log.Count("pass type is null :Kes.Rendering.Vantor.HNoSuchPass"), 1);
}

// Usage 0 sees passes 1 and 2. Pass 2 runs although the pass 0 it needs belongs to usage 1 alone,
// and the decline of pass 1 does not touch pass 0 when usage 1 is drawn. No mask has bit 2 set, so
// usage 2 ends up with nothing.
TEST_F(Culling, UsageTypesDoNotDisturbEachOther) {
  Graph().CameraLists = {"Game", "Map", ""};
  Add(Feature::Required, 0b10);
  Add(Feature::Required, 0b01).onSetup = Declines;
  Add(Feature::Required, 0b01);
  Depend(Graph(), 1, 0);
  Depend(Graph(), 2, 0);
  EXPECT_EQ(Active(), 0b100u);
  AddOn(camera).SetCameraUsageType(1);
  EXPECT_EQ(Active(), 0b001u);
  AddOn(camera).SetCameraUsageType(2);
  EXPECT_EQ(Active(), 0u);
  EXPECT_EQ(log.Count("cameraUsageType : 2"), 1);
}

TEST_F(Culling, AQualityChangeReachesThePassesOfEveryUsageType) {
  Graph().CameraLists = {"Game", "Map"};
  AddQualityLevel(Graph());
  Settings<HRenderTargetSettingsData>(kForwardRenderer, 1).DefaultColorRenderTarget = HRenderTextureName("_High");
  std::vector<std::string> inits;
  for (const int mask : {0b01, 0b10}) {
    // Each pass notes its default colour target while it is initialised, which reveals the quality
    // level whose settings it was given.
    Add(Feature::Bloom, mask).onInit = [&](HScriptableRenderPass& pass) {
      inits.push_back(pass.DefaultColorRenderTarget.ToString());
    };
  }
  AddOn(AddCamera()).SetCameraUsageType(1);
  StepFrames();
  LivePipeline().FeatureManager().AddSceneFeatureStatus(Feature::Bloom, false, -1);
  // Drops the records of the first setup, so that those checked below can come only from the
  // quality change.
  inits.clear();

  HComponentUtils::CreateSceneSettingsDataComponent<HQualityLevelSettingsComponent>();
  const auto component = SceneObject::Find("RenderSettings")->GetComponent<HQualityLevelSettingsComponent>();
  component->data->qualityLevel = 1;
  // Active steps yet another frame below, so exactly two records also show that a pass is
  // initialised once per change and not once per frame.
  StepFrames();
  EXPECT_EQ(Active(), 0b10u) << "the level's defaults replace the override";
  EXPECT_THAT(inits, ElementsAre("_High", "_High"));

  // The graph's highest level is 1. Level 3 is still stored as the current index, but it is logged
  // and initialises no pass again.
  component->data->qualityLevel = 3;
  component->SetEnabled(false);
  StepFrames();
  EXPECT_EQ(LivePipeline().SettingManager().CurrentQualityIndex(), 3) << "removed settings run once more";
  EXPECT_EQ(LivePipeline().SettingManager().GetActiveSceneData<HQualityLevelSettingsData>(), nullptr);
  EXPECT_EQ(log.Count("CurrentQualityIndex : 3, FrameGraph : Forward_Renderer, FrameGraph MaxQualityIndex : 1"), 2);
  EXPECT_EQ(inits.size(), 2u);
}

using Asset = RenderTest;

TEST_F(Asset, AMissingRendererIndexWarnsAndStillDraws) {
  AddCamera(7);
  EXPECT_TRUE(ColorNear(Draw().Center(), kBlue));
  EXPECT_THAT(log.Warnings(),
              ::testing::Contains("Renderer at index 7 is missing, falling back to Default Renderer Forward"));
  EXPECT_THAT(asset->rendererIndexList(), ElementsAre(-1, 0, 1));
}

TEST_F(Asset, NoRendererIsHandedOutWithoutAPipelineOrADefaultGraph) {
  const Ref<Camera> camera = AddCamera();
  ASSERT_EQ(HybridRenderPipeline::wrapper, nullptr);
  EXPECT_EQ(asset->GetRenderer(0), nullptr);
  EXPECT_EQ(asset->defaultRenderer(), nullptr);
  EXPECT_EQ(asset->sceneViewRenderer(), nullptr);
  EXPECT_EQ(asset->previewRenderer64x64(), nullptr);
  EXPECT_EQ(AddOn(camera).scriptableRenderer(), nullptr);
  ASSERT_NE(AddOn(camera).cameraStack(), nullptr) << "a base camera's own list, to be edited before the first frame";

  const auto broken = New<HybridRenderPipelineAsset>();
  LoadFields(Json::Parse(R"({"m_FrameGraphList": [null, "builtin:Rendering/Forward"]})"), broken,
             {.resolve = &Assets::Resolve});
  EXPECT_FALSE(broken->defaultFrameGraph());
  EXPECT_EQ(HybridRenderPipeline::wrapper, nullptr) << "asking for the graph makes no pipeline";

  // The first frame creates the pipeline. Everything above had to give null without creating it as
  // a side effect.
  StepFrames();
  IHRenderPipelineWrapper* const live = HybridRenderPipeline::wrapper;
  ASSERT_NE(live, nullptr);
  EXPECT_FALSE(broken->defaultFrameGraph());
  EXPECT_EQ(broken->previewRenderer(), nullptr);
  EXPECT_EQ(log.Count("Default renderer is missing from the current Pipeline Asset."), 1);
  EXPECT_EQ(HybridRenderPipeline::wrapper, live);

  // The live asset loses its default graph: the camera has no renderer, and says so.
  LoadFields(Json::Parse(R"({"m_FrameGraphList": [null, "builtin:Rendering/Deferred"]})"), asset,
             {.resolve = &Assets::Resolve});
  // Renderers were already made from the earlier list, so they are dropped to make the next frame
  // look one up in the changed list.
  asset->DestroyRenderers();
  StepFrames();
  EXPECT_EQ(
      log.Count("Trying to render " + camera->Name() + " with an invalid renderer. Camera rendering will be skipped."),
      1);
  log.Clear();
}

TEST_F(Asset, GapsInAGraphAreReportedOrDefaulted) {
  Graph().RendererSettingsDataList = {nullptr, nullptr};
  Graph().SetQualityNum(2);
  // The event is the process's: the handler goes with this test, so later pipelines keep their quality.
  const Action bad_quality = [] { LivePipeline().SettingManager().SetCurrentQualityIndex(-4); };
  // Must be added before Draw, whose frame creates the pipeline and raises the event. The action
  // is a named variable because Remove needs the same one that was added.
  HybridRenderPipeline::OnPipelineCreated().Add(bad_quality);
  const ScopeExit remove([&bad_quality] { HybridRenderPipeline::OnPipelineCreated().Remove(bad_quality); });
  AddCamera();
  EXPECT_TRUE(ColorNear(Draw().Center(), kBlue));
  EXPECT_EQ(log.Count("lacks feature statuses"), 1);
  EXPECT_EQ(log.Count("empty entries"), 1);
  log.Clear();
}

TEST_F(Asset, RenderersMayBeRebuiltUnderARunningCamera) {
  AddProbe(Graph(), 0).onExecute = [&, once = true](RenderContext&, RenderingData&) mutable {
    // `once` belongs to the lambda itself: the first run marks the graph dirty and later runs
    // write false. The next line then asks for the renderer while the current one is still
    // executing its passes.
    asset->isGraphDirty = std::exchange(once, false);
    asset->defaultRenderer();
  };
  AddCamera();
  StepFrames();
  EXPECT_TRUE(ColorNear(Draw().Center(), kBlue));
}

TEST_F(Asset, OldVersionsAreUpgradedAndBrokenOnesMakeNoPipeline) {
  const auto load = [](std::string_view text) {
    const auto loaded = New<HybridRenderPipelineAsset>();
    LoadFields(Json::Parse(text), loaded, {.resolve = &Assets::Resolve});
    return loaded;
  };
  // The upgrade turns the single `m_FrameGraph` into the default graph even though the list is
  // empty. The saved previous version is 4, one below the current 5, and not the 2 that was
  // loaded.
  const auto old = load(R"({"k_AssetVersion": 2, "m_ShadowType": "SoftShadows", "m_LocalShadowsSupported": true,
      "m_MaxPixelLights": 3, "m_ShadowAtlasResolution": 1024, "m_FrameGraphList": [],
      "m_FrameGraph": "builtin:Rendering/Deferred"})");
  const Json saved = SaveValue(old, kValueType<Object>);
  EXPECT_EQ(saved["k_AssetVersion"].AsInt(), 5);
  EXPECT_EQ(saved["k_AssetPreviousVersion"].AsInt(), 4);
  EXPECT_TRUE(old->supportsSoftShadows() && old->supportsAdditionalLightShadows());
  EXPECT_EQ(old->maxAdditionalLightsCount(), 3);
  EXPECT_EQ(old->mainLightShadowmapResolution(), 1024);
  EXPECT_EQ(old->defaultFrameGraph(), &Graph(kDeferredRenderer));
  EXPECT_EQ(old->defaultRenderer(), nullptr) << "there is no pipeline yet";

  // Two ways to lack a default: an empty list, and index 3 into a list of one. Each logs its
  // error, hence the count of 2.
  EXPECT_EQ(load(R"({"m_FrameGraphList": []})")->CreatePipeline(), nullptr);
  EXPECT_EQ(
      load(R"({"m_FrameGraphList": ["builtin:Rendering/Forward"], "m_DefaultRendererIndex": 3})")->CreatePipeline(),
      nullptr);
  EXPECT_EQ(log.Count("Default Renderer is missing"), 2);
  log.Clear();
}

TEST_F(Asset, ScriptsReachTheAssetTheStackAndTheSwitches) {
  testing::Script script(&RegisterTypes);
  const Ref<Camera> base = AddCamera();
  script.Set("base", base);
  script.Set("ui", AddCamera());
  // The script reads `HybridRenderPipeline.wrapper`, which is nil until a frame has been stepped.
  StepFrames();
  script.Run(R"(
    Native.HybridRenderPipeline.asset.shadowDistance = -5
    Native.CameraExtensions.GetHybridAdditionalCameraData(ui).renderType = Native.CameraRenderType.Overlay
    Native.CameraExtensions.GetHybridAdditionalCameraData(base).cameraStack[1] = ui
    features = Native.HybridRenderPipeline.wrapper.FeatureManager
    features:AddSceneFeatureStatus(Native.HFeatureNameUtils.Skybox, false))");
  // The script's -5 is clamped to 0. Its stack index 1 is the C++ index 0, as Lua counts from one.
  EXPECT_EQ(asset->shadowDistance(), 0);
  EXPECT_EQ(AddOn(AddOn(base).cameraStack()->at(0)).renderType(), CameraRenderType::Overlay);
  EXPECT_FALSE(LivePipeline().FeatureManager().GetActiveFeatureStatus(Feature::Skybox));

  // Takes the pipeline down while the script's global `features` still refers to its manager.
  // Using that must raise a script error and not reach a destroyed object.
  asset->OnValidate();
  EXPECT_TRUE(script.Eval<bool>("Native.HybridRenderPipeline.wrapper == nil"));
  EXPECT_THAT(script.ErrorOf("features:GetActiveFeatureStatus(17)"), HasSubstr("render pipeline"));
}

}  // namespace
}  // namespace tarvex::render
