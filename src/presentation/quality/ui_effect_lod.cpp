/*
 * Sets which layers of a UI effect are active, once at the start and again on quality changes.
 * OnStart subscribes ShowLayers to the shared QualityHelper event, and Destroy must unsubscribe
 * with the same binding before the component goes away.
 */
#include "presentation/quality/ui_effect_lod.h"

#include "presentation/quality/quality_helper.h"

namespace tarvex::presentation {

void UIEffectLOD::OnStart() {
  if (!lod0) FindLayers();
  ShowLayers();
  QualityHelper::Instance().onQualityChange.Add(Bind(this, &UIEffectLOD::ShowLayers));
}

void UIEffectLOD::Destroy() {
  QualityHelper::Instance().onQualityChange.Remove(Bind(this, &UIEffectLOD::ShowLayers));
  lod0 = lod1 = lod2 = nullptr;
}

void UIEffectLOD::FindLayers() {
  if (GetTransform().ChildCount() == 0) return;
  const Ref<Transform> holder = GetTransform().GetChild(0);
  for (const auto& [name, layer] : {std::pair{"lod0", &lod0}, {"lod1", &lod1}, {"lod2", &lod2}}) {
    if (const Ref<Transform> found = holder->Find(name)) *layer = &found->GetSceneObject();
  }
}

void UIEffectLOD::ShowLayers(int) {
  using enum TAPostProcessLevel;
  const TAPostProcessLevel level = TAPostProcess::Level();
  if (level < Supreme || level > Low) return;
  if (lod0) lod0->SetActive(true);
  // A smaller level means better quality: at Medium lod0 and lod1 show, while lod2 is off.
  if (lod1) lod1->SetActive(level <= Medium);
  if (lod2) lod2->SetActive(level <= High);
}

}  // namespace tarvex::presentation
