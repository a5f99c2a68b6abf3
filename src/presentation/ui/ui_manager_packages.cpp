/*
 * Counts the users of UI packages, loads a package's bundle on first demand and drops both with
 * the last reference. Single requests join a load already running, while lists wait in a queue and
 * the current one is worked on until its names have settled. Control returns through OnLoaded to
 * OnSettled, which runs the waiting callbacks, strikes the name from the current list and may
 * start the next list. A failed package settles as well, so one bad name does not hold up the
 * queue.
 */
#include <fmt/core.h>

#include <deque>
#include <memory>
#include <optional>

#include "framework/loading/asset_object.h"
#include "platform/assets/asset_bundle.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/ui/package/ui_package.h"
#include "presentation/ui/ui_manager.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/loading/res_loader.h"

namespace tarvex::presentation {
namespace {

struct PackageInfo {
  std::string packageName;
  // Not clamped: unloads of a package that is still loading take it below 0.
  int refCount = 0;
  std::string bundleName;
  std::string desBundleResName;
  Ref<ui::UIPackage> uiPackage;
  // Set from the first request until the record is dropped, so later requests for a package under
  // way join it instead of starting another load.
  std::shared_ptr<runtime::ResLoader> loader;
  // Starts as the requested name and becomes the package's own name after loading, which is the
  // key for RemovePackage.
  std::string inPackageKey;
  std::vector<Action> callBackList;
};

struct PackageListInfo {
  std::vector<std::string> list;
  Action callBack;
};

Ref<AssetBundle> PeekBundle(const std::string& name) {
  const auto& manager = runtime::ResourceV2Entry::Resource()->ResourceManager();
  const auto pooled = Require(manager, "the resource manager").ResourcePool().Peek(std::string_view(name));
  return Require(pooled, "the package's bundle").Target().As<AssetBundle>();
}

// Any callback may load, unload or reset, so nothing here holds a record or a list across one.
class PackageQueue {
 public:
  static PackageQueue& Get() {
    static PackageQueue queue;
    static bool started = false;
    detail::OncePerStart(started, [] { FrameLoop::AtShutdown(FrameLoop::Stage::Scenes, [] { queue.Reset(); }); });
    return queue;
  }

  void LoadList(PackageListInfo request) {
    uiLoadList.push_back(std::move(request));
    // While another list is current this one just waits; CompleteCurrentList takes it up in its
    // turn.
    if (!currentUIList && TakeNextList()) RequestCurrentList();
  }

  void Load(const std::string& name, Action on_read_finished) {
    PackageInfo& info = RecordOf(name);
    if (on_read_finished) info.callBackList.push_back(std::move(on_read_finished));
    ++info.refCount;
    if (info.uiPackage.IsSet()) return OnSettled(name, std::exchange(info.callBackList, {}));
    if (info.loader) return;
    // The local copy keeps the loader alive through Load(), which may finish inside the call and
    // drop the record.
    const auto loader = info.loader = runtime::ResLoader::Alloc();
    loader->Add2LoadRapid(info.desBundleResName, [this, name](bool success, const std::string&, const Ref<Object>&) {
      OnLoaded(name, success);
    });
    try {
      loader->Load();
    } catch (const std::exception&) {
      EngineLog::CurrentException();
      OnLoaded(name, false);
    }
  }

  void Unload(const std::string& name) {
    const auto found = packageInfos.find(name);
    if (found == packageInfos.end()) return;
    PackageInfo& info = *found->second;
    // With two references the first call leaves 1 and the package stays; the second leaves 0 and
    // drops it. A package still loading is kept, so its load can finish.
    if (--info.refCount < 1 && info.uiPackage.IsSet()) Drop(found);
  }

  void Reset() {
    // Tells loops further up the call stack that their lists are gone.
    ++m_Resets;
    uiLoadList.clear();
    currentUIList.reset();
    while (!packageInfos.empty()) Drop(packageInfos.begin());
  }

 private:
  using Records = TextMap<std::unique_ptr<PackageInfo>>;

  PackageQueue() = default;

