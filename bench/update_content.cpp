/*
 * Generates a set of files, packs them and serves the result over HTTP, then drives the resource
 * updater against that server. A client reads version.json from the packed output when it starts,
 * so the content has to be made first, on the same root. The client is launched by its
 * constructor, after which a check must come before an update. Both start work that reports
 * through callbacks, and run frames until a callback has set a local variable. The application
 * object is a single slot for the whole process, so a new launch replaces the one before,
 * whichever client made it.
 */
#include "bench/update_content.h"

#include <fmt/core.h>

#include <random>

#include "bench/harness.h"
#include "framework/resource/resource_manager.h"
#include "framework/update/resource_updater.h"
#include "pack/pack.h"
#include "platform/core/clock.h"
#include "platform/core/frame_loop.h"
#include "platform/io/file.h"
#include "platform/reflection/type_registry.h"
#include "platform/scene/scene_object.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/download_component.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/components/resource_v2_entry.h"
#include "resource_runtime/config/app_config.h"
#include "resource_runtime/ost_resource.h"
#include "resource_runtime/register_types.h"
#include "serve/content_server.h"

namespace tarvex::bench {
namespace {

using namespace tarvex::runtime;

framework::ResourceManager& Manager() { return *OstResource::Resource()->ResourceManager(); }

Ref<SceneObject>& App() {
  static Ref<SceneObject> app;
  return app;
}

}  // namespace

UpdateContent::UpdateContent(const std::filesystem::path& root, int files, int file_bytes, std::string_view rule,
                             bool text) {
  // The fixed seed gives the same noise in every run.
  std::mt19937_64 noise(7);
  // The division rounds down to whole words: 1 MiB gives 131072 of them, and 20 bytes would give
  // 2, a file of 16 bytes.
  std::vector<std::uint64_t> words(static_cast<std::size_t>(file_bytes) / sizeof(std::uint64_t));
  for (int i = 0; i < files; ++i) {
    const std::string path = root / fmt::format("source/Assets/content/{:04}", i);
    if (text) {
      std::string script;
      // Stops at the first line that reaches the size; the resize below then cuts that line, so
      // the text usually ends in the middle of one.
      for (int line = 0; script.size() < static_cast<std::size_t>(file_bytes); ++line) {
        script += fmt::format("local value_{0}_{1} = Native.Engine.Vector3({1}, {0}, 0) -- line {1}\n", i, line);
      }
      script.resize(static_cast<std::size_t>(file_bytes));
      WriteAllBytes(path, AsBytes(script));
      continue;
    }
    // By reference, as a copied generator would start from the same state for each file and make
    // them all alike.
    std::ranges::generate(words, std::ref(noise));
    WriteAllBytes(path,
                  ByteView(reinterpret_cast<const std::uint8_t*>(words.data()), words.size() * sizeof(std::uint64_t)));
  }
  WriteAllBytes(root / "source/package/player.json", AsBytes(R"({"scenes": ["Boot.scene"]})"));
  WriteAllBytes(root / "source/package/Boot.scene", AsBytes("{}"));
  // The rule is pasted in as it is, so it must be valid JSON for an array element. Doubled braces
  // are literal ones to fmt.
  WriteAllBytes(root / "source/content.json",
                AsBytes(fmt::format(R"({{"appVersion": "1.0", "resources": [{}]}})", rule)));
  // The server comes before the pack, which takes its URL, port included.
  m_Server = std::make_unique<serve::ContentServer>(root / "out/server");
  pack::Pack(root / "source", root / "out", m_Server->Url());
  std::filesystem::create_directories(root / "package");
  // Without an overwrite option the copy throws on a file that is already there, so `root` must
  // not hold an earlier install.
  std::filesystem::copy(root / "out/package/AB", root / "package/AB", std::filesystem::copy_options::recursive);
}

// Defined here because the header only declares ContentServer, and unique_ptr needs the complete
// type to delete it.
UpdateContent::~UpdateContent() = default;

std::string UpdateContent::Url() const { return m_Server->Url(); }

UpdateClient::UpdateClient(const std::filesystem::path& root, const std::string& url, int download_agents)
    : m_Root(root), m_Url(url), m_DownloadAgents(download_agents) {
  PrepareApplication(root);
  TypeRegistry::Instance().Include(&runtime::RegisterTypes);
  S_AppConfig::SetInstance(std::make_shared<AppConfig>(AppConfig{.localAppVer = "1.0", .isLog = false}));
  Launch();
}

// The order matters: the old runtime is shut down before its object is destroyed, and the new
// components get one frame before OstResource is initialized on them.
void UpdateClient::Launch() {
  ResourceV2Entry::Shutdown(ShutdownType::None);
  DestroyImmediate(App());
  App() = SceneObject::Create("App");
  App()->AddComponent<BaseComponent>(BaseComponent::kLogHelperTypeName, BaseComponent::kZipHelperTypeName);
  // The helper is an argument, so it is added before the component that receives it.
  App()->AddComponent<ResourceComponent>(App()->AddComponent<ResourceHelper>());
  App()->AddComponent<DownloadComponent>(m_DownloadAgents);
  Clock::Drive(0);
  FrameLoop::RunFrame();
  OstResource::Initialize();
  S_VersionInfo::InitVersionInfo(AsText(ReadAllBytes(m_Root / "out/server/version.json")));
  Manager().SetUpdatePrefixUriBackUpEx(m_Url + "/res");
  Manager().InitUpdeUriList();
}

UpdateClient::~UpdateClient() {
  ResourceV2Entry::Shutdown(ShutdownType::None);
  DestroyImmediate(App());
  FrameLoop::Shutdown();
}

int UpdateClient::Check() {
  if (Manager().CheckVersionList(S_VersionInfo::GetCurResVer()) == framework::CheckVersionListResult::NeedUpdate) {
    // The outer optional tells whether the callback has run, the inner one holds its error; an
    // engaged outer with an empty inner is success.
    std::optional<std::optional<std::string>> listed;
    Manager().UpdateVersionList(
        [&](const std::string&, const std::optional<std::string>& error) { listed.emplace(error); });
    RunFramesUntil([&] { return listed.has_value(); });
    if (*listed) throw Error("The catalogue could not be fetched: " + **listed);
  }
  std::optional<int> count;
  std::optional<std::string> failure;
  Manager().CheckResources([&](int update_count, int, std::int64_t, std::int64_t) { count = update_count; },
                           [&](const std::string& error) { failure = error; });
  // Either callback ends the wait, and a failure throws before the manager is marked as
  // initialized.
  RunFramesUntil([&] { return count || failure; });
  if (failure) throw Error("The check failed: " + *failure);
  Manager().SetInitializated(true);
  return *count;
}

void UpdateClient::Update() {
  bool done = false;
  Manager().UpdateResources([&] { done = true; });
  RunFramesUntil([&] { return done; }, std::chrono::seconds(120));
  // The callback tells only that the update has ended, so whether everything arrived is asked
  // separately.
  if (!Manager().IsDownloadAllDone()) throw Error("The update ended with resources missing.");
}

std::string UpdateClient::ReadWritePath() const { return Manager().ReadWritePath(); }

// Qualified, as the plain name would find this member and call itself without end.
framework::ResourceManager& UpdateClient::Manager() const { return bench::Manager(); }

int RunUpdateClient(const std::string& root, const std::string& url) {
  UpdateClient client(root, url, kSampleDownloadAgents);
  const int count = client.Check();
  if (count > 0) client.Update();
  fmt::print("fetched {} resources\n", count);
  return 0;
}

}  // namespace tarvex::bench
