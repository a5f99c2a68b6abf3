/*
 * Answers questions about the build and its versions and carries out application-wide requests
 * such as opening a URL, collecting script memory or quitting. Installed values come from
 * S_AppConfig and released ones from S_VersionInfo, asked anew on each call, and the two version
 * tests compare one with the other. ShutDown is the method whose steps depend on their order: it
 * offers the job to the hot-update code before it tears anything down itself. Describe registers
 * the methods under the names that scripts use.
 */
#include <map>

#include "framework/utility/utility.h"
#include "platform/audio/sound_engine.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/device/device.h"
#include "platform/graphics/pipeline/render_pipeline.h"
#include "platform/middleware/crash_reporter.h"
#include "platform/middleware/video_middleware.h"
#include "platform/reflection/describe.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/config/app_config.h"
#include "script_host/lua/lua_manager.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::services {

using runtime::S_AppConfig;
using runtime::S_VersionInfo;

std::string AppServices::PublishArea() { return S_AppConfig::Instance()->publishArea; }
std::string AppServices::ServerListUrl() { return S_VersionInfo::GetServerListUrl(); }
std::string AppServices::GetAppVersion() { return S_AppConfig::Instance()->localAppVer; }
std::string AppServices::GetResVersion() { return S_VersionInfo::GetCurResVer(); }
bool AppServices::isGuildPack() { return S_AppConfig::Instance()->isGuildPack; }

bool AppServices::HasNewAppVer() {
  const auto released = S_VersionInfo::Instance();
  // Without a released version there is nothing to compare with, so the answer is no rather than
  // an error.
  if (!released || released->remoteAppVer.empty()) return false;
  try {
    const std::string installed = GetAppVersion();
    // Letter case does not count: "1.0a" equals "1.0A", while installed "1.2" against released
    // "1.3" gives true.
    return !installed.empty() && !EqualsIgnoreCase(installed, released->remoteAppVer);
  } catch (const Error&) {
    return false;  // There is no configuration.
  }
}

bool AppServices::IsTiShenApp() {
  const auto released = S_VersionInfo::Instance();
  // The null test has to stay first, since the comparison reads through `released`. HasNewAppVer
  // tests only for a difference, so a build ahead of the release can make both methods true.
  return released && !runtime::BaseComponent::EditorResourceMode() &&
         framework::Utility::CompareResVer(GetAppVersion(), released->remoteAppVer) > 0;
}

std::string AppServices::GetAppInfoByKey(int key) {
  static const std::map<int, std::string> appInfoDic{
      {1, "crashReportPro"}, {2, "GetTextField"},          {4, "ShareJpg"},          {5, "closeGpuSkinning"},
      {6, "HttpDnsVendor"},  {8, "publishArea"},           {10, "sdkInvokeAndroid"}, {101, "VideoKitVersion3.10"},
      {102, "isGuildPack"},  {103, "SetGobjectExtension"}, {202, "tarvex"},          {203, "ZERO_ONE_DISCOUNT"},
  };
  // The keys have gaps: 8 gives "publishArea", while 3 gives the fallback text.
  const auto found = appInfoDic.find(key);
  return found == appInfoDic.end() ? "notSuport" : found->second;
}

float AppServices::AppRunTime() { return static_cast<float>(Clock::RealTime()); }
float AppServices::GetTimeDeltaTime() { return Clock::DeltaTime(); }
void AppServices::OpenURL(const std::string& url) { Device::OpenUrl(url); }
void AppServices::CopyTextToPanel(const std::string& text) { Device::SetClipboard(text); }
void AppServices::SetSkinWeightsQuality(bool is_high) { QualitySettings::Get().skinWeights = is_high ? 4 : 1; }
void AppServices::CheckVideoMiddleware() { VideoMiddleware::Initialize(); }

void AppServices::CallCGC() {
  // Does nothing while there is no main script state.
  if (const auto state = host::LuaManager::mainState()) state->CollectGarbage();
}

void AppServices::SetLoadingPriority(bool is_high) {
  Application::Settings().backgroundLoadingPriority = is_high ? ThreadPriority::High : ThreadPriority::BelowNormal;
}

void AppServices::ShutDown() {
  // Comes first, so that reporting is already off for whatever the shutdown itself raises.
  CrashReporter::SetEnabled(false);
  try {
    BridgeServices::CommonBridgeFunctionNew("ShutDown", {}, {});
    // Must follow the call, because that call is what looks the bridge method up; asked earlier,
    // this could be false although the hot-update code is there.
    if (BridgeServices::HasBridge()) return;
    VideoMiddleware::Dispose();
    sound::SoundEngine::Terminate();
  } catch (const std::exception& error) {
    EngineLog::Error(error.what());
  }
  // Reached without a bridge and also after an exception, which skips whatever teardown was left.
  Application::Quit();
}

void AppServices::Describe(TypeRegistry&, FacadeBuilder& facade) {
  // IsOpenLog, PublishArea and ServerListUrl are registered as properties, the rest as methods.
  facade.StaticProperty("IsOpenLog", &IsOpenLog)
      .StaticProperty("PublishArea", &PublishArea)
      .StaticProperty("ServerListUrl", &ServerListUrl)
      .StaticMethod("GetAppVersion", &GetAppVersion)
      .StaticMethod("GetResVersion", &GetResVersion)
      .StaticMethod("isGuildPack", &isGuildPack)
      .StaticMethod("HasNewAppVer", &HasNewAppVer)
      .StaticMethod("IsTiShenApp", &IsTiShenApp)
      .StaticMethod("GetAppInfoByKey", &GetAppInfoByKey)
      .StaticMethod("IsIOSTiShenApp", &IsIOSTiShenApp)
      .StaticMethod("IsiOS", &IsiOS)
      .StaticMethod("IsAndroid", &IsAndroid)
      .StaticMethod("InEditorMode", &InEditorMode)
      .StaticMethod("ClientIsCloseGM", &ClientIsCloseGM)
      .StaticMethod("GetIosGeneration", &GetIosGeneration)
      .StaticMethod("AppRunTime", &AppRunTime)
      .StaticMethod("GetTimeDeltaTime", &GetTimeDeltaTime)
      .StaticMethod("isnil", &isnil)
      .StaticMethod("OpenURL", &OpenURL)
      .StaticMethod("CopyTextToPanel", &CopyTextToPanel)
      .StaticMethod("CallCGC", &CallCGC)
      .StaticMethod("SetLoadingPriority", &SetLoadingPriority)
      .StaticMethod("SetSkinWeightsQuality", &SetSkinWeightsQuality)
      .StaticMethod("CheckVideoMiddleware", &CheckVideoMiddleware)
      .StaticMethod("ShutDown", &ShutDown);
}

}  // namespace tarvex::services
