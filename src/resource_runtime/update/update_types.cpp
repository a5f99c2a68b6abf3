#include "resource_runtime/update/update_types.h"

#include "platform/reflection/describe.h"
#include "resource_runtime/config/language_config.h"
#include "resource_runtime/update/download_steps.h"
#include "resource_runtime/update/version_steps.h"

namespace tarvex::runtime {
namespace {

using StepBase = UpdateStepAgentHelperBase;

std::string Named(std::string_view name) { return "Tarvex.Managers.ResourceManagerV2.Runtime." + std::string(name); }

void DescribeChain(TypeRegistry& types) {
  types.Class<ResourceUpdateComponent, FrameworkComponent>(Named("ResourceUpdateComponent"))
      .Field("firstStep", &ResourceUpdateComponent::firstStep)
      .Field("OnUpdateSuccess", &ResourceUpdateComponent::OnUpdateSuccess)
      .Field("OnUpdateFailed", &ResourceUpdateComponent::OnUpdateFailed)
      .Field("OnUpdateStart", &ResourceUpdateComponent::OnUpdateStart)
      .Method("Begin", &ResourceUpdateComponent::Begin);
  types.Class<StepBase, Component>(Named("UpdateStepAgentHelperBase"))
      .Field("OnSuccessFinish", &StepBase::OnSuccessFinish)
      .Field("OnFailedFinish", &StepBase::OnFailedFinish);
  types.Class<CheckResourceMode, StepBase>(Named("CheckResourceMode"))
      .Field("hotUpdateModeNextStep", &CheckResourceMode::hotUpdateModeNextStep);
  types.Class<NotificationSuccess, StepBase>(Named("NotificationSuccess"));
  types.Class<NotificationFailed, StepBase>(Named("NotificationFailed"));
}

void DescribeVersionSteps(TypeRegistry& types) {
  types.Class<VersionCheckStep, StepBase>(Named("VersionCheckStep"))
      .Field("CheckVersionUrl", &VersionCheckStep::CheckVersionUrl)
      .Field("nextStepCalcUpdateList", &VersionCheckStep::nextStepCalcUpdateList)
      .Field("nextStepGetVersionList", &VersionCheckStep::nextStepGetVersionList)
      .Field("nextStepWholeAPP", &VersionCheckStep::nextStepWholeAPP);
  types.Class<CheckAppVersion, VersionCheckStep>(Named("CheckAppVersion"));
  types.Class<PackageUrlStep, StepBase>(Named("PackageUrlStep"))
      .Field("DefaultPackageUrl", &PackageUrlStep::DefaultPackageUrl);
  types.Class<DownloadApp, PackageUrlStep>(Named("DownloadApp"));
  types.Class<AppURLConfig>(Named("AppURLConfig"))
      .Field("bundleName", &AppURLConfig::bundleName)
      .Field("opgameid", &AppURLConfig::opgameid)
      .Field("opid", &AppURLConfig::opid)
      .Field("url", &AppURLConfig::url);
  types.Class<ReCheckAppVersion>(Named("ReCheckAppVersion")).StaticMethod("ReCheckResVer", &ReCheckAppVersion::ReCheckResVer);
}

void DescribeDownloadSteps(TypeRegistry& types) {
  types.Class<DownloadVersionList, StepBase>(Named("DownloadVersionList"))
      .Field("nextStepPass", &DownloadVersionList::nextStepPass);
  types.Class<CheckDownloadList, StepBase>(Named("CheckDownloadList"))
      .Field("nextStepPass", &CheckDownloadList::nextStepPass)
      .Field("nextStepNotPass", &CheckDownloadList::nextStepNotPass);
  types.Class<DownloadResources, StepBase>(Named("DownloadResources"))
      .Field("nextStepSuccess", &DownloadResources::nextStepSuccess)
      .Method("FailedConfirmCallback", &DownloadResources::FailedConfirmCallback);
}

void DescribeLanguages(TypeRegistry& types) {
  types.Class<LanguageConfig>(Named("LanguageConfig"))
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
  types.Class<LanguageMap>(Named("LanguageMap")).Field("DName", &LanguageMap::DName).Field("LName", &LanguageMap::LName);
  types.Class<MapData>(Named("MapData"))
      .Field("android", &MapData::android)
      .Field("ios", &MapData::ios)
      .Field("baseMap", &MapData::baseMap);
  types.Class<LanguageData>(Named("LanguageData")).Field("langs", &LanguageData::langs).Field("map", &LanguageData::map);
  types.Class<S_LanguageConfig>(Named("S_LanguageConfig")).StaticProperty("Instance", &S_LanguageConfig::Instance);
}

}  // namespace

void RegisterUpdateTypes(TypeRegistry& types) {
  DescribeChain(types);
  DescribeVersionSteps(types);
  DescribeDownloadSteps(types);
  DescribeLanguages(types);
}

}  // namespace tarvex::runtime
