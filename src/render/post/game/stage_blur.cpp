/*
 * Steers post-processing volumes from values that scripts set. The blur switch and width reach one
 * shared volume and its profile, which an instance publishes when it starts, so callers need no
 * instance at hand. The fader polls its step on update, turns it into volume weights, priorities
 * and a material blend, and remembers the applied step to skip idle frames.
 */
#include "render/post/game/stage_blur.h"

#include <cmath>

#include "platform/core/error.h"
#include "platform/core/format.h"
#include "platform/graphics/components/renderer.h"
#include "platform/scene/scene_manager.h"

namespace tarvex::render {

void OpenBlur::SetBlur(bool on) {
  if (volume) volume->SetEnabled(on);
}

void OpenBlur::CheckBlurWidth(float width) {
  // Also refuses not-a-number, which fails both comparisons.
  if (!(width >= 0 && width <= GaussianVolume::kMaxBlurWidth)) {
    throw Error(
        Format("The blur width must be a number from 0 to {0}, not {1}.", GaussianVolume::kMaxBlurWidth, width));
  }
}

void OpenBlur::SetBlurWidth(float width) {
  // Checked before the null test, so a refused width throws even when no blur is known yet.
  CheckBlurWidth(width);
  if (gaussian) gaussian->blurWidth.SetValue(width);
}

void OpenBlur::OnStart() {
  volume = &Require(GetSceneObject().GetComponent<Volume>(), "the volume of an OpenBlur");
  gaussian = volume->sharedProfile ? volume->sharedProfile->TryGet<GaussianVolume>() : nullptr;
  volume->SetEnabled(false);
  SceneManager::ActiveSceneChanged().Add(&OnActiveSceneChanged);
  // Set last, so that OnDestroy removes the handler only if this instance added it.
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

void VolumeControl::SetStep(float value) {
  if (std::isnan(value)) throw Error("A volume fader's step must be a number.");
  step = value;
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
    // On the way down the roles swap: at step 0.3 coming from 0.8, the base lies over the other
    // volume at weight 0.7.
    LerpVolume(volumeCopTo, volumeCopBase, 1 - step);
  }
  // Recorded only once everything was found, so the early return above leaves the step pending for
  // the next frame.
  flag = step;
  target->GetMaterial()->Lerp(*materialBase, *materialTo, step);
}

}  // namespace tarvex::render
