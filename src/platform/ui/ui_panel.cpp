/*
 * Puts a package's component on the stage inside a holder that carries the screen's scale and
 * size. View builds both, OnLateUpdate calls it once by itself and later refits the holder when
 * the scaler's values change, and enabling or disabling only shows or hides the holder.
 */
#include "platform/ui/ui_panel.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/stage.h"

namespace tarvex::ui {

Ref<UIComponent> UIPanel::View() {
  if (m_View) return m_View;
  m_View = UIPackage::CreateObject(packageName, componentName).As<UIComponent>();
  Require(m_View, "the component of a UI panel");
  if (!m_Holder) {
    m_Holder = New<UIComponent>();
    m_Holder->SetName(Name());
    m_Holder->SetVisible(Enabled() && GetSceneObject().ActiveInHierarchy());
    Stage& stage = Stage::Instance();
    const auto& layers = stage.Children();
    // Taking the root's own index puts the holder directly behind it.
    stage.AddChildAt(m_Holder,
                     static_cast<int>(std::ranges::find(layers, Ref<UIObject>(&stage.Root())) - layers.begin()));
  }
  // The holder gets its size before the view joins, so the view's anchors do not react to this
  // first growth.
  Fit();
  m_Holder->AddChild(m_View);
  return m_View;
}

void UIPanel::Fit() {
  const ContentScaler& scaler = Stage::Instance().Scaler();
  m_Holder->SetScale(Vector2(scaler.Factor()));
  m_Holder->SetSize(scaler.ScreenSize());
  if (!fitWidthAndCenter || !m_View) return;
  // Width goes first, because the position below uses it. With a holder height of 1000, a view
  // height of 600 and pivot 0.5, y becomes 200 + 300 = 500.
  m_View->SetWidth(m_Holder->Width());
  m_View->SetPosition(Vector2(0, (m_Holder->Height() - m_View->Height()) / 2) + m_View->Pivot() * m_View->Size());
}

// The package may be added by another component's start, so the view waits for the late update.
void UIPanel::OnLateUpdate() {
  // The flag is set before View runs, so a throw is not repeated each frame. Names filled in after
  // the first late update need a call to View.
  if (!std::exchange(m_Tried, true) && !m_Holder && !packageName.empty() && !componentName.empty()) View();
  if (!m_Holder) return;
  const ContentScaler& scaler = Stage::Instance().Scaler();
  if (m_Holder->Size() != scaler.ScreenSize() || m_Holder->Scale().x != scaler.Factor()) Fit();
}

void UIPanel::OnEnable() {
  if (m_Holder) m_Holder->SetVisible(true);
}

void UIPanel::OnDisable() {
  if (m_Holder) m_Holder->SetVisible(false);
}

void UIPanel::OnDestroy() { tarvex::DestroyImmediate(m_Holder); }

}  // namespace tarvex::ui
