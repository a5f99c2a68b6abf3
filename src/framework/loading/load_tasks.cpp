/*
 * Creates load tasks, ties them to their asset objects and ends them. Each Create takes a task
 * from the reference pool and initializes it; asset and dependency tasks also enter themselves on
 * the asset object, where later requests find them. Report is the one place that calls requesters,
 * and it finishes the task first. Finish may run several times for one task, since a failure, a
 * report and a Clear each call it.
 */
#include "framework/loading/load_tasks.h"

#include <utility>

#include "framework/core/framework_log.h"
#include "platform/core/engine_log.h"

namespace tarvex::framework {
namespace {

// The steps of two leave room for rapid tasks, which get one more: a rapid asset has 3 and still
// stays below a plain dependency with 4.
constexpr int kScenePriority = 0;
constexpr int kAssetPriority = 2;
constexpr int kDependencyPriority = 4;

void EnterLoading(AssetObject& asset_object) {
  if (!asset_object.IsLoaded() && !asset_object.IsLoading()) asset_object.OnLoading();
}

}  // namespace

const char* NameOf(LoadResourceStatus status) {
  constexpr const char* kNames[] = {"Success",   "NotExist",   "NotReady", "DependencyError",
                                    "TypeError", "AssetError", "TimeOut"};
  return status <= LoadResourceStatus::TimeOut ? kNames[static_cast<int>(status)] : "Unknown";
}

std::string AssetNotInBundleMessage(const std::string& asset_name) {
  return Format("Can not load asset '{0}' from asset bundle which is not exist.", asset_name);
}

void LoadResourceTaskBase::Initialize(AssetObject& asset_object, int priority, bool rapidly) {
  // One counter for all kinds of task. A recycled task object gets a new number, by which
  // ResourceLoader::FailLoad notices that it now serves another request.
  static int serial = 0;
  TaskBase::Initialize(++serial, rapidly ? priority + 1 : priority);
  m_AssetObject = ObjectLink(asset_object);
  // Held apart from the link, so that the asset's name and bundle can still be read after the
  // asset object has left its pool.
  m_Asset = asset_object.Asset();
  m_TimeOut = kFirstTimeOut;
  m_WaitTime = 0;
  m_Rapidly = rapidly;
}

void LoadResourceTaskBase::Clear() {
  // Must run before the link is emptied, or the asset object would keep pointing to a recycled
  // task.
  Finish();
  TaskBase::Clear();
  m_AssetObject = {};
  m_Asset = nullptr;
  m_LoadAssetCallbacks.clear();
}

void LoadResourceTaskBase::AddCallback(LoadAssetCallback callback) {
  if (callback) m_LoadAssetCallbacks.push_back(std::move(callback));
}

void LoadResourceTaskBase::Finish() {
  SetDone(true);
  const auto asset = GetAssetObject();
  if (!asset) return;
  // A slot is emptied only if it holds this task, so a newer task is left alone. The loading mark
  // stays while the other slot is still in use: if the main task ends first, the dependency task
  // keeps it.
  if (asset->LoadResourceMainTask.get() == this) asset->LoadResourceMainTask = nullptr;
  if (asset->LoadResourceDependTask.get() == this) asset->LoadResourceDependTask = nullptr;
  if (!asset->LoadResourceMainTask && !asset->LoadResourceDependTask) asset->SetIsLoading(false);
}

void LoadResourceTaskBase::OnLoadAssetSuccess() { Report(LoadResourceStatus::Success, nullptr); }

void LoadResourceTaskBase::OnLoadAssetFailure(LoadResourceStatus status, const std::string& error_message) {
  // Logged before Report, because the name and bundle are read from this task, which a requester
  // may recycle.
  EngineLog::Error(Format("Can not load asset '{0}', internal status '{1}', internal error message '{2}'. res:{3}",
                          AssetName(), NameOf(status), error_message, ResourceInfo().BundleName));
  Report(status, nullptr);
}

// A requester may recycle the asset object or this task, so nothing of either is read after the first call.
void LoadResourceTaskBase::Report(LoadResourceStatus status, Ref<Object> asset) {
  Finish();
  const std::shared_ptr<VersionList::Asset> record = m_Asset;
  // The list is taken out of the task first, so a repeated Report finds it empty and calls nobody
  // twice.
  for (const LoadAssetCallback& callback : std::exchange(m_LoadAssetCallbacks, {})) {
    try {
      callback(record->AssetName, status, asset);
    } catch (const std::exception& error) {
      Log::Error("asset:{0} e:{1}", record->AssetName, error.what());
      EngineLog::ReportCaught(error);
    }
  }
}

void LoadResourceTaskBase::CheckTimeOut(float elapse_seconds) {
  // The time is never set back, only the limit grows. If one long frame brings it from 20 to 130,
  // this call logs and sets the limit to 60; the next two calls log again and set 120 and 240.
  m_WaitTime += elapse_seconds;
  if (m_WaitTime <= m_TimeOut) return;
  Log::Error("Load Resource Timeout, Asset Name '{0}', Duration '{1:F2}'s. EResourceStatus:{2}", AssetName(),
             m_WaitTime, NameOf(ResourceInfo().ResStatus));
  m_TimeOut *= 2;
}

std::shared_ptr<LoadAssetTask> LoadAssetTask::Create(AssetObject& asset_object, LoadAssetCallback callback,
                                                     bool rapidly) {
  auto task = ReferencePool::Acquire<LoadAssetTask>();
  task->Initialize(asset_object, kAssetPriority, rapidly);
  task->AddCallback(std::move(callback));
  // Replaces whatever stood there, so the caller must first see that the asset has no main task,
  // as ResourceLoader::LoadAsset does.
  asset_object.LoadResourceMainTask = task;
  EnterLoading(asset_object);
  return task;
}

void LoadAssetTask::OnLoadAssetSuccess() {
  const auto asset = GetAssetObject();
  if (!asset) return Finish();
  // The helper may have finished without a usable asset, which turns the success into an
  // AssetError here.
  if (asset->GetRealAsset()) return Report(LoadResourceStatus::Success, asset->Target());
  OnLoadAssetFailure(LoadResourceStatus::AssetError, asset->ReadFailure());
}

std::shared_ptr<LoadDependencyAssetTask> LoadDependencyAssetTask::Create(AssetObject& asset_object, bool rapidly) {
  auto task = ReferencePool::Acquire<LoadDependencyAssetTask>();
  task->Initialize(asset_object, kDependencyPriority, rapidly);
  asset_object.LoadResourceDependTask = task;
  EnterLoading(asset_object);
  return task;
}

std::shared_ptr<LoadSceneTask> LoadSceneTask::Create(AssetObject& scene_asset_object, LoadAssetCallback callback,
                                                     bool rapidly) {
  auto task = ReferencePool::Acquire<LoadSceneTask>();
  task->Initialize(scene_asset_object, kScenePriority, rapidly);
  task->AddCallback(std::move(callback));
  // A request for a pooled asset has just set its bundle's time to now, so the times must be
  // overwritten here, after that. The task is not entered on the asset object, so each scene
  // request gets a task of its own.
  scene_asset_object.SetLastUseTime(ObjectBase::kSmallestTime);
  scene_asset_object.Resource().SetLastUseTime(ObjectBase::kSmallestTime);
  return task;
}

}  // namespace tarvex::framework
