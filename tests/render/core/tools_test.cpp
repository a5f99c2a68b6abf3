/*
 * Checks the tools around the renderer: saving, copying and searching node graphs, collecting
 * shader variants, and the profiler's overlay and console. The graph tests register a small node
 * operation, build nodes on it and compare what comes back from saving, duplicating or walking.
 * The profiler tests drive a component on a live camera through typed commands or injected input,
 * and step enough frames for its averages to be renewed. Type descriptions, quality settings and
 * pass timing are shared by the process, so a change made there can reach beyond the object under
 * test.
 */
#include "platform/core/application.h"
#include "platform/input/input.h"
#include "platform/reflection/serializer.h"
#include "render/core/graph/asset_reference.h"
#include "render/core/graph/class_lookup.h"
#include "render/core/graph/node_data.h"
#include "render/core/passes/deferred_pass.h"
#include "render/core/tools/pass_times.h"
#include "render/core/tools/profiler_component.h"
#include "render/core/tools/shader_stripping.h"
#include "render/core/types/describe_pass.h"
#include "render/core/utils/array_utils.h"
#include "render/fixture/render_fixture.h"
#include "render/post/post_process_settings.h"
#include "render/post/tonemapping.h"
#include "support/allocation_counter.h"

namespace tarvex::render {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using enum NodeTypeSemantics;

// The least an operation needs to be stored in a node. Initialize leaves a mark on the node's data
// so that a test can see it was called, and `note` is the one value that has to survive saving.
struct NoteNode final : HNode {
  void Initialize(HNodeData& data) override { data.NeedsRevisit = true; }
  std::shared_ptr<HNode> Clone(HNodeData&) const override { return std::make_shared<NoteNode>(*this); }
  std::string ActiveStyle() const override { return "on"; }
  std::string InactiveStyle() const override { return "off"; }
  void OnInspectorGUI(const tarvex::Any&, HAssetReferenceStreamManager&, const tarvex::Any&, const Action&) override {}

  std::string note = "first";
};

// `next` may point back at its owner. Such a cycle of shared pointers keeps itself alive until
// someone clears it.
struct LoopingSettings final : HRendererSettingsData {
  std::shared_ptr<HRendererSettingsData> next;
  Ref<Shader> shader;
};

class Graphs : public RenderTest {
 protected:
  // Registration gives the class the name under which it is saved and found again on loading;
  // without it a saved node could not restore its operation.
  Graphs() { types.Class<NoteNode, HNode>("Test.NoteNode").Field("note", &NoteNode::note); }

  // The kind must fit the payload: tests read a TextureDataNode's payload from `RTData` and an
  // InitNode's from `InitData`. Payload has to be registered already, as the looked-up type is
  // dereferenced at once.
  template <class Payload>
  std::shared_ptr<HNodeData> DataNode(NodeTypeSemantics kind) {
    return std::make_shared<HNodeData>("Node", NoteNode(), 1, 2, kind, *types.FindClass(typeid(Payload)));
  }
  // Returns the node's own text, so assigning to it edits the node. The cast throws for an
  // operation of another class.
  static std::string& Note(HNodeData& node) { return dynamic_cast<NoteNode&>(*node.Operation().Object()).note; }

