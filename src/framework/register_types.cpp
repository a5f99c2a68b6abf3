#include "framework/register_types.h"

#include "framework/file_system/file_system_manager.h"
#include "framework/loading/loading_types.h"
#include "framework/resource/resource_manager.h"
#include "framework/update/download_helper.h"
#include "framework/update/quiet_download_agent.h"
#include "framework/update/re_check_download_agent.h"
#include "framework/utility/zip_helper.h"
#include "framework/web_request/web_request_manager.h"
#include "platform/reflection/describe.h"
#include "platform/register_types.h"

namespace tarvex::framework {
namespace {

std::string Named(std::string_view name) { return "Tarvex.Managers.ResourceManagerV2." + std::string(name); }

void DescribeEnums(TypeRegistry& types) {
  types.Enum<TaskStatus>(Named("Framework.TaskStatus"),
                         {{"Todo", TaskStatus::Todo}, {"Doing", TaskStatus::Doing}, {"Done", TaskStatus::Done}});
  types.Enum<WebRequestTaskStatus>(Named("Framework.WebRequest.WebRequestTaskStatus"),
                                   {{"Todo", WebRequestTaskStatus::Todo},
                                    {"Doing", WebRequestTaskStatus::Doing},
                                    {"Done", WebRequestTaskStatus::Done},
                                    {"Error", WebRequestTaskStatus::Error}});
  types.Enum<FileSystemAccess>(Named("Framework.FileSystem.FileSystemAccess"),
                               {{"Unspecified", FileSystemAccess::Unspecified},
                                {"Read", FileSystemAccess::Read},
                                {"Write", FileSystemAccess::Write},
                                {"ReadWrite", FileSystemAccess::ReadWrite}});
  types.Enum<CheckVersionListResult>(
      Named("Framework.Resource.CheckVersionListResult"),
      {{"Updated", CheckVersionListResult::Updated}, {"NeedUpdate", CheckVersionListResult::NeedUpdate}});
  types.Enum<EResourceStatus>(Named("Framework.Resource.EResourceStatus"),
                              {{"Update", EResourceStatus::Update},
                               {"Updating", EResourceStatus::Updating},
                               {"StorageInReadOnly", EResourceStatus::StorageInReadOnly},
                               {"StorageInReadWrite", EResourceStatus::StorageInReadWrite}});
  types.Enum<ELoadType>(Named("Framework.Resource.ELoadType"),
                        {{"LoadFromFile", ELoadType::LoadFromFile},
                         {"LoadFromRawAssets", ELoadType::LoadFromRawAssets},
                         {"LoadFromBinaryAndQuickDecrypt", ELoadType::LoadFromBinaryAndQuickDecrypt},
                         {"LoadFromBinary", ELoadType::LoadFromBinary}});
}

void DescribeTasks(TypeRegistry& types) {
  types.Class<TaskInfo>(Named("Framework.TaskInfo"))
      .Property("SerialId", &TaskInfo::SerialId)
      .Property("Priority", &TaskInfo::Priority)
      .Property("Status", &TaskInfo::Status)
      .Property("Description", &TaskInfo::Description);
  types.Class<WebRequestTask>(Named("Framework.WebRequest.WebRequestTask"))
      .Property("SerialId", &WebRequestTask::SerialId)
      .Property("WebRequestUri", &WebRequestTask::WebRequestUri)
      .Property("PostData", &WebRequestTask::PostData)
      .Property("Timeout", &WebRequestTask::Timeout)
      .Property("UserData", &WebRequestTask::UserData)
      .Property("Status", &WebRequestTask::Status)
      .Property("Bytes", &WebRequestTask::Bytes)
      .Property("ErrorMsg", &WebRequestTask::ErrorMsg);
  types.Class<DownloadInfoBase>(Named("Framework.Download.DownloadInfoBase"))
      .Property("StoragePath", &DownloadInfoBase::StoragePath)
      .Property("SerialId", &DownloadInfoBase::SerialId)
      .Property("CurrentLength", &DownloadInfoBase::CurrentLength)
      .Property("ErrorMessage", &DownloadInfoBase::ErrorMessage)
      .Property("RetryCount", &DownloadInfoBase::RetryCount, &DownloadInfoBase::SetRetryCount)
      .Property("DownloadUri", &DownloadInfoBase::DownloadUri, &DownloadInfoBase::SetDownloadUri)
      .Property("MD5", &DownloadInfoBase::MD5, &DownloadInfoBase::SetMD5)
      .Property("IsZip", &DownloadInfoBase::IsZip, &DownloadInfoBase::SetIsZip)
      .Property("UpdateLength", &DownloadInfoBase::UpdateLength);
  types.Class<UpdateInfo, DownloadInfoBase>(Named("Framework.Resource.UpdateInfo"))
      .StaticField("TotalRetryCount", &UpdateInfo::TotalRetryCount)
      .Property("Resource", &UpdateInfo::Resource);
}

// Scripts only read a catalogue: its names are keys of the manager's indexes, and end up in paths.
void DescribeCatalogue(TypeRegistry& types) {
  using Asset = VersionList::Asset;
  using Resource = VersionList::Resource;
  using Group = VersionList::ResourceGroupInfo;
  types.Class<Resource>(Named("Framework.Resource.VersionList.Resource"))
      .Property("BundleName", [](const Resource& resource) { return resource.BundleName; })
      .Property("RemoteUriSuffix", [](const Resource& resource) { return resource.RemoteUriSuffix; })
      .Property("ResourceIndex", [](const Resource& resource) { return resource.ResourceIndex; })
      .Property("ResStatus", [](const Resource& resource) { return resource.ResStatus; })
      .Property("LoadType", [](const Resource& resource) { return resource.LoadType; })
      .Property("Length", [](const Resource& resource) { return resource.Length; })
      .Property("ZipLength", [](const Resource& resource) { return resource.ZipLength; })
      .Property("MD5", &Resource::MD5)
      .Property("ResRemoteName", &Resource::ResRemoteName)
      .Property("ResLocalName", &Resource::ResLocalName)
      .Property("FileName", &Resource::FileName)
      .Property("IsUseFileSystem", &Resource::IsUseFileSystem)
      .Property("IsLoadFromBinary", &Resource::IsLoadFromBinary)
      .Property("IsReady", &Resource::IsReady)
      .Property("IsStorageInReadOnly", &Resource::IsStorageInReadOnly)
      .Property("IsZip", &Resource::IsZip)
      .Method("ToString", &Resource::ToString);
  types.Class<Asset>(Named("Framework.Resource.VersionList.Asset"))
      .Property("AssetName", [](const Asset& asset) { return asset.AssetName; })
      .Property("DependencyAssetIndexes", [](const Asset& asset) { return asset.DependencyAssetIndexes; })
      .Property("Resource", [](const std::shared_ptr<Asset>& asset) {
        return asset && asset->Resource ? std::shared_ptr<Resource>(asset, asset->Resource) : nullptr;
      });
  types.Class<Group>(Named("Framework.Resource.VersionList.ResourceGroupInfo"))
      .Property("Name", [](const Group& group) { return group.Name; })
      .Property("ResourceIndexes", [](const Group& group) { return group.ResourceIndexes; })
      .Property("TotalCount", &Group::TotalCount)
      .Property("UpdateCount", &Group::UpdateCount)
      .Property("UpdateZipLength", &Group::UpdateZipLength);
}

void DescribeResourceManager(TypeRegistry& types) {
  using Manager = ResourceManager;
  types.Class<IResourceManager>(IResourceManager::kTypeName)
      .Property("ReadOnlyPath", &IResourceManager::ReadOnlyPath)
      .Property("ReadWritePath", &IResourceManager::ReadWritePath)
      .Property("ResVer", &IResourceManager::ResVer)
      .Property("Initializated", &IResourceManager::Initializated)
      .Method("GetResourceFullName", &IResourceManager::GetResourceFullName)
      .Method("GetResourceFileName", &IResourceManager::GetResourceFileName)
      .Method("GetResourcePath", &IResourceManager::GetResourcePath);
  types.Class<Manager, IResourceManager>(Manager::kTypeName)
      .Property("AssetCount", &Manager::AssetCount)
      .Property("ResourceCount", &Manager::ResourceCount)
      .Property("ResourceGroupCount", &Manager::ResourceGroupCount)
      .Property("UpdateWaitingCount", &Manager::UpdateWaitingCount)
      .Property("UpdateCandidateCount", &Manager::UpdateCandidateCount)
      .Property("UpdatingCount", &Manager::UpdatingCount)
      .Property("QuietDownloadingToalZipLength", &Manager::QuietDownloadingToalZipLength)
      .Property("IsDownloadAllDone", &Manager::IsDownloadAllDone)
      .Property("IsQuietDownloading", &Manager::IsQuietDownloading, &Manager::SetIsQuietDownloading)
      .Property("IsDownloadingPause", &Manager::IsDownloadingPause, &Manager::SetIsDownloadingPause)
      .Method("GetUpdateUriList", &Manager::GetUpdateUriList)
      .Method("GetAssetInfo", [](Manager& manager, int index) { return manager.GetAssetInfo(index); })
      .Method("GetAssetInfo", [](Manager& manager, std::string_view name) { return manager.GetAssetInfo(name); })
      .Method("GetResourceInfo", [](Manager& manager, int index) { return manager.GetResourceInfo(index); })
      .Method("GetResourceInfo", [](Manager& manager, std::string_view name) { return manager.GetResourceInfo(name); })
      .Method("GetResourceGroup", &Manager::GetResourceGroup)
      .Method("GetFileSystem", &Manager::GetFileSystem)
      .Method("UpdateResources", [](Manager& manager, Action done) { manager.UpdateResources(std::move(done)); })
      .Method("UpdateResources", [](Manager& manager, const std::string& group,
                                    Action done) { manager.UpdateResources(group, std::move(done)); })
      .Method("UpdateResource", &Manager::UpdateResource)
      .Method("ChangeQuietDownloadSort", &Manager::ChangeQuietDownloadSort)
      .Method("ChangeDownloadSpeed", &Manager::ChangeDownloadSpeed);
}

void DescribeFileSystem(TypeRegistry& types) {
  types.Class<FileInfo>(Named("Framework.FileSystem.FileInfo"))
      .Property("Name", &FileInfo::Name)
      .Property("Offset", &FileInfo::Offset)
      .Property("Length", &FileInfo::Length)
      .Property("IsValid", &FileInfo::IsValid);
  types.Class<LFileSystem>(Named("Framework.FileSystem.LFileSystem"))
      .Property("FullPath", &LFileSystem::FullPath)
      .Property("Access", &LFileSystem::Access)
      .Property("FileCount", &LFileSystem::FileCount)
      .Property("MaxFileCount", &LFileSystem::MaxFileCount)
      .Method("HasFile", &LFileSystem::HasFile)
      .Method("GetFileInfo", &LFileSystem::GetFileInfo)
      .Method("GetAllFileInfos", [](LFileSystem& files) { return files.GetAllFileInfos(); })
      .Method("ReadFile", [](LFileSystem& files, std::string_view name) { return files.ReadFile(name); })
      .Method("ReadFileSegment", [](LFileSystem& files, std::string_view name, int offset,
                                    int length) { return files.ReadFileSegment(name, offset, length); })
      .Method("WriteFile",
              [](LFileSystem& files, std::string_view name, ByteView bytes) { return files.WriteFile(name, bytes); })
      .Method("SaveAsFile", &LFileSystem::SaveAsFile)
      .Method("RenameFile", &LFileSystem::RenameFile)
      .Method("DeleteFile", &LFileSystem::DeleteFile);
}

void DescribeDownloadHelper(TypeRegistry& types) {
  using Helper = DownloadHelper;
  types.Class<ReCheckDownloadAgent, Component>(Named("Runtime.ReCheckDownloadAgent"));
  types.Class<QuietDownloadAgent, Component>(Named("Runtime.QuietDownloadAgent"))
      .Property("ResourceTotalZipLength", &QuietDownloadAgent::ResourceTotalZipLength)
      .Property("CurrentTotalUpdateLength", &QuietDownloadAgent::CurrentTotalUpdateLength)
      .Property("ProgressTotal", &QuietDownloadAgent::ProgressTotal)
      .Property("CurrentSpeed", &QuietDownloadAgent::CurrentSpeed)
      .Method("Init", &QuietDownloadAgent::Init)
      .Method("ChangeDownloadSpeed", &QuietDownloadAgent::ChangeDownloadSpeed, Default(1))
      .Event("OnFinish", &QuietDownloadAgent::OnFinish);
  types.Class<Helper>(Named("Runtime.DownloadHelper"))
      .StaticField("PlayerLevel", &Helper::PlayerLevel)
      .StaticField("IsGM", &Helper::IsGM)
      .StaticField("PlayerId", &Helper::PlayerId)
      .StaticField("PlayerName", &Helper::PlayerName)
      .StaticField("ServerName", &Helper::ServerName)
      .StaticField("IsPrintSameLog", &Helper::IsPrintSameLog)
      .StaticProperty("CurrentSpeed", &Helper::CurrentSpeed)
      .StaticProperty("ResourceTotalZipLength", &Helper::ResourceTotalZipLength)
      .StaticProperty("CurrentTotalUpdateLength", &Helper::CurrentTotalUpdateLength)
      .StaticProperty("ProgressTotal", &Helper::ProgressTotal)
      .StaticProperty("IsQuietDownloading", &Helper::IsQuietDownloading, &Helper::SetIsQuietDownloading)
      .StaticProperty("IsDownloadingPause", &Helper::IsDownloadingPause, &Helper::SetIsDownloadingPause)
      .StaticProperty("IsDownloadAllDone", &Helper::IsDownloadAllDone)
      .StaticMethod("ChangeDownloadSpeed", &Helper::ChangeDownloadSpeed)
      .StaticMethod("GetAvailableSpace", &Helper::GetAvailableSpace)
      .StaticMethod("RigisterPlayDownloadFailedCallback", &Helper::RigisterPlayDownloadFailedCallback)
      .StaticMethod("RigisterPlayDownloadingCallback", &Helper::RigisterPlayDownloadingCallback)
      .StaticMethod("RigisterPlayDownloadedCallback", &Helper::RigisterPlayDownloadedCallback)
      .StaticMethod("RigisterReDownloadFailedCallback", &Helper::RigisterReDownloadFailedCallback)
      .StaticMethod("ReDownloadResources", &Helper::ReDownloadResources)
      .StaticMethod("ReDownloadPlayingResources", &Helper::ReDownloadPlayingResources)
      .StaticMethod("ReDownloadFailedResources", &Helper::ReDownloadFailedResources)
      .StaticMethod("CheckReadWriteVersionList", &Helper::CheckReadWriteVersionList)
      .StaticMethod("CheckProgress", &Helper::CheckProgress)
      .StaticMethod("CheckDownloadProgress", &Helper::CheckDownloadProgress);
}

}  // namespace

void RegisterTypes(TypeRegistry& types) {
  types.Include(&RegisterPlatformTypes);
  FrameworkEntry::RegisterModule<ResourceManager>();
  types.Class<ZipHelper>(Named("Runtime.ZipHelper"));
  RegisterLoadingTypes(types);
  DescribeEnums(types);
  DescribeTasks(types);
  DescribeCatalogue(types);
  DescribeResourceManager(types);
  DescribeFileSystem(types);
  DescribeDownloadHelper(types);
}

}  // namespace tarvex::framework
