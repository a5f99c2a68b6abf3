/*
 * Supplies the built-in configuration and the version server's record, and derives from them how
 * this build runs and which server list and resource version it uses. The configuration is read on
 * first use, while the version record stays null until InitVersionInfo has parsed one. Comparing
 * the build with the released version needs both.
 */
#include "resource_runtime/config/app_config.h"

#include <utility>

#include "framework/utility/utility.h"
#include "platform/assets/built_in_resources.h"
#include "platform/core/shared_state.h"
#include "platform/core/threads.h"
#include "resource_runtime/components/base_component.h"

namespace tarvex::runtime {
namespace {

// Both go at shut-down: a start after it reads its own package's configuration and versions. Only the main thread
// arms that.
template <class Record>
std::shared_ptr<Record>& ForThisStart(std::shared_ptr<Record>& slot, bool& started) {
  // The shut-down action keeps a reference to the slot, so the slot must be a static that outlives
  // this call.
  if (MainThread::IsCurrent()) {
    detail::OncePerStart(started,
                         [&slot] { FrameLoop::AtShutdown(FrameLoop::Stage::Services, [&slot] { slot = nullptr; }); });
  }
  return slot;
}

std::shared_ptr<AppConfig>& CurrentConfig() {
  static std::shared_ptr<AppConfig> config;
  static bool started = false;
  return ForThisStart(config, started);
}

std::shared_ptr<VersionInfo>& CurrentVersion() {
  static std::shared_ptr<VersionInfo> version;
  static bool started = false;
  return ForThisStart(version, started);
}

template <class Record>
std::shared_ptr<Record> Read(std::string_view text) {
  std::optional<Record> record = FromJson<Record>(text);
  return record ? std::make_shared<Record>(std::move(*record)) : nullptr;
}

bool IsNewerThanReleased(const VersionInfo& version) {
  // Equal versions do not count as newer. A local 1.3.0 against a released 1.2.0 does.
  return framework::Utility::CompareResVer(S_AppConfig::Instance()->localAppVer, version.remoteAppVer) > 0;
}

}  // namespace

std::shared_ptr<AppConfig> S_AppConfig::Instance() {
  std::shared_ptr<AppConfig>& config = CurrentConfig();
  // A missing resource is read as an empty text, which gives no record. The slot then stays null,
  // so the next call tries again.
  if (!config) config = Read<AppConfig>(BuiltInResources::LoadText("appConfig").value_or(""));
  if (!config) throw Error("The built-in resource \"appConfig\" is missing or empty.");
  return config;
}

void S_AppConfig::SetInstance(std::shared_ptr<AppConfig> config) { CurrentConfig() = std::move(config); }

// Any value other than exactly "internal" counts as oversea, an empty one included.
bool S_AppConfig::IsOversea() { return Instance()->publishArea != "internal"; }

bool S_AppConfig::AllowsRemoteScripts() {
  try {
    return Instance()->isRemoteScript;
  } catch (const Error&) {
    return false;
  }
}

bool S_AppConfig::IsPackageMode() {
  if (!Instance()->isUpdateResource) return true;
  // Editor mode is tested first and answers false, so it does not require version information.
  return !BaseComponent::EditorResourceMode() &&
         IsNewerThanReleased(Require(CurrentVersion(), "the version information"));
}

std::shared_ptr<VersionInfo> S_VersionInfo::Instance() { return CurrentVersion(); }

std::shared_ptr<VersionInfo> S_VersionInfo::Parse(std::string_view content) { return Read<VersionInfo>(content); }

bool S_VersionInfo::InitVersionInfo(std::string_view content) {
  const std::shared_ptr<VersionInfo> version = Parse(content);
  // The slot gets a new record and the old one is not edited, so callers that still hold the old
  // one read it unchanged.
  if (version) CurrentVersion() = version;
  return version != nullptr;
}

std::string S_VersionInfo::GetServerListUrl() {
  const auto version = Instance();
  if (!version) return S_AppConfig::Instance()->serverListUrl;
  // A build at 1.3.0 while 1.2.0 is released gets the separate list; at 1.2.0 it gets the normal
  // one.
  return IsNewerThanReleased(*version) ? version->tiShenServerUrl : version->serverListUrl;
}

std::string S_VersionInfo::GetCurResVer() {
  const auto version = Instance();
  return version ? version->remoteResVer : S_AppConfig::Instance()->localResVer;
}

}  // namespace tarvex::runtime