  TypeRegistry& types = TypeRegistry::Instance();
};

TEST(CodedText, RoundTripsAndRefusesDamage) {
  // The prefix decides, and its case matters: text that does not start with "B64|" passes through
  // unchanged. A single character after it cannot form a Base64 group and is refused.
  EXPECT_EQ(HCustomScriptUtility::EncodeString("{}"), "B64|e30=");
  EXPECT_EQ(HCustomScriptUtility::DecodeString("B64|e30="), "{}");
  EXPECT_EQ(HCustomScriptUtility::DecodeString("B64|"), "");
  EXPECT_EQ(HCustomScriptUtility::DecodeString("b64|e30="), "b64|e30=");
  EXPECT_THROW(HCustomScriptUtility::DecodeString("B64|e"), FormatError);

  // Keys and values are stored as two lists, so a differing length means damaged data and must
  // throw, not lose an entry.
  SerializableDictionary<int, int> map{.m_Keys{1, 2, 3}, .m_Values{4, 5}};
  EXPECT_THAT([&] { map.OnAfterDeserialize(); },
              ::testing::ThrowsMessage<FormatError>(HasSubstr("3 keys and 2 values")));
}

TEST_F(Graphs, NodesAndConnectionsSurviveSavingAndLoading) {
  const auto data = DataNode<HBlitPassTextureData>(TextureDataNode);
  // The qualified class name is cut down to "HBlitPass" for `VantorClassName`, and the last
  // argument, 4, is the UID by which the loaded node is found below.
  const auto pass = std::make_shared<HNodeData>("Blit", NoteNode(), 0, 0, PassNode, Qualified("HBlitPass"), "", 4);
  EXPECT_TRUE(pass->NeedsRevisit) << "Initialize has run";
  EXPECT_EQ(pass->VantorClassName, "HBlitPass");
  EXPECT_EQ(data->RTFields().size(), 2u);
  const auto input = pass->AddDefaultInputPoint(TextureDataNode);
  // Asking again returns the existing point, so repeated calls do not pile up inputs.
  EXPECT_EQ(pass->AddDefaultInputPoint(TextureDataNode), input);
  // Differs from the member's default "first", so finding it after loading proves that the value
  // was read and not merely constructed.
  Note(*pass) = "edited";
  const Ref<HFrameGraph> graph = New<HFrameGraph>();
  graph->Nodes = {data, pass};
  graph->Connections = {std::make_shared<HConnectionData>("old", *data->AddDefaultOutputPoint(PassNode), *input)};

  const Ref<HFrameGraph> loaded = New<HFrameGraph>();
  LoadFields(SaveValue(graph, kValueType<Object>), loaded);
  EXPECT_EQ(Note(*loaded->FindTargetNodeByUID(4)), "edited");
  EXPECT_TRUE(loaded->Nodes[1]->CompareIgnoreGUIChanges(*pass));
  // The partial name matches the texture data node as well as the pass. The search by class type
  // finds only the pass.
  EXPECT_EQ(loaded->FindTargetNodesByClassName("HBlit", false, false).size(), 2u);
  EXPECT_EQ(loaded->FindTargetNodesByClassType(typeid(HBlitPass), false).size(), 1u);
  // Validate needs the nodes at both ends, and it also replaces the stale label "old" with "+".
  // Given only the first node, it cannot find the connection's input and fails.
  EXPECT_TRUE(loaded->Connections[0]->Validate(loaded->Nodes));
  EXPECT_EQ(ToJson(*loaded->Connections[0])["m_Label"].AsText(), "+");
  EXPECT_FALSE(loaded->Connections[0]->Validate(std::span(loaded->Nodes).first(1)));

  HAssetReferenceStreamManager streams(graph);
  // A connection belongs to the same asset group as the input point it leads to.
  EXPECT_EQ(streams.FindAssetGroup(*input), streams.FindAssetGroup(*graph->Connections[0]));
}

TEST_F(Graphs, DuplicatesShareOrResetTheirPayload) {
  const auto node = DataNode<HBlitPassTextureData>(TextureDataNode);
  dynamic_cast<HBlitPassTextureData&>(*node->RTData).srcRenderTexture = HRenderTextureName("_Mine");
  // Gives the node an output point with a region of its own, so that the copies can be told apart
  // by whether they kept it.
  node->AddOutputPoint("out", PassNode)->UpdateRegion({0, 0, 200, 50}, 0, 2, 3, 1);

  // True keeps the id, the points and the very same payload object: a change made through either
  // node is seen in both.
  const auto same = node->Duplicate(true);
  EXPECT_EQ(same->Id(), node->Id());
  EXPECT_EQ(same->RTData, node->RTData);
  EXPECT_EQ(same->OutputPoints().at(0)->Region(), (Rect{191, 72.5f, 10, 23}));
  // False gives a new id, a payload with default values and no output points, which is the
  // difference the comparison reports. The 7 does not become the UID of this data node, which
  // stays 0.
  const auto fresh = node->Duplicate(false, 7);
  EXPECT_NE(fresh->Id(), node->Id());
  EXPECT_EQ(fresh->PassUID, 0);
  EXPECT_EQ(dynamic_cast<HBlitPassTextureData&>(*fresh->RTData).srcRenderTexture.Name(), "_ColorRenderTexture");
  EXPECT_FALSE(fresh->CompareIgnoreGUIChanges(*node));
  EXPECT_EQ(log.Count("Node and Node was different: Output Count"), 1);
}

TEST_F(Graphs, APayloadOfAVanishedClassLoadsAsAPlaceholder) {
  HNodeData node =
      FromJson<HNodeData>(R"({"m_Name": "Old", "m_NodeType": "InitNode", "InitData": {"$type": "Gone", "a": 1}})")
          .value();
  // Loading an unknown payload type does not throw. Init is the step that marks the node as
  // discarded and logs the error, after which Validate refuses it.
  node.Init();
  EXPECT_TRUE(node.NodeHasDiscard);
  EXPECT_FALSE(node.Validate());
  EXPECT_THAT(log.Errors(), ElementsAre("[ERROR]NodeDataType missing!!! Please Delete Old Node and create new one."));
  // A known class with a value out of range is treated more strictly: loading fails and does not
  // fall back to a placeholder.
  EXPECT_THROW(FromJson<HDepthOnlyPassInitData>(R"({"renderQueueRange": [0, 5001]})"), FormatError);
  log.Clear();
}

TEST_F(Graphs, WalksFollowFieldsButNeitherListsNorCycles) {
  DescribeSettings<LoopingSettings>(types, "LoopingSettings")
      .Field("next", &LoopingSettings::next)
      .Field("shader", &LoopingSettings::shader);
  const Ref<Shader> unlit = Shader::Find("Vantor/Unlit"), lighting = Shader::Find("Hidden/Vantor/DeferredLighting");
  const auto settings = std::make_shared<LoopingSettings>();
  // The settings point at themselves, so a walk that did not remember where it has been would
  // never end.
  settings->next = settings;
  settings->shader = unlit;
  const auto node = DataNode<HDeferredRenderingPassInitData>(InitNode);
  auto& init = dynamic_cast<HDeferredRenderingPassInitData&>(*node->InitData);
  init.defaultDeferredLightingShader = lighting;
  // This shader sits in a list, which the walk does not enter, so it is absent from both results
  // below.
  init.deferredLightingShadersForMaterialID = {Shader::Find("Vantor/Lit")};
  const Ref<HFrameGraph> graph = New<HFrameGraph>();
  // The duplicate shares the payload of the first node, and its shader must still be listed only
  // once.
  graph->Nodes = {node, node->Duplicate(true)};
  graph->RendererSettingsDataList = {settings};

  EXPECT_THAT(graph->FindAllShadersInGraph(false), ElementsAre(lighting, unlit));
  EXPECT_THAT(graph->FindAllShadersInGraph(true), ElementsAre(unlit));
  EXPECT_THAT(
      graph->FindAllShaderTagsInGraph(false),
      ElementsAre("HDeferredDecalCommon", "HDeferredGBuffer", "HDepthOnly", "HForwardOpaque", "HForwardTranslucent"));
  // Breaks the cycle; otherwise the settings would hold themselves, and the shader they refer to,
  // for the rest of the process.
  settings->next = nullptr;

  // The status is missing from the graph, so the answer is false together with an error. The
  // message joins the feature's name and its value, 17.
  EXPECT_FALSE(graph->FindConfigFeatureStatus(0, HFeatureNameUtils::Bloom));
  EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("qualityIndex: 0,featureName: Bloom17")));
  log.Clear();
}

