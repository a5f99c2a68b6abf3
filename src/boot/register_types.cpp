/*
 * Makes the start-up components and the update steps known to the type registry by name, and
 * connects lower layers to this one. RegisterTypes includes the script services' types first, then
 * describes its own. After that it hands out pointers, a language source and a refresh callback,
 * through which lower layers reach the update screen and the SDK without naming this layer's
 * types.
 */
#include "boot/register_types.h"

#include "boot/crash_reporter_helper.h"
#include "boot/update/download_steps.h"
#include "boot/update/language.h"
#include "boot/update/version_steps.h"
#include "boot/x_game_start.h"
#include "boot/x_hot_update_logic.h"
#include "platform/reflection/describe.h"
#include "script_services/facade/ui_services.h"
#include "script_services/register_types.h"

namespace tarvex::boot {
namespace {

// The second template argument is the base class, so OstLauncher is described before XGameStart,
// which derives from it and does not repeat its fields.
void DescribeStartUp(TypeRegistry& types) {
  types.Class<OstLauncher, Component>("Tarvex.OstLauncher")
      .Field("luaDebuggerAutoLaunch", &OstLauncher::luaDebuggerAutoLaunch)
      .Field("luaMainFunc", &OstLauncher::luaMainFunc)
      .Field("luaAB", &OstLauncher::luaAB)
      .Method("OnUpdateComplete", &OstLauncher::OnUpdateComplete);
  types.Class<XGameStart, OstLauncher>("Tarvex.XGameStart")
      .StaticProperty("Instance", [] { return XGameStart::Instance(); })
      .Field("IsOpenResCheck", &XGameStart::IsOpenResCheck)
      .Field("IsOpenGuide", &XGameStart::IsOpenGuide)
      .Field("IsMainStory", &XGameStart::IsMainStory)
      .Field("IsOpenDialogue", &XGameStart::IsOpenDialogue)
      .Field("IsNeedFire", &XGameStart::IsNeedFire)
      .Field("IsNeedShowFace", &XGameStart::IsNeedShowFace)
      .Field("gmHotKey", &XGameStart::gmHotKey)
      .Field("touchInterValTime", &XGameStart::touchInterValTime)
      .Method("GameStart", &XGameStart::GameStart)
      .Method("OnUpdateStart", &XGameStart::OnUpdateStart)
      .StaticMethod("InitHotFixDll", &XGameStart::InitHotFixDll)
      .Method("onIosNotify", &XGameStart::onIosNotify);
  // CrashReporterAppID is not described, since OnCreate fills it itself.
  types.Class<CrashReporterHelper, Component>("Tarvex.CrashReporterHelper");
  // Instance is a plain variable here, not a function as in XGameStart, so the lambda reads its
  // present value at each access.
  types.Class<XHotUpdateLogic, Component>("Tarvex.XHotUpdateLogic")
      .StaticProperty("Instance", [] { return XHotUpdateLogic::Instance; })
      .Field("agent", &XHotUpdateLogic::agent)
      .Method("RefreshAppVerResVer", &XHotUpdateLogic::RefreshAppVerResVer)
      .Method("OnUpdateComplete", &XHotUpdateLogic::OnUpdateComplete)
      .Method("OnUpdateFailed", &XHotUpdateLogic::OnUpdateFailed);
}

// Each step is tied to the generic step it derives from. Most need only their name.
void DescribeSteps(TypeRegistry& types) {
  types.Class<XCustomCheckResourceMode, runtime::CheckResourceMode>("Tarvex.XCustomCheckResourceMode");
  types.Class<XCustomCheckAppVersion, runtime::VersionCheckStep>("Tarvex.XCustomCheckAppVersion");
  types.Class<XCustomGetAppDownUrl, runtime::PackageUrlStep>("Tarvex.XCustomGetAppDownUrl");
  types.Class<XCustomUpdateAppVersion, runtime::DownloadVersionList>("Tarvex.XCustomUpdateAppVersion");
  types.Class<XCustomCheckResourceVersion, runtime::CheckDownloadList>("Tarvex.XCustomCheckResourceVersion");
  // These two methods are public in the step so that they can also be reached by name.
  types.Class<XCustomUpdateResourceVersion, runtime::DownloadResources>("Tarvex.XCustomUpdateResourceVersion")
      .Method("FailedCancelCallback", &XCustomUpdateResourceVersion::FailedCancelCallback)
      .Method("OnUpdateComplete", &XCustomUpdateResourceVersion::OnUpdateComplete);
}

}  // namespace

void RegisterTypes(TypeRegistry& types) {
  types.Include(&services::RegisterTypes);
  DescribeStartUp(types);
  DescribeSteps(types);

  services::UIServices::updateScreen = {&XHotUpdateLogic::OnLoginAction, &XHotUpdateLogic::LoginFinishAction,
                                        &XHotUpdateLogic::LoginShowAction};
  // The language configuration takes ownership of the source.
  runtime::S_LanguageConfig::SetLanguageSource(std::make_unique<SDKLanguageSource>());
  // The callback is tested at each refresh and not at registration, so a screen that sets it later
  // is still served, and a refresh without one does nothing.
  runtime::S_LanguageConfig::Refreshed().Add([] {
    if (XHotUpdateLogic::ReloadShowText) XHotUpdateLogic::ReloadShowText();
  });
}

}  // namespace tarvex::boot
