/*
 * Builds a content folder, packs it into what a server offers and what a device has installed, and
 * starts the app on the result. Release has to come before Launch, which reads the packed version
 * answer, and Launch before anything that goes through Manager. Check then fetches an outdated
 * version list and compares resources, and Update goes on to download them. The asynchronous calls
 * are turned into plain ones by running frames until their callbacks have set a local variable.
 */
#include "update_fixture.h"

#include <random>

#include "framework/utility/utility.h"
#include "pack/pack.h"
#include "platform/core/application.h"
#include "platform/core/json.h"
#include "platform/io/compression.h"
#include "platform/io/crypto.h"
#include "platform/reflection/type_registry.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/download_component.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/ost_resource.h"
#include "resource_runtime/register_types.h"

namespace tarvex::testing {

using namespace tarvex::runtime;

// The server is built from dir, and the address list from the server, so the header must keep
// declaring them in this order.
UpdateTest::UpdateTest()
    : server(dir / "out/server"),
      config(std::make_shared<AppConfig>(AppConfig{.localAppVer = "1.0", .isLog = false})),
      servers(server.Url("/res")) {
  TypeRegistry::Instance().Include(&runtime::RegisterTypes);
  S_AppConfig::SetInstance(config);
  framework::ReferencePool::SetEnableStrictCheck(true);
}

void UpdateTest::Put(const std::string& name, const std::string& content) {
  WriteTestFile(dir / ("source/Assets/" + name), content);
}

std::string UpdateTest::Noise(std::size_t length) {
  std::string noise(length, 0);
  // The length is also the seed: the same length gives the same bytes in every run, while files of
  // different lengths differ in content.
  std::ranges::generate(noise, std::mt19937(length));
  return noise;
}

void UpdateTest::Release(const std::string& rules) {
  WriteTestFile(dir / "source/content.json", R"({"appVersion": "1.0", "resources": [)" + rules + "]}");
  WriteTestFile(dir / "source/package/player.json", R"({"scenes": ["Boot.scene"]})");
  WriteTestFile(dir / "source/package/Boot.scene", "{}");
  pack::Pack(dir / "source", dir / "out", server.Url());
  const std::filesystem::path installed = Application::Settings().packagePath / "AB";
  // A later release finds the folder in place and leaves it alone, so its changes can reach the
  // app only through the server.
  if (!DirectoryExists(installed))
    copy(dir.Path() / "out/package/AB", installed, std::filesystem::copy_options::recursive);
}

void UpdateTest::ReleaseList(ByteView list) { ServeList(Gzip(list)); }

void UpdateTest::ServeList(ByteView served) {
  // The hash is taken over the bytes as served, so after ReleaseList over the compressed ones.
  // File name and version answer must carry the same hash and the same version, or the list would
  // not be found.
  const std::string md5 = Md5Hex(served);
  WriteAllBytes(dir / ("out/server/res/" + framework::Utility::Path::GetRemoteListFullNameWithVer("9", md5)), served);
  const Json answer = Json::Object({{"remoteAppVer", "1.0"}, {"remoteResVer", "9"}, {"versionListMd5", md5}});
  WriteTestFile(dir / "out/server/version.json", answer.Dump());
}

void UpdateTest::Launch(int download_agents) {
  ResourceV2Entry::Shutdown(ShutdownType::None);
  DestroyImmediate(m_App);
  m_App = SceneObject::Create("App");
  m_App->AddComponent<BaseComponent>(BaseComponent::kLogHelperTypeName, BaseComponent::kZipHelperTypeName);
  m_App->AddComponent<ResourceComponent>(m_App->AddComponent<ResourceHelper>());
  m_App->AddComponent<DownloadComponent>(download_agents);
  StepFrames(1, 0);
  OstResource::Initialize();
  // The version information is loaded before the manager's addresses are set up, and Check later
  // takes the current resource version from it.
  S_VersionInfo::InitVersionInfo(ReadTestFile(dir / "out/server/version.json"));
  Manager().SetUpdatePrefixUriBackUpEx(servers);
  Manager().InitUpdeUriList();
  server.ClearLog();
  log.Clear();
}

std::optional<std::string> UpdateTest::DownloadList() {
  // The outer optional says whether an answer came, the inner one holds its error. Success is thus
  // an outer value with an empty inner one, and a wait that runs out returns "no answer".
  std::optional<std::optional<std::string>> result;
  Manager().UpdateVersionList(
      [&](const std::string&, const std::optional<std::string>& error) { result.emplace(error); });
  EXPECT_TRUE(RunUntil([&] { return result.has_value(); }));
  return result.value_or("no answer");
}

UpdateTest::Checked UpdateTest::Check() {
  if (Manager().CheckVersionList(S_VersionInfo::GetCurResVer()) == framework::CheckVersionListResult::NeedUpdate) {
    EXPECT_EQ(DownloadList(), std::nullopt);
  }
  // Both counts start at -1, so a total of 0 is a real answer, meaning nothing to fetch, and ends
  // the wait below.
  Checked checked;
  Manager().CheckResources(
      [&](int count, int total, std::int64_t length, std::int64_t) {
        checked = {count, total, length};
      },
      [&](const std::string& error) { checked.error = error; });
  EXPECT_TRUE(RunUntil([&] { return checked.totalCount >= 0 || checked.error; }));
  // After a failed check the manager is not marked as initialised.
  Manager().SetInitializated(!checked.error);
  return checked;
}

void UpdateTest::Update() {
  // With nothing to fetch, UpdateResources is not called and the wait ends at once.
  bool done = Check().totalCount == 0;
  if (!done) Manager().UpdateResources([&] { done = true; });
  EXPECT_TRUE(RunUntil([&] { return done; }));
}

framework::ResourceManager& UpdateTest::Manager() const { return *OstResource::Resource()->ResourceManager(); }

std::shared_ptr<framework::VersionList::Resource> UpdateTest::ResourceOf(const std::string& name) const {
  // Resource names begin with a lower-case "assets/", unlike the folder that Put writes to. The
  // name itself is passed on unchanged.
  return Manager().GetResourceInfo("assets/" + name);
}

std::string UpdateTest::StoredPath(const std::string& name) const {
  return DataPath(Require(ResourceOf(name), name).ResLocalName());
}

std::string UpdateTest::DataPath(const std::string& name) const { return JoinPath(Manager().ReadWritePath(), name); }

std::vector<std::string> UpdateTest::Fetched() const {
  std::vector<std::string> names;
  // Going through the requests on the outside keeps their order, and a resource asked for twice is
  // listed twice.
  for (const std::string& target : server.Targets("/x_")) {
    for (const auto& resource : Manager().ResourceArray()) {
      // The size of the literal counts its closing zero, which makes 7, the length of "assets/"
      // with its slash: "assets/a.txt" becomes "a.txt".
      if (Contains(target, resource.RemoteUriSuffix)) names.push_back(resource.BundleName.substr(sizeof "assets"));
    }
  }
  return names;
}

}  // namespace tarvex::testing