TEST_F(Graphs, VariantCollection) {
  using Utils = HUberVariantsCollectUtils;
  const std::map<std::string, std::int64_t> codes{{"_BLOOM", 1}, {"_DOF", 2}};
  // Each keyword's code is a bit: 1 and 2 give 3, and "_" adds nothing. One keyword without a code
  // makes the whole variant -1, so it cannot pass for the variant of the remaining keywords.
  EXPECT_EQ(Utils::GetEncodedVariant({"_", "_BLOOM", "_DOF"}, codes), 3);
  EXPECT_EQ(Utils::GetEncodedVariant({"_BLOOM", "_GLITCH"}, codes), -1);
  // The last list varies fastest.
  EXPECT_EQ(Utils::AllCombinationsOf<int>({{1, 2}, {3, 4}}),
            (std::vector<std::vector<int>>{{1, 3}, {1, 4}, {2, 3}, {2, 4}}));

  const Ref<HTonemapping> tonemapping = New<HTonemapping>();
  tonemapping->mode.SetValue(HTonemappingMode::ACES);
  const Ref<HFrameGraph> graph = New<HFrameGraph>();
  const auto high = std::make_shared<HPostProcessSettingsData>(), low = std::make_shared<HPostProcessSettingsData>();
  low->GradingMode = ColorGradingMode::LowDynamicRange;
  // Two of the three entries ask for the same grading, yet its keyword must appear once. The low
  // range entry adds none.
  graph->RendererSettingsDataList = {high, low, high};
  EXPECT_THAT(Utils::GetColorGradingAndToneMappingKeywords(*tonemapping, graph),
              ElementsAre("_HDR_GRADING", "_TONEMAP_ACES"));

  std::vector<std::string> keywords;
  // Without the attribute the result is null and `keywords` stays empty. The same call succeeds
  // once the pass has been described with it.
  EXPECT_EQ(Utils::GetPassAttrUberShaderKeywords(Qualified("HBlitPass"), keywords), nullptr);
  DescribePass<HBlitPass>(types, "HBlitPass")
      .Attribute(RequireHUberEffectData::kName, RequireHUberEffectData(&typeid(HTonemapping), {"_A"}));
  EXPECT_NE(Utils::GetPassAttrUberShaderKeywords(Qualified("HBlitPass"), keywords), nullptr);
  EXPECT_THAT(keywords, ElementsAre("_A"));

  // Every level uses the same asset, and its default graph must be reported once, not once per
  // level.
  for (QualityLevel& level : QualitySettings::Get().levels) level.renderPipeline = asset;
  EXPECT_THAT(Utils::FindAllFrameGraphByQualitySettings(), ElementsAre(asset->defaultFrameGraph()));
}

