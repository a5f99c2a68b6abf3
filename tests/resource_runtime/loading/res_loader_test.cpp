/*
 * Tests the handle through which requesters load: names are added with their listeners, Load
 * starts them and calls back when all are done, and recycling or dropping the handle unloads them
 * in a later frame. The shared loader is recycled after every test and the use counts must then be
 * zero, so a test has to give back what it loaded by other means. The last test goes the same way
 * from a script.
 */
#include "resource_runtime/loading/res_loader.h"

#include <thread>

#include "resource_runtime/loading/loading_test.h"
#include "resource_runtime/register_types.h"
#include "support/script.h"

namespace tarvex::testing {
namespace {

using namespace tarvex::runtime;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

const std::string kA = "Assets/A.txt";
const std::string kB = "Assets/B.txt";
const std::string kGate = "Assets/Gate.prefab";
const std::string kHidden = "Assets/Hidden.prefab";

class ResLoaderTest : public LoadingTest {
 protected:
  ResLoaderTest() {
    Add(kA, "a");
    Add(kB, "b");
    Add(kGate, R"({"name": "Gate"})");
    Add(kHidden, R"({"name": "Hidden", "active": false})");
    Add("Assets/Lua/Main.lua.bytes", "return 1");
  }
  void TearDown() override {
    // Tests that recycled the loader already come here as well, since a second call does nothing.
    loader->Recycle2Cache();
    Settle();
    for (const std::string& name : {kA, kB, kGate, kHidden}) EXPECT_EQ(Uses(name), 0) << name;
    // Unloading more often than loading shows in this message, from the moment a count falls below
    // zero.
    EXPECT_EQ(log.Count("less than 0"), 0);
  }

  // The label is captured by value because the listener runs long after this call. The text is
  // read only on success, as a failure brings no asset.
  ResLoader::Listener Note(std::string label) {
    return [this, label](bool success, const std::string& name, const Ref<Object>& asset) {
      calls.push_back(label + " " + name + " " + (success ? std::string(asset.As<TextAsset>()->Text()) : "failed"));
    };
  }
  Action Done() {
    return [this] { calls.push_back("done"); };
  }

