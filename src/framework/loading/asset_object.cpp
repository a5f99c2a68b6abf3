/*
 * Takes bundle and asset objects through loading, loaded and release, and keeps the loader's pools
 * in step with them. An asset object holds its bundle object and reads from the AssetBundle that
 * is the bundle's target. It can be completed with a placeholder first and read later, through
 * GetRealAsset or, once the bundles it refers to are open, LoadPostponedDependencies. Release uses
 * fields that Clear empties, so it has to run before Clear.
 */
#include "framework/loading/asset_object.h"

#include <algorithm>
#include <utility>

#include "framework/loading/load_tasks.h"
#include "framework/loading/resource_loader.h"
#include "platform/assets/asset_bundle.h"
#include "platform/core/engine_log.h"
#include "platform/core/format.h"

namespace tarvex::framework {
namespace {

// The pool is told first, while the object still has its old target and flags. Afterwards just one
// of the two flags is set.
void Retarget(ObjectPoolBase& pool, ObjectBase& object, const Ref<Object>& target, bool loaded) {
  pool.SetTarget(object, target);
  object.SetTarget(target);
  object.SetIsLoading(!loaded);
  object.SetIsLoaded(loaded);
}

}  // namespace

std::shared_ptr<ResourceObject> ResourceObject::Create(ResourceLoader& loader,
                                                       std::shared_ptr<VersionList::Resource> info) {
  auto object = ReferencePool::Acquire<ResourceObject>();
  object->Initialize(info->BundleName);
  object->m_Loader = &loader;
  object->m_ResourceInfo = std::move(info);
  return object;
}

void ResourceObject::Clear() {
  ObjectBase::Clear();
  m_Loader = nullptr;
  m_ResourceInfo = nullptr;
  m_BeDependencyResources.clear();
  m_DependencyResources.clear();
}

void ResourceObject::AddDependencyResource(ResourceObject& dependency) {
  const auto is_dependency = [&](const ObjectLink& link) { return link.Is(dependency); };
  // A bundle is not linked to itself, and a repeated call adds nothing, so a pair has one link on
  // either side for Release to undo.
  if (&dependency == this || std::ranges::any_of(m_DependencyResources, is_dependency)) return;
  std::erase_if(m_DependencyResources, std::mem_fn(&ObjectLink::IsStale));
  m_DependencyResources.emplace_back(dependency);
  dependency.m_BeDependencyResources.emplace_back(*this);
}

void ResourceObject::OnLoading() { Retarget(m_Loader->ResourcePool(), *this, nullptr, false); }

void ResourceObject::OnLoaded(const Ref<Object>& target) { Retarget(m_Loader->ResourcePool(), *this, target, true); }

// Leaves the back lists of the bundles it depends on, so that they no longer count it as a user.
void ResourceObject::Release(bool) {
  for (const ObjectLink& link : m_DependencyResources) {
    if (const auto dependency = link.Get<ResourceObject>()) {
      std::erase_if(dependency->m_BeDependencyResources, [this](const ObjectLink& user) { return user.Is(*this); });
    }
  }
  m_Loader->Helper().Release(Target());
}

std::shared_ptr<AssetObject> AssetObject::Create(ResourceLoader& loader, std::shared_ptr<VersionList::Asset> asset,
                                                 std::shared_ptr<ResourceObject> resource) {
  Ensure(resource != nullptr, "Resource is invalid.");
  auto object = ReferencePool::Acquire<AssetObject>();
  object->Initialize(asset->AssetName);
  object->m_Loader = &loader;
  object->m_Asset = std::move(asset);
  object->m_Resource = std::move(resource);
  return object;
}

void AssetObject::Clear() {
  ObjectBase::Clear();
  SetIsDelayCreate(false);
  LoadResourceMainTask = LoadResourceDependTask = nullptr;
  m_Loader = nullptr;
  m_Asset = nullptr;
  m_Resource = nullptr;
  m_ReadFailure.clear();
  m_SubAssets.clear();
  m_DependencyAssets.clear();
  m_RejectedDependencyIndex.reset();
  m_DependencyInited = m_IsReadPostponed = false;
}

bool AssetObject::DependencyInited() const {
  return m_DependencyInited && std::ranges::none_of(m_DependencyAssets, &ObjectLink::IsStale);
}

void AssetObject::SetDependencies(std::vector<ObjectLink> assets, std::optional<int> rejected_index) {
  m_DependencyAssets = std::move(assets);
  m_RejectedDependencyIndex = rejected_index;
  m_DependencyInited = true;
}

// A dependency that has left the pool does not hold the answer back, and an empty list gives true.
bool AssetObject::IsDependencyResourceLoaded() const {
  return std::ranges::all_of(m_DependencyAssets, [](const ObjectLink& link) {
    const auto dependency = link.Get<AssetObject>();
    return !dependency || dependency->Resource().IsLoaded();
  });
}

void AssetObject::OnLoading() { Retarget(m_Loader->AssetPool(), *this, nullptr, false); }

void AssetObject::OnLoaded(const Ref<Object>& target, std::vector<Ref<Object>> sub_assets) {
  Retarget(m_Loader->AssetPool(), *this, target, true);
  m_SubAssets = std::move(sub_assets);
  // Told last, when target and sub-assets are in place. A placeholder is reported like an asset;
  // the null target of a streamed scene is not.
  if (target) RunLogged([&] { m_Loader->Helper().OnAssetLoaded(target); });
}

void AssetObject::SetDelayLoad() {
  if (IsLoaded()) return;
  SetIsDelayCreate(true);
  OnLoaded(New<PlaceholderAsset>(), {});
}

bool AssetObject::LoadAsset() {
  if (!Resource().IsLoaded() || !IsDependencyResourceLoaded()) {
    EngineLog::Error(Format("Resource.IsUsed:{0} Name:{1} IsDependencyResourceLoaded:{2}", Resource().IsUsed(), Name(),
                            IsDependencyResourceLoaded()));
  }
  m_IsReadPostponed = false;
  // Set in advance for the failures below and left standing on success, so it counts only after a
  // false answer. A failed read keeps the earlier target and delay flag.
  m_ReadFailure = AssetNotInBundleMessage(Name());
  const Ref<AssetBundle> bundle = Resource().Target().As<AssetBundle>();
  if (!bundle) return false;

  Ref<Object> main;
  std::vector<Ref<Object>> sub_assets;
  if (bundle->IsStreamedSceneBundle()) {
    sub_assets.push_back(New<PlaceholderAsset>());
  } else {
    std::string failure;
    sub_assets = bundle->LoadAssetWithSubAssets(Name(), failure);
    if (sub_assets.empty()) {
      if (!failure.empty()) m_ReadFailure = std::move(failure);
      return false;
    }
    // The main asset comes first and is taken out of the rest: A, B, C gives main A and sub-assets
    // B, C.
    main = sub_assets.front();
    std::erase(sub_assets, main);
  }
  SetIsDelayCreate(false);
  OnLoaded(main, std::move(sub_assets));
  return true;
}

bool AssetObject::GetRealAsset() {
  if (!IsLoaded()) throw Error("not ready");
  return !IsDelayCreate() || LoadAsset();
}

// A reference is resolved when its holder is read, so a read that came too early would leave it empty for good.
bool AssetObject::LoadAssetWhenResolvable() {
  // The walk has to come first, since an unwalked list is empty and would pass the test below.
  m_Loader->InitDependencies(*this);
  if (IsDependencyResourceLoaded()) return LoadAsset();
  SetDelayLoad();
  m_IsReadPostponed = true;
  return true;
}

// The list has the deepest first, so a dependency is read before those that refer to it. One whose
// bundles are still closed keeps its flag for a later call. A failed read is logged and not
// repeated here, because LoadAsset has cleared the flag.
void AssetObject::LoadPostponedDependencies() {
  for (std::size_t i = 0; i < m_DependencyAssets.size(); ++i) {
    const auto dependency = m_DependencyAssets[i].Get<AssetObject>();
    if (dependency && dependency->m_IsReadPostponed && dependency->IsDependencyResourceLoaded() &&
        !dependency->LoadAsset()) {
      EngineLog::Error(dependency->ReadFailure());
    }
  }
}

void AssetObject::Release(bool is_shutdown) {
  // Gives back this object's use of the bundle; at shutdown the pool is left alone.
  if (!is_shutdown) m_Loader->ResourcePool().Unspawn(Resource().Name());
}

}  // namespace tarvex::framework