TEST_F(Graphs, SmallValuesAndNames) {
  struct GameFeatures {};
  // A game adds feature names through a class carrying this attribute. They are found from value
  // to name only: 100 gives "Rain", while "Rain" gives -1, the answer for an unknown name.
  types.Class<GameFeatures>("Test.GameFeatures").Attribute(HFeatureNameCollectionAttribute).Constant("Rain", 100);
  EXPECT_EQ(HFeatureNameUtils::GetPropertyNameByValue(100), "Rain");
  EXPECT_EQ(HFeatureNameUtils::GetPropertyNameByValue(511), "");
  EXPECT_EQ(HFeatureNameUtils::GetPropertyValueByName("Rain"), -1);

  Int3 vector(1, 5, 3);
  // Index 3 is outside the vector: the write is ignored, so max() stays 5 and not 9, and reading
  // it gives 0.
  vector.Set(3, 9);
  EXPECT_EQ(Format("{0} {1} {2} {3}", vector.ToString(), vector.max(), vector.min(), vector[3]), "(1, 5, 3) 5 1 0");
  HArrayUitls::PrintArray<std::string>({"a", "b", "c"}, true);
  EXPECT_EQ(log.Infos().back(), "[INFO] PrintArray : [0]=a | [1]=b || [2]=c");

  const testing::TempDir data;
  // Paths that start with "Assets/" are resolved below the data path, so the reference finds the
  // file written to Art/a.png, whose five characters are its size.
  Application::Settings().dataPath = data.Path();
  testing::WriteTestFile(data / "Art/a.png", "12345");
  HAssetReference reference = HAssetReference::CreateEnginePackageReference("Assets/Art/a.png");
  EXPECT_EQ(reference.fileName(), "a");
  EXPECT_EQ(reference.GetFileSize(), 5);
  // With this `importFrom` the reference no longer resolves to a path, and the result is empty
  // text, not an exception.
  reference.importFrom = "a";
  EXPECT_EQ(reference.absolutePath(), "");
}

