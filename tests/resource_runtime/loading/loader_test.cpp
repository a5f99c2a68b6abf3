/*
 * Runs the resource manager from request to answer on a small set of assets with known contents. A
 * test adds its assets and rules before Start, then damages stored files, the catalogue or the
 * server's replies, makes requests and steps frames until they settle. What it then compares is
 * the answers, the use counts in the pools, the bundles still open, the error log and what the
 * server was asked for. A plain request is queued, so its answer must not be read before frames
 * have run; some requests that fail early or find their asset loaded are answered inside the call.
 */
#include <sys/inotify.h>
#include <unistd.h>

#include <array>

#include "framework/loading/load_resource_agent.h"
#include "framework/update/download_helper.h"
#include "platform/io/file.h"
#include "platform/scene/scene_manager.h"
#include "resource_runtime/loading/loading_test.h"

namespace tarvex::testing {
namespace {

using namespace tarvex::framework;
using runtime::OstResource;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

const std::string kTop = "Assets/Top.asset";
const std::string kOther = "Assets/Other.asset";
const std::string kMiddle = "Assets/Middle.asset";
const std::string kLeaf = "Assets/Shared/Leaf.txt";
const std::string kTwin = "Assets/Shared/Twin.txt";
const std::string kWorld = "Assets/World.scene";
const std::string kRaw = "Assets/RawAssets/sound.bin";

// Top and Other refer to Middle, which refers to Leaf. Leaf and Twin share a bundle.
class LoaderTest : public LoadingTest {
 protected:
  LoaderTest() {
    Add(kTop, Link::To(kMiddle));
    Add(kOther, Link::To(kMiddle));
    Add(kMiddle, Link::To(kLeaf));
    Add(kLeaf, "leaf");
    Add(kTwin, "twin");
    Add(kWorld, R"({"objects": [{"name": "Castle"}]})");
    Add(kRaw, "raw");
    // With this rule a fault in one stored file hits both Leaf and Twin. Loading Top therefore
    // opens three files: its own, Middle's and the shared one.
    AddRule(R"({"kind": "bundle", "name": "shared", "include": "Assets/Shared"})");
  }

