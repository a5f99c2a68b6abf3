/*
 * Drives the update screen. OnStart builds the view first and then publishes the static actions
 * through which other code feeds progress, asks questions or closes the screen. One controller
 * selects the visible page, and a question's two actions wait in members until a button is
 * pressed. The creeping bar is a tween sequence that the screen owns, and that is killed before a
 * new one starts and on destruction. After a successful update, an agent on another object goes on
 * downloading without the screen.
 */
#include "boot/x_hot_update_logic.h"

#include <fmt/core.h>

#include "framework/update/download_helper.h"
#include "platform/core/application.h"
#include "platform/core/format.h"
#include "platform/device/device.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/stage.h"
#include "platform/ui/ui_panel.h"
#include "presentation/ui/ui_manager.h"
#include "resource_runtime/config/app_config.h"
#include "resource_runtime/config/language_config.h"
#include "resource_runtime/ost_resource.h"
#include "script_host/util.h"
#include "script_services/facade/lua_helper.h"

namespace tarvex::boot {
namespace {

using runtime::S_LanguageConfig;
using services::LuaHelper;

constexpr const char* kPackagePath = "GameStart/GameStart";
constexpr const char* kPackageName = "GameStart";

// "1.0611.3" was released on 20220611. None for a version of another form.
std::optional<std::string> ReleaseDate(std::string_view res_ver) {
  constexpr std::int64_t kYearZero = 2021;
  const std::size_t dot = res_ver.find('.');
  // Without a dot, `dot` is npos and the whole text is parsed; the next line then rejects it.
  const std::optional<int> years = ParseNumber<int>(res_ver.substr(0, dot));
  // Four characters must follow the dot. With the dot at 1 the length must be at least 6: "1.0611"
  // passes and "1.061" does not.
  if (!years || dot == res_ver.npos || res_ver.size() < dot + 5) return std::nullopt;
  // For "1.0611.3" this joins 2021 + 1 = 2022 and "0611". The 64-bit base keeps the sum from
  // overflowing for any int.
  return fmt::format("{}{}", kYearZero + *years, res_ver.substr(dot + 1, 4));
}

// It must work without the screen, which is usually gone by the end.
void StartQuietDownload(const Ref<framework::QuietDownloadAgent>& agent) {
  framework::DownloadHelper::SetAgent(agent);
  agent->GetSceneObject().KeepAcrossScenes();
  // The handler captures the agent and nothing of the screen, so it still works after the screen
  // is destroyed.
  agent->OnFinish.Add([agent] {
    LuaHelper::SDKFunnelDataReport("Qarn_DownloadAllDone", 2);
    Destroy(agent);
    host::Util::CallLuaEvent("DownloadAllDone_Event");
  });
  // Comes last, so that a finish raised during Init would already find its handler.
  agent->Init();
}

}  // namespace

void XHotUpdateLogic::OnStart() {
  // Set first, because RefreshAppVerResVer at the end of this method returns early while it is
  // null.
  Instance = this;
  presentation::UIManager::InitUIToolkit();
  ui::UIPackage::AddPackage(kPackagePath);
  BuildView();
  // Must follow BuildView, since the published actions use the widgets found there.
  Publish();
  m_MainView->GetTransition("t0")->Play(Bind(this, &XHotUpdateLogic::OnTransitionComplete));
  RefreshAppVerResVer();
}

void XHotUpdateLogic::BuildView() {
  const Ref<ui::UIPanel> panel = GetSceneObject().GetOrAddComponent<ui::UIPanel>();
  // The names are set before View() is asked for the component they select.
  panel->packageName = kPackageName;
  panel->componentName = "StartPanel";
  panel->fitWidthAndCenter = true;
  m_MainView = panel->View();
  ui::UIComponent& view = *m_MainView;
  LuaHelper::SetViewSize(view);
  view.Center();
  view.SetY(presentation::UIManager::ScreenAdaptationOffsetY());
  LuaHelper::SetAnchorsPointSize(*view.RequireChild<ui::UIComponent>("anchorsPoint"));

  m_UpdateCtrl = view.GetController("updateCtrl");
  m_UpdateTitle = view.RequireChild<ui::TextField>("txt_updateTips");
  m_UpdateContent = view.RequireChild<ui::RichTextField>("txt_updateContent");
  m_UpdateContent->SetSpecialNewLine(true);
  m_BtnOk = view.RequireChild<ui::UIButton>("btn_ok");
  m_BtnCancel = view.RequireChild<ui::UIButton>("btn_cancel");
  m_DownLoadTips = view.RequireChild<ui::TextField>("txt_downLoadTips");
  m_DownLoadPercent = view.RequireChild<ui::TextField>("txt_downLoadPercent");
  m_AppVerResVer = view.RequireChild<ui::TextField>("txt_ver");
  m_ProgressBar = view.RequireChild<ui::ProgressBar>("processBar");

  view.RequireChild<ui::TextField>("txt_title")->SetText("健康游戏忠告");
  view.RequireChild<ui::TextField>("txt_content")
      ->SetText(
          "抵制不良游戏，拒绝盗版游戏。\n注意自我保护，谨防受骗上当。\n适度游戏益脑，沉迷游戏伤身。\n合理安排时间，享受"
          "健康生活。");

  m_BtnOk->SetTitle(S_LanguageConfig::Instance()->Confirm);
  m_BtnOk->onClick.Add(WhileAlive(this, [this](ui::EventContext&) { Confirm(); }));
  m_BtnCancel->SetTitle(S_LanguageConfig::Instance()->Cancel);
  // The lambda reads m_ActCancel at the click, so it runs the action of the latest question and
  // not the one present when the view was built.
  m_BtnCancel->onClick.Add(WhileAlive(this, [this](ui::EventContext&) { Answer(kMainPage, m_ActCancel); }));

  const std::string& area = runtime::S_AppConfig::Instance()->publishArea;
  // "gat" selects 2 and "cn" 1; any other area, an empty one included, selects 0.
  view.GetController("Area")->SetSelectedIndex(area == "gat" ? 2 : area == "cn" ? 1 : 0);
}

void XHotUpdateLogic::Publish() {
  OnShowConfirm = Bind(this, &XHotUpdateLogic::ShowDialog);
  OnUpdateProgressChanged = Bind(this, &XHotUpdateLogic::OnUpdateProgressValueChanged);
  OnDownloadAppAction = Bind(this, &XHotUpdateLogic::OnDownloadAppCallBack);
  ReloadShowText = Bind(this, &XHotUpdateLogic::ReloadTexts);
  OnLoginAction = LoginFinishAction = Bind(this, &XHotUpdateLogic::OnLoginClick);
  LoginShowAction = Bind(this, &XHotUpdateLogic::OnShowLoginMain);
}

void XHotUpdateLogic::OnDestroy() {
  StopProgressTween();
  // If a newer screen has taken over Instance, the static actions and the package are in its use
  // and must stay.
  if (Instance != this) return;
  if (!Application::Settings().isEditor) ui::UIPackage::RemovePackage(kPackagePath);
  Instance = nullptr;
  OnShowConfirm = nullptr;
  OnUpdateProgressChanged = nullptr;
  OnDownloadAppAction = nullptr;
  ReloadShowText = OnLoginAction = LoginFinishAction = LoginShowAction = nullptr;
}

void XHotUpdateLogic::ReloadTexts() {
  const auto texts = S_LanguageConfig::Instance();
  m_BtnOk->SetTitle(texts->Confirm);
  m_BtnCancel->SetTitle(texts->Cancel);
  m_DownLoadTips->SetText(texts->CheckVersionStr);
}

void XHotUpdateLogic::RefreshAppVerResVer() {
  if (!Instance) return;
  const runtime::AppConfig& config = *runtime::S_AppConfig::Instance();
  const std::string res_ver = runtime::S_VersionInfo::GetCurResVer();
  const std::optional<std::string> date = config.isOnline ? ReleaseDate(res_ver) : std::nullopt;
  // Online with logging on, branch "dev", bundle version "1.0" and resources "1.0611.3" give "dev
  // App:1.0.20220611 Res:1.0611.3". Offline, or without a readable date, localAppVer takes the
  // date's place and the branch is left out.
  m_AppVerResVer->SetText(fmt::format("{}  App:{}.{} Res:{}", date && config.isLog ? config.branchName : "",
                                      config.bundleVersion, date.value_or(config.localAppVer), res_ver));
}

void XHotUpdateLogic::OnTransitionComplete() {
  // If the update has finished or a question is open before the animation ends, starting the bar
  // would replace that page. Otherwise it reaches 30 after 0.6 seconds and 99 after 1.6, and never
  // fills by itself.
  if (!m_IsCheckResFinished) ShowCreepingBar(S_LanguageConfig::Instance()->CheckVersionStr, 0.6f, 99);
}

void XHotUpdateLogic::ShowCreepingBar(const std::string& tips, float first_seconds, float end) {
  constexpr float kFirstStop = 30;
  // The old tween must go before the bar is reset, or it would keep writing its own values.
  StopProgressTween();
  m_UpdateCtrl->SetSelectedIndex(kProgressPage);
  m_DownLoadTips->SetText(tips);
  m_ProgressBar->SetValue(0);

  const auto move = [bar = m_ProgressBar](float from, float to, float seconds) {
    return Tween::Value(from, to, seconds, Bind(bar.Get(), &ui::ProgressBar::SetValue))->SetEase(Ease::Linear);
  };
  m_ProgressTween = Tween::Sequence()->Append(move(0, kFirstStop, first_seconds))->Append(move(kFirstStop, end, 1));
}

void XHotUpdateLogic::StopProgressTween() {
  // The member is cleared before Kill, so a second call finds null and does nothing.
  if (const TweenHandle tween = std::exchange(m_ProgressTween, nullptr)) tween->Kill();
}

void XHotUpdateLogic::OnUpdateProgressValueChanged(const std::string& tips, float cur_percent_val) {
  m_DownLoadTips->SetText(tips);
  // A fraction of 0.25 puts the bar at 25. The label takes the fraction unscaled, because the P
  // format multiplies by 100 itself.
  m_ProgressBar->SetValue(cur_percent_val * 100);
  m_DownLoadPercent->SetText(Format("{0:P}", cur_percent_val));
}

void XHotUpdateLogic::OnUpdateComplete() {
  m_IsCheckResFinished = true;
  ShowCreepingBar(S_LanguageConfig::Instance()->LoadAssetStr, 0.5f, 98);
  if (!runtime::OstResource::IsEditorMode()) StartQuietDownload(agent);
}

void XHotUpdateLogic::OnUpdateFailed() {
  const auto texts = S_LanguageConfig::Instance();
  // Confirming starts the hot update again, and cancelling shuts the client down.
  OnShowConfirm(texts->HintTitle, texts->NetWrongHint, &runtime::OstResource::HotUpdateStart, &LuaHelper::ShutDown);
}

void XHotUpdateLogic::OnDownloadAppCallBack(const std::string& package_url) {
  const auto texts = S_LanguageConfig::Instance();
  // The URL is captured by copy, as the action runs at a later click, when the reference parameter
  // may no longer be valid.
  const auto go_to_store = [package_url] {
    Device::OpenUrl(package_url);
    LuaHelper::ShutDown();
  };
  ShowDialog(texts->HintTitle, texts->NewBagHint, go_to_store, &LuaHelper::ShutDown);
}

void XHotUpdateLogic::ShowDialog(const std::string& title, const std::string& message, Action on_confirm,
                                 Action on_cancel) {
  // Keeps an opening animation that ends later from covering the question with the progress page.
  m_IsCheckResFinished = true;
  m_DownLoadTips->SetText("");
  m_UpdateCtrl->SetSelectedIndex(kDialogPage);
  m_UpdateTitle->SetText(title);
  m_UpdateContent->SetText(message);
  // Only one question can be pending: a new one replaces both actions of the last, without running
  // them.
  m_ActConfirm = std::move(on_confirm);
  m_ActCancel = std::move(on_cancel);
}

// The controller is null until BuildView has run, and the answer is then false.
bool XHotUpdateLogic::IsAsking() const { return m_UpdateCtrl && m_UpdateCtrl->SelectedIndex() == kDialogPage; }

void XHotUpdateLogic::Confirm() { Answer(kConfirmedPage, m_ActConfirm); }

void XHotUpdateLogic::Answer(Page page, Action action) {
  // The page changes before the action runs. In the other order, a new question asked by the
  // action would be hidden at once, and an action that destroys the screen would leave this line
  // using a dead object.
  m_UpdateCtrl->SetSelectedIndex(page);
  // A copy: the action may ask a new question, which replaces it, or destroy the screen.
  if (action) action();
}

void XHotUpdateLogic::ShowConfirmBox(const std::string& content, Action on_confirm, const std::string& txt_confirm) {
  // Creates the panel from the package that OnStart adds, so that package must still be loaded.
  const auto panel = ui::UIPackage::CreateObject(kPackageName, "ConfirmPanel").As<ui::UIComponent>();
  ui::Stage::Instance().Root().AddChild(panel);
  panel->Center();
  panel->RequireChild<ui::TextField>("txt_content")->SetText(content);
  const auto button = panel->RequireChild<ui::UIButton>("btnConfirm");
  button->SetTitle(txt_confirm);
  // The action moves into the click handler, since the panel outlives this call. With a null
  // action no handler is added.
  if (on_confirm) button->onClick.Add([on_confirm = std::move(on_confirm)](ui::EventContext&) { on_confirm(); });
}

}  // namespace tarvex::boot
