#include "resource_runtime/loading/load_resource_agent_helper.h"

#include <algorithm>
#include <array>
#include <utility>

#include "framework/loading/load_tasks.h"
#include "framework/utility/utility.h"
#include "framework/utility/verifier.h"
#include "framework/utility/zip_util.h"
#include "platform/assets/asset_bundle.h"
#include "platform/assets/scene_loader.h"
#include "platform/core/engine_log.h"
#include "platform/io/file.h"
#include "platform/io/http.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/config/app_config.h"
#include "resource_runtime/config/resource_settings.h"
#include "resource_runtime/ost_resource.h"

namespace tarvex::runtime {
namespace {

namespace Utility = framework::Utility;
using framework::LoadResourceStatus;
using Resource = framework::VersionList::Resource;

constexpr std::string_view kAtlasExtension = ".spriteatlas";

// Takes a finished request out of its member, because the event that follows may reset the helper.
template <class Request>
std::shared_ptr<Request> TakeIfDone(std::shared_ptr<Request>& request) {
  return request && request->IsDone() ? std::exchange(request, nullptr) : nullptr;
}

// The bundle's bytes from the bytes as served. Throws unless they are the ones that the catalogue names.
Bytes Verified(Bytes served, const Resource& info) {
  const std::string md5 = Utility::Verifier::GetMD5HashFromBytes(served);
  if (md5 != info.MD5()) throw Error(Format("MD5 not match, need '{0}', downloaded '{1}'.", info.MD5(), md5));
  if (!info.IsZip()) return served;
  std::optional<Bytes> plain = Utility::ZipUtil::DecompressExactly(served, info.Length);
  if (!plain) throw Error(Format("The download does not unpack to its {0} bytes.", info.Length));
  return std::move(*plain);
}

}  // namespace

void LoadResourceAgentHelper::ReadFile(const std::string& full_path, framework::LoadResourceTaskBase& task) {
  m_Task = &task;
  m_FileFullPath = full_path;
  m_WaysTried = 0;
  TryNextWay();
}

void LoadResourceAgentHelper::TryNextWay() {
  std::array ways{Way::FileAsync, Way::FileSync, Way::Memory, Way::Download};
  if (m_Task->IsRapidly()) std::swap(ways[0], ways[1]);
  switch (ways.at(m_WaysTried++)) {
    case Way::FileAsync: m_FileAssetBundleCreateRequest = AssetBundle::LoadFromFileAsync(m_FileFullPath); return;
    case Way::FileSync: return OnBundleRead(AssetBundle::LoadFromFile(m_FileFullPath));
    case Way::Memory: return TryLoadFromMemory();
    case Way::Download: return TryEngineWebRequest();
  }
}

void LoadResourceAgentHelper::OnBundleRead(const Ref<AssetBundle>& bundle) {
  bundle ? LoadResourceComplete(bundle) : TryNextWay();
}

void LoadResourceAgentHelper::TryLoadFromMemory() {
  const Resource& info = m_Task->ResourceInfo();
  if (!S_AppConfig::Instance()->isLog) {
    EngineLog::Error(Format("TryLoadFromMemory {0} : {1}", info.BundleName, NameOf(info.ResStatus)));
  }
  const bool writable = info.ResStatus == framework::EResourceStatus::StorageInReadWrite;
  std::optional<Bytes> bytes = writable ? TryReadAllBytes(m_FileFullPath) : std::nullopt;
  if (!bytes) return TryNextWay();
  m_FileAssetBundleCreateRequest = AssetBundle::LoadFromMemoryAsync(std::move(*bytes));
}

void LoadResourceAgentHelper::TryEngineWebRequest() {
  const Resource& info = m_Task->ResourceInfo();
  EngineLog::Error(Format("TryEngineWebRequest {0} : {1}", info.BundleName, NameOf(info.ResStatus)));
  const Ref<ResourceComponent> resource = OstResource::Resource();
  if (!resource || resource->GetUpdateUriList().empty()) {
    return FailDownload(info.ResRemoteName(), "There is no content server.");
  }
  HttpRequest request = HttpRequest::Get(
      Utility::Path::GetRemotePath(Utility::Path::Combine(resource->GetUpdateUriList().front(), info.ResRemoteName())));
  if (ResourceSettings::DownloadRequestHeaderGzip()) request.headers.emplace_back("Accept-Encoding", "gzip");
  request.maxBodyBytes = std::max<std::int64_t>(request.maxBodyBytes, info.ZipLength);
  m_EngineWebRequest = WebRequest::Send(std::move(request));
}

void LoadResourceAgentHelper::OnDownloaded(WebRequest& request) {
  HttpResponse& response = request.Response();
  if (!response.Succeeded()) return FailDownload(request.Url(), response.error);
  const Resource& info = m_Task->ResourceInfo();
  Bytes bytes;
  try {
    bytes = Verified(std::move(response.body), info);
  } catch (const std::exception& error) {
    return FailDownload(request.Url(), error.what());
  }

  // A bundle of the package, or one that cannot be stored, serves from memory for this run.
  if (!info.IsStorageInReadOnly()) RunLogged([&] { WriteAtomically(m_FileFullPath, bytes); });
  if (const Ref<AssetBundle> bundle = AssetBundle::LoadFromMemory(std::move(bytes)))
    return LoadResourceComplete(bundle);
  LoadError(LoadResourceStatus::NotExist,
            "TryEngineWebRequest failed Can not load asset bundle from memory which is not a valid asset bundle.");
}

void LoadResourceAgentHelper::FailDownload(const std::string& uri, const std::string& error) {
  LoadError(LoadResourceStatus::NotExist,
            Format("TryEngineWebRequest Can not load asset bundle failed '{0}' with error message '{1}'.", uri, error));
}

void LoadResourceAgentHelper::LoadAsset(const Ref<Object>& resource, framework::LoadResourceTaskBase& task) {
  const Ref<AssetBundle> bundle = resource.As<AssetBundle>();
  if (!bundle) {
    return LoadError(LoadResourceStatus::TypeError,
                     "Can not load asset bundle from loaded resource which is not an asset bundle.");
  }
  m_Task = &task;
  m_AssetName = task.AssetName();
  if (task.IsScene()) {
    LoadScene(*bundle);
  } else if (task.IsDependency()) {
    LoadDependency();
  } else if (bundle->IsStreamedSceneBundle()) {
    const Ref<Object> placeholder = New<framework::PlaceholderAsset>();
    LoadAssetComplete(placeholder, {placeholder});
  } else if (task.IsRapidly()) {
    std::string error;
    std::vector<Ref<Object>> assets = bundle->LoadAssetWithSubAssets(m_AssetName, error);
    OnLoadAsset(std::move(assets), error);
  } else {
    m_AssetBundleRequest = bundle->LoadAssetWithSubAssetsAsync(m_AssetName);
  }
}

// A bundle's first scene, unless it has several and the task names another of them.
void LoadResourceAgentHelper::LoadScene(const AssetBundle& bundle) {
  const std::vector<std::string> paths = bundle.ScenePaths();
  const auto named =
      std::ranges::find_if(paths, [this](const auto& path) { return EqualsIgnoreCase(path, m_AssetName); });
  m_AssetName = named != paths.end() ? *named : paths.empty() ? std::string() : paths.front();

  const std::size_t slash = m_AssetName.rfind('/');
  if (slash == 0 || slash == std::string::npos || m_AssetName.find('.', slash) == std::string::npos) {
    return LoadError(LoadResourceStatus::AssetError, Format("Scene name '{0}' is invalid.", m_AssetName));
  }
  m_AsyncOperation = SceneLoader::LoadAsync(m_AssetName, LoadSceneMode::Additive);
  if (!m_AsyncOperation) OnSceneLoaded(false);
}

// Only an atlas is really read, so that it is registered before a sprite asks for it.
void LoadResourceAgentHelper::LoadDependency() {
  const auto asset = m_Task->GetAssetObject();
  if (!m_AssetName.ends_with(kAtlasExtension)) {
    asset->SetDelayLoad();
  } else if (!asset->LoadAssetWhenResolvable()) {
    return LoadError(LoadResourceStatus::AssetError, asset->ReadFailure());
  }
  LoadAssetComplete(asset->Target(), asset->SubAssets());
}

void LoadResourceAgentHelper::OnSceneLoaded(bool success) {
  if (success) return LoadAssetComplete(New<SceneAsset>(), {});
  LoadError(LoadResourceStatus::AssetError, Format("Can not load scene asset '{0}' from asset bundle.", m_AssetName));
}

void LoadResourceAgentHelper::OnLoadAsset(std::vector<Ref<Object>> assets, const std::string& error) {
  if (assets.empty() || !assets.front()) {
    return LoadError(LoadResourceStatus::AssetError,
                     error.empty() ? framework::AssetNotInBundleMessage(m_AssetName) : error);
  }
  const Ref<Object> asset = assets.front();
  std::erase(assets, asset);
  LoadAssetComplete(asset, assets);
}

void LoadResourceAgentHelper::Update() {
  if (const auto download = TakeIfDone(m_EngineWebRequest)) OnDownloaded(*download);
  if (const auto read = TakeIfDone(m_FileAssetBundleCreateRequest)) OnBundleRead(read->bundle);
  if (const auto extraction = TakeIfDone(m_AssetBundleRequest)) {
    OnLoadAsset(std::move(extraction->assets), extraction->error);
  }
  if (const auto scene = TakeIfDone(m_AsyncOperation)) OnSceneLoaded(scene->allowSceneActivation);
}

void LoadResourceAgentHelper::Reset() {
  m_Task = nullptr;
  m_FileFullPath.clear();
  m_AssetName.clear();
  if (const auto download = std::exchange(m_EngineWebRequest, nullptr)) download->Abort();
  // Nobody else knows of a bundle that opened after the last poll.
  if (const auto read = std::exchange(m_FileAssetBundleCreateRequest, nullptr)) ResourceHelper::Release(read->bundle);
  m_AssetBundleRequest = nullptr;
  m_AsyncOperation = nullptr;
}

}  // namespace tarvex::runtime