class Profiler : public RenderTest {
 protected:
  // The size is fixed because the clicks below are given in pixels. The frame stepped at the end
  // creates the pipeline that BloomIsOn asks.
  Profiler() : RenderTest(1280, 720) {
    SetFeature(Graph(), HFeatureNameUtils::Bloom, true);
    profiler = AddCamera()->GetSceneObject().AddComponent<HRenderingProfilerComponent>();
    StepFrames();
  }
  static bool BloomIsOn() { return LivePipeline().FeatureManager().GetActiveFeatureStatus(17); }
  // From the top left.
  static void Click(float x, float y) {
    // Input counts y from the bottom: a click 600 from the top is injected at 120. The frames that
    // follow let the interface take in the press and the release.
    Input::InjectClick({x, 720 - y});
    StepFrames(4);
  }

  Ref<HRenderingProfilerComponent> profiler;
};

TEST_F(Profiler, CommandsSwitchFeaturesAndShowDescriptions) {
  EXPECT_THAT(profiler->FrameRateLine(), HasSubstr("60.0 FPS (16.7 ms) | OpenGL ES"));
  EXPECT_EQ(log.Count("------ COMMON INFO ------\nResolution = 1280 x 720"), 1);
  // The rows run in order and Bloom's state carries over. Case is ignored in the command word but
  // not in the feature's name, so "bloom" is echoed without switching anything. The double space
  // is refused. The text "false" is not taken as 0, and Bloom comes on.
  const std::tuple<const char*, const char*, bool> kCases[] = {
      {"FEATURE Bloom 0", "FEATURE Bloom 0", false},
      {"Feature  Bloom 1", "Error: InputCommand Mismatching Feature", false},
      {"Feature bloom 1", "Feature bloom 1", false},
      {"Feature Bloom false", "Feature Bloom false", true},
      {"rtdesc _DepthRenderTexture", "m_DepthBufferBits: 32\n", true},
      {"RTDesc _DepthRenderTexture", "m_FilterMode: Point\n", true},
  };
  for (const auto& [input, output, bloom] : kCases) {
    // True means that there was a command to handle, even if the output is an error; empty text
    // gives false.
    EXPECT_TRUE(profiler->ProcessCommand(input));
    EXPECT_THAT(profiler->OutputLine(), HasSubstr(output));
    EXPECT_EQ(BloomIsOn(), bloom) << input;
  }
  EXPECT_FALSE(profiler->ProcessCommand(""));
}

