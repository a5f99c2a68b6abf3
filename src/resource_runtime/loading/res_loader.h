#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/text.h"
#include "platform/core/threads.h"
#include "resource_runtime/loading/res.h"

namespace tarvex::runtime {

// A pooled group of load handles. Its assets stay loaded until it is recycled or its last owner drops it; a running
// load counts as an owner, so a caller that only wants the callback may drop the loader right after Load.
//
//   m_Loader = ResLoader::Alloc();
//   m_Loader->Add2Load("Assets/Ui/Icon.png", Bind(this, &Panel::OnIcon))->Load();
//   co_await m_Loader;  // optional
//   ...
//   m_Loader->Recycle2Cache();
//   m_Loader = nullptr;
//
// Listeners may run inside Load, and may add, load, release and recycle. Main thread only, but for the destructor.
class ResLoader final : public AsyncOperation, public std::enable_shared_from_this<ResLoader> {
 public:
  using Listener = Res::ResLoadCompleteCallBack;

  static std::shared_ptr<ResLoader> Alloc();
  ~ResLoader() override;

  int Id() const { return m_Id; }
  bool IsDisposed() const { return m_IsDisposed; }
  bool KeepWaiting() const { return !m_WaitingResArray.empty(); }
  bool IsDone() const override { return !KeepWaiting(); }

  // Both answer this loader. Listeners of one waiting name share one load. A rapid load reads without yielding, but
  // only an asset that is already loaded answers inside Load.
  std::shared_ptr<ResLoader> Add2Load(const std::string& asset_name, Listener listener = {}, bool rapidly = false);
  std::shared_ptr<ResLoader> Add2LoadRapid(const std::string& asset_name, Listener listener = {});
  // Starts the waiting handles, the last added first. `listener` is called once, when a completion leaves none waiting.
  void Load(Action listener = {});

  // Releases the completed handles of that name, or else the waiting one.
  void ReleaseRes(const std::string& asset_name);
  void Clear();
  // Clears the loader and returns it to its pool, from where Alloc hands it to somebody else. Repeating is harmless.
  void Recycle2Cache();

 private:
  struct Waiting {
    std::shared_ptr<Res> res;
    std::uint64_t order = 0;
  };

  void OnLoadOneComplete(const std::string& asset_name);
  void OnLoadComplete();

  int m_Id = 0;
  bool m_IsDisposed = false;
  std::uint64_t m_Added = 0;
  std::unordered_multimap<std::string, std::shared_ptr<Res>> m_ResArray;
  TextMap<Waiting> m_WaitingResArray;
  Event<> m_AllFinishListener;
};

}  // namespace tarvex::runtime
