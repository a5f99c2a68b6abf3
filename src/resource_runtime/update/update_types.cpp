/*
 * Describes the classes of the hot update to the type registry, so that their fields and methods
 * can be reached by name. RegisterUpdateTypes is the one entry, and it passes the same registry
 * through four groups: the chain, the version steps, the download steps and the language tables. A
 * base class that is described here comes before the classes derived from it, which is why
 * DescribeChain, with the common step base, runs first.
 */
#include "platform/reflection/describe.h"
#include "resource_runtime/config/language_config.h"
#include "resource_runtime/runtime_types.h"
#include "resource_runtime/update/download_steps.h"
#include "resource_runtime/update/version_steps.h"

namespace tarvex::runtime {
namespace {

using StepBase = UpdateStepAgentHelperBase;

// The strings stand apart from the member pointers: renaming a C++ member leaves the registered
// name as it was, while changing a string changes what a look-up by name finds.
void DescribeChain(TypeRegistry& types) {
  types.Class<ResourceUpdateComponent, FrameworkComponent>(RuntimeTypeName("ResourceUpdateComponent"))
      .Field("firstStep", &ResourceUpdateComponent::firstStep)
      .Field("OnUpdateSuccess", &ResourceUpdateComponent::OnUpdateSuccess)
      .Field("OnUpdateFailed", &ResourceUpdateComponent::OnUpdateFailed)
      .Field("OnUpdateStart", &ResourceUpdateComponent::OnUpdateStart)
      .Method("Begin", &ResourceUpdateComponent::Begin);
  // A step's fields are described on the class that declares them. The derived steps name this
  // class as their base and do not repeat its two events.
  types.Class<StepBase, Component>(RuntimeTypeName("UpdateStepAgentHelperBase"))
      .Field("OnSuccessFinish", &StepBase::OnSuccessFinish)
      .Field("OnFailedFinish", &StepBase::OnFailedFinish);
  types.Class<CheckResourceMode, StepBase>(RuntimeTypeName("CheckResourceMode"))
      .Field("hotUpdateModeNextStep", &CheckResourceMode::hotUpdateModeNextStep);
  // The two notification steps add no fields, because they end the chain and so have no successor
  // to name.
  types.Class<NotificationSuccess, StepBase>(RuntimeTypeName("NotificationSuccess"));
  types.Class<NotificationFailed, StepBase>(RuntimeTypeName("NotificationFailed"));
}

// VersionCheckStep carries the three successors: nextStepWholeAPP for an application below the
// lowest allowed version, nextStepGetVersionList for an outdated version list, and
// nextStepCalcUpdateList otherwise.
void DescribeVersionSteps(TypeRegistry& types) {
  types.Class<VersionCheckStep, StepBase>(RuntimeTypeName("VersionCheckStep"))
      .Field("CheckVersionUrl", &VersionCheckStep::CheckVersionUrl)
      .Field("nextStepCalcUpdateList", &VersionCheckStep::nextStepCalcUpdateList)
      .Field("nextStepGetVersionList", &VersionCheckStep::nextStepGetVersionList)
      .Field("nextStepWholeAPP", &VersionCheckStep::nextStepWholeAPP);
  // Adds nothing of its own, since its settings all belong to VersionCheckStep. DownloadApp stands
  // to PackageUrlStep in the same way.
  types.Class<CheckAppVersion, VersionCheckStep>(RuntimeTypeName("CheckAppVersion"));
  types.Class<PackageUrlStep, StepBase>(RuntimeTypeName("PackageUrlStep"))
      .Field("DefaultPackageUrl", &PackageUrlStep::DefaultPackageUrl);
  types.Class<DownloadApp, PackageUrlStep>(RuntimeTypeName("DownloadApp"));
  types.Class<AppURLConfig>(RuntimeTypeName("AppURLConfig"))
      .Field("bundleName", &AppURLConfig::bundleName)
      .Field("opgameid", &AppURLConfig::opgameid)
      .Field("opid", &AppURLConfig::opid)
      .Field("url", &AppURLConfig::url);
  // Offers a static method only, so a caller needs no object. The same holds for the Instance
  // property of S_LanguageConfig.
  types.Class<ReCheckAppVersion>(RuntimeTypeName("ReCheckAppVersion"))
      .StaticMethod("ReCheckResVer", &ReCheckAppVersion::ReCheckResVer);
}

void DescribeDownloadSteps(TypeRegistry& types) {
  types.Class<DownloadVersionList, StepBase>(RuntimeTypeName("DownloadVersionList"))
      .Field("nextStepPass", &DownloadVersionList::nextStepPass);
  types.Class<CheckDownloadList, StepBase>(RuntimeTypeName("CheckDownloadList"))
      .Field("nextStepPass", &CheckDownloadList::nextStepPass)
      .Field("nextStepNotPass", &CheckDownloadList::nextStepNotPass);
  // The only step here with a registered method, which makes FailedConfirmCallback reachable by
  // name from outside the step.
  types.Class<DownloadResources, StepBase>(RuntimeTypeName("DownloadResources"))
      .Field("nextStepSuccess", &DownloadResources::nextStepSuccess)
      .Method("FailedConfirmCallback", &DownloadResources::FailedConfirmCallback);
}

// These are data classes without a step among them, so they name no base. A text added to
// LanguageConfig needs its own line here to be found by name.
void DescribeLanguages(TypeRegistry& types) {
  types.Class<LanguageConfig>(RuntimeTypeName("LanguageConfig"))
      .Field("LName", &LanguageConfig::LName)
      .Field("LoadAssetStr", &LanguageConfig::LoadAssetStr)
      .Field("CheckVersionStr", &LanguageConfig::CheckVersionStr)
      .Field("NetWrongHint", &LanguageConfig::NetWrongHint)
      .Field("NetErrorHint", &LanguageConfig::NetErrorHint)
      .Field("UpdateProcess", &LanguageConfig::UpdateProcess)
      .Field("NewBagHint", &LanguageConfig::NewBagHint)
      .Field("UpdateCheck", &LanguageConfig::UpdateCheck)
      .Field("UpdateTitle", &LanguageConfig::UpdateTitle)
      .Field("HintTitle", &LanguageConfig::HintTitle)
      .Field("Confirm", &LanguageConfig::Confirm)
      .Field("Cancel", &LanguageConfig::Cancel)
      .Field("DiskSpaceNotEnough", &LanguageConfig::DiskSpaceNotEnough)
      .Field("QuitGame", &LanguageConfig::QuitGame);
  types.Class<LanguageMap>(RuntimeTypeName("LanguageMap"))
      .Field("DName", &LanguageMap::DName)
      .Field("LName", &LanguageMap::LName);
  types.Class<MapData>(RuntimeTypeName("MapData"))
      .Field("android", &MapData::android)
      .Field("ios", &MapData::ios)
      .Field("baseMap", &MapData::baseMap);
  types.Class<LanguageData>(RuntimeTypeName("LanguageData"))
      .Field("langs", &LanguageData::langs)
      .Field("map", &LanguageData::map);
  types.Class<S_LanguageConfig>(RuntimeTypeName("S_LanguageConfig"))
      .StaticProperty("Instance", &S_LanguageConfig::Instance);
}

}  // namespace

void RegisterUpdateTypes(TypeRegistry& types) {
  DescribeChain(types);
  DescribeVersionSteps(types);
  DescribeDownloadSteps(types);
  DescribeLanguages(types);
}

}  // namespace tarvex::runtime
