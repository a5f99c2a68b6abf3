/*
 * Groups load handles by asset name, starts them together and queues them for unloading. A handle
 * waits in m_WaitingResArray from Add2Load until its load completes. Its preCallBack then moves it
 * to m_ResArray, its userCallBack runs the listeners, and its endCallBack checks whether the whole
 * group is done. Listeners may call back into the loader at each of these points, so the methods
 * take what they need out of the members before they run or drop a callback.
 */
#include "resource_runtime/loading/res_loader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/core/framework_log.h"
#include "resource_runtime/loading/object_simple_pool.h"

namespace tarvex::runtime {

std::shared_ptr<ResLoader> ResLoader::Alloc() {
  static int next_id = 1;
  // The id is new for each Alloc, so it tells two uses of one pooled object apart.
  std::shared_ptr<ResLoader> loader = ObjectSimplePool<ResLoader>::Get();
  loader->m_Id = next_id++;
  loader->m_IsDisposed = false;
  return loader;
}

ResLoader::~ResLoader() { Clear(); }

std::shared_ptr<ResLoader> ResLoader::Add2Load(const std::string& asset_name, Listener listener, bool rapidly) {
  const std::shared_ptr<ResLoader> self = shared_from_this();
  if (m_IsDisposed) {
    framework::Log::Error("不能使用已经回池的ResLoader  sAssetName:" + asset_name);
    return self;
  }
  Waiting& waiting = m_WaitingResArray[asset_name];
  if (!waiting.res) {
    // Nothing resets m_Added, so a name that is released and added again gets a higher number than
    // before.
    waiting = {Res::Create(asset_name, rapidly), ++m_Added};
    waiting.res->preCallBack = Bind(self, &ResLoader::OnLoadOneComplete);
    waiting.res->endCallBack = Bind(self, &ResLoader::OnLoadComplete);
  }
  // A second request for a waiting name finds the first one's handle here, so its own `rapidly`
  // has no effect.
  waiting.res->userCallBack.Add(std::move(listener));
  return self;
}

std::shared_ptr<ResLoader> ResLoader::Add2LoadRapid(const std::string& asset_name, Listener listener) {
  return Add2Load(asset_name, std::move(listener), true);
}

void ResLoader::Load(Action listener) {
  const std::shared_ptr<ResLoader> self = shared_from_this();
  m_AllFinishListener.Add(std::move(listener));

  using ListPool = ObjectSimplePool<std::vector<Waiting>>;
  // A load that completes at once changes m_WaitingResArray, so the starts walk a copy. A nested
  // Load gets a list of its own, as this one is out of the pool.
  const auto starting = ListPool::Get();
  const ScopeExit give_back([&] {
    starting->clear();
    ListPool::Release(starting);
  });
  for (const auto& [name, waiting] : m_WaitingResArray) {
    if (!waiting.res->IsLoading()) starting->push_back(waiting);
  }
  std::ranges::sort(*starting, std::greater(), &Waiting::order);
  for (const Waiting& next : *starting) {
    // A listener that ran inside an earlier start may have finished or released this handle.
    const auto found = next.res->AssetName() ? m_WaitingResArray.find(*next.res->AssetName()) : m_WaitingResArray.end();
    // If "a" was copied with order 2 and a listener has since released and added it again as 3,
    // the numbers differ and the old handle is not started.
    if (found != m_WaitingResArray.end() && found->second.order == next.order) next.res->Load(self);
  }
}

void ResLoader::OnLoadOneComplete(const std::string& asset_name) {
  // Runs before the listeners, so one that adds the same name again gets a new handle. That is how
  // m_ResArray comes to hold several of one name.
  if (auto node = m_WaitingResArray.extract(asset_name)) {
    m_ResArray.emplace(std::move(node.key()), std::move(node.mapped().res));
  }
}

void ResLoader::OnLoadComplete() {
  // Emptied before the call, so a listener that calls Load again registers for the next round.
  if (!KeepWaiting()) std::exchange(m_AllFinishListener, {})();
}

void ResLoader::ReleaseRes(const std::string& asset_name) {
  if (m_ResArray.contains(asset_name)) {
    while (auto node = m_ResArray.extract(asset_name)) ResGCAgent::Release(std::move(node.mapped()));
  } else if (auto node = m_WaitingResArray.extract(asset_name)) {
    ResGCAgent::Release(std::move(node.mapped().res));
  }
}

// A dropped listener may be this loader's last owner, so everything is taken out before anything is dropped.
void ResLoader::Clear() {
  const auto completed = std::exchange(m_ResArray, {});
  const auto waiting = std::exchange(m_WaitingResArray, {});
  const auto all_finish_listener = std::exchange(m_AllFinishListener, {});
  for (const auto& [name, res] : completed) ResGCAgent::Release(res);
  for (const auto& [name, entry] : waiting) ResGCAgent::Release(entry.res);
}

void ResLoader::Recycle2Cache() {
  if (m_IsDisposed) return;
  // Clear may drop the callbacks that keep this loader alive, so `self` holds it. The flag is set
  // before that, so a nested call returns at once.
  std::shared_ptr<ResLoader> self = shared_from_this();
  m_IsDisposed = true;
  Clear();
  ObjectSimplePool<ResLoader>::Release(std::move(self));
}

}  // namespace tarvex::runtime