TEST_F(Profiler, TheOverlayAndTheConsoleShowWhatEachPassCost) {
  // The averages are renewed periodically, so a full period has to pass before the overlay has
  // lines to show.
  StepFrames(HRenderingProfilerComponent::GAP + 1);
  // The overlay's lines are those of its last average, a line for each pass that ran.
  const std::string overlay = profiler->PassTimeLines();
  EXPECT_THAT(overlay, HasSubstr("HForwardOpaqueCommonPass: "));
  EXPECT_THAT(overlay, HasSubstr(" ms a frame (1 times a frame)"));
  EXPECT_THAT(overlay, Not(HasSubstr("HSMAAPass"))) << "it declines for a camera without its anti-aliasing";

  StepFrames(4);
  EXPECT_TRUE(profiler->ProcessCommand("passtime"));
  EXPECT_THAT(profiler->OutputLine(), HasSubstr("HForwardOpaqueCommonPass: "));
  const std::string counted = profiler->OutputLine();
  EXPECT_TRUE(profiler->ProcessCommand("PassTime"));
  // A count covers the frames since the previous one. Starting a new count in the same frame would
  // give an empty result, so the last one is repeated.
  EXPECT_EQ(profiler->OutputLine(), counted) << "asked again in the same frame, the count is the same";
  // With its only camera off, no pass runs in the next two frames, and the count says so instead
  // of repeating old numbers.
  profiler->GetSceneObject().GetComponent<Camera>()->SetEnabled(false);
  StepFrames(2);
  EXPECT_TRUE(profiler->ProcessCommand("PassTime"));
  EXPECT_EQ(profiler->OutputLine(), "No pass has run since the last count.");
  EXPECT_TRUE(profiler->ProcessCommand("PassTime Finish 1"));
  EXPECT_TRUE(HPassTimes::WaitsForDevice());
  EXPECT_TRUE(profiler->ProcessCommand("PassTime Finish 0"));
  EXPECT_FALSE(HPassTimes::WaitsForDevice());
  // The form is strict: a missing or surplus argument, a doubled space or a trailing one is an
  // error, and none of them may change the waiting that was just switched off.
  for (const char* input :
       {"PassTime Finish", "PassTime Finish 1 1", "PassTime  Finish 1", "PassTime now", "PassTime "}) {
    EXPECT_TRUE(profiler->ProcessCommand(input));
    EXPECT_EQ(profiler->OutputLine(), "Error: InputCommand Mismatching Feature") << input;
    EXPECT_FALSE(HPassTimes::WaitsForDevice()) << input;
  }

  // The component goes at once and not at the end of a frame, so timing must be off by the next
  // line.
  DestroyImmediate(profiler);
  EXPECT_FALSE(HPassTimes::IsEnabled()) << "frames are not timed without an overlay";
}

// Overlays on two cameras, started in the same frame, count in the same frames: the second to ask gets the first's
// count, not an empty one. The device is waited for until the last of them goes.
TEST_F(Profiler, OverlaysOnTwoCamerasShareOneCount) {
  // Removes the fixture's overlay but not its camera, which goes on drawing. That is why each pass
  // runs three times a frame.
  DestroyImmediate(profiler);
  Ref<HRenderingProfilerComponent> overlays[2];
  for (auto& overlay : overlays) overlay = AddCamera()->GetSceneObject().AddComponent<HRenderingProfilerComponent>();
  StepFrames(HRenderingProfilerComponent::GAP + 2);
  for (const auto& overlay : overlays) {
    EXPECT_THAT(overlay->PassTimeLines(), HasSubstr("HForwardOpaqueCommonPass: "));
    EXPECT_THAT(overlay->PassTimeLines(), HasSubstr(" ms a frame (3 times a frame)"))
        << "a run for each camera, the fixture's too";
  }
  EXPECT_TRUE(overlays[0]->ProcessCommand("PassTime Finish 1"));
  // One overlay is left, so both timing and the wait it inherited stay on. Only the removal of the
  // last one resets them.
  DestroyImmediate(overlays[0]);
  EXPECT_TRUE(HPassTimes::IsEnabled());
  EXPECT_TRUE(HPassTimes::WaitsForDevice());
  DestroyImmediate(overlays[1]);
  EXPECT_FALSE(HPassTimes::WaitsForDevice()) << "a later overlay starts without the wait";
}

