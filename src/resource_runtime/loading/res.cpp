#include "resource_runtime/loading/res.h"

#include <mutex>
#include <utility>
#include <vector>

#include "framework/resource/version_list.h"
#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/loading/object_simple_pool.h"
#include "resource_runtime/ost_resource.h"

namespace tarvex::runtime {

using framework::LoadResourceStatus;

const std::string& Res::GetFixName(std::string_view asset_name) { return framework::GetFixName(asset_name); }

std::shared_ptr<Res> Res::Create(std::string asset_name, bool rapidly) {
  std::shared_ptr<Res> res = ObjectSimplePool<Res>::Get();
  res->m_AssetName = std::move(asset_name);
  res->m_Rapidly = rapidly;
  res->m_IsUsed = true;
  return res;
}

// A shut-down drops running loads without completing them.
bool Res::IsLoading() const { return m_Loading && m_Source; }

void Res::Load(std::shared_ptr<void> owner) {
  if (IsLoading()) return;
  const std::shared_ptr<Res> self = shared_from_this();
  const std::string name = Require(m_AssetName, "the asset name of an unloaded handle");
  if (m_Asset) return LoadAssetCallback(name, LoadResourceStatus::Success, Ref(m_Asset));

  ResourceComponent& resource = Require(OstResource::Resource(), "the resource component");
  // Before the manager is initialised a load fails without adding a use; an unload would take somebody else's.
  if (resource.Initializated() && !name.empty()) ++m_Uses;
  m_Loading = true;
  m_Source = &resource;
  resource.LoadAsset(
      name,
      [self, owner](const std::string& loaded_name, LoadResourceStatus status, const Ref<Object>& asset) {
        self->LoadAssetCallback(loaded_name, status, asset);
      },
      m_Rapidly);
}

// A listener may release the handle, which drops the callbacks that have not run yet.
void Res::LoadAssetCallback(const std::string&, LoadResourceStatus status, const Ref<Object>& asset) {
  m_Loading = false;
  if (!m_IsUsed) return;
  const std::string name = *m_AssetName;
  const bool success = status == LoadResourceStatus::Success;
  if (const auto first = std::exchange(preCallBack, nullptr)) first(name);
  m_Asset = success ? asset : nullptr;
  try {
    std::exchange(userCallBack, {})(success, name, asset);
  } catch (const std::exception& error) {
    EngineLog::Error(Format("{0} userCallBack exception: {1}", name, error.what()));
    EngineLog::ReportCaught(error);
  }
  if (const Action last = std::exchange(endCallBack, nullptr)) last();
}

void Res::PrepareUnload() {
  m_Asset = nullptr;
  m_Rapidly = m_IsUsed = false;
  preCallBack = nullptr;
  userCallBack.Clear();
  endCallBack = nullptr;
}

void Res::Unload() {
  if (!m_AssetName) return;
  const std::string name = *std::exchange(m_AssetName, std::nullopt);
  const Ref<ResourceComponent> resource = std::exchange(m_Source, nullptr);
  m_Loading = false;
  for (int uses = std::exchange(m_Uses, 0); resource && uses > 0; --uses) resource->UnloadAsset(name);
  PrepareUnload();
  ObjectSimplePool<Res>::Release(shared_from_this());
}

namespace {

struct ReleaseList {
  std::mutex mutex;
  std::vector<std::shared_ptr<Res>> waiting;
  // The main thread's, while it walks what was waiting.
  std::vector<std::shared_ptr<Res>> walked;
};

// Never destroyed, because a loader may be dropped by the destructor of a static.
ReleaseList& Releases() {
  static ReleaseList& list = *new ReleaseList;
  return list;
}

void Enqueue(std::shared_ptr<Res> res) {
  const std::scoped_lock lock(Releases().mutex);
  Releases().waiting.push_back(std::move(res));
}

}  // namespace

// Dropping a callback can drop another loader, which comes back here; so that happens outside the lock.
void ResGCAgent::Release(std::shared_ptr<Res> res) {
  Require(res, "the handle").PrepareUnload();
  Enqueue(std::move(res));
}

void ResGCAgent::UnloadReal() {
  ReleaseList& list = Releases();
  if (const std::scoped_lock lock(list.mutex); list.walked.empty()) list.walked.swap(list.waiting);
  while (!list.walked.empty()) {
    std::shared_ptr<Res> res = std::move(list.walked.back());
    list.walked.pop_back();
    res->IsLoading() ? Enqueue(std::move(res)) : res->Unload();
  }
}

}  // namespace tarvex::runtime