  std::shared_ptr<ResLoader> loader = ResLoader::Alloc();
  std::vector<std::string> calls;
};

TEST_F(ResLoaderTest, ListenersShareOneLoadAndRecyclingUnloadsInTheNextFrame) {
  Start();
  loader->Add2Load(kA, Note("1"))->Add2Load(kA, Note("2"))->Load(Done());
  EXPECT_TRUE(loader->KeepWaiting());
  Settle();
  EXPECT_THAT(calls, ElementsAre("1 Assets/A.txt a", "2 Assets/A.txt a", "done"));
  EXPECT_TRUE(loader->IsDone());

  loader->Recycle2Cache();
  loader->Recycle2Cache();
  // A recycled loader takes no more names: it logs the attempt and loads nothing.
  loader->Add2Load(kB)->Load();
  EXPECT_EQ(log.Count("ResLoader  sAssetName:Assets/B.txt"), 1);
  // The unload waits for the next frame, so the use is still there.
  EXPECT_EQ(Uses(kA), 1);
  StepFrames();
  EXPECT_EQ(Uses(kA), 0);
  EXPECT_EQ(ResLoader::Alloc(), loader);
  EXPECT_NE(ResLoader::Alloc(), loader) << "it was pooled once";
}

TEST_F(ResLoaderTest, TheLastAddedStartsFirstAndFailuresAndExceptionsDoNotStopTheRest) {
  Start();
  loader->Add2LoadRapid(kA, Note("1"))->Add2LoadRapid(kB, [](auto&&...) { throw Error("oops"); });
  loader->Add2Load("Assets/Unknown", Note("2"))->Load(Done());
  // Names start from the last added: Unknown fails inside the call and leaves no task, so B leads
  // the queue and A follows. The calls below have the same order, with B missing because its
  // listener throws.
  EXPECT_EQ(Manager().GetAllLoadAssetInfos().at(0).Description, "assets/b.txt");
  Settle();
  EXPECT_THAT(calls, ElementsAre("2 Assets/Unknown failed", "1 Assets/A.txt a", "done"));
  EXPECT_EQ(log.Count("Assets/B.txt userCallBack exception: oops"), 1);
}

TEST_F(ResLoaderTest, AReleaseDuringTheLoadCallsNobodyAndUnloadsAfterIt) {
  Start(Delivery::OnDemand);
  // The reply stalls before its first byte, which keeps the load open while the loader lets go of
  // it.
  Server().Inject({.times = 1, .stallAfter = 0});
  loader->Add2Load(kA, Note("1"))->Load(Done());
  loader->ReleaseRes(kA);
  StepFrames(3, 0);
  // A running load cannot be unloaded, so its use stays until the load has ended. Neither the
  // listener nor the final action is called then.
  EXPECT_EQ(Uses(kA), 1);
  Server().ClearFaults();
  Settle();
  EXPECT_THAT(calls, IsEmpty());
}

TEST_F(ResLoaderTest, HandlesThatAddedNoUseLeaveOtherHoldersAlone) {
  // The components exist but the resources are not set up until Start, so a load made in between
  // fails at once and adds no use.
  CreateComponents();
  const auto too_early = ResLoader::Alloc()->Add2Load(kA, Note("early"));
  too_early->Load();
  Start();
  loader->Add2Load(kA)->Load();
  // Giving back a use for the failed load, or for the handle below that never called Load, would
  // take away the one that loader holds.
  too_early->Recycle2Cache();
  ResLoader::Alloc()->Add2Load(kA)->Recycle2Cache();
  Settle();
  EXPECT_THAT(calls, ElementsAre("early Assets/A.txt failed"));
  EXPECT_EQ(Uses(kA), 1);
}

TEST_F(ResLoaderTest, ANameLoadedTwiceIsUnloadedTwice) {
  Start();
  for (int uses = 1; uses <= 2; ++uses) {
    loader->Add2Load(kA)->Load();
    Settle();
    EXPECT_EQ(Uses(kA), uses);
  }
  // One call gives back all the uses that this loader added for the name, here two.
  loader->ReleaseRes(kA);
  StepFrames();
  EXPECT_EQ(Uses(kA), 0);
}

TEST_F(ResLoaderTest, ADroppedLoaderStillCompletesAndThenUnloadsFromAnyThread) {
  Start();
  // Nobody keeps this handle, yet its listener and its final action must still be called.
  ResLoader::Alloc()->Add2Load(kA, Note("1"))->Load(Done());
  auto abandoned = ResLoader::Alloc()->Add2Load(kB);
  abandoned->Load();
  Settle();
  EXPECT_THAT(calls, ElementsAre("1 Assets/A.txt a", "done"));
  EXPECT_EQ(Uses(kB), 1);
  // The last reference goes on another thread, while the unload has to happen in a frame of this
  // one. The thread is joined at the end of the test, so the check after it sees the use given
  // back.
  const std::jthread finaliser([&] { abandoned = nullptr; });
  StepFrames();
}

TEST_F(ResLoaderTest, AListenerInsideLoadMayLoadAgainOrRecycle) {
  Start();
  // With both assets loaded, rapid requests are answered inside Load, so the listener runs while
  // Load is still going through its names.
  LoadNow(kA);
  LoadNow(kB);
  // A was added last and starts first. The Load inside its listener takes B and finishes, and the
  // outer one must neither load B again nor report done twice.
  loader->Add2LoadRapid(kB, Note("1"))->Add2LoadRapid(kA, [&](auto&&...) { loader->Load(); })->Load(Done());
  EXPECT_THAT(calls, ElementsAre("1 Assets/B.txt b", "done"));
  // One use is from LoadNow and one from the loader; a B loaded twice would give 3.
  EXPECT_EQ(Uses(kB), 2);

  calls.clear();
  // After the recycling neither B's listener nor the final action may be called.
  loader->Add2LoadRapid(kB, Note("2"))->Add2LoadRapid(kA, [&](auto&&...) { loader->Recycle2Cache(); })->Load(Done());
  EXPECT_THAT(calls, IsEmpty());
  // These are the uses of the two LoadNow calls, which the loader does not know of.
  OstResource::UnloadAsset(kA);
  OstResource::UnloadAsset(kB);
}

TEST_F(ResLoaderTest, AnInstanceKeepsItsTemplateLoadedUntilItIsDestroyed) {
  Start();
  std::vector<Ref<Object>> instances;
  for (const std::string& name : {kGate, kHidden, kA, std::string("Assets/Unknown")}) {
    OstResource::LoadSceneObjectAutoRefAsset(name,
                                             [&, name](bool success, const std::string& answered, const auto& made) {
                                               EXPECT_EQ(answered, name);
                                               // Unknown does not exist and A is a text, which
                                               // cannot be instantiated, so just the two prefabs
                                               // succeed.
                                               EXPECT_EQ(success, name.ends_with(".prefab"));
                                               if (made) instances.push_back(made);
                                             });
  }
  Settle();
  ASSERT_THAT(instances, SizeIs(2));
  // Only the instance that the load made owes the use, so destroying a copy of it must not give
  // one back.
  Destroy(Instantiate(SceneObject::Find("Gate(Clone)")));
  StepFrames();
  EXPECT_EQ(Uses(kGate), 1) << "a clone of the instance owes nothing";
  EXPECT_EQ(Uses(kHidden), 1);

  // The bundle's object is destroyed while the instances still live. Destroying them afterwards
  // must give back their uses all the same.
  Manager().ResourcePool().Peek(RecordOf(kGate).BundleName)->Target()->DestroyImmediate();
  for (const Ref<Object>& instance : instances) Destroy(instance);
}

// Read at once or in the background, a template that its file cannot give fails with one error, which tells why.
TEST_F(ResLoaderTest, ATemplateThatCannotBeReadFailsWithOneErrorThatTellsWhy) {
  Add("Assets/Broken.prefab", R"({"components": [{"$type": "NoSuchClass"}]})");
  Start();
  for (const bool rapidly : {false, true}) {
    log.Clear();
    // An empty value means that no answer came, which a plain bool could not tell from a failure.
    std::optional<bool> answer;
    OstResource::LoadSceneObjectAutoRefAsset(
        "Assets/Broken.prefab", [&](bool success, const std::string&, const auto&) { answer = success; }, rapidly);
    Settle();
    EXPECT_EQ(answer, false) << rapidly;
    EXPECT_THAT(log.Errors(), ElementsAre(AllOf(HasSubstr("Can not load asset 'assets/broken.prefab'"),
                                                HasSubstr("Broken.prefab: There is no class \"NoSuchClass\"."))))
        << rapidly;
  }
}

TEST_F(ResLoaderTest, ScriptsLoadThroughTheSameHandles) {
  Start();
  const Script script(&RegisterTypes);
  // The four nil arguments of GetBinaryPath stand in the places of its output parameters, which
  // come back to the script as results. The globals set here are read again by the second script.
  script.Run(R"(
    local Resource = Native.OstResource
    assert(Resource.Initializated and not Resource.isEditorMode)
    assert(Resource.HasAsset("Assets/A.txt") == Native.HasAssetResult.AssetOnDisk)
    assert(Resource.LoadBinaryFromFileSystem("Assets/Lua/Main.lua.bytes") == "return 1")
    assert(Resource.LoadBinaryFromFileSystem("Assets/Lua/None.lua.bytes") == nil)
    local found, read_only, in_container, path = Resource.GetBinaryPath("Assets/Lua/Main.lua.bytes", nil, nil, nil, nil)
    assert(found and not read_only and in_container and path == "lua.dat")
    assert(Native.S_AppConfig.Instance.localAppVer == "1.0.0" and Native.S_VersionInfo.Instance == nil)

    texts = {}
    local function note(success, name, asset) texts[name] = success and asset.Text end
    loader = Native.ResLoader.Alloc()
    loader:Add2Load("Assets/A.txt", note):Add2Load("Assets/B.txt", Native.Engine.TextAsset, note, true)
    loader:Load(function() done = true end)
    Resource.LoadSceneObjectAutoRefAsset("Assets/Gate.prefab", function(_, _, instance) gate = instance end)
  )");
  Settle();
  // Once the script drops its loader, the garbage collection lets go of the handle, and the texts
  // must be unloaded as if it had been recycled.
  script.Run(R"(
    assert(done and not loader.keepWaiting and texts["Assets/A.txt"] == "a" and texts["Assets/B.txt"] == "b")
    assert(Native.EngineExtension.InScene(gate))
    assert(Native.EngineExtension.GetOrAddComponent(gate, Native.SceneObjectAssetReferencer).refrenceAssetName == "Assets/Gate.prefab")
    loader, texts = nil
    collectgarbage()
  )");
  // The instance holds the use of its template, so it is destroyed here for the count to reach
  // zero.
  Destroy(script.Eval<Ref<Object>>("gate"));
}

}  // namespace
}  // namespace tarvex::testing
