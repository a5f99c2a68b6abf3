#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/object_pool/object_pool.h"
#include "framework/resource/version_list.h"

namespace tarvex::framework {

class LoadResourceTaskBase;
class ResourceLoader;

// A bundle in the loader's pool, under its bundle name. Its target is the AssetBundle, and it has one use for each of
// its asset objects.
class ResourceObject final : public ObjectBase {
 public:
  static std::shared_ptr<ResourceObject> Create(ResourceLoader& loader, std::shared_ptr<VersionList::Resource> info);
  void Clear() override;

  const VersionList::Resource& ResourceInfo() const { return Require(m_ResourceInfo, "a recycled bundle object"); }
  bool IsUsed() const { return m_ResourceInfo != nullptr; }
  // Keeps `dependency` loaded while this bundle is in use.
  void AddDependencyResource(ResourceObject& dependency);
  std::span<const ObjectLink> GetBeDependencyResources() const override { return m_BeDependencyResources; }

  void OnLoading();
  void OnLoaded(const Ref<Object>& target);
  void Release(bool is_shutdown) override;

 private:
  ResourceLoader* m_Loader = nullptr;
  std::shared_ptr<VersionList::Resource> m_ResourceInfo;
  std::vector<ObjectLink> m_BeDependencyResources;
  std::vector<ObjectLink> m_DependencyResources;
};

// An asset in the loader's pool, under its catalogue name. One that is only a dependency has a placeholder as its
// target: its bundle is open, and that is all that reading the assets which refer to it needs.
class AssetObject final : public ObjectBase {
 public:
  static std::shared_ptr<AssetObject> Create(ResourceLoader& loader, std::shared_ptr<VersionList::Asset> asset,
                                             std::shared_ptr<ResourceObject> resource);
  void Clear() override;

  const std::shared_ptr<VersionList::Asset>& Asset() const { return m_Asset; }
  ResourceObject& Resource() const { return Require(m_Resource, "a recycled asset object"); }
  // Without the asset itself.
  const std::vector<Ref<Object>>& SubAssets() const { return m_SubAssets; }

  // Everything that the asset needs, directly or not, with the deepest first. Empty until the loader has walked it.
  std::span<const ObjectLink> GetDependencyAssets() const override { return m_DependencyAssets; }
  // False again once one of them has left the pool.
  bool DependencyInited() const;
  void SetDependencies(std::vector<ObjectLink> assets, std::optional<int> rejected_index);
  // A dependency that the catalogue does not have; the asset cannot be loaded then.
  std::optional<int> RejectedDependencyIndex() const { return m_RejectedDependencyIndex; }
  bool IsDependencyResourceLoaded() const;

  void OnLoading();
  void OnLoaded(const Ref<Object>& target, std::vector<Ref<Object>> sub_assets);
  // Completes the object with a placeholder, unless it is loaded.
  void SetDelayLoad();
  // These three read the asset from its bundle, and answer false when the bundle does not hold it: at once; only in
  // place of a placeholder; or as soon as the bundles that it refers to are open, with a placeholder until then.
  bool LoadAsset();
  bool GetRealAsset();
  bool LoadAssetWhenResolvable();
  // Why the last read of the three failed.
  const std::string& ReadFailure() const { return m_ReadFailure; }
  // Makes up for the reads that dependencies had to put off.
  void LoadPostponedDependencies();
  void Release(bool is_shutdown) override;

  // The tasks that load this asset on request and as a dependency. They enter and clear themselves.
  std::shared_ptr<LoadResourceTaskBase> LoadResourceMainTask;
  std::shared_ptr<LoadResourceTaskBase> LoadResourceDependTask;

 private:
  ResourceLoader* m_Loader = nullptr;
  std::string m_ReadFailure;
  std::shared_ptr<VersionList::Asset> m_Asset;
  std::shared_ptr<ResourceObject> m_Resource;
  std::vector<Ref<Object>> m_SubAssets;
  std::vector<ObjectLink> m_DependencyAssets;
  std::optional<int> m_RejectedDependencyIndex;
  bool m_DependencyInited = false;
  bool m_IsReadPostponed = false;
};

// The target of an object whose asset has not been read, or cannot be.
class PlaceholderAsset final : public Object {};

}  // namespace tarvex::framework
