#include "framework/resource/resource_manager.h"

#include <algorithm>

#include "framework/core/framework_log.h"
#include "framework/file_system/file_system_manager.h"
#include "framework/loading/resource_loader.h"
#include "framework/resource/resource_checker.h"
#include "framework/resource/resource_config.h"
#include "framework/resource/version_list_processor.h"
#include "framework/update/resource_updater.h"
#include "framework/utility/utility.h"
#include "platform/core/engine_log.h"
#include "platform/io/file.h"

namespace tarvex::framework {
namespace {

// What a small package must have before the game starts.
constexpr std::string_view kLoginGroup = "login";

// A pending callback is dropped before it runs, so that it may set the next one.
void CallOnce(auto& pending, auto... args) {
  if (const auto callback = std::exchange(pending, nullptr)) callback(args...);
}

}  // namespace

ResourceManager::ResourceManager() = default;
ResourceManager::~ResourceManager() = default;

void ResourceManager::Update(float elapse_seconds, float real_elapse_seconds) {
  if (const auto updater = m_ResourceUpdater) updater->Update(elapse_seconds, real_elapse_seconds);
  if (const auto loader = m_ResourceLoader) loader->Update(elapse_seconds, real_elapse_seconds);
}

bool ResourceManager::UpdateBetweenFrames() {
  const auto updater = m_ResourceUpdater;
  return updater && updater->UpdateBetweenFrames();
}

void ResourceManager::Shutdown() {
  ShutdownChecks();
  ShutdownUpdater();
  if (const auto loader = m_ResourceLoader) loader->Shutdown();
  m_ResourceLoader = nullptr;
  m_ResourceHelper = nullptr;
  m_Initializated = false;
  m_MapAsset = {};
  m_MapResource = {};
  m_Catalogue = nullptr;
  m_ReadOnlyFileSystems.clear();
  m_ReadWriteFileSystems.clear();
  m_CheckResourcesCompleteCallback = nullptr;
  m_UpdateResourcesCompleteCallback = nullptr;
  m_AllDownloadsDoneCallback = nullptr;
}

void ResourceManager::ShutdownChecks() {
  if (const auto processor = std::move(m_VersionListProcessor)) processor->Shutdown();
  m_ResourceChecker = nullptr;
  m_UpdateVersionListCallback = nullptr;
  m_CheckResourcesFailureCallback = nullptr;
}

void ResourceManager::ShutdownUpdater() {
  if (const auto updater = std::move(m_ResourceUpdater)) updater->Shutdown();
  m_IsDownloadAllDone = true;
}

void ResourceManager::DropStoredList(std::string_view name) const {
  const std::string path = Utility::Path::Combine(m_ReadWritePath, name);
  RunLogged([&] { DeleteFileOrDirectory(path); });
  if (name == RemoteVersionListFileName) DropStoredList(RemoteVersionListDigestFileName);
}

void ResourceManager::SetReadOnlyPath(const std::string& read_only_path) {
  Ensure(!read_only_path.empty(), "Readonly path is invalid.");
  m_ReadOnlyPath = read_only_path;
}

void ResourceManager::SetReadWritePath(const std::string& read_write_path) {
  Ensure(!read_write_path.empty(), "Read-write path is invalid.");
  m_ReadWritePath = read_write_path;
}

void ResourceManager::SetResourceMode(std::shared_ptr<IResourceHelper> resource_helper) {
  Ensure(resource_helper != nullptr, "Resource helper is invalid.");
  ShutdownChecks();
  ShutdownUpdater();
  m_ResourceHelper = std::move(resource_helper);
  m_ResourceLoader = std::make_shared<ResourceLoader>(*this, m_ResourceHelper);
  m_FileSystemManager = FrameworkEntry::GetModule<FileSystemManager>();
  CreateVersionListProcessor();
  m_ResourceChecker = std::make_shared<ResourceChecker>(*this);
  m_ResourceUpdater = ResourceUpdater::Create(*this, FrameworkEntry::GetModule<DownloadManager>());
  m_IsDownloadAllDone = false;
}

void ResourceManager::CreateVersionListProcessor() {
  if (m_VersionListProcessor) m_VersionListProcessor->Shutdown();
  m_VersionListProcessor = VersionListProcessor::Create(*this, FrameworkEntry::GetModule<DownloadManager>());
  m_VersionListProcessor->VersionListUpdateSuccess.Add([this](const std::string&, const std::string& uri) {
    if (m_UpdateVersionListCallback) m_UpdateVersionListCallback(uri, std::nullopt);
  });
  m_VersionListProcessor->VersionListUpdateFailure.Add([this](const std::string& uri, const std::string& message) {
    if (m_UpdateVersionListCallback) m_UpdateVersionListCallback(uri, message);
  });
}

void ResourceManager::InitUpdeUriList() {
  if (std::exchange(m_HasUpdateUriList, true)) return;
  std::vector<std::string> uris = Split(m_UpdatePrefixUriBackUpEx, ',');
  uris.insert(uris.begin(), {m_UpdatePrefixUri, m_UpdatePrefixUriBackUp});
  for (std::string& uri : uris) {
    if (!uri.empty() && std::ranges::count(m_UpdateUriList, uri) == 0) m_UpdateUriList.push_back(std::move(uri));
  }
  UpdateInfo::TotalRetryCount = UpdateVersionListInfo::TotalRetryCount =
      RotatingDownloadInfo::kVariantsPerServer * static_cast<int>(m_UpdateUriList.size());
}

CheckVersionListResult ResourceManager::CheckVersionList(const std::string& remote_res_ver) {
  Ensure(m_VersionListProcessor != nullptr, "You can not use CheckVersionList at this time.");
  return m_VersionListProcessor->CheckVersionList(remote_res_ver);
}

void ResourceManager::UpdateVersionList(UpdateVersionListCallback callback) {
  Ensure(m_VersionListProcessor != nullptr, "You can not use UpdateVersionList at this time.");
  m_UpdateVersionListCallback = std::move(callback);
  m_VersionListProcessor->UpdateVersionList();
}

void ResourceManager::CheckResources(CheckResourcesCompleteCallback callback, CheckResourcesFailureCallback failure) {
  const auto checker = m_ResourceChecker;
  Ensure(checker != nullptr, "You can not use CheckResources at this time.");
  Ensure(!m_ReadOnlyPath.empty(), "Readonly path is invalid.");
  Ensure(!m_ReadWritePath.empty(), "Read-write path is invalid.");
  m_CheckResourcesCompleteCallback = std::move(callback);
  m_CheckResourcesFailureCallback = std::move(failure);
  checker->CheckResources();
}

// The manager changes only once the whole catalogue has proved sound.
void ResourceManager::InstallCatalogue(std::shared_ptr<UpdatableVersionList> catalogue) {
  decltype(m_MapAsset) assets(catalogue->GetAssets());
  decltype(m_MapResource) resources(catalogue->GetResources());
  for (VersionList::Resource& resource : catalogue->GetResources()) {
    for (VersionList::Asset* asset : resource.ContainAssets) {
      asset->Resource = &resource;
      if (!assets.Add(*asset)) throw FormatError(Format("The asset '{0}' is listed twice.", asset->AssetName));
    }
    if (!resources.Add(resource)) throw FormatError(Format("The bundle '{0}' is listed twice.", resource.BundleName));
  }
  m_MapAsset = std::move(assets);
  m_MapResource = std::move(resources);
  m_ResVer = catalogue->ResVer();
  m_Catalogue = std::move(catalogue);
}

void ResourceManager::OnCheckerResourceCheckFailure(const std::string& error_message) {
  // A retry downloads the list again, which a processor that has had its success would not report.
  CreateVersionListProcessor();
  m_CheckResourcesCompleteCallback = nullptr;
  if (!m_CheckResourcesFailureCallback) throw FrameworkException(error_message);
  CallOnce(m_CheckResourcesFailureCallback, error_message);
}

void ResourceManager::OnCheckerResourceCheckComplete() {
  ShutdownChecks();
  int total_count = 0;
  std::int64_t total_zip_length = 0;
  m_ResourceUpdater->InitResourceUpdate(total_count, total_zip_length);
  if (total_count == 0) ShutdownUpdater();

  int update_count = total_count;
  std::int64_t update_zip_length = total_zip_length;
  if (ResourceConfig::Current().SmallPackage()) {
    const auto login = GetResourceGroup(kLoginGroup);
    update_count = login ? login->UpdateCount() : 0;
    update_zip_length = login ? login->UpdateZipLength() : 0;
  }
  CallOnce(m_CheckResourcesCompleteCallback, update_count, total_count, update_zip_length, total_zip_length);
}

void ResourceManager::UpdateResources(const std::string& resource_group_name, Action callback) {
  Ensure(static_cast<bool>(callback), "Update resources complete callback is invalid.");
  Ensure(m_ResourceUpdater != nullptr, "You can not use UpdateResources at this time.");
  m_UpdateResourcesCompleteCallback = std::move(callback);
  m_ResourceUpdater->UpdateResources(GetResourceGroup(resource_group_name).get());
}

void ResourceManager::OnUpdaterResourceUpdateComplete(bool is_all_done) {
  if (is_all_done) {
    ShutdownUpdater();
    CallOnce(m_AllDownloadsDoneCallback);
  }
  CallOnce(m_UpdateResourcesCompleteCallback);
}

void ResourceManager::UpdateResource(int resource_index) {
  if (const auto updater = m_ResourceUpdater) updater->UpdateResource(resource_index);
}

void ResourceManager::ReDownloadResources(const ResourcePtr& resource) {
  if (m_ResourceUpdater) m_ResourceUpdater->ReDownloadResources(Require(resource, "the resource"));
}

void ResourceManager::ReDownloadPlayingResources() {
  if (m_ResourceUpdater) m_ResourceUpdater->ReDownloadPlayingResources();
}

void ResourceManager::RigisterPlayDownloadFailedCallback(Action action) {
  if (m_ResourceUpdater) m_ResourceUpdater->ResourcePlayDownloadFailedAction = std::move(action);
}

void ResourceManager::RigisterPlayDownloadingCallback(Action action) {
  if (m_ResourceUpdater) m_ResourceUpdater->ResourcePlayDownloadingAction = std::move(action);
}

void ResourceManager::RigisterPlayDownloadedCallback(Action action) {
  if (m_ResourceUpdater) m_ResourceUpdater->ResourcePlayDownloadedAction = std::move(action);
}

void ResourceManager::InitQuietDownloading(Action all_done) {
  if (!m_ResourceUpdater) return;
  m_ResourceUpdater->InitQuietDownloading();
  m_AllDownloadsDoneCallback = std::move(all_done);
}

void ResourceManager::ChangeQuietDownloadSort(const std::string& asset_name) {
  if (!m_ResourceUpdater) return;
  if (const AssetPtr asset = GetAssetInfo(asset_name)) m_ResourceUpdater->ChangeQuietDownloadSort(*asset->Resource);
}

void ResourceManager::ChangeDownloadSpeed(int new_speed) {
  if (m_ResourceUpdater) m_ResourceUpdater->ChangeDownloadSpeed(new_speed);
}

bool ResourceManager::IsQuietDownloading() const {
  return m_ResourceUpdater && m_ResourceUpdater->IsQuietDownloading();
}

void ResourceManager::SetIsQuietDownloading(bool on) {
  if (m_ResourceUpdater) m_ResourceUpdater->SetIsQuietDownloading(on);
}

bool ResourceManager::IsDownloadingPause() const { return m_ResourceUpdater && m_ResourceUpdater->IsPause(); }

void ResourceManager::SetIsDownloadingPause(bool pause) {
  if (m_ResourceUpdater) m_ResourceUpdater->SetIsPause(pause);
}

void ResourceManager::GenerateReadWriteVersionList() {
  if (m_ResourceUpdater) m_ResourceUpdater->GenerateReadWriteVersionList();
}

void ResourceManager::GenerateReadWriteVersionList(const std::vector<ELoadType>& contains_types) {
  if (m_ResourceUpdater) m_ResourceUpdater->GenerateReadWriteVersionList(contains_types);
}

int ResourceManager::UpdateWaitingCount() const {
  return m_ResourceUpdater ? m_ResourceUpdater->UpdateWaitingCount() : 0;
}
int ResourceManager::UpdateCandidateCount() const {
  return m_ResourceUpdater ? m_ResourceUpdater->UpdateCandidateCount() : 0;
}
int ResourceManager::UpdatingCount() const { return m_ResourceUpdater ? m_ResourceUpdater->UpdatingCount() : 0; }

std::int64_t ResourceManager::QuietDownloadingToalZipLength() const {
  return m_ResourceUpdater ? m_ResourceUpdater->QuietDownloadingToalZipLength() : 0;
}

int ResourceManager::ResourceGroupCount() const {
  return m_Catalogue ? static_cast<int>(m_Catalogue->GetResourceGroups().size()) : 0;
}

std::span<VersionList::Resource> ResourceManager::ResourceArray() const {
  return m_Catalogue ? m_Catalogue->GetResources() : std::span<VersionList::Resource>();
}

ResourceManager::AssetPtr ResourceManager::GetAssetInfo(std::string_view asset_name) const {
  if (asset_name.empty()) {
    Log::Error("Asset name is invalid.{0}", asset_name);
  } else if (!m_Initializated) {
    Log::Error("ResourceManager not initalized,assetName: {0}", asset_name);
  } else if (VersionList::Asset* asset = m_MapAsset.Find(GetFixName(asset_name))) {
    return {m_Catalogue, asset};
  } else {
    Log::Error("not found asset name:  {0}", asset_name);
  }
  return nullptr;
}

ResourceManager::AssetPtr ResourceManager::GetAssetInfo(int asset_index) const {
  if (!m_Catalogue || asset_index < 0 || asset_index >= std::ssize(m_Catalogue->GetAssets())) {
    Log::Error("Asset index is invalid,assetIndex: {0}", asset_index);
  } else if (!m_Initializated) {
    Log::Error("ResourceManager not initalized,assetIndex: {0}", asset_index);
  } else if (VersionList::Asset& asset = m_Catalogue->GetAssets()[asset_index]; asset.Resource) {
    return {m_Catalogue, &asset};
  } else {
    Log::Error("assetInfo.Resource is null,assetIndex: {0}", asset_index);
  }
  return nullptr;
}

ResourceManager::ResourcePtr ResourceManager::GetResourceInfo(std::string_view bundle_name) const {
  VersionList::Resource* resource = m_MapResource.Find(bundle_name);
  return resource ? ResourcePtr(m_Catalogue, resource) : nullptr;
}

ResourceManager::ResourcePtr ResourceManager::GetResourceInfo(int res_index) const {
  if (res_index >= 0 && res_index < std::ssize(ResourceArray())) return {m_Catalogue, &ResourceArray()[res_index]};
  Log::Error("Resource index is invalid,resourceIndex: {0}", res_index);
  return nullptr;
}

std::shared_ptr<const VersionList::ResourceGroupInfo> ResourceManager::GetResourceGroup(
    std::string_view resource_group_name) const {
  if (!m_Catalogue) return nullptr;
  for (const VersionList::ResourceGroupInfo& group : m_Catalogue->GetResourceGroups()) {
    if (group.Name == resource_group_name) return {m_Catalogue, &group};
  }
  return nullptr;
}

std::optional<std::string> ResourceManager::GetResourceFullName(const std::string& asset_name) {
  const AssetPtr asset = GetAssetInfo(asset_name);
  return asset ? std::optional(asset->Resource->BundleName) : std::nullopt;
}

std::optional<std::string> ResourceManager::GetResourceFileName(const std::string& asset_name) {
  const AssetPtr asset = GetAssetInfo(asset_name);
  return asset ? std::optional(asset->Resource->FileName()) : std::nullopt;
}

std::optional<std::string> ResourceManager::GetResourcePath(const std::string& asset_name) {
  const AssetPtr asset = GetAssetInfo(asset_name);
  if (!asset) return std::nullopt;
  return Utility::Path::Combine(RootOf(*asset->Resource), asset->Resource->FileName());
}

std::shared_ptr<LFileSystem> ResourceManager::GetFileSystem(const std::string& file_system_name,
                                                            bool storage_in_read_only) {
  Ensure(!file_system_name.empty(), "File system name is invalid.");
  auto& cache = storage_in_read_only ? m_ReadOnlyFileSystems : m_ReadWriteFileSystems;
  if (const auto hit = cache.find(file_system_name); hit != cache.end() && !hit->second->IsShutDown())
    return hit->second;

  FileSystemManager& file_systems = Require(m_FileSystemManager, "the file system manager");
  const std::string full_path = Utility::Path::Combine(storage_in_read_only ? m_ReadOnlyPath : m_ReadWritePath,
                                                       Format("{0}.{1}", file_system_name, DefaultExtension));
  if (auto open = file_systems.GetFileSystem(full_path)) return open;
  auto opened = storage_in_read_only ? file_systems.LoadFileSystem(full_path, FileSystemAccess::Read)
                                     : OpenReadWriteFileSystem(full_path);
  return cache[file_system_name] = std::move(opened);
}

std::shared_ptr<LFileSystem> ResourceManager::OpenReadWriteFileSystem(const std::string& full_path) {
  // What it held is fetched again when it is next read.
  try {
    if (FileExists(full_path)) return m_FileSystemManager->LoadFileSystem(full_path, FileSystemAccess::ReadWrite);
  } catch (const DamagedFileSystemException& error) {
    Log::Error("{0} It is damaged and is made anew.", error.what());
  }
  if (DirectoryExists(full_path)) {
    Log::Error("The file system '{0}' is a folder, and is made anew.", full_path);
    DeleteDirectory(full_path);
  }
  CreateParentDirectories(full_path);
  return m_FileSystemManager->CreateFileSystem(full_path, FileSystemAccess::ReadWrite, FileSystemMaxFileCount,
                                               FileSystemMaxBlockCount);
}

void ResourceManager::CloseReadWriteFileSystems() {
  for (const auto& [name, file_system] : std::exchange(m_ReadWriteFileSystems, {})) {
    m_FileSystemManager->DestroyFileSystem(file_system, false);
  }
}

}  // namespace tarvex::framework
