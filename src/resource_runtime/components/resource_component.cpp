#include "resource_runtime/components/resource_component.h"

#include <utility>

#include "framework/loading/resource_loader.h"
#include "framework/update/update_info.h"
#include "platform/assets/importer.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/shared_state.h"
#include "platform/graphics/resources/sprite.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/config/resource_settings.h"
#include "resource_runtime/editor/editor_resource_component.h"
#include "resource_runtime/ost_resource.h"

namespace tarvex::runtime {
namespace {

using framework::LoadResourceStatus;

constexpr std::string_view kDefaultAtlasFolder = "Assets/ResourcesAssets/GUI";

// Both by tag. A cached atlas dies with its bundle, and is then loaded again.
// Dropped at shut-down.
struct Atlases {
  TextMap<std::vector<ResourceComponent::AtlasReceiver>> requestMap;
  TextMap<Ref<SpriteAtlas>> cachedAtlas;
};

Atlases& TheAtlases() { return detail::Shared<Atlases>(); }

Routine CallInNextFrame(Action callback) {
  co_await NextFrame();
  if (callback) callback();
}

}  // namespace

Event<>& ResourceComponent::GarbageCollectionRequested() {
  static Event<> event;
  return event;
}

framework::IResourceManager* ResourceComponent::BaseManager() const {
  if (m_EditorResourceMode) return m_EditorManager.Get();
  return m_ResourceManager.get();
}

void ResourceComponent::OnStart() {
  SpriteAtlas::AtlasRequested().Add(Bind(this, &ResourceComponent::RequestAtlas));
  const auto base = ResourceV2Entry::GetComponent<BaseComponent>();
  if (!base) return Log::Fatal("Base component is invalid.");

  m_EditorResourceMode = BaseComponent::EditorResourceMode();
  if (m_EditorResourceMode) {
    m_EditorManager = base->EditorResourceHelper();
  } else {
    m_ResourceManager = framework::FrameworkEntry::GetModule<framework::ResourceManager>();
  }
  const ApplicationSettings& application = Application::Settings();
  const bool temporary = m_ReadWritePathType == ReadWritePathType::TemporaryCache;
  Base().SetReadOnlyPath(application.packagePath / ResourceSettings::kBundleFolder);
  Base().SetReadWritePath(temporary ? application.cachePath : application.persistentDataPath);
  if (!m_EditorResourceMode) SetUpManager();
}

void ResourceComponent::SetUpManager() {
  Manager().SetResourceMode(ResourceHelper::ForManager(m_ResourceHelper));
  SetAssetAutoReleaseInterval(m_AssetAutoReleaseInterval);
  SetAssetCapacity(m_AssetCapacity);
  SetAssetExpireTime(m_AssetExpireTime);
  SetResourceAutoReleaseInterval(m_ResourceAutoReleaseInterval);
  SetResourceCapacity(m_ResourceCapacity);
  SetResourceExpireTime(m_ResourceExpireTime);
  SetUpdatePrefixUri(m_UpdatePrefixUri);
  SetLoadResourceAgentHelpers(m_LoadResourceAgentHelperCount);
}

void ResourceComponent::OnUpdate() {
  UpdateUnloading();
  ResGCAgent::UnloadReal();
}

void ResourceComponent::OnDestroy() {
  SpriteAtlas::AtlasRequested().Remove(Bind(this, &ResourceComponent::RequestAtlas));
}

void ResourceComponent::UpdateUnloading() {
  float& elapsed = m_LastUnloadUnusedAssetsOperationElapseSeconds;
  elapsed += Clock::UnscaledDeltaTime();
  const bool due = m_ForceUnloadUnusedAssets || elapsed >= m_MaxUnloadUnusedAssetsInterval ||
                   (m_PreorderUnloadUnusedAssets && elapsed >= m_MinUnloadUnusedAssetsInterval);
  if (due && !m_AsyncOperation) {
    m_ForceUnloadUnusedAssets = m_PreorderUnloadUnusedAssets = false;
    elapsed = 0;
    m_AsyncOperation = Assets::UnloadUnused();
  }
  if (m_AsyncOperation && m_AsyncOperation->IsDone()) {
    m_AsyncOperation = nullptr;
    if (std::exchange(m_PerformGCCollect, false)) RunLogged(GarbageCollectionRequested());
  }
}

void ResourceComponent::UnloadUnusedAssets(bool perform_gc_collect) {
  m_PreorderUnloadUnusedAssets = true;
  m_PerformGCCollect |= perform_gc_collect;
}

void ResourceComponent::ForceUnloadUnusedAssets(bool perform_gc_collect) {
  m_ForceUnloadUnusedAssets = true;
  m_PerformGCCollect |= perform_gc_collect;
}

void ResourceComponent::LoadAsset(const std::string& asset_name, framework::LoadAssetCallback callback, bool rapidly) {
  if (!asset_name.empty()) return Base().LoadAsset(asset_name, std::move(callback), rapidly);
  Log::Error("Asset name is invalid.");
  if (callback) callback(asset_name, LoadResourceStatus::NotExist, nullptr);
}

void ResourceComponent::UnloadAsset(const std::string& asset_name) {
  if (!m_EditorResourceMode) Manager().UnloadAsset(asset_name);
}

std::optional<Bytes> ResourceComponent::LoadBinaryFromFileSystem(const std::string& binary_asset_name) {
  if (!binary_asset_name.empty()) return Base().LoadBinaryFromFileSystem(binary_asset_name);
  Log::Error("Binary asset name is invalid.");
  return std::nullopt;
}

void ResourceComponent::SetLoadResourceAgentHelpers(int total_count) {
  const int count = LoadTotalAgentCount();
  for (int i = std::max(total_count, 0); i < count; ++i) Manager().Loader().RemoveLoadResourceAgentHelper();
  for (int i = count; i < total_count; ++i) Manager().AddLoadResourceAgentHelper();
}

int ResourceComponent::UpdateRetryCount() const { return framework::UpdateInfo::TotalRetryCount; }

void ResourceComponent::SetUpdateRetryCount(int count) {
  framework::UpdateInfo::TotalRetryCount = m_UpdateRetryCount = count;
}

void ResourceComponent::Delay(Action callback) { StartRoutine(CallInNextFrame(std::move(callback))); }

void ResourceComponent::RegisterSpriteAtlas(const Ref<SpriteAtlas>& atlas) {
  const std::string tag = atlas->Tag();
  TheAtlases().cachedAtlas[tag] = atlas;
  if (const auto waiting = TheAtlases().requestMap.extract(tag)) {
    for (const AtlasReceiver& receiver : waiting.mapped()) RunLogged([&] { receiver(atlas); });
  }
}

std::string ResourceComponent::AtlasFolder() const {
  if (!ResourceSettings::AtlasPath().empty()) return ResourceSettings::AtlasPath();
  return m_GUISpriteAtlasPrefixedUrl.empty() ? std::string(kDefaultAtlasFolder) : m_GUISpriteAtlasPrefixedUrl;
}

void ResourceComponent::RequestAtlas(const std::string& tag, AtlasReceiver callback) {
  if (!callback) return;
  Atlases& atlases = TheAtlases();
  if (const auto cached = atlases.cachedAtlas.find(tag); cached != atlases.cachedAtlas.end() && cached->second) {
    return callback(cached->second);
  }
  atlases.requestMap[tag].push_back(std::move(callback));
  const Ref<ResourceComponent> resource = OstResource::Resource();
  if (!resource) return;

  // A load before the manager is initialised adds no use, so there is none to give back.
  const auto on_loaded = [this, counted = resource->Initializated()](const std::string& name, LoadResourceStatus,
                                                                     const Ref<Object>& asset) {
    if (const auto atlas = asset.As<SpriteAtlas>()) RegisterSpriteAtlas(atlas);
    if (counted) Delay([this, name] { UnloadAsset(name); });
  };
  resource->LoadAsset(Format("{0}/{1}.spriteatlas", AtlasFolder(), tag), WhileAlive(this, on_loaded), true);
}

}  // namespace tarvex::runtime
