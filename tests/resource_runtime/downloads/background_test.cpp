/*
 * Tests the work that goes on behind a running game: quiet downloads of missing resources, the
 * check and repair of stored files, and the reports of used bundles and assets. Each fixture
 * builds its release and launches the app in its constructor, so a test begins with a known set of
 * missing, whole or installed resources. The tests then steer through DownloadHelper or a script
 * and judge the outcome mainly by the requests the server logged. Waiting times are game time,
 * passed by stepping frames.
 */
#include "framework/update/download_helper.h"
#include "framework/update/download_queue_helper.h"
#include "framework/update/quiet_download_agent.h"
#include "platform/core/json.h"
#include "platform/device/device.h"
#include "resource_runtime/register_types.h"
#include "support/script.h"
#include "update_fixture.h"

namespace tarvex::testing {
namespace {

using namespace tarvex::framework;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Ten files, of which 3, 7 and 9 are left to fetch.
class QuietDownloadTest : public UpdateTest {
 protected:
  QuietDownloadTest() {
    // The sizes differ by name: 3, 7 and 9 have 103, 107 and 109 bytes, so a byte count tells
    // which of them has arrived.
    for (int i = 0; i < 10; ++i) Put(std::to_string(i), Noise(100 + i));
    std::string rules;
    for (int i = 0; i < 10; ++i) {
      // A resource with ship set to false is left out of the installed package and has to come
      // from the server.
      rules += Format(R"({0}{{"kind": "raw", "include": "Assets/{1}", "ship": {2}}})", i == 0 ? "" : ",", i,
                      i == 3 || i == 7 || i == 9 ? "false" : "true");
    }
    Release(rules);
    // The five download agents are the base of the agent counts expected in the test of
    // percentages.
    Launch(5);
    // The check finds out what is missing, so it comes before the quiet agent's Init.
    Check();
    agent->OnFinish.Add([this] { finished = true; });
    DownloadHelper::SetAgent(agent);
    agent->Init();
  }
  void Stall(const std::string& name) {
    // The first request for the resource gets 50 bytes and then hangs, while a second request is
    // served in full.
    server.Inject({.match = ResourceOf(name)->RemoteUriSuffix, .times = 1, .stallAfter = 50});
  }
  [[nodiscard]] bool Finishes() {
    return RunUntil([this] { return finished; });
  }

