#include "render/post/game/stage_blur.h"

#include "platform/graphics/components/renderer.h"
#include "platform/scene/scene_manager.h"

namespace tarvex::render {

void OpenBlur::SetBlur(bool on) {
  if (volume) volume->SetEnabled(on);
}

void OpenBlur::SetBlurWidth(float width) {
  if (gaussian) gaussian->blurWidth.SetValue(width);
}

void OpenBlur::OnStart() {
  volume = &Require(GetSceneObject().GetComponent<Volume>(), "the volume of an OpenBlur");
  gaussian = volume->sharedProfile ? volume->sharedProfile->TryGet<GaussianVolume>() : nullptr;
  volume->SetEnabled(false);
  SceneManager::ActiveSceneChanged().Add(&OnActiveSceneChanged);
  m_Subscribed = true;
}

void OpenBlur::OnDestroy() {
  if (std::exchange(m_Subscribed, false)) SceneManager::ActiveSceneChanged().Remove(&OnActiveSceneChanged);
}

void OpenBlur::OnActiveSceneChanged(Ref<Scene>, Ref<Scene>) { VolumeManager::Update(nullptr, -1); }

void VolumeControl::EndVolume(const Ref<Volume>& a, const Ref<Volume>& b) {
  a->SetEnabled(true);
  a->weight = 1;
  b->SetEnabled(false);
  b->weight = 0;
}

void VolumeControl::LerpVolume(const Ref<Volume>& a, const Ref<Volume>& b, float step) {
  a->SetEnabled(true);
  b->SetEnabled(true);
  a->weight = 1;
  a->priority = 0;
  b->weight = step;
  b->priority = 1;
}

void VolumeControl::OnUpdate() {
  if (step == flag) return;
  if (volumeBase && !volumeCopBase) volumeCopBase = volumeBase->GetComponent<Volume>();
  if (volumeTo && !volumeCopTo) volumeCopTo = volumeTo->GetComponent<Volume>();
  const Ref<MeshRenderer> target = materialTarget ? materialTarget->GetComponent<MeshRenderer>() : nullptr;
  if (!volumeCopBase || !volumeCopTo || !materialBase || !materialTo || !target) return;
  if (step <= 0) {
    EndVolume(volumeCopBase, volumeCopTo);
  } else if (step >= 1) {
    EndVolume(volumeCopTo, volumeCopBase);
  } else if (step > flag) {
    LerpVolume(volumeCopBase, volumeCopTo, step);
  } else {
    LerpVolume(volumeCopTo, volumeCopBase, 1 - step);
  }
  flag = step;
  target->GetMaterial()->Lerp(*materialBase, *materialTo, step);
}

}  // namespace tarvex::render
