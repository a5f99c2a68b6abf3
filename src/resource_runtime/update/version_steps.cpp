/*
 * Asks the version servers and turns their answer into the next update step. Requests go through
 * RequestRace, which sends to all given addresses and hands the answers to a judge until one is
 * accepted or all have failed. CheckAppVersion::Decide puts the answer into S_VersionInfo, from
 * which the later comparisons read it, so these must follow a successful parse. DownloadApp uses
 * the same race to find a store page, and ReCheckResVer only reports a comparison to its callback.
 */
#include "resource_runtime/update/version_steps.h"

#include <fmt/core.h>

#include "framework/utility/utility.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/device/device.h"
#include "platform/reflection/serializer.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/config/app_config.h"

namespace tarvex::runtime {
namespace {

namespace Utility = framework::Utility;

constexpr float kVersionTimeout = 10;
constexpr const char* kNoVersionServer = "The configuration names no version server.";

std::string TickStamp() { return std::to_string(Clock::UtcNow().ticks); }

// An order of 0 or more for the resource version is final. A negative one, or an empty miniResVer,
// leads on to the application version: resource order -1 and application order 1 give 1.
int CompareWithLowest(const VersionInfo& info) {
  if (!info.miniResVer.empty()) {
    if (const int order = Utility::CompareResVer(info.miniResVer, S_VersionInfo::GetCurResVer()); order >= 0)
      return order;
  }
  return Utility::CompareResVer(info.miniAppVer, S_AppConfig::Instance()->localAppVer);
}

}  // namespace

// "a,,b," becomes "a" and "b". A list of commas alone becomes empty, which callers must handle
// before they start a race.
std::vector<std::string> SplitUrls(std::string_view list) {
  std::vector<std::string> urls = Split(list, ',');
  std::erase(urls, "");
  return urls;
}

std::string MinuteStamp() { return Clock::UtcNow().ToString("yyyyMMddHHmm"); }

// The list must not be empty: without a request no answer comes, and neither `judge` nor
// `all_failed` would be called. The callers in this file return earlier in that case.
void RequestRace::Start(const std::vector<std::string>& urls, std::optional<float> timeout, Judge judge,
                        Loss all_failed) {
  Stop();
  m_Requests = ResourceV2Entry::WebRequest();
  // A new object for each race, by which late answers to an earlier one are told apart.
  m_Marker = std::make_shared<int>();
  m_Outstanding = urls.size();
  m_Causes.clear();
  m_Judge = std::move(judge);
  m_AllFailed = std::move(all_failed);
  m_Requests->OnWebRequest.Add(Bind(this, &RequestRace::OnWebRequest));
  for (const std::string& url : urls) {
    m_Requests->AddWebRequestWithTimeOut(url, m_Marker, timeout.value_or(m_Requests->Timeout()));
  }
}

void RequestRace::Stop() {
  // This only stops listening and cancels no request. The null set below makes a second Stop do
  // nothing.
  if (m_Requests) m_Requests->OnWebRequest.Remove(Bind(this, &RequestRace::OnWebRequest));
  m_Requests = nullptr;
}

void RequestRace::OnWebRequest(const WebRequestComponent::TaskPtr& task) {
  if (task->UserData() != m_Marker) return;
  std::string error = task->ErrorMsg;
  bool won = false;
  // Nothing may escape into the request's agent, which would then never be free again. A judge that throws loses
  // this answer, and its reason is the loss's reason.
  try {
    // A failed request is lost without asking the judge. A judge that answers false can leave its
    // reason in `error`.
    won = error.empty() && m_Judge(AsText(task->Bytes), error);
  } catch (const std::exception& failure) {
    EngineLog::CurrentException();
    error = failure.what();
  } catch (...) {
    EngineLog::CurrentException();
    error = "The answer could not be judged.";
  }
  if (task->UserData() != m_Marker) return;  // The judge has started another race.
  if (!won) m_Causes += fmt::format("{0}{1}: {2}", m_Causes.empty() ? "" : "; ", task->WebRequestUri(), error);
  // With three addresses, the first two losses lower the count to 2 and 1 and return here, and the
  // third goes on with 0. A win skips the count and ends the race at once.
  if (!won && --m_Outstanding > 0) return;
  Stop();
  // The callback owns the text, because a new race started from it would clear m_Causes.
  if (!won) RunLogged([this, causes = std::move(m_Causes)] { m_AllFailed(causes); });
}

std::vector<std::string> VersionCheckStep::TakeUrls() {
  if (const std::string& configured = S_AppConfig::Instance()->verCtrlUrls; !configured.empty())
    CheckVersionUrl = configured;
  std::vector<std::string> urls = SplitUrls(CheckVersionUrl);
  if (urls.empty()) Log::Error(kNoVersionServer);
  return urls;
}

std::string VersionCheckStep::DescribeVersions() {
  const VersionInfo& remote = *S_VersionInfo::Instance();
  const AppConfig& local = *S_AppConfig::Instance();
  return fmt::format("Latest game version is 'AppVer:{0} (ResVer{1})', local game version is 'AppVer{2} (ResVer{3})'.",
                     remote.remoteAppVer, remote.remoteResVer, local.localAppVer, local.localResVer);
}

bool VersionCheckStep::IsAppTooOld() {
  const std::string& lowest = S_VersionInfo::Instance()->miniAppVer;
  return !lowest.empty() && Utility::CompareResVer(lowest, S_AppConfig::Instance()->localAppVer) > 0;
}

void VersionCheckStep::GoOnWithVersionList() {
  const std::shared_ptr<VersionInfo> info = S_VersionInfo::Instance();
  ResourceComponent& resource = *ResourceV2Entry::Resource();
  resource.SetUpdatePrefixUri(Utility::Path::GetRegularPath(info->patchUri));
  resource.SetUpdatePrefixUriBackUp(Utility::Path::GetRegularPath(info->patchUriBackUp));
  resource.SetUpdatePrefixUriBackUpEx(Utility::Path::GetRegularPath(info->patchUriBackUpEx));
  resource.InitUpdeUriList();
  const bool outdated = resource.CheckVersionList(info->remoteResVer) == framework::CheckVersionListResult::NeedUpdate;
  Start(outdated ? nextStepGetVersionList : nextStepCalcUpdateList);
}

void CheckAppVersion::OnBegin() {
  EngineLog::Warning("CheckVersionUrl:" + CheckVersionUrl);
  std::vector<std::string> urls = TakeUrls();
  if (urls.empty()) return Fail();
  for (std::string& url : urls) {
    url = fmt::format("{0}?t={1}", url, TickStamp());
    EngineLog::Info("CheckVersionUrl:" + url);
  }
  // The judge accepts whatever Decide makes of the text, so the first answer without a request
  // error settles the check, even a malformed one. Only an exception that leaves Decide turns the
  // answer into a loss. The captured `this` stays valid because m_Race is a member and stops
  // listening when it is destroyed.
  m_Race.Start(
      urls, kVersionTimeout, [this](std::string_view text, std::string&) { return Decide(text), true; },
      [](const std::string& error) {
        Log::Error("Check version failure, error message is '{0}'.", error);
        Fail();
      });
}

void CheckAppVersion::Decide(std::string_view text) {
  bool parsed = false;
  try {
    parsed = S_VersionInfo::InitVersionInfo(text);
  } catch (const FormatError&) {
    // A malformed answer is reported like an empty one.
  }
  if (!parsed) {
    EngineLog::Error("Parse VersionInfo failure.");
    return Fail();
  }
  EngineLog::Warning(DescribeVersions());
  // The next step begins inside this call, so an exception from its start also ends the run as
  // failed.
  if (!RunLogged([this] { IsAppTooOld() ? Start(nextStepWholeAPP) : GoOnWithVersionList(); })) Fail();
}

// All three values must match exactly, and the first matching entry wins over later duplicates.
std::optional<std::string> PackageURLData::Find(std::string_view opgameid, std::string_view opid) const {
  for (const AppURLConfig& entry : configs) {
    if (entry.opgameid == opgameid && entry.opid == opid && entry.bundleName == Application::Settings().identifier) {
      return entry.url;
    }
  }
  return std::nullopt;
}

void PackageURL::Initialize(std::string_view json_str) {
  // The list is replaced only after the text has been read in full, so a throw leaves the earlier
  // one in place.
  s_Data = {LoadValue(Json::Parse(json_str)["configs"], kValueType<std::vector<AppURLConfig>>)
                .As<std::vector<AppURLConfig>>()};
}

void PackageUrlStep::FindPackageUrl(std::string_view stamp,
                                    Callback<std::optional<std::string>(std::string_view)> look_up,
                                    Callback<void(const std::optional<std::string>&)> done) {
  const auto give_up = [done](const std::string& error) {
    Log::Error("OnGetAppDownUrlWebRequestFailure, error message is '{0}'.", error);
    done(std::nullopt);
  };
  const auto judge = [this, look_up, done](std::string_view text, std::string& error) {
    std::string url;
    try {
      // A readable list without a matching entry still wins the race, with the default address.
      // Only a malformed list leaves the decision to the other servers.
      url = look_up(text).value_or(DefaultPackageUrl);
    } catch (const FormatError& malformed) {
      error = malformed.what();
      return false;
    }
    // An exception from `done` must not reach the race, which would count the answer as lost and
    // could then call `done` a second time.
    RunLogged([&] { done(url); });
    return true;
  };

  std::vector<std::string> urls = SplitUrls(S_AppConfig::Instance()->verCtrlUrls);
  if (urls.empty()) return give_up(kNoVersionServer);
  // Replaces what follows the last slash: "host/a/version.txt" becomes "host/a/packageURL.json?t="
  // and the stamp. An entry without a slash is kept whole.
  for (std::string& url : urls) url = fmt::format("{0}/packageURL.json?t={1}", url.substr(0, url.rfind('/')), stamp);
  m_Race.Start(urls, std::nullopt, judge, give_up);
}

void DownloadApp::OnBegin() {
  const auto look_up = [](std::string_view text) {
    PackageURL::Initialize(text);
    return PackageURL::GetPackageUrl("", "");
  };
  FindPackageUrl(TickStamp(), look_up, [](const std::optional<std::string>& url) {
    if (url) Device::OpenUrl(*url);
    // Quits also when no address was found, in which case no page is opened.
    ResourceV2Entry::Shutdown(ShutdownType::Quit);
  });
}

void ReCheckAppVersion::ReCheckResVer(Callback<void(int)> callback) {
  if (BaseComponent::EditorResourceMode() || S_AppConfig::IsPackageMode()) return;
  const std::vector<std::string> urls = SplitUrls(S_AppConfig::Instance()->verCtrlUrls);
  if (urls.empty()) return;

  const auto judge = [callback = std::move(callback)](std::string_view text, std::string&) {
    std::shared_ptr<VersionInfo> info;
    try {
      info = S_VersionInfo::Parse(text);
    } catch (const FormatError&) {
      // Ends silently, like a failed request.
    }
    if (info && callback) callback(CompareWithLowest(*info));
    return true;
  };
  // Static because the answer comes after this function has returned. A second call ends the first
  // one's race, whose callback is then not called.
  static RequestRace race;
  race.Start({fmt::format("{0}?t={1}", urls.front(), MinuteStamp())}, std::nullopt, judge, [](const std::string&) {});
}

}  // namespace tarvex::runtime
