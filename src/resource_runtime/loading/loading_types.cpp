#include "platform/reflection/describe.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/components/web_request_component.h"
#include "resource_runtime/config/app_config.h"
#include "resource_runtime/config/resource_settings.h"
#include "resource_runtime/loading/load_resource_agent_helper.h"
#include "resource_runtime/loading/res_loader.h"
#include "resource_runtime/ost_resource.h"
#include "resource_runtime/runtime_types.h"

namespace tarvex::runtime {
namespace {

void DescribeOstResource(TypeRegistry& types) {
  using Text = std::optional<std::string>;
  types.Class<OstResource>(RuntimeTypeName("OstResource"))
      .StaticProperty("Resource", &OstResource::Resource)
      .StaticProperty("WebRequest", &OstResource::WebRequest)
      .StaticProperty("Initializated", &OstResource::Initializated)
      .StaticProperty("isEditorMode", &OstResource::IsEditorMode)
      .StaticMethod("Initialize", &OstResource::Initialize)
      .StaticMethod("HotUpdateStart", &OstResource::HotUpdateStart)
      .StaticMethod("HasAsset", &OstResource::HasAsset)
      .StaticMethod("UnloadAsset", &OstResource::UnloadAsset)
      .StaticMethod("LoadScene", &OstResource::LoadScene)
      .StaticMethod("UnloadScene", &OstResource::UnloadScene)
      .StaticMethod("LoadSceneObjectAutoRefAsset", &OstResource::LoadSceneObjectAutoRefAsset, Default(false))
      .StaticMethod("GetBinaryPath", [](const std::string& name) { return OstResource::GetBinaryPath(name); })
      // The count of arguments tells the two apart, so a script passes four placeholders to this one.
      .StaticMethod("GetBinaryPath",
                    [](const std::string& name, bool& read_only, bool& in_file_system, Text& path, Text& file) {
                      return OstResource::GetBinaryPath(name, read_only, in_file_system, path, file);
                    })
      .StaticMethod("GetBinaryLength", &OstResource::GetBinaryLength)
      .StaticMethod("LoadBinary", &OstResource::LoadBinary)
      .StaticMethod("LoadBinaryFromFileSystem", &OstResource::LoadBinaryFromFileSystem)
      .StaticMethod("GetAllSubAssets", &OstResource::GetAllSubAssets)
      .StaticMethod("GetSubAssets", [](const Ref<Object>& root_asset, const ClassInfo& type) {
        return OstResource::GetSubAssets(root_asset, *type.cpp);
      });
  types.Class<SceneObjectAssetReferencer, Component>(RuntimeTypeName("SceneObjectAssetReferencer"))
      .Property("refrenceAsset", &SceneObjectAssetReferencer::RefrenceAsset)
      .Property("refrenceAssetName", &SceneObjectAssetReferencer::RefrenceAssetName)
      .Method("RefAsset", &SceneObjectAssetReferencer::RefAsset);
  types.Class<SceneAsset, Object>(RuntimeTypeName("SceneAsset"));
}

void DescribeResLoader(TypeRegistry& types) {
  types.Class<ResLoader, AsyncOperation>(RuntimeTypeName("ResLoader"))
      .StaticMethod("Alloc", &ResLoader::Alloc)
      .Property("Id", &ResLoader::Id)
      .Property("isDisposed", &ResLoader::IsDisposed)
      .Property("keepWaiting", &ResLoader::KeepWaiting)
      .Method("Add2Load", &ResLoader::Add2Load, Default(Any()), Default(false))
      .Method("Add2Load",
              [](ResLoader& loader, const std::string& name, const Any& /*type*/, ResLoader::Listener listener,
                 bool rapidly) { return loader.Add2Load(name, std::move(listener), rapidly); })
      .Method("Add2LoadRapid", &ResLoader::Add2LoadRapid, Default(Any()))
      .Method("Load", &ResLoader::Load, Default(Any()))
      .Method("ReleaseRes", &ResLoader::ReleaseRes)
      .Method("Clear", &ResLoader::Clear)
      .Method("Recycle2Cache", &ResLoader::Recycle2Cache);
}

void DescribeConfiguration(TypeRegistry& types) {
  types.Class<AppConfig>(RuntimeTypeName("AppConfig"))
      .Field("localAppVer", &AppConfig::localAppVer)
      .Field("localResVer", &AppConfig::localResVer)
      .Field("branchName", &AppConfig::branchName)
      .Field("isLog", &AppConfig::isLog)
      .Field("verCtrlUrls", &AppConfig::verCtrlUrls)
      .Field("languageUrls", &AppConfig::languageUrls)
      .Field("serverListUrl", &AppConfig::serverListUrl)
      .Field("isUpdateResource", &AppConfig::isUpdateResource)
      .Field("isOnline", &AppConfig::isOnline)
      .Field("smallPackage", &AppConfig::smallPackage)
      .Field("publishArea", &AppConfig::publishArea)
      .Field("isGooglePack", &AppConfig::isGooglePack)
      .Field("bundleVersion", &AppConfig::bundleVersion)
      .Field("remoteIP", &AppConfig::remoteIP)
      .Field("isGuildPack", &AppConfig::isGuildPack)
      .Field("isRemoteScript", &AppConfig::isRemoteScript)
      .Field("remoteScriptHosts", &AppConfig::remoteScriptHosts);
  types.Class<VersionInfo>(RuntimeTypeName("VersionInfo"))
      .Field("miniAppVer", &VersionInfo::miniAppVer)
      .Field("miniResVer", &VersionInfo::miniResVer)
      .Field("remoteResVer", &VersionInfo::remoteResVer)
      .Field("remoteAppVer", &VersionInfo::remoteAppVer)
      .Field("patchUri", &VersionInfo::patchUri)
      .Field("patchUriBackUp", &VersionInfo::patchUriBackUp)
      .Field("patchUriBackUpEx", &VersionInfo::patchUriBackUpEx)
      .Field("versionListMd5", &VersionInfo::versionListMd5)
      .Field("serverListUrl", &VersionInfo::serverListUrl)
      .Field("tiShenServerUrl", &VersionInfo::tiShenServerUrl)
      .Field("diskBuffSize", &VersionInfo::diskBuffSize)
      .Field("webServerUrl", &VersionInfo::webServerUrl);
  types.Class<S_AppConfig>(RuntimeTypeName("S_AppConfig"))
      .StaticProperty("Instance", &S_AppConfig::Instance)
      .StaticMethod("IsOversea", &S_AppConfig::IsOversea)
      .StaticMethod("IsPackageMode", &S_AppConfig::IsPackageMode);
  types.Class<S_VersionInfo>(RuntimeTypeName("S_VersionInfo"))
      .StaticProperty("Instance", &S_VersionInfo::Instance)
      .StaticMethod("InitVersionInfo", &S_VersionInfo::InitVersionInfo)
      .StaticMethod("GetServerListUrl", &S_VersionInfo::GetServerListUrl)
      .StaticMethod("GetCurResVer", &S_VersionInfo::GetCurResVer);
}

}  // namespace

void ResourceSettings::Describe(TypeRegistry& types) {
  types.Class<ResourceSettings>(RuntimeTypeName("ResourceSettings"))
      .Field("atlasPath", &ResourceSettings::m_AtlasPath)
      .Field("downloadHeaderGzip", &ResourceSettings::m_DownloadHeaderGzip)
      .Field("editorModeReloadShader", &ResourceSettings::m_EditorModeReloadShader)
      .Field("options", &ResourceSettings::m_Options);
}

void ResourceUserSettings::Describe(TypeRegistry& types) {
  types.Class<ResourceUserSettings>(RuntimeTypeName("ResourceUserSettings"))
      .Field("editorMode", &ResourceUserSettings::m_EditorMode);
}

void RegisterLoadingTypes(TypeRegistry& types) {
  DescribeOstResource(types);
  DescribeResLoader(types);
  DescribeConfiguration(types);
  ResourceSettings::Describe(types);
  ResourceUserSettings::Describe(types);
}

}  // namespace tarvex::runtime
