/*
 * Passes control along the update steps: Begin starts firstStep, a step starts its successor, and
 * Succeed or Fail leads back to the component that ResourceV2Entry holds.
 */
#include "resource_runtime/update/resource_update_component.h"

#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/resource_component.h"

namespace tarvex::runtime {

void UpdateStepAgentHelperBase::Start(const Step& next) {
  if (next) next->Begin();
}

void UpdateStepAgentHelperBase::Succeed() { ResourceV2Entry::ResourceUpdate()->OnResourceSuccessFinish(); }

void UpdateStepAgentHelperBase::Fail() { ResourceV2Entry::ResourceUpdate()->OnResourceFailedFinish(); }

void ResourceUpdateComponent::Begin() {
  // Raised before firstStep is read, so a listener can still set it.
  OnUpdateStart.Invoke();
  if (!firstStep) return Log::Error("You must set first step before start it!");
  firstStep->Begin();
}

void ResourceUpdateComponent::OnResourceSuccessFinish() {
  // Set before the event, so that its listeners already find the mark.
  Require(ResourceV2Entry::Resource()->BaseManager(), "the resource manager").SetInitializated(true);
  OnUpdateSuccess.Invoke();
}

void CheckResourceMode::OnBegin() { BaseComponent::EditorResourceMode() ? Succeed() : Start(hotUpdateModeNextStep); }

}  // namespace tarvex::runtime
