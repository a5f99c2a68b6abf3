/*
 * Downloads the language file in a background routine and answers which language the SDK reports.
 * FetchLanguageFile starts the routine, which requests one address after another until Store
 * accepts an answer. Callers do not wait for it and get no result; a failure shows only in the
 * log.
 */
#include "boot/update/language.h"

#include <fmt/core.h>

#include "boot/update/text_request.h"
#include "platform/core/json.h"
#include "platform/core/verbose_log.h"
#include "resource_runtime/config/app_config.h"
#include "resource_runtime/update/version_steps.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::boot {
namespace {

using runtime::S_LanguageConfig;
using services::LuaHelper;

// Two addresses make six tries in all.
constexpr std::size_t kTriesForEachUrl = 3;
const std::string kFailure = "Language    OnCheckLanguageWebRequestFailure:";

// False tells the caller to go on with the next address, for a failed request as well as for a
// text that SetLanguageInfo rejects.
bool Store(const HttpResponse& response, const std::string& url) {
  if (!HasSuccessStatus(response)) {
    VerboseError(response.failure == HttpFailure::TimedOut
                     ? "Language    OnCheckLanguageWebRequestTimeout:" + url
                     : kFailure + (response.IsNetworkError() ? response.error : url));
    return false;
  }
  Verbose("Language    OnCheckLanguageWebRequestSuccess  {}", response.Text());
  try {
    S_LanguageConfig::SetLanguageInfo(response.Text());
    return true;
  } catch (const FormatError& error) {
    LogUnreadableAnswer(response.Text(),
                        fmt::format("The language file from '{}' is not usable: {}", url, error.what()));
    return false;
  }
}

// Takes the list by value because the routine outlives its caller. Addresses a and b are tried as
// a, b, a, b, so a dead server delays the others by one try only.
Routine CheckLanguageAsync(std::vector<std::string> url_list) {
  std::string url;
  for (std::size_t try_count = 0; try_count < kTriesForEachUrl * url_list.size(); ++try_count) {
    const std::size_t url_index = try_count % url_list.size();
    url = StampedUrl(url_list[url_index]);
    Verbose("第{1}次下载Language    LanguageUrl:{0}", url, url_index);
    const HttpResponse response = co_await RequestText(url);
    if (Store(response, url)) co_return;
  }
  // `url` lives outside the loop so that the last address tried can be named here.
  EngineLog::Error(kFailure + url);
}

// The "msg" value is itself JSON text, hence the second parse.
std::string DesktopLocale() {
  try {
    return Json::Parse(Json::Parse(LuaHelper::GetPCInitData())["msg"].AsText())["locale"].AsText();
  } catch (const FormatError&) {
    return {};
  }
}

}  // namespace

void FetchLanguageFile() {
  // The flag is set before the addresses are read, so an empty list or a failed download also uses
  // up the one run.
  if (std::exchange(S_LanguageConfig::HasGetHotUrl, true)) return;
  std::vector<std::string> urls = runtime::SplitUrls(runtime::S_AppConfig::Instance()->languageUrls);
  if (!urls.empty()) RoutineHandle::Start(CheckLanguageAsync(std::move(urls)));
}

std::optional<std::string> SDKLanguageSource::DeviceLanguage() {
  // No value means that there is no SDK to ask.
  if (!LuaHelper::SDKIsOpen()) return std::nullopt;
  return LuaHelper::SDKIsPC() ? DesktopLocale() : LuaHelper::SDKGetConfigData("tools", "getLanguage");
}

std::string SDKLanguageSource::DefaultLanguage() { return LuaHelper::SDKGetConfigData("Config", "extend"); }

}  // namespace tarvex::boot