  // Follows Top to Middle to Leaf. The answer must hold a loaded asset, since no link is checked
  // on the way.
  static std::string_view LeafOf(const Answer& top) {
    return top.asset.As<Link>()->next.As<Link>()->next.As<TextAsset>()->Text();
  }
  // Finds the position by comparing the record at each index with the one the name gives, so the
  // name must be in the catalogue.
  int IndexOf(const std::string& name) {
    int index = 0;
    while (Manager().GetAssetInfo(index) != Manager().GetAssetInfo(name)) ++index;
    return index;
  }
  // A task that is stuck keeps either an agent or a place in the queue, so both counts are needed
  // to show that none is left.
  void ExpectIdle() {
    EXPECT_EQ(Manager().LoadFreeAgentCount(), Manager().LoadTotalAgentCount());
    EXPECT_EQ(Manager().LoadWaitingTaskCount(), 0);
  }
};

TEST_F(LoaderTest, ConcurrentRequestsShareOneLoadAndUnloadsEndIt) {
  Start();
  Answer& first = Load(kTop);
  // Another spelling of the same name has to join the first request. Names are brought to lower
  // case, as the name in the answer shows.
  Answer& second = Load("assets/TOP.asset");
  std::vector<int> priorities;
  for (const TaskInfo& info : Manager().GetAllLoadAssetInfos()) priorities.push_back(info.Priority);
  // Two requests for a chain of three assets leave three tasks, so the second request is joined to
  // the first while that is still queued. Higher priorities are listed first.
  EXPECT_THAT(priorities, ElementsAre(4, 4, 2));
  Settle();
  ASSERT_TRUE(first.Succeeded() && second.Succeeded());
  EXPECT_EQ(first.name, "assets/top.asset");
  EXPECT_EQ(first.asset, second.asset);
  EXPECT_EQ(LeafOf(first), "leaf");
  EXPECT_THAT(AssetBundle::Open(), SizeIs(3)) << "each file is read once";
  // Every request counts down the whole chain, so Leaf has two uses although it was loaded once.
  EXPECT_EQ(Uses(kLeaf), 2);

  // With no time to expire, an unused object may go at the very next Release.
  Manager().SetAssetExpireTime(0);
  Manager().SetResourceExpireTime(0);
  // Of the two uses the first unload takes one, so the asset survives that round and goes in the
  // second. The Ref in the answer does not keep it alive; it turns false when the asset is
  // destroyed.
  for (const bool survives : {true, false}) {
    OstResource::UnloadAsset(kTop);
    Manager().AssetPool().Release(true);
    Manager().ResourcePool().Release(true);
    EXPECT_EQ(static_cast<bool>(first.asset), survives);
  }
  EXPECT_THAT(AssetBundle::Open(), IsEmpty());
  EXPECT_EQ(LeafOf(LoadNow(kTop)), "leaf") << "recycled objects serve again";
  EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(LoaderTest, ARapidLoadTakesOneFrameAndThenNone) {
  Start();
  Answer& first = Load(kTop, true);
  // Even a rapid load is not answered inside the call when its files have yet to be read.
  EXPECT_EQ(first.count, 0);
  StepFrames();
  ASSERT_TRUE(first.Succeeded());
  // Once loaded, the asset is given to a rapid request inside the call, while a plain request is
  // still unanswered when its call returns.
  EXPECT_EQ(Load(kTop, true).asset, first.asset);
  EXPECT_EQ(Load(kTop).count, 0);

  // Middle was loaded only because Top needs it, so the pool holds a placeholder for it. A request
  // by name must then give the very object that Top links to, not a second copy.
  EXPECT_TRUE(Manager().AssetPool().Peek(GetFixName(kMiddle))->IsDelayCreate());
  EXPECT_EQ(LoadNow(kMiddle, true).asset, first.asset.As<Link>()->next);
}

TEST_F(LoaderTest, AssetsThatNeedEachOtherLoadWithAnyNumberOfAgents) {
  Add("Assets/A.asset", Link::To("Assets/B.asset"));
  Add("Assets/B.asset", Link::To("Assets/A.asset"));
  Start();
  // With a single agent, a load that kept its agent while it waited for the other asset would
  // block both for ever.
  for (const int agents : {1, 5}) {
    OstResource::Resource()->SetLoadResourceAgentHelpers(agents);
    EXPECT_EQ(Manager().LoadTotalAgentCount(), agents);
    Answer& a = Load("Assets/A.asset");
    Answer& b = LoadNow("Assets/B.asset");
    ASSERT_TRUE(a.Succeeded() && b.Succeeded());
    EXPECT_EQ(a.asset.As<Link>()->next, b.asset);
    EXPECT_EQ(b.asset.As<Link>()->next, a.asset);
    OstResource::UnloadAsset("Assets/A.asset");
    OstResource::UnloadAsset("Assets/B.asset");
    // The two need each other, so they have to be released as a group; waiting for one to be
    // unneeded first would keep both, and their bundles, open.
    ReleaseUnused();
    EXPECT_THAT(AssetBundle::Open(), IsEmpty());
  }
}

TEST_F(LoaderTest, AMissingBundleFailsEveryWaiterOnceAndLoadsWhenItIsBack) {
  Start();
  const std::string file = FileOf(kLeaf);
  // The file is moved and not deleted, so that the same bytes can be put back further down.
  MoveFile(file, file + ".away");
  Answer& twin = Load(kTwin);
  Answer& top = Load(kTop);
  Answer& other = Load(kOther);
  Answer& leaf = LoadNow(kLeaf);
  EXPECT_TRUE(twin.Is(LoadResourceStatus::NotExist));
  EXPECT_TRUE(leaf.Is(LoadResourceStatus::NotExist));
  EXPECT_TRUE(top.Is(LoadResourceStatus::DependencyError));
  EXPECT_TRUE(other.Is(LoadResourceStatus::DependencyError));
  // Four requests fail on one file, but two of them, Top and Other, need Leaf as a dependency,
  // which gives two messages.
  EXPECT_EQ(log.Count("Can not load dependency asset 'assets/shared/leaf.txt', internal status 'NotExist'"), 2);
  ExpectIdle();
  EXPECT_EQ(Uses(kTop), 1) << "a failed load adds a use too";

  MoveFile(file + ".away", file);
  // The failure is not remembered: the same names load as soon as the file is back, without
  // another Start.
  EXPECT_EQ(LeafOf(LoadNow(kTop)), "leaf");
  EXPECT_TRUE(LoadNow(kTwin).Succeeded());
  // The request that failed earlier is not answered again when a later one for the same name
  // succeeds.
  EXPECT_EQ(top.count, 1);
}

TEST_F(LoaderTest, ARequesterMayRetryOrThrowInsideItsCallback) {
  Start();
  const std::string file = FileOf(kLeaf);
  MoveFile(file, file + ".away");
  Answer* retry = nullptr;
  // The first requester is told of the failure, repairs the cause, asks for another asset that
  // needs the same file and then throws, all while the manager is still handing out answers.
  OstResource::Resource()->LoadAsset(kTop, [&](auto&&...) {
    MoveFile(file + ".away", file);
    // Keeping the address is fine, as later requests do not move the answers.
    retry = &Load(kOther);
    throw Error("from the requester");
  });
  Answer& joined = Load(kTop);
  Answer& other = LoadNow(kOther);
  // These two were already waiting for the load that failed, so they get its error although the
  // file is back by now. The request made inside the callback is a new load and succeeds.
  EXPECT_TRUE(joined.Is(LoadResourceStatus::DependencyError));
  EXPECT_TRUE(other.Is(LoadResourceStatus::DependencyError));
  ASSERT_TRUE(retry && retry->Succeeded());
  EXPECT_EQ(log.Count("asset:assets/top.asset e:from the requester"), 1);
}

TEST_F(LoaderTest, ACancelledReadIsTakenOverByTheTaskThatWaitedForIt) {
  Start(Delivery::Downloaded);
  DeleteFile(FileOf(kLeaf));
  // The first reply stalls, so Leaf's task hangs in its read while Twin's waits for the same
  // bundle.
  Server().Inject({.times = 1, .stallAfter = 1});
  Answer& leaf = Load(kLeaf);
  Answer& twin = Load(kTwin);
  ASSERT_TRUE(RunUntil([&] { return Server().Count() == 1; }));
  StepSeconds(70, 1);
  // The timeout is reported, twice in this span, but it answers nobody: Leaf's count is still 0
  // further down.
  EXPECT_EQ(log.Count("Load Resource Timeout, Asset Name 'assets/shared/leaf.txt'"), 2);

  // This cancels the task that owns the read. Twin's task must then do the read itself, and the
  // cancelled requester is never called.
  OstResource::UnloadAsset(kLeaf);
  ReleaseUnused();
  Settle();
  EXPECT_EQ(leaf.count, 0);
  EXPECT_TRUE(twin.Succeeded());
  // The mark that the bundle is being loaded has to go as well, whoever finished the read.
  EXPECT_FALSE(LoadResourceAgent::IsResourceLoading(RecordOf(kLeaf).BundleName));
  EXPECT_TRUE(LoadNow(kLeaf).Succeeded());
}

TEST_F(LoaderTest, ADependencyThatLeftThePoolIsLoadedAgain) {
  Start();
  // The lock keeps Top in the pool after its unload, while Middle and Leaf are free to leave it.
  // Top is then a loaded asset whose dependencies are gone.
  Manager().AssetPool().SetLocked(LoadNow(kTop).asset, true);
  OstResource::UnloadAsset(kTop);
  Manager().AssetPool().ReleaseAllUnused();
  EXPECT_TRUE(LoadNow(kTwin).Succeeded()) << "takes a recycled object";
  EXPECT_EQ(LeafOf(LoadNow(kTop)), "leaf");
  EXPECT_EQ(Uses(kLeaf), 1);
  // If Top still followed an old link to a recycled object that now serves Twin, its use would be
  // counted here and give 2.
  EXPECT_EQ(Uses(kTwin), 1);
}

TEST_F(LoaderTest, ACatalogueThatLiesGivesErrorsAndLeavesNothingStuck) {
  Start();
  // These three are read without stepping a frame, so they have to fail inside the call.
  EXPECT_TRUE(Load("Assets/Unknown.asset").Is(LoadResourceStatus::NotExist));
  EXPECT_TRUE(Load("").Is(LoadResourceStatus::NotExist));
  EXPECT_TRUE(LoadScene(kRaw).Is(LoadResourceStatus::TypeError));

  // Four false records: Top needs an index outside the catalogue, Other needs a raw file, Twin
  // claims to be in Middle's bundle, and Middle needs that Twin. Middle's own bundle is sound, so
  // it still loads.
  Manager().GetAssetInfo(kTop)->DependencyAssetIndexes = {9999};
  Manager().GetAssetInfo(kOther)->DependencyAssetIndexes = {IndexOf(kRaw)};
  Manager().GetAssetInfo(kTwin)->Resource = &RecordOf(kMiddle);
  Manager().GetAssetInfo(kMiddle)->DependencyAssetIndexes.push_back(IndexOf(kTwin));
  // The second attempt meets whatever the first left in the pools and has to end the same way.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_TRUE(Load(kTop).Is(LoadResourceStatus::DependencyError));
    EXPECT_TRUE(Load(kOther).Is(LoadResourceStatus::DependencyError));
    // The second time it is a placeholder that turns out to have no asset.
    EXPECT_TRUE(LoadNow(kTwin).Is(LoadResourceStatus::AssetError));
    EXPECT_TRUE(LoadNow(kMiddle).Succeeded());
  }
  EXPECT_EQ(log.Count("Can not load asset 'assets/shared/twin.txt' from asset bundle which is not exist."), 2);

  const VersionList::FileSystemInfo container{"pack"};
  RecordOf(kWorld).FileSystemInfo = &container;
  // HasAsset answers from the record alone, as there is no such container.
  EXPECT_EQ(OstResource::HasAsset(kWorld), HasAssetResult::AssetOnFileSystem);
  EXPECT_TRUE(LoadNow(kWorld).Is(LoadResourceStatus::TypeError));
  ExpectIdle();
}

TEST_F(LoaderTest, ALoadFetchesWhatIsNotStoredYet) {
  Start(Delivery::OnDemand);
  EXPECT_EQ(OstResource::HasAsset(kTop), HasAssetResult::NotReady);
  EXPECT_EQ(LeafOf(LoadNow(kTop)), "leaf");
  // One request for each file of the chain: Top's, Middle's and the shared bundle.
  EXPECT_EQ(Server().Count(), 3);
  EXPECT_EQ(OstResource::HasAsset(kTop), HasAssetResult::AssetOnDisk);

  const Answer& raw = LoadNow(kRaw);
  // A raw file succeeds without an asset, so the caller reads the file from its path.
  EXPECT_TRUE(raw.Succeeded() && !raw.asset);
  EXPECT_EQ(ReadTestFile(FileOf(kRaw)), "raw");
}

TEST_F(LoaderTest, ASceneLoadedAgainReallyExists) {
  Start();
  std::vector<bool> unloads;
  const auto unload = [&] {
    OstResource::UnloadScene(kWorld, [&](const std::string&, bool result) { unloads.push_back(result); });
    // The result of an unload comes in a later frame, so frames have to pass before the list is
    // read.
    StepFrames(2);
  };
  // In the second round an entry left in the pool must not count as a loaded scene; the scene and
  // its object have to be there again.
  for (int round = 0; round < 2; ++round) {
    const Answer& answer = LoadScene(kWorld);
    Settle();
    EXPECT_TRUE(answer.Succeeded() && !answer.asset);
    EXPECT_TRUE(SceneManager::FindScene("World") && SceneObject::Find("Castle"));
    unload();
    EXPECT_FALSE(SceneObject::Find("Castle"));
  }
  Manager().AssetPool().Release(true);
  Manager().ResourcePool().Release(true);
  EXPECT_THAT(AssetBundle::Open(), IsEmpty()) << "a scene does not wait to expire";
  unload();
  // The third unload finds no scene and says so with false, where silence would leave its caller
  // waiting.
  EXPECT_THAT(unloads, ElementsAre(true, true, false));
}

TEST_F(LoaderTest, ALostBundleIsFetchedOnceAndStoredAgain) {
  Start(Delivery::Downloaded);
  const std::string file = FileOf(kLeaf);
  const std::string original = ReadTestFile(file);
  for (const bool rapidly : {false, true}) {
    // The first round loses the file, the second spoils it and loads rapidly. The cast gives both
    // branches the type void.
    rapidly ? WriteTestFile(file, "damaged") : void(DeleteFile(file));
    // The log is emptied so that the single target expected below is this round's own.
    Server().ClearLog();
    const Answer& leaf = LoadNow(kLeaf, rapidly);
    ASSERT_TRUE(leaf.Succeeded());
    EXPECT_EQ(leaf.asset.As<TextAsset>()->Text(), "leaf");
    EXPECT_THAT(Server().Targets(), ElementsAre(HasSubstr(RecordOf(kLeaf).ResRemoteName())));
    EXPECT_EQ(ReadTestFile(file), original);
    OstResource::UnloadAsset(kLeaf);
    // Without this the next round would find Leaf in the pool and never look at the file.
    ReleaseUnused();
  }
}

// What an update stored may have been damaged or replaced since. Before a bundle is opened or a raw file is handed out,
// the file is checked against its record, and a damaged one is fetched again through the repair, once.
TEST_F(LoaderTest, AStoredFileThatNoLongerMatchesItsRecordIsFetchedAgainBeforeItIsUsed) {
  Start(Delivery::Downloaded);
  for (const std::string& name : {kLeaf, kRaw}) {
    const std::string file = FileOf(name);
    const std::string original = ReadTestFile(file);
    // A bundle replaced by another, which opens well; a raw file with one byte changed.
    std::string damaged = name == kLeaf ? ReadTestFile(FileOf(kTop)) : original;
    // Flipping the lowest bit turns character code 97 into 96 and keeps the length, so comparing
    // sizes would not find the damage.
    if (name == kRaw) damaged[1] ^= 1;
    WriteAtomically(file, AsBytes(damaged));
    Server().ClearLog();
    const Answer& answer = LoadNow(name);
    ASSERT_TRUE(answer.Succeeded()) << name;
    // A raw file gives no asset, so for it the restored file is the only thing to compare.
    if (name == kLeaf) {
      EXPECT_EQ(answer.asset.As<TextAsset>()->Text(), "leaf");
    }
    EXPECT_EQ(ReadTestFile(file), original) << name;
    EXPECT_THAT(Server().Targets(), ElementsAre(HasSubstr(RecordOf(name).ResRemoteName()))) << name;
  }
}

// While the hot update's downloads go on, a load of a file under repair asks the updater for nothing: the file is no
// candidate of it, and the request would stay open for ever.
TEST_F(LoaderTest, AFileUnderRepairIsNotAskedOfTheUpdater) {
  Start(Delivery::OnDemand);
  // This stores the shared bundle, among others, and the release after it makes sure that the next
  // load opens the file again.
  ASSERT_TRUE(LoadNow(kTop).Succeeded());
  OstResource::UnloadAsset(kTop);
  ReleaseUnused();
  WriteAtomically(FileOf(kLeaf), AsBytes(ReadTestFile(FileOf(kTop))));
  const Answer& leaf = Load(kLeaf);
  // Leaf and Twin share one record, so the repair that Leaf's load started shows here as a Twin
  // that is not ready. The request for Twin has to come in just that state.
  ASSERT_TRUE(RunUntil([&] { return !RecordOf(kTwin).IsReady(); }));
  const Answer& twin = Load(kTwin);
  Settle();
  EXPECT_TRUE(leaf.Succeeded() && twin.Succeeded());
  EXPECT_EQ(log.Count("UpdateResource error"), 0);
  // The assets lie in six files. Loading Top fetched three, which leaves those of Other, World and
  // the raw file.
  EXPECT_EQ(Manager().UpdateCandidateCount(), 3) << "the updater still waits for the other bundles";
}

// So does a load of a file whose repair the local check holds, also while that repair is parked after failing.
TEST_F(LoaderTest, AFileThatTheLocalCheckRepairsIsNotAskedOfTheUpdater) {
  Start(Delivery::OnDemand);
  ASSERT_TRUE(LoadNow(kTop).Succeeded());
  OstResource::UnloadAsset(kTop);
  ReleaseUnused();
  WriteAtomically(FileOf(kLeaf), AsBytes(ReadTestFile(FileOf(kTop))));
  // Four refusals use up the repair's attempts and park it; the replies after them are good again.
  Server().Inject({.times = 4, .status = 503});
  bool parked = false;
  DownloadHelper::CheckReadWriteVersionList();
  // The callback is registered once this object exists, which shows that the check has begun its
  // repair.
  ASSERT_TRUE(RunUntil([] { return static_cast<bool>(SceneObject::Find("ReCheckDownloadAgent")); }));
  DownloadHelper::RigisterReDownloadFailedCallback([&] { parked = true; });
  ASSERT_TRUE(RunUntil([&] { return parked; }));
  // No download is running at this point, so the load must simply wait, until the repair is
  // resumed below and answers it.
  const Answer& leaf = Load(kLeaf);
  StepFrames(5);
  DownloadHelper::ReDownloadFailedResources();
  Settle();
  EXPECT_TRUE(leaf.Succeeded());
  EXPECT_EQ(LeafOf(LoadNow(kTop)), "leaf");
  EXPECT_EQ(log.Count("UpdateResource error"), 0);
}

// A file that passed, or that a verified download stored, is not read again while it stays as it was; replaced, it
// is. Reading a file is the only way to hash it.
TEST_F(LoaderTest, AStoredFileThatPassedIsNotReadAgainUntilItChanges) {
  Start(Delivery::Downloaded);
  const std::string file = FileOf(kRaw);
  // First the download vouches for the file, then a replaced file must be read, and after that it
  // has passed and is left alone again.
  for (const bool replaced : {false, true, false}) {
    // The new file has the same content, so it passes the check and nothing is fetched. What calls
    // for the reading is the change of the file, not of its bytes.
    if (replaced) WriteAtomically(file, AsBytes("raw"));
    // The watch begins after the file was replaced, so that writing it is not counted. Without
    // blocking, read returns -1 when nobody opened the file, which the comparison below takes as
    // not read.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(inotify_add_watch(watch, file.c_str(), IN_OPEN), 0);
    EXPECT_TRUE(LoadNow(kRaw).Succeeded());
    std::array<char, 4096> events{};
    EXPECT_EQ(read(watch, events.data(), events.size()) > 0, replaced);
    close(watch);
  }
  EXPECT_EQ(Server().Count(), 0);
}

// Never the damaged bytes: when the repair gives up, the load fails with the reason and the file is gone. A later load
// tries again.
TEST_F(LoaderTest, AStoredFileThatCannotBeFetchedAgainFailsItsLoadWithTheReason) {
  Start(Delivery::Downloaded);
  const std::string file = FileOf(kRaw);
  WriteTestFile(file, "rbw");
  // No number of times is given, so the fault lasts until ClearFaults.
  Server().Inject({.status = 500});
  EXPECT_TRUE(LoadNow(kRaw).Is(LoadResourceStatus::NotExist));
  EXPECT_THAT(log.Errors().back(), HasSubstr("fetching it again failed"));
  EXPECT_FALSE(FileExists(file));
  Server().ClearFaults();
  EXPECT_TRUE(LoadNow(kRaw).Succeeded());
  EXPECT_EQ(ReadTestFile(file), "raw");
  ExpectIdle();
}

TEST_F(LoaderTest, ATamperedOrRefusedFetchFailsAndLeavesNoFile) {
  Start(Delivery::Downloaded);
  DeleteFile(FileOf(kLeaf));
  Server().Inject({.times = 1, .corrupt = true});
  Server().Inject({.times = 1, .status = 404});
  // The reasons follow the order of the faults above. Each load meets just one of them, so a
  // failed fetch is not repeated within the same load.
  for (const char* reason : {"MD5 not match", "404"}) {
    EXPECT_TRUE(LoadNow(kLeaf).Is(LoadResourceStatus::NotExist));
    EXPECT_THAT(log.Errors().back(), HasSubstr(reason));
    EXPECT_FALSE(FileExists(FileOf(kLeaf)));
  }
}

TEST_F(LoaderTest, WithoutAContentServerALostBundleFailsAtOnce) {
  Start();
  // The test means nothing if an address is configured, so it stops here in that case.
  ASSERT_THAT(Manager().GetUpdateUriList(), IsEmpty());
  DeleteFile(FileOf(kLeaf));
  EXPECT_TRUE(LoadNow(kLeaf).Is(LoadResourceStatus::NotExist));
  EXPECT_THAT(log.Errors().back(), HasSubstr("There is no content server."));
  ExpectIdle();
}

TEST_F(LoaderTest, AFetchedBundleOfThePackageStaysInMemory) {
  AddRule(R"({"kind": "bundle", "include": "Assets/Shipped.txt", "ship": true})");
  Add("Assets/Shipped.txt", "shipped");
  Start(Delivery::Downloaded);
  const std::string file = FileOf("Assets/Shipped.txt");
  DeleteFile(file);
  EXPECT_TRUE(LoadNow("Assets/Shipped.txt").Succeeded());
  // The load is served from the fetched bytes, and a shipped bundle is not written back, unlike a
  // lost one that had been downloaded.
  EXPECT_FALSE(FileExists(file));
}

TEST_F(LoaderTest, ACallbackMayEndTheFramework) {
  Start();
  Answer& bystander = Load(kWorld);
  bool ended = false;
  OstResource::Resource()->LoadAsset(
      kLeaf,
      [&](auto&&...) {
        // The manager is shut down from inside its own update, which must not touch what is gone
        // when the callback returns.
        Manager().Shutdown();
        ended = true;
      },
      true);
  StepFrames(5);
  EXPECT_TRUE(ended);
  // A request still open at the shutdown is dropped without an answer.
  EXPECT_EQ(bystander.count, 0);
  EXPECT_THAT(AssetBundle::Open(), IsEmpty());
}

}  // namespace
}  // namespace tarvex::testing
