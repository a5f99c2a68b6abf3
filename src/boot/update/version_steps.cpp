/*
 * Leads the start from the choice of resource mode to the version check, and from there to the
 * version list or the page of a newer app. The check asks the servers in a routine: a failed
 * request or unreadable text leads to the next try, while an answer that settles the matter ends
 * the loop. TakeAnswer draws that line by turning exceptions into false.
 */
#include "boot/update/version_steps.h"

#include "boot/start_up_stall.h"
#include "boot/update/language.h"
#include "boot/update/text_request.h"
#include "boot/x_hot_update_logic.h"
#include "platform/core/json.h"
#include "platform/core/verbose_log.h"
#include "platform/io/file.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/config/app_config.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::boot {
namespace {

using services::LuaHelper;

// Counts tries over all servers together: four servers get 4, 4, 4 and 3.
constexpr int kMostTries = 15;

void LogFailedRequest(const HttpResponse& response, int try_count, const std::string& url) {
  VerboseError(response.failure == HttpFailure::TimedOut
                   ? fmt::format("第{0}次下载超时，尝试重新下载{1},错误信息{2}", try_count, url, "请求超时")
                   : fmt::format("第{0}次下载失败，尝试重新下载{1},错误信息{2}", try_count, url,
                                 response.IsNetworkError() ? response.error : response.reason));
}

// Why an answer was not taken.
std::string CauseOf(const HttpResponse& response) {
  // A request that got an answer has no error text, so its status line serves instead.
  return response.error.empty() ? fmt::format("HTTP/1.1 {} {}", response.status, response.reason) : response.error;
}

}  // namespace

void XCustomCheckResourceMode::OnBegin() {
  // The fetch runs in the background, and the base step goes on without waiting for it.
  if (!FileExists(runtime::S_LanguageConfig::LanguageInfoFilePath())) FetchLanguageFile();
  CheckResourceMode::OnBegin();
}

void XCustomCheckAppVersion::OnBegin() {
  LuaHelper::SDKFunnelDataReport("GAME_VERSION_CHECK", 2);
  // A retry must not leave two checks running side by side.
  m_Check.Stop();
  std::vector<std::string> url_list = TakeUrls();
  if (url_list.empty()) return GiveUp();
  // The list may be shorter than in the last run: index 4 with three servers becomes 1. The test
  // for an empty list has to come first, as this would divide by zero.
  m_UrlIndex %= url_list.size();
  m_Check = StartRoutine(CheckVersionAsync(std::move(url_list)));
}

Routine XCustomCheckAppVersion::CheckVersionAsync(std::vector<std::string> url_list) {
  // By server, why its last answer was not taken.
  std::vector<std::string> causes(url_list.size());
  for (int try_count = 0; try_count < kMostTries; ++try_count) {
    // Moves on before a try and not after it, so the index stays on the server asked last.
    // Starting at 2 of three servers, the order is 2, 0, 1.
    if (try_count > 0) m_UrlIndex = (m_UrlIndex + 1) % url_list.size();
    const std::string url = StampedUrl(url_list[m_UrlIndex]);
    Verbose("第{}次下载 CheckVersionUrl:{}", try_count + 1, url);
    const HttpResponse response = co_await RequestText(url);
    if (!HasSuccessStatus(response)) {
      LogFailedRequest(response, try_count, url);
      causes[m_UrlIndex] = CauseOf(response);
    } else if (TakeAnswer(response.Text())) {
      co_return;
    } else {
      causes[m_UrlIndex] = "The answer is no version information";
    }
  }
  std::string line = "Check version failure, max retry count reached.";
  // Names each server with its last cause only. One that was never asked has none and is left out.
  for (std::size_t i = 0; i < url_list.size(); ++i) {
    if (!causes[i].empty()) line += fmt::format(" '{}': {}.", url_list[i], causes[i]);
  }
  runtime::Log::Error(line);
  GiveUp();
}

bool XCustomCheckAppVersion::TakeAnswer(const std::string& text) {
  try {
    // The comma yields true once the check returns, even if it gave up, because that too settles
    // the run. Empty text skips the check and counts as unreadable.
    if (!text.empty()) return CheckByResponseInfo(text), true;
  } catch (const FormatError&) {
    // The line below quotes the text.
  } catch (const std::exception&) {
    // Other errors are logged in their own right, then treated like unreadable text, so the next
    // server gets its turn.
    EngineLog::CurrentException();
  }
  LogUnreadableAnswer(text);
  return false;
}

void XCustomCheckAppVersion::CheckByResponseInfo(std::string_view response_content) {
  if (!runtime::S_VersionInfo::InitVersionInfo(response_content)) {
    EngineLog::Error("Parse VersionInfo failure.");
    // Gives up at once without another try; an exception from the parsing would instead reach
    // TakeAnswer and allow one.
    return GiveUp();
  }
  if (LuaHelper::IsOpenLog()) EngineLog::Warning(DescribeVersions());
  if (IsAppTooOld()) {
    LuaHelper::SDKFunnelDataReport("GAME_VERSION_LOW", 3);
    Start(nextStepWholeAPP);
  } else {
    GoOnWithVersionList();
  }
  // Both branches come here, so an app that is too old reports GAME_VERSION_LOW and then this.
  LuaHelper::SDKFunnelDataReport("GAME_VERSION_DOWN_SUCCESS", 3);
}

void XCustomCheckAppVersion::GiveUp() {
  LuaHelper::SDKFunnelDataReport("GAME_VERSION_DOWN_FAIL", 3);
  Fail();
}

void XPackageURL::Initialize(std::string_view json_str) {
  const Json list = Json::Parse(json_str);
  runtime::PackageURLData data;
  for (const Json& entry : list.Items()) {
    const auto text = [&entry](std::string_view key) {
      // A number becomes its JSON text, so 1001 and "1001" give the same entry.
      return entry[key].IsNumber() ? entry[key].Dump() : entry[key].AsText();
    };
    data.configs.push_back({text("bundleName"), text("opgameid"), text("opid"), text("url")});
  }
  // Replaced only after the whole list has been read; an entry that throws leaves the earlier data
  // in place.
  s_Data = std::move(data);
}

void XCustomGetAppDownUrl::OnBegin() {
  // Each text given to this function replaces the stored list before the lookup.
  const auto look_up = [](std::string_view text) {
    XPackageURL::Initialize(text);
    return XPackageURL::GetPackageUrl(LuaHelper::SDKGetConfigData("QVConfig", "opgameid"),
                                      LuaHelper::SDKGetConfigData("QVConfig", "opid"));
  };
  // Without a matching entry both the stall message and the screen get an empty address. The stall
  // is raised first, so an unattended run hears of it before the screen is called.
  FindPackageUrl(runtime::MinuteStamp(), look_up, [](const std::optional<std::string>& url) {
    StartUpStalled()(fmt::format("This version of the app is too old. The new one is at \"{}\".", url.value_or("")));
    XHotUpdateLogic::OnDownloadAppAction(url.value_or(""));
  });
}

}  // namespace tarvex::boot
