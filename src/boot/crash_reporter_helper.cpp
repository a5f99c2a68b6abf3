/*
 * Sets every option of the crash reporter before starting it with the trimmed application id, then
 * turns on exception handling and reports a start-up milestone. All of it happens in order as the
 * component is created.
 */
#include "boot/crash_reporter_helper.h"

#include "platform/assets/built_in_resources.h"
#include "platform/middleware/crash_reporter.h"
#include "resource_runtime/config/app_config.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::boot {

void CrashReporterHelper::OnCreate() {
  using services::LuaHelper;
  const runtime::AppConfig& config = *runtime::S_AppConfig::Instance();

  // Open logging turns debug mode on at any device level.
  CrashReporter::ConfigDebugMode(LuaHelper::GetDeviceLevel() <= 0 || LuaHelper::IsOpenLog());
  CrashReporter::ConfigDefault(config.isOnline ? config.branchName : "test", config.localAppVer, std::nullopt, 0);
  CrashReporter::ConfigAutoReportLogLevel(LogType::Error);
  CrashReporter::ConfigAutoQuitApplication(false);

  // A missing resource gives an empty id instead of an error.
  CrashReporterAppID = Trim(BuiltInResources::LoadText("SDK/CrashReporterAppID").value_or(""));
  CrashReporter::InitWithAppId(CrashReporterAppID);
  CrashReporter::PrintLog("The crash reporter has started.");

  GetSceneObject().KeepAcrossScenes();
  CrashReporter::EnableExceptionHandler();
  LuaHelper::SDKFunnelDataReport("CRASH_REPORTER_INITED", 1);
}

}  // namespace tarvex::boot
