/*
 * Runs the update chain from the mode check to its success or failure, as a started app would.
 * StartChain rebuilds the app, creates and links the steps, and starts the update; the end is
 * written into m_End, which RunChain waits for and returns. Tests change the release, the server's
 * answers or the configured addresses between runs, then look at the end, the logged errors and
 * the requests. Files stored on the device outlast a restart, so a later run builds on the earlier
 * ones.
 */
#include "platform/assets/importer.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/download_component.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/components/web_request_component.h"
#include "resource_runtime/ost_resource.h"
#include "resource_runtime/update/download_steps.h"
#include "resource_runtime/update/version_steps.h"
#include "update_fixture.h"

namespace tarvex::testing {
namespace {

using namespace tarvex::runtime;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// The generic steps, wired as the boot scene wires them, against the fixture's server.
class ChainTest : public UpdateTest {
 protected:
  ChainTest() {
    Put("a.txt", "alpha");
    Put("b.txt", "beta");
    Release(kBundles);
    config->verCtrlUrls = server.Url("/version.json");
  }
  // The components are shut down while their objects still exist, and this happens before the base
  // class takes the server and the folder away.
  ~ChainTest() override {
    ResourceV2Entry::Shutdown(ShutdownType::None);
    DestroyImmediate(m_App);
  }

  // Starts the app again, runs its update to one of its ends, and answers how it ended.
  std::string RunChain() {
    StartChain();
    EXPECT_TRUE(RunUntil([&] { return !m_End.empty(); }));
    // Answers that come late must change nothing.
    StepFrames(3);
    return m_End;
  }

  // Starts the app again and its update; m_End says how it ended, once it has.
  void StartChain() {
    ResourceV2Entry::Shutdown(ShutdownType::None);
    DestroyImmediate(m_App);
    m_App = SceneObject::Create("App");
    m_App->AddComponent<BaseComponent>(BaseComponent::kLogHelperTypeName, BaseComponent::kZipHelperTypeName);
    m_App->AddComponent<ResourceComponent>(m_App->AddComponent<ResourceHelper>());
    m_App->AddComponent<WebRequestComponent>(3);
    m_App->AddComponent<DownloadComponent>();
    const auto update = m_App->AddComponent<ResourceUpdateComponent>();
    // Each step sits on its own child object of the app, so destroying the app for the next run
    // removes the steps with it.
    const auto mode = AddStep<CheckResourceMode>();
    const auto version = AddStep<CheckAppVersion>();
    const auto list = AddStep<DownloadVersionList>();
    const auto calculate = AddStep<CheckDownloadList>();
    const auto download = AddStep<DownloadResources>();
    const auto success = AddStep<NotificationSuccess>();
    // The version step has two ways on: through the version list, or straight to the calculation
    // if the list need not be fetched. A calculation that finds nothing to fetch skips the
    // download step.
    update->firstStep = mode;
    mode->hotUpdateModeNextStep = version;
    version->nextStepGetVersionList = list;
    version->nextStepCalcUpdateList = calculate;
    list->nextStepPass = calculate;
    calculate->nextStepPass = success;
    calculate->nextStepNotPass = download;
    download->nextStepSuccess = success;

    m_End.clear();
    // The ends are appended, not assigned, so a chain that ended twice would read "successfailure"
    // or the like and match no expectation.
    update->OnUpdateSuccess.listeners.Add([this] { m_End += "success"; });
    update->OnUpdateFailed.listeners.Add([this] { m_End += "failure"; });
    StepFrames(1, 0);
    OstResource::Initialize();
    // Cleared just before the start, so requests and errors counted by a test belong to this run.
    server.ClearLog();
    log.Clear();
    OstResource::HotUpdateStart();
  }

  std::string LoadText(const std::string& name) const {
    // The word "none" also marks that no text has arrived. A load that fails or gives another type
    // leaves it in place, and the wait below then fails the test; do not use it as a file's
    // content.
    std::string text = "none";
    OstResource::Resource()->LoadAsset(
        name, [&](const std::string&, framework::LoadResourceStatus, const Ref<Object>& asset) {
          if (const auto loaded = asset.As<TextAsset>()) text = loaded->Text();
        });
    EXPECT_TRUE(RunUntil([&] { return text != "none"; }));
    OstResource::UnloadAsset(name);
    return text;
  }

  // Runs frames until the web requests that have been sent are answered.
  static void AwaitAnswers() {
    const auto requests = ResourceV2Entry::WebRequest();
    // Waiting tasks count too, as a request may not yet have been given to an agent.
    EXPECT_TRUE(RunUntil([&] { return requests->WorkingAgentCount() + requests->WaitingTaskCount() == 0; }));
  }

  static constexpr const char* kBundles = R"({"kind": "bundle", "include": "Assets"})";

 private:
  template <class T>
  Ref<T> AddStep() const {
    return SceneObject::Create("Step", &m_App->GetTransform())->AddComponent<T>();
  }

  // Hides the private member of the same name in UpdateTest, which Launch uses. These tests start
  // the app through StartChain instead.
  Ref<SceneObject> m_App;