  PackageInfo& RecordOf(const std::string& name) {
    std::unique_ptr<PackageInfo>& info = packageInfos[name];
    if (info) return *info;
    if (pools.empty()) pools.push_back(std::make_unique<PackageInfo>());
    info = std::move(pools.back());
    pools.pop_back();
    info->packageName = info->inPackageKey = name;
    // "IpadMask" becomes "assets/resourcesassets/uitoolkit/uiexport/ipadmask", and the resource
    // name adds "_ui.bytes".
    info->bundleName = ToLower("Assets/ResourcesAssets/UIToolkit/UIExport/" + name);
    info->desBundleResName = info->bundleName + "_ui.bytes";
    return *info;
  }

  void Drop(Records::iterator entry) {
    pools.push_back(std::move(entry->second));
    packageInfos.erase(entry);
    // The record is out of the map and blank for reuse before the package and its loader are
    // released. Callbacks still waiting are destroyed with this local, without a call.
    const PackageInfo info = std::exchange(*pools.back(), {});
    if (info.uiPackage) ui::UIPackage::RemovePackage(info.inPackageKey);
    if (info.loader) info.loader->Recycle2Cache();
  }

  void OnLoaded(const std::string& name, bool success) {
    const auto found = packageInfos.find(name);
    if (found == packageInfos.end()) return;
    PackageInfo& info = *found->second;
    // Taken out first, because Drop would discard them and they are owed a call on failure too.
    std::vector<Action> waiting = std::exchange(info.callBackList, {});
    if (success && RunLogged([&] { info.uiPackage = ui::UIPackage::AddPackage(PeekBundle(info.bundleName)); })) {
      info.inPackageKey = info.uiPackage->Name();
    } else {
      EngineLog::Error(fmt::format("The UI package \"{}\" could not be loaded.", info.packageName));
      // Without its record, the next Load starts afresh instead of joining the failed loader.
      Drop(found);
    }
    OnSettled(name, std::move(waiting));
  }

  // The package is present, or never will be.
  void OnSettled(std::string name, std::vector<Action> waiting) {
    // The name is a copy because a callback may destroy the string it came from.
    for (const Action& callback : waiting) RunLogged(callback);
    if (!currentUIList) return;
    std::erase(currentUIList->list, name);
    if (currentUIList->list.empty()) CompleteCurrentList();
  }

  void CompleteCurrentList() {
    const Action callback = std::move(currentUIList->callBack);
    // The next list is installed before the callback runs, so a list requested from there queues
    // behind it. If the callback resets the queue and asks for a new list, LoadList has already
    // requested that one.
    const bool has_next = TakeNextList();
    const int resets = m_Resets;
    if (callback) RunLogged(callback);
    if (has_next && resets == m_Resets && currentUIList) RequestCurrentList();
  }

  bool TakeNextList() {
    currentUIList.reset();
    if (uiLoadList.empty()) return false;
    currentUIList = std::move(uiLoadList.front());
    uiLoadList.pop_front();
    return true;
  }

  void RequestCurrentList() {
    // A copy, since a package that is already present settles inside Load and strikes its name
    // from the current list.
    const std::vector<std::string> names = currentUIList->list;
    // No package would ever complete it, and every later list would wait.
    if (names.empty()) return CompleteCurrentList();
    const int resets = m_Resets;
    for (const std::string& name : names) {
      if (resets == m_Resets) Load(name, {});
    }
  }

  Records packageInfos;
  std::vector<std::unique_ptr<PackageInfo>> pools;
  std::deque<PackageListInfo> uiLoadList;
  std::optional<PackageListInfo> currentUIList;
  int m_Resets = 0;
};

}  // namespace

void UIManager::LoadUIList(std::vector<std::string> ui_list, Action on_all_finished) {
  PackageQueue::Get().LoadList({std::move(ui_list), std::move(on_all_finished)});
}

void UIManager::LoadUI(const std::string& package_name, Action on_read_finished) {
  PackageQueue::Get().Load(package_name, std::move(on_read_finished));
}

void UIManager::UnLoadUI(const std::string& package_name) { PackageQueue::Get().Unload(package_name); }

void UIManager::UnLoadUIList(const std::vector<std::string>& ui_list) {
  for (const std::string& name : ui_list) UnLoadUI(name);
}

void UIManager::Reset() { PackageQueue::Get().Reset(); }

Ref<ui::UIObject> UIManager::CreateObject(std::string_view package_name, std::string_view ui_skin) {
  return ui::UIPackage::CreateObject(package_name, ui_skin);
}

}  // namespace tarvex::presentation