// Renderers made anew leave neither their old passes' lines nor a hold on them.
TEST_F(Profiler, RenderersMadeAnewLeaveNoPassTimesBehind) {
  StepFrames(5);
  // Discards the pipeline, so the next frame builds new renderers with new pass objects of the
  // same class names.
  asset->OnValidate();
  // Two whole periods, so that the lines shown come from an average that lies entirely after the
  // change.
  StepFrames(2 * (HRenderingProfilerComponent::GAP + 1));
  const std::string& lines = profiler->PassTimeLines();
  std::size_t count = 0;
  // Counts occurrences by searching on from one character past the last hit. A line left by the
  // old pass would make it 2.
  for (std::size_t at = lines.find("HForwardOpaqueCommonPass"); at != std::string::npos;
       at = lines.find("HForwardOpaqueCommonPass", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 1u) << lines;
}

TEST_F(Profiler, TheOverlaysSteadyFramesAllocateNothing) {
  // Warms up first: buffers and caches grow during the early periods, and only what follows counts
  // as steady.
  StepFrames(3 * (HRenderingProfilerComponent::GAP + 1));
  // Two periods are sure to include a renewal of the overlay's text, the moment at which an
  // allocation is most likely.
  EXPECT_EQ(testing::CountAllocations([] { StepFrames(2 * (HRenderingProfilerComponent::GAP + 1)); }), 0);
  EXPECT_THAT(profiler->PassTimeLines(), HasSubstr("HForwardOpaqueCommonPass: "));
  // Slow frames, then fast ones: the frame rate gains digits, and its line still does not grow.
  StepFrames(3 * (HRenderingProfilerComponent::GAP + 1), 1.0);
  EXPECT_EQ(testing::CountAllocations([] { StepFrames(2 * (HRenderingProfilerComponent::GAP + 1), 1e-9); }), 0);
}

// The integers are the most decimals written and the fewest kept. With 2 and 0, 1.0 becomes "1"
// and 0.5 loses its trailing zero. With 1 and 1, 59.99999 rounds up to "60.0". Infinity and NaN
// are written as words.
TEST(PassTimes, NumbersAreWrittenWithTheirDecimals) {
  const std::tuple<double, int, int, const char*> kCases[] = {
      {1.0, 2, 0, "1"},
      {0.04, 2, 0, "0.04"},
      {0.5, 2, 0, "0.5"},
      {59.99999, 1, 1, "60.0"},
      {16.66667, 1, 1, "16.7"},
      {0.0, 3, 3, "0.000"},
      {1234.5678, 3, 3, "1234.568"},
      {std::numeric_limits<double>::infinity(), 1, 1, "Infinity"},
      {std::nan(""), 3, 3, "NaN"},
  };
  for (const auto& [value, decimals, kept, text] : kCases) {
    // Text already present shows that the function appends and does not overwrite.
    std::string written = "x";
    AppendDecimal(written, value, decimals, kept);
    EXPECT_EQ(written, std::string("x") + text) << value;
  }
}

TEST_F(Profiler, TheConsoleIsOperatedByKeysAndClicksInDevelopmentBuildsOnly) {
  // Control is held through both rounds, so the build setting is all that differs between them. It
  // is released before the clicks and the typing, which would otherwise arrive with the modifier
  // held.
  Input::InjectKey(KeyCode::LeftControl, true);
  for (const bool development : {false, true}) {
    Application::Settings().isDevelopmentBuild = development;
    Input::InjectKey(KeyCode::H, true);
    Input::InjectKey(KeyCode::H, false);
    StepFrames(3);
    EXPECT_EQ(profiler->IsConsoleOpen(), development);
  }
  Input::InjectKey(KeyCode::LeftControl, false);
  // Runs the command while the text field is still empty, which the console reports as not found.
  Click(450, 600);
  EXPECT_EQ(profiler->OutputLine(), "[Error]Command Not Found!!!!!");
  // Gives the text field the focus; the typed text would not reach it otherwise. The click after
  // it runs the command.
  Click(640, 460);
  Input::InjectText("Feature Bloom 0");
  StepFrames(3);
  Click(450, 600);
  EXPECT_FALSE(BloomIsOn());
  // A click in the middle of the screen leaves the console open, while one in the bottom left
  // corner closes it.
  Click(640, 220);
  EXPECT_TRUE(profiler->IsConsoleOpen());
  Click(20, 700);
  EXPECT_FALSE(profiler->IsConsoleOpen());
}

}  // namespace
}  // namespace tarvex::render