 protected:
  std::string m_End;
};

TEST_F(ChainTest, FetchesWhatIsMissingThenNothingThenOnlyWhatChanged) {
  EXPECT_EQ(RunChain(), "success");
  EXPECT_THAT(Fetched(), UnorderedElementsAre("a.txt", "b.txt"));
  EXPECT_TRUE(OstResource::Initializated());
  EXPECT_EQ(LoadText("Assets/a.txt"), "alpha");
  EXPECT_THAT(log.Errors(), IsEmpty());

  EXPECT_EQ(RunChain(), "success");
  // Neither a resource nor the version list is fetched again when nothing has changed.
  EXPECT_EQ(server.Count("/x_"), 0);
  EXPECT_EQ(server.Count("remote_res"), 0);
  EXPECT_FALSE(ResourceV2Entry::ResourceUpdate()->HasData(ResourceUpdateComponent::kUpdateCount));

  // Content of a.txt stays as it was, so the new list must lead to a single download.
  Put("b.txt", "beta, again");
  Release(kBundles);
  EXPECT_EQ(RunChain(), "success");
  EXPECT_EQ(server.Count("remote_res"), 1);
  EXPECT_THAT(Fetched(), ElementsAre("b.txt"));
  EXPECT_EQ(LoadText("Assets/b.txt"), "beta, again");
}

TEST_F(ChainTest, AnAgentThatOutlivesItsDownloadStepNoLongerCallsIt) {
  // Resource requests hang before their first byte, which keeps the agent at work while its step
  // is destroyed.
  server.Inject({.match = "/x_", .stallAfter = 0});
  StartChain();
  ASSERT_TRUE(RunUntil([&] { return server.Count("/x_") > 0; }));
  const Ref<ResourceUpdateAgent> agent = SceneObject::FindComponent<ResourceUpdateAgent>();
  ASSERT_TRUE(agent);
  int finished = 0;
  // The test's own listener shows that the agent does finish; without it, an empty m_End could
  // also mean that it stopped.
  agent->OnFinish.Add([&finished] { ++finished; });
  // Only the step's component goes; its object, and the agent under it, stay and download on.
  SceneObject::FindComponent<DownloadResources>()->Destroy();
  StepFrames(2);
  server.ClearFaults();
  ASSERT_TRUE(RunUntil([&] { return finished > 0; }));
  StepFrames(3);
  EXPECT_EQ(m_End, "") << "the step that would go on is gone";
  EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(ChainTest, TheFirstGoodVersionAnswerDecidesAndAFailureEndsTheChainOnce) {
  // No route or file exists for dead.json, so it is answered with Not Found. The other address
  // answers, but with broken JSON.
  const std::string dead = server.Url("/dead.json"), bad = server.Url("/bad.json");
  server.Route("/bad.json", "{");
  struct Case {
    std::string urls;
    std::string end;
    const char* error;
  };
  // The cases are one good server between two dead ones, three dead ones with an empty entry among
  // them, an answer that cannot be parsed, and a list of nothing but empty entries.
  for (const Case& test :
       {Case{dead + "," + server.Url("/version.json") + "," + dead, "success", nullptr},
        Case{dead + ",," + dead + "," + dead, "failure", "Check version failure, error message is '"},
        Case{bad, "failure", "Parse VersionInfo failure."},
        Case{",", "failure", "The configuration names no version server."}}) {
    config->verCtrlUrls = test.urls;
    EXPECT_EQ(RunChain(), test.end) << test.urls;
    if (test.error) {
      EXPECT_THAT(log.Errors(), Contains(HasSubstr(test.error))) << test.urls;
    }
    if (test.end == "failure" && test.urls.starts_with(dead)) {
      // Every server asked is named with its cause, not only the last one to answer.
      const auto named = [&](const std::string& line) {
        // If the first and last places of the address differ, the line names it at least twice, so
        // more than one failed server is listed.
        return line.find(dead) != line.rfind(dead) && line.find(dead) != std::string::npos &&
               line.find("Not Found") != std::string::npos;
      };
      EXPECT_THAT(log.Errors(), Contains(::testing::Truly(named))) << test.urls;
    }
  }
  // This sees the last case alone, since each run clears the log as it starts.
  EXPECT_EQ(server.Count(), 0) << "an empty list asks nobody";
}

TEST_F(ChainTest, AnAnswerThatCannotBeJudgedFailsWithTheReason) {
  // The chain is run first to have a working web request component for the race.
  EXPECT_EQ(RunChain(), "success");
  RequestRace race;
  std::optional<std::string> reason;
  race.Start(
      {server.Url("/version.json")}, std::nullopt,
      [](std::string_view, std::string&) -> bool { throw IoError("The disk is full."); },
      [&](const std::string& error) { reason = error; });
  ASSERT_TRUE(RunUntil([&] { return reason.has_value(); }));
  EXPECT_EQ(*reason, server.Url("/version.json") + ": The disk is full.");
}

TEST_F(ChainTest, TheRecheckComparesTheLowestVersionsAndIgnoresABadAnswer) {
  EXPECT_EQ(RunChain(), "success");
  std::vector<int> answers;
  for (const char* answer : {"{", R"({"miniResVer": "99"})", R"({"miniAppVer": "0.9"})"}) {
    server.Route("/version.json", answer);
    ReCheckAppVersion::ReCheckResVer([&](int order) { answers.push_back(order); });
    // Each answer is awaited before the route is replaced, or a request could meet the next
    // answer.
    AwaitAnswers();
  }
  // Three questions give two calls: the broken answer gives none, a lowest resource version of 99
  // gives 1, and a lowest app version of 0.9 against the local 1.0 gives -1.
  EXPECT_THAT(answers, ElementsAre(1, -1));
  EXPECT_THAT(log.Errors(), IsEmpty());
}

}  // namespace
}  // namespace tarvex::testing
