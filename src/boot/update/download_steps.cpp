/*
 * Runs the part of the update that fetches the version list, works out what to download, and
 * downloads it. The first two steps mostly wrap their generic bases with milestones. The third
 * checks the disk, then finishes at once, downloads unasked, or asks the player. Its progress and
 * failures go to the callbacks of XHotUpdateLogic, which are tested before use because a screen
 * need not have set them.
 */
#include "boot/update/download_steps.h"

#include <cmath>

#include "boot/start_up_stall.h"
#include "boot/update/language.h"
#include "boot/x_hot_update_logic.h"
#include "framework/update/download_helper.h"
#include "platform/core/format.h"
#include "platform/core/verbose_log.h"
#include "platform/io/file.h"
#include "resource_runtime/config/app_config.h"
#include "script_host/session/global_data_mgr.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::boot {
namespace {

using framework::DownloadHelper;
using runtime::S_LanguageConfig;
using runtime::S_VersionInfo;
using services::LuaHelper;

constexpr std::int64_t kMegabyte = 1 << 20;
// Compared with whole megabytes: 2,097,151 bytes count as 1 and start unasked, while 2,097,152
// count as 2 and ask.
constexpr std::int64_t kAskFromMegabytes = 2;

// The formats come from a downloaded file, and a bad one must not stop the update: it is shown as it stands.
template <class... Args>
std::string FormatText(const std::string& format, const Args&... args) {
  try {
    return Format(format, args...);
  } catch (const FormatError&) {
    return format;
  }
}

// Built anew for each dialog, so it follows the present language texts and resource version.
std::string DialogTitle() {
  return FormatText(S_LanguageConfig::Instance()->UpdateTitle, S_VersionInfo::GetCurResVer());
}

// Serves both the refusal for lack of space and the player's "no" before a download. A failed
// download has its own callback with another milestone.
void Quit() {
  LuaHelper::SDKFunnelDataReport("GAME_RES_UPDATE_EXIT", 2);
  LuaHelper::ShutDown();
}

}  // namespace

void XCustomUpdateAppVersion::OnBegin() {
  LuaHelper::SDKFunnelDataReport("GAME_RES_LIST_CHECK", 2);
  DownloadVersionList::OnBegin();
}

void XCustomUpdateAppVersion::OnListUpdated(const std::string& line) {
  LuaHelper::SDKFunnelDataReport("GAME_RES_LIST_DOWN_SUCCESS", 3);
  if (LuaHelper::IsOpenLog()) EngineLog::Warning(line);
}

// The milestone goes out before the base step deals with the failure.
void XCustomUpdateAppVersion::OnListFailed(const std::string& line) {
  LuaHelper::SDKFunnelDataReport("GAME_RES_LIST_DOWN_FAIL", 3);
  DownloadVersionList::OnListFailed(line);
}

void XCustomCheckResourceVersion::OnBegin() {
  LuaHelper::SDKFunnelDataReport("GAME_RES_LIST_CALCULATE", 2);
  CheckDownloadList::OnBegin();
}

void XCustomCheckResourceVersion::OnChecked(const std::string& line, bool needs_download) {
  if (LuaHelper::IsOpenLog()) EngineLog::Warning(line);
  // Does nothing if an earlier step has already started the fetch, which happens once in a
  // process.
  if (needs_download) FetchLanguageFile();
  LuaHelper::SDKFunnelDataReport(needs_download ? "GAME_RES_LIST_UPDATE" : "GAME_RES_LIST_NO_UPDATE", 3);
}

void XCustomUpdateResourceVersion::OnBegin() {
  if (XHotUpdateLogic::Instance) XHotUpdateLogic::Instance->RefreshAppVerResVer();
  const std::int64_t length = BytesToDownload();
  // Set before the early returns below, so it also holds when the update is refused or waits for
  // an answer.
  host::GlobalDataMgr::IsNeedUpdateRes = length > 0;

  const auto texts = S_LanguageConfig::Instance();
  const std::int64_t available = DownloadHelper::GetAvailableSpace();
  // Rounded down to megabytes, the unit of `available`. With 500 MB free and a diskBuffSize of
  // 200, an update of 300 passes and one of 301 is refused.
  const std::int64_t needed = length / kMegabyte;
  // With nothing to fetch there is nothing to refuse, however full the disk.
  if (length > 0 && available - Require(S_VersionInfo::Instance(), "the version information").diskBuffSize < needed) {
    const std::string reason =
        fmt::format("磁盘空间不足,需要更新的资源大小:{0},可用空间:{1}MB", GetByteLengthString(length), available);
    EngineLog::Error(reason);
    StartUpStalled()(reason);
    // Returning here leaves the player only the way out: neither StartDownload nor OnFinish runs.
    return XHotUpdateLogic::ShowConfirmBox(texts->DiskSpaceNotEnough, &Quit, texts->QuitGame);
  }
  if (runtime::S_AppConfig::Instance()->isLog) {
    // In the unit that fits: in whole megabytes, most updates would read 0.
    EngineLog::Warning(fmt::format("需要更新的资源大小:{0},可用空间:{1}MB", GetByteLengthString(length), available));
  }

  // Nothing to fetch finishes the step, and anything from one byte up to the limit starts at once.
  if (needed < kAskFromMegabytes) return length > 0 ? StartDownload() : OnFinish();
  if (!XHotUpdateLogic::OnShowConfirm) return;
  XHotUpdateLogic::OnShowConfirm(
      DialogTitle(), FormatText(texts->UpdateCheck, S_VersionInfo::GetCurResVer(), GetByteLengthString(length)),
      Bind(this, &XCustomUpdateResourceVersion::StartDownload), &Quit);
}

