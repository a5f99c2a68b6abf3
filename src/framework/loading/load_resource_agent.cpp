/*
 * Runs one load task at a time through the steps of a load: check the stored file, open the
 * bundle, extract the asset, report. Start makes the first checks, and Advance, called from Start
 * and again from each Update, picks the next step from the state of the asset and bundle objects.
 * The helper answers through events, possibly before its call returns. The names under way lie in
 * sets shared by all agents, so two agents never read the same bundle at once. Completion, error
 * and reset all give those names back.
 */
#include "framework/loading/load_resource_agent.h"

#include <utility>

#include "framework/loading/resource_loader.h"
#include "framework/utility/utility.h"
#include "platform/core/text.h"

namespace tarvex::framework {
namespace {

struct SharedState {
  TextMap<std::string> cachedResourceNames;
  TextSet loadingAssetNames;
  TextSet loadingResourceNames;
};

SharedState& Shared() {
  static SharedState state;
  return state;
}

// The name goes into the shared set and into the agent's own field, so that GiveUp later erases
// just what this agent put there.
void Claim(TextSet& names, std::optional<std::string>& claim, const std::string& name) {
  names.insert(name);
  claim = name;
}

// Without a claim nothing is erased, so a second call does no harm and the names of other agents
// stay.
void GiveUp(TextSet& names, std::optional<std::string>& claim) {
  if (claim) names.erase(*claim);
  claim.reset();
}

}  // namespace

bool LoadResourceAgent::IsAssetLoading(std::string_view asset_name) {
  return Shared().loadingAssetNames.contains(asset_name);
}

bool LoadResourceAgent::IsResourceLoading(std::string_view bundle_name) {
  return Shared().loadingResourceNames.contains(bundle_name);
}

void LoadResourceAgent::Clear() { Shared() = {}; }

LoadResourceAgent::LoadResourceAgent(ResourceLoader& loader, std::string read_only_path, std::string read_write_path)
    : m_Loader(loader),
      m_Helper(loader.Helper().CreateLoadResourceAgentHelper()),
      m_ReadOnlyPath(std::move(read_only_path)),
      m_ReadWritePath(std::move(read_write_path)) {}

void LoadResourceAgent::Initialize() {
  m_Helper->LoadResourceComplete.Add(Bind(this, &LoadResourceAgent::OnLoadResourceComplete));
  m_Helper->LoadAssetComplete.Add(Bind(this, &LoadResourceAgent::OnLoadAssetComplete));
  m_Helper->LoadError.Add(Bind(this, &LoadResourceAgent::OnLoadError));
}

void LoadResourceAgent::Shutdown() {
  // Reset comes first, so that the helper has dropped its work before its handlers go.
  Reset();
  m_Helper->LoadResourceComplete.Clear();
  m_Helper->LoadAssetComplete.Clear();
  m_Helper->LoadError.Clear();
}

void LoadResourceAgent::Reset() {
  m_Helper->Reset();
  GiveUpClaims();
  m_Task = nullptr;
}

void LoadResourceAgent::GiveUpClaims() {
  // Get is null when the bundle object has left its pool; then only the names remain to be given
  // back.
  if (const auto resource = std::exchange(m_Reading, {}).Get()) resource->SetIsLoading(false);
  GiveUp(Shared().loadingResourceNames, m_ClaimedResourceName);
  GiveUp(Shared().loadingAssetNames, m_ClaimedAssetName);
}

// Each HasToWait is returned before Advance, when nothing is claimed yet, so the next Start can
// repeat all checks from the top.
StartTaskStatus LoadResourceAgent::Start(const TaskPtr& task) {
  m_Task = task;
  const auto asset = task->GetAssetObject();
  if (!asset) {
    task->Finish();
    return StartTaskStatus::Done;
  }
  const VersionList::Resource& info = task->ResourceInfo();
  if (!info.IsReady()) return StartTaskStatus::HasToWait;
  // A raw file is read by path once it is reported loaded, and a bundle's file is read now unless it is open: what an
  // update stored must still be what its record says by then.
  if (info.IsLoadFromBinary() || !asset->Resource().IsLoaded()) {
    const StoredFileCheck::Outcome stored = m_Loader.StoredFiles().Check(info);
    if (stored.kind == StoredFileCheck::Outcome::Waiting) return StartTaskStatus::HasToWait;
    if (stored.kind == StoredFileCheck::Outcome::Failed) {
      // The file serves the whole bundle, so `true` makes the other tasks for that bundle fail as
      // well.
      m_Loader.FailLoad(task, true, LoadResourceStatus::NotExist, stored.error);
      return StartTaskStatus::Done;
    }
  }

  if (info.IsLoadFromBinary()) {
    // A raw file has nothing to open or extract. Both objects are marked loaded with no target,
    // and Advance then reports the task in this same call.
    asset->Resource().OnLoaded(nullptr);
    asset->OnLoaded(nullptr, {});
  } else if (!task->IsDependency()) {
    // Dependency tasks do not wait, or two assets that need each other would wait for ever.
    if (!asset->IsDependencyResourceLoaded()) return StartTaskStatus::HasToWait;
    asset->LoadPostponedDependencies();
  }
  // A task cancelled by now is left unfinished and returned as CanResume; the next Update finishes
  // it without calling anyone.
  if (!task->IsCanceled()) Advance(*task, *asset);
  return task->Done() ? StartTaskStatus::Done : StartTaskStatus::CanResume;
}

void LoadResourceAgent::Update(float elapse_seconds, float) {
  // The local copy keeps the task alive: an event raised below may end in Reset, which empties
  // m_Task. That is also why m_Task is tested again after each step.
  const TaskPtr task = m_Task;
  if (task->IsCanceled()) return task->Finish();
  m_Helper->Update();

  const auto asset = task->GetAssetObject();
  if (!m_Task || task->Done() || !asset) return;
  Advance(*task, *asset);
  if (m_Task && !task->Done()) task->CheckTimeOut(elapse_seconds);
}

// Takes the task's next step, unless this or another agent is at it.
void LoadResourceAgent::Advance(LoadResourceTaskBase& task, AssetObject& asset) {
  ResourceObject& resource = asset.Resource();
  if (asset.IsLoaded() && !task.IsScene()) {
    task.OnLoadAssetSuccess();
  } else if (!resource.IsLoaded()) {
    // If another agent is reading this bundle, nothing happens now and the next Update asks again.
    // It finds the bundle open, or the name free because that agent gave up.
    if (!IsResourceLoading(resource.Name())) StartLoadResource(task, resource);
  } else if (!IsAssetLoading(asset.Name())) {
    // Claimed before the call, because the helper may complete inside it and the handler must find
    // the claim to give back.
    Claim(Shared().loadingAssetNames, m_ClaimedAssetName, asset.Name());
    m_Helper->LoadAsset(Ref(resource.Target()), task);
  }
}

void LoadResourceAgent::StartLoadResource(LoadResourceTaskBase& task, ResourceObject& resource) {
  const VersionList::Resource& info = task.ResourceInfo();
  // The claim must stand before the checks below, for OnLoadError tells a failed bundle from a
  // failed asset by it.
  Claim(Shared().loadingResourceNames, m_ClaimedResourceName, info.BundleName);
  m_Reading = ObjectLink(resource);
  resource.OnLoading();

  if (info.IsUseFileSystem()) {
    OnLoadError(LoadResourceStatus::TypeError, "AB LoadFromFile not support FileSystem:" + info.FileName());
  } else if (info.LoadType != ELoadType::LoadFromFile) {
    OnLoadError(LoadResourceStatus::TypeError,
                Format("AB LoadFromFile {0} not support ELoadType:{1}", info.BundleName, NameOf(info.LoadType)));
  } else {
    m_Helper->ReadFile(PathOf(info), task);
  }
}

const std::string& LoadResourceAgent::PathOf(const VersionList::Resource& info) const {
  // An entry that is new, and so empty, is filled on the first request; all agents then share the
  // path until Clear.
  std::string& path = Shared().cachedResourceNames[info.BundleName];
  if (path.empty()) {
    path = Utility::Path::Combine(info.IsStorageInReadOnly() ? m_ReadOnlyPath : m_ReadWritePath, info.ResLocalName());
  }
  return path;
}

void LoadResourceAgent::OnLoadResourceComplete(const Ref<Object>& bundle) {
  // Fetched before GiveUpClaims, which empties m_Reading. If the bundle object is gone, nobody
  // would own the opened bundle, so it is released. The task goes on with its asset at the next
  // Update.
  const auto resource = m_Reading.Get<ResourceObject>();
  GiveUpClaims();
  resource ? resource->OnLoaded(bundle) : m_Loader.Helper().Release(bundle);
}

void LoadResourceAgent::OnLoadAssetComplete(const Ref<Object>& asset, const std::vector<Ref<Object>>& sub_assets) {
  const TaskPtr task = m_Task;
  const auto object = task->GetAssetObject();
  // A scene is loaded even when its asset object is loaded already; that object then keeps what it
  // has.
  if (object && !object->IsLoaded()) object->OnLoaded(asset, sub_assets);
  GiveUpClaims();
  task->OnLoadAssetSuccess();
}

void LoadResourceAgent::OnLoadError(LoadResourceStatus status, const std::string& message) {
  // Read before the claims go. While the bundle is being read the claim is set; once it is open
  // the claim is empty, and an error concerns the one asset only.
  const bool bundle_failed = m_ClaimedResourceName.has_value();
  m_Helper->Reset();
  GiveUpClaims();
  m_Loader.FailLoad(m_Task, bundle_failed, status, message);
}

}  // namespace tarvex::framework