  Ref<QuietDownloadAgent> agent = SceneObject::Create("Quiet")->AddComponent<QuietDownloadAgent>();
  bool finished = false;
};

TEST_F(QuietDownloadTest, FetchesByAscendingIndexAndReportsItsProgress) {
  // 103 + 107 + 109, the three resources that were not shipped.
  EXPECT_EQ(DownloadHelper::ResourceTotalZipLength(), 319);
  EXPECT_EQ(DownloadHelper::ProgressTotal(), 0);
  ASSERT_TRUE(Finishes());
  EXPECT_THAT(Fetched(), ElementsAre("3", "7", "9"));
  EXPECT_EQ(DownloadHelper::ProgressTotal(), 1);
  EXPECT_TRUE(DownloadHelper::IsDownloadAllDone());
}

TEST_F(QuietDownloadTest, TakesAPreferredAssetNext) {
  Manager().ChangeQuietDownloadSort("Assets/7");
  ASSERT_TRUE(Finishes());
  // The preferred asset jumps ahead, and the others keep their ascending order.
  EXPECT_THAT(Fetched(), ElementsAre("7", "3", "9"));
}

TEST_F(QuietDownloadTest, LetsALoadGoAheadAndCancelsOnlyItsOwnDownloads) {
  std::string notices;
  DownloadHelper::RigisterPlayDownloadingCallback([&] { notices += "downloading "; });
  DownloadHelper::RigisterPlayDownloadedCallback([&] { notices += "downloaded "; });
  // Holding 3 back keeps a quiet download in flight while the load below starts its own.
  Stall("3");
  ASSERT_TRUE(RunUntil([] { return DownloadHelper::CurrentTotalUpdateLength() == 50; }));
  Manager().LoadAsset(
      "Assets/9", [&](auto&&...) { notices += "loaded"; }, false);
  StepFrames(2, 0);
  // The two are the stalled 3 of the quiet agent and the 9 that the load asked for. Switching
  // quiet downloads off must cancel the first and leave the second.
  ASSERT_EQ(Manager().UpdatingCount(), 2);
  DownloadHelper::SetIsQuietDownloading(false);
  EXPECT_EQ(Manager().UpdatingCount(), 1);
  ASSERT_TRUE(RunUntil([&] { return notices.ends_with("loaded"); }));
  EXPECT_EQ(notices, "downloading downloaded loaded");
  // The 50 bytes of the cancelled 3 are no longer counted; 109 is the size of 9 alone.
  EXPECT_EQ(DownloadHelper::CurrentTotalUpdateLength(), 109);

  DownloadHelper::SetIsQuietDownloading(true);
  ASSERT_TRUE(Finishes());
  // 3 appears twice: its stalled request was cancelled, and it is asked for again once quiet
  // downloads resume.
  EXPECT_THAT(Fetched(), ElementsAre("3", "9", "3", "7"));
}

TEST_F(QuietDownloadTest, TurnsAPercentageIntoAgentsAndKeepsOneFree) {
  const auto agents_at = [&](int percent) {
    return DownloadHelper::ChangeDownloadSpeed(percent), Manager().Updater()->QuietDownloadSpeed();
  };
  // Of five agents one stays free, so 100 percent gives four. One percent still gives one agent,
  // and zero gives none.
  EXPECT_THAT((std::array{agents_at(0), agents_at(1), agents_at(30), agents_at(50), agents_at(100)}),
              ElementsAre(0, 1, 1, 2, 4));
  Device::Profile().reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  // On carrier data even 100 percent gives a single agent.
  EXPECT_EQ(agents_at(100), 1);
}

TEST_F(QuietDownloadTest, RestsThirtySecondsAfterGivingUpAndLetsAScriptRetryALoad) {
  server.Inject({.match = ResourceOf("3")->RemoteUriSuffix, .times = 4, .status = 500});
  int failures = 0;
  DownloadHelper::RigisterPlayDownloadFailedCallback([&] { ++failures; });
  Manager().UpdateResource(3);
  ASSERT_TRUE(RunUntil([&] { return failures == 1; }));
  // After 29 seconds the rest still holds and the speed is 0. The two further seconds pass the
  // thirty, and quiet downloads go on.
  StepSeconds(29, 1);
  EXPECT_EQ(Manager().Updater()->QuietDownloadSpeed(), 0);
  StepSeconds(2, 1);
  // The one candidate left is 3, whose load gave up. It stays until the script asks again, which
  // is why the agent has not finished.
  ASSERT_TRUE(RunUntil([&] { return Manager().UpdateCandidateCount() == 1; }));
  EXPECT_FALSE(finished);
  DownloadHelper::ReDownloadPlayingResources();
  EXPECT_TRUE(Finishes());
}

TEST_F(QuietDownloadTest, IsSteeredByScripts) {
  Script script(&runtime::RegisterTypes);
  // The script leaves arrived and resource as globals, so that the later Eval can read them. Its
  // locals end with the chunk, and the next script therefore names Native.DownloadHelper in full.
  script.Run(R"(
    local helper = Native.DownloadHelper
    helper.PlayerId = "p1"
    helper.IsDownloadingPause = true
    helper.RigisterPlayDownloadedCallback(function() arrived = true end)
    local manager = Native.OstResource.Resource.ResourceManager
    resource = manager:GetAssetInfo("Assets/9").Resource
    manager:UpdateResource(resource.ResourceIndex))");
  StepFrames(3, 0);
  // The pause holds back even a resource that was asked for by its index.
  EXPECT_EQ(Manager().UpdatingCount(), 0);
  EXPECT_EQ(DownloadHelper::PlayerId, "p1");
  script.Run("Native.DownloadHelper.IsDownloadingPause = false");
  ASSERT_TRUE(Finishes());
  EXPECT_TRUE(script.Eval<bool>("arrived and resource.IsReady and Native.DownloadHelper.IsDownloadAllDone"));
}

class LocalCheckTest : public UpdateTest {
 protected:
  // Everything is downloaded first and the log is cleared after it, so later requests belong to
  // repairs.
  LocalCheckTest() {
    // The long run of one letter compresses well, which makes these bundles zips; the noise in
    // plain does not compress.
    for (const char* name : {"lua/a", "lua/b", "zip1", "zip2", "zip3", "zip4"})
      Put(name, name + std::string(3000, 'z'));
    Put("plain", Noise(100));
    Release(
        R"({"kind": "binary", "include": "Assets/lua", "container": "lua", "mask": true}, {"kind": "bundle", "include": "Assets"})");
    Launch();
    Update();
    server.ClearLog();
  }
  void Damage(const std::string& name) {
    std::string content = ReadTestFile(StoredPath(name));
    // Flipping one bit leaves the length as it was, so the damage shows in the content alone.
    content.back() ^= 1;
    WriteTestFile(StoredPath(name), content);
  }
  [[nodiscard]] static bool Ends() {
    return RunUntil([] { return DownloadHelper::CheckDownloadProgress() == 1; });
  }
};

TEST_F(LocalCheckTest, FetchesExactlyWhatIsDamagedOrMissing) {
  const std::string sound = ReadTestFile(StoredPath("zip2"));
  ASSERT_TRUE(ResourceOf("zip2")->IsZip());
  // Three kinds of loss at once: a changed file, a missing file, and an entry missing from a
  // container.
  Damage("zip2");
  DeleteFile(StoredPath("plain"));
  Manager().GetFileSystem("lua", false)->DeleteFile("assets/lua/b");
  DownloadHelper::CheckReadWriteVersionList();
  StepFrames(2, 0);
  // A second call while the first check is under way must not fetch anything twice; the exact list
  // below would show it.
  DownloadHelper::CheckReadWriteVersionList();
  ASSERT_TRUE(Ends());
  EXPECT_EQ(DownloadHelper::CheckProgress(), 1);
  EXPECT_THAT(Fetched(), UnorderedElementsAre("zip2", "plain", "lua/b"));
  EXPECT_EQ(ReadTestFile(StoredPath("zip2")), sound);
  EXPECT_FALSE(SceneObject::Find("ReCheckDownloadAgent"));

  server.ClearLog();
  DownloadHelper::CheckReadWriteVersionList();
  ASSERT_TRUE(Ends());
  EXPECT_THAT(Fetched(), IsEmpty());
}

TEST_F(LocalCheckTest, ParksARepairThatFailsUntilTheScriptAsksAgain) {
  Damage("plain");
  server.Inject({.times = 4, .status = 503});
  DownloadHelper::CheckReadWriteVersionList();
  ASSERT_TRUE(RunUntil([] { return static_cast<bool>(SceneObject::Find("ReCheckDownloadAgent")); }));
  bool failed = false;
  DownloadHelper::RigisterReDownloadFailedCallback([&] { failed = true; });
  ASSERT_TRUE(RunUntil([&] { return failed; }));
  EXPECT_EQ(DownloadHelper::CheckDownloadProgress(), 0);
  // Until it is whole again, nothing loads the damaged file.
  EXPECT_FALSE(ResourceOf("plain")->IsReady());
  DownloadHelper::ReDownloadFailedResources();
  EXPECT_TRUE(Ends());
  EXPECT_TRUE(ResourceOf("plain")->IsReady());
  // Four refused requests, and the good one after ReDownloadFailedResources.
  EXPECT_EQ(server.Count(), 5);
}

// A script in a container checks itself on each read: while the repair of its damaged copy waits, a read still fetches
// it, rather than being refused as not ready.
TEST_F(LocalCheckTest, ADamagedScriptIsStillReadWhileItsRepairWaits) {
  framework::LFileSystem& container = *Manager().GetFileSystem("lua", false);
  // A script lies inside the container and not in a file of its own, so it is damaged by reading
  // it out, flipping a bit and writing it back.
  Bytes damaged = container.ReadFile("assets/lua/a").value();
  damaged.back() ^= 1;
  container.WriteFile("assets/lua/a", damaged);
  server.Inject({.times = 4, .status = 503});
  DownloadHelper::CheckReadWriteVersionList();
  ASSERT_TRUE(RunUntil([] { return static_cast<bool>(SceneObject::Find("ReCheckDownloadAgent")); }));
  bool failed = false;
  DownloadHelper::RigisterReDownloadFailedCallback([&] { failed = true; });
  ASSERT_TRUE(RunUntil([&] { return failed; }));
  // The intact text shows that the read fetched a new copy, since the one in the container has its
  // last byte changed.
  EXPECT_EQ(Manager().LoadBinaryFromFileSystem("Assets/lua/a"), ToBytes("lua/a" + std::string(3000, 'z')));
}

class ReportTest : public UpdateTest {
 protected:
  // The branch and area in both paths repeat the values given to config below; change them
  // together or the routes no longer match.
  static constexpr const char* kBundles = "/func=queue&branchName=dev&publishArea=eu";
  static constexpr const char* kAssets = "/func=usedAssets&branchName=dev&publishArea=eu";