// Called directly for a small update, or by the dialog once the player agrees.
void XCustomUpdateResourceVersion::StartDownload() {
  LuaHelper::SDKFunnelDataReport("GAME_RES_UPDATE_START", 2);
  LuaHelper::SDKMarketDataReport("ad_Start_update", "");
  StartAgent();
  // -1 means that no fifth has been reported, so the first progress also reports 0 percent.
  m_ProgressIdx = -1;
}

void XCustomUpdateResourceVersion::OnProgressChanged() {
  if (!HasAgent()) return;
  const float progress = ProgressTotal();
  if (XHotUpdateLogic::OnUpdateProgressChanged) {
    // An estimate from the fraction, rounded up to whole bytes: 0.5 of 1001 gives 501.
    const auto done = ToInteger<std::int64_t>(std::ceil(progress * static_cast<double>(ResourceTotalZipLength())));
    XHotUpdateLogic::OnUpdateProgressChanged(
        FormatText(S_LanguageConfig::Instance()->UpdateProcess, UpdateSuccessCount(), ResourceTotalCount(),
                   GetByteLengthString(done), GetByteLengthString(ResourceTotalZipLength()),
                   GetByteLengthString(ToInteger<std::int64_t>(CurrentSpeed()))),
        progress);
  }

  // Progress may jump over several fifths, and the loop reports each one passed. From index 0, a
  // progress of 0.62 gives fifth 3 and reports 20, 40 and 60. At 1 the fifth is 5 and the loop is
  // skipped, because OnFinish reports 100.
  const int fifth = ToInteger(progress / 0.2f);
  while (fifth <= 4 && m_ProgressIdx < fifth) {
    LuaHelper::SDKFunnelDataReport(fmt::format("GAME_RES_UPDATE_DOWNLOAD_{}", 20 * ++m_ProgressIdx), 3);
  }
}

void XCustomUpdateResourceVersion::OnFinish() {
  // OnBegin comes straight here when there is nothing to fetch; without an agent no download
  // milestone is sent, but the update still counts as done.
  if (HasAgent()) LuaHelper::SDKFunnelDataReport("GAME_RES_UPDATE_DOWNLOAD_100", 3);
  LuaHelper::SDKMarketDataReport("ad_Update_done", "");
  DownloadResources::OnFinish();
}

void XCustomUpdateResourceVersion::OnFailed(const runtime::ResourceUpdateAgent::InfoPtr& info) {
  DownloadResources::OnFailed(info);
  // Raised even when no dialog can be shown, so that an unattended run learns of the failure.
  StartUpStalled()(fmt::format("The download of '{}' failed: {}", info->Resource()->BundleName, info->ErrorMessage));
  if (!XHotUpdateLogic::OnShowConfirm) return;
  // Set only when there is a dialog to show, just before it opens.
  DownloadHelper::SetIsDownloadingPause(true);
  const auto texts = S_LanguageConfig::Instance();
  XHotUpdateLogic::OnShowConfirm(DialogTitle(),
                                 IsOutOfStorage(info->ErrorMessage) ? texts->DiskSpaceNotEnough : texts->NetWrongHint,
                                 Bind(this, &XCustomUpdateResourceVersion::FailedConfirmCallback),
                                 Bind(this, &XCustomUpdateResourceVersion::FailedCancelCallback));
}

// The dialog's cancel button and the type registry both use this method. The milestone is sent
// before the shutdown.
void XCustomUpdateResourceVersion::FailedCancelCallback() {
  LuaHelper::SDKFunnelDataReport("GAME_RES_UPDATE_ERROR_EXIT", 2);
  LuaHelper::ShutDown();
}

}  // namespace tarvex::boot
