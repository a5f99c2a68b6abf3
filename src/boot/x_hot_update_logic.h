#pragma once

#include <string>

#include "framework/update/quiet_download_agent.h"
#include "platform/animation/tween.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text/text_field.h"
#include "platform/ui/widgets/progress_bar.h"
#include "platform/ui/widgets/ui_button.h"

namespace tarvex::boot {

// The screen that shows the hot update: progress, questions, the version line. It needs a UIPanel on its scene object.
// Others reach it through the static actions, which are set from its start to its destruction.
class XHotUpdateLogic final : public Component {
 public:
  using ConfirmBox =
      Callback<void(const std::string& title, const std::string& message, Action on_confirm, Action on_cancel)>;

  static inline Ref<XHotUpdateLogic> Instance;
  static inline ConfirmBox OnShowConfirm;
  static inline Callback<void(const std::string& tips, float fraction)> OnUpdateProgressChanged;
  static inline Callback<void(const std::string& package_url)> OnDownloadAppAction;
  static inline Action ReloadShowText;
  // The first two close the screen; the third shows its main page.
  static inline Action OnLoginAction;
  static inline Action LoginFinishAction;
  static inline Action LoginShowAction;

  // A panel of its own with one button, which stays after the click.
  static void ShowConfirmBox(const std::string& content, Action on_confirm, const std::string& txt_confirm);

  // The boot scene binds these to the hot update's success and failure.
  void OnUpdateComplete();
  void OnUpdateFailed();

  void RefreshAppVerResVer();
  // Whether the two-button dialog is shown, and what its confirming button does.
  bool IsAsking() const;
  void Confirm();

  // Fetches the rest in the background. It must be on another object, since it outlives the screen.
  Ref<framework::QuietDownloadAgent> agent;

 private:
  // The pages of the controller "updateCtrl".
  enum Page { kMainPage, kProgressPage, kDialogPage, kConfirmedPage };

  void OnStart() override;
  void OnDestroy() override;

  void BuildView();
  void Publish();
  void ShowDialog(const std::string& title, const std::string& message, Action on_confirm, Action on_cancel);
  void Answer(Page page, Action action);
  void ReloadTexts();
  void OnTransitionComplete();
  void OnUpdateProgressValueChanged(const std::string& tips, float cur_percent_val);
  void OnDownloadAppCallBack(const std::string& package_url);
  void OnLoginClick() { GetSceneObject().DestroyImmediate(); }
  void OnShowLoginMain() { m_UpdateCtrl->SetSelectedIndex(kMainPage); }
  // Shows `tips`, and lets the bar creep from 0 to 30 in `first_seconds`, then to `end` in one second.
  void ShowCreepingBar(const std::string& tips, float first_seconds, float end);
  void StopProgressTween();

  Ref<ui::UIComponent> m_MainView;
  Ref<ui::Controller> m_UpdateCtrl;
  Ref<ui::TextField> m_UpdateTitle;
  Ref<ui::RichTextField> m_UpdateContent;
  Ref<ui::UIButton> m_BtnOk;
  Ref<ui::UIButton> m_BtnCancel;
  Ref<ui::TextField> m_DownLoadTips;
  Ref<ui::TextField> m_DownLoadPercent;
  Ref<ui::TextField> m_AppVerResVer;
  Ref<ui::ProgressBar> m_ProgressBar;
  // From then on the end of the opening animation leaves the screen alone.
  bool m_IsCheckResFinished = false;
  Action m_ActConfirm;
  Action m_ActCancel;
  TweenHandle m_ProgressTween;
};

}  // namespace tarvex::boot