  ReportTest() {
    // Quotes and a space in the names force escaping, both in the JSON of the bundle posts and in
    // the form of the asset post.
    for (int i = 0; i < 70; ++i) Put(Format("\"{0}\" a", i), "text");
    Release(R"({"kind": "bundle", "include": "Assets", "ship": true})");
    Launch();
    Check();
    // Set after Launch, which fills the version information anew from the server's answer.
    runtime::S_VersionInfo::Instance()->webServerUrl = server.Url();
    *config = {.localAppVer = "1.0", .branchName = "dev", .isLog = true, .publishArea = "eu"};
  }
  void Load(int number) { Manager().LoadAsset(Format("Assets/\"{0}\" a", number), {}, true); }
  // Nothing tells when an answer has arrived, so this waits for the next post while game time passes.
  [[nodiscard]] bool Posts(const char* path, int count) {
    return RunUntil([&] { return server.Count(path) >= count; }, 0.05);
  }
};

TEST_F(ReportTest, PostsBundlesInSpacedBatchesAndThenEachAssetOnce) {
  std::vector<double> times;
  server.Route(kBundles, [&](const serve::Request&) { return times.push_back(Clock::Time()), serve::Reply(); });
  server.Route(kAssets, "");
  DownloadHelper::PlayerLevel = 12;
  // This makes 71 loads of 70 assets. The last one repeats number 0 and must add nothing to the
  // reports.
  for (int i = 0; i <= 70; ++i) Load(i % 70);
  ASSERT_TRUE(Posts(kAssets, 1));

  std::vector<std::size_t> sizes;
  for (const serve::Request& request : server.Requests()) {
    if (request.path == kBundles) sizes.push_back(Json::Parse(request.body).Items().size());
    if (request.path == kAssets) sizes.push_back(Split(request.body, ',').size());
  }
  // Seventy bundles go out as 30, 30 and 10, and then all seventy assets in one post.
  EXPECT_THAT(sizes, ElementsAre(30, 30, 10, 70));
  // Index 1 is the first batch, because the fixture's Check already made a request after Launch
  // had cleared the log.
  EXPECT_TRUE(server.Requests().at(1).body.starts_with(R"([{"bundleName":"assets/\"0\" a","level":12,"gm":0},)"));
  EXPECT_TRUE(server.Requests().back().body.starts_with("assets%2F%220%22%20a,"));
  // The times come from the game clock: at least three seconds lie between one batch and the next.
  EXPECT_GE(std::min(times.at(1) - times[0], times.at(2) - times[1]), 3);
}

TEST_F(ReportTest, StopsForGoodAfterElevenRejections) {
  server.Route(kBundles, "", 500);
  Load(0);
  ASSERT_TRUE(RunUntil([&] { return log.Count("InternalServerError") == 11; }, 1));
  Load(1);
  // Twenty seconds are far more than the spacing between posts, so a queue still alive would have
  // posted the second load.
  StepSeconds(20, 1);
  EXPECT_FALSE(DownloadQueueHelper::Instance().IsPosting());
  EXPECT_EQ(server.Count("/func="), 11);
  // The last rejected post equals the first: the batch is sent again unchanged.
  EXPECT_EQ(server.Requests().back().body, server.Requests().at(1).body);
}

}  // namespace
}  // namespace tarvex::testing
