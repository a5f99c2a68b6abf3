/*
 * Forwards calls from scripts and game code to the components that ResourceV2Entry finds, and
 * through the resource component to its manager. LoadSceneObjectAutoRefAsset does more: it loads a
 * template, instantiates it and puts a SceneObjectAssetReferencer on the instance. That component
 * carries the template's use and gives it back when it is destroyed. So a caller manages only the
 * instance and does not unload the template itself.
 */
#include "resource_runtime/ost_resource.h"

#include <utility>

#include "platform/core/engine_log.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/update/resource_update_component.h"

namespace tarvex::runtime {
namespace {

// Looked up for each call and not kept, so nothing here holds on to a component that a restart has
// replaced.
ResourceComponent& TheResource() { return Require(ResourceV2Entry::Resource(), "the resource component"); }

framework::IResourceManager& BaseManager() { return Require(TheResource().BaseManager(), "the resource manager"); }

}  // namespace

void OstResource::Initialize() { ResourceV2Entry::InitBuiltinComponents(); }

void OstResource::HotUpdateStart() { ResourceV2Entry::ResourceUpdate()->Begin(); }

// Asks for the component first, because TheResource throws without one. Before Initialize the
// answer is therefore false.
bool OstResource::Initializated() { return ResourceV2Entry::Resource() && TheResource().Initializated(); }

bool OstResource::IsEditorMode() { return BaseComponent::EditorResourceMode(); }

Ref<ResourceComponent> OstResource::Resource() { return ResourceV2Entry::Resource(); }

Ref<WebRequestComponent> OstResource::WebRequest() { return ResourceV2Entry::WebRequest(); }

framework::HasAssetResult OstResource::HasAsset(const std::string& asset_name) {
  return TheResource().HasAsset(asset_name);
}

void OstResource::UnloadAsset(const std::string& asset_name) { TheResource().UnloadAsset(asset_name); }

void OstResource::LoadScene(const std::string& scene_asset_name, framework::LoadAssetCallback callback) {
  BaseManager().LoadScene(scene_asset_name, std::move(callback));
}

void OstResource::UnloadScene(const std::string& scene_asset_name, framework::UnloadSceneCallback callback) {
  BaseManager().UnloadScene(scene_asset_name, std::move(callback));
}

void OstResource::LoadSceneObjectAutoRefAsset(const std::string& asset_name, Res::ResLoadCompleteCallBack callback,
                                              bool rapidly) {
  // The lambda keeps copies, because the load may complete after the caller's string is gone. The
  // listener gets the name as the caller wrote it, not the one that the loader reports.
  const auto on_loaded = [name = asset_name, callback](const std::string&, framework::LoadResourceStatus status,
                                                       const Ref<Object>& asset) {
    Ref<SceneObject> instance;
    // A load that failed has logged why; there is nothing to instantiate.
    const bool success = status == framework::LoadResourceStatus::Success && RunLogged([&] {
                           // Runs only after a successful load. If an exception stops it, the
                           // outcome counts as a failure, although the asset itself has loaded.
                           instance = Instantiate(asset.As<SceneObject>());
                           // From here on the instance owes the unload, under the same name that
                           // was loaded.
                           instance->AddComponent<SceneObjectAssetReferencer>()->RefAsset(name, asset);
                         });
    if (!success && !name.empty()) UnloadAsset(name);
    // `instance` is still empty here if the load itself failed.
    if (callback) callback(success, name, instance);
  };
  TheResource().LoadAsset(asset_name, on_loaded, rapidly);
}

std::optional<std::string> OstResource::GetBinaryPath(const std::string& binary_asset_name) {
  return BaseManager().GetBinaryPath(binary_asset_name);
}

bool OstResource::GetBinaryPath(const std::string& binary_asset_name, bool& storage_in_read_only,
                                bool& storage_in_file_system, std::optional<std::string>& relative_path,
                                std::optional<std::string>& file_name) {
  return BaseManager().GetBinaryPath(binary_asset_name, storage_in_read_only, storage_in_file_system, relative_path,
                                     file_name);
}

int OstResource::GetBinaryLength(const std::string& binary_asset_name) {
  return BaseManager().GetBinaryLength(binary_asset_name);
}

void OstResource::LoadBinary(const std::string& binary_asset_name, framework::LoadBytesCallback callback) {
  BaseManager().LoadBinary(binary_asset_name, std::move(callback));
}

std::optional<Bytes> OstResource::LoadBinaryFromFileSystem(const std::string& binary_asset_name) {
  return TheResource().LoadBinaryFromFileSystem(binary_asset_name);
}

std::vector<Ref<Object>> OstResource::GetAllSubAssets(const Ref<Object>& root_asset) {
  return BaseManager().GetPackageSubAsset(root_asset);
}

// Compares exact classes: an asset whose class derives from `type` is left out, while the template
// overload keeps whatever As<T> accepts.
std::vector<Ref<Object>> OstResource::GetSubAssets(const Ref<Object>& root_asset, const std::type_info& type) {
  std::vector<Ref<Object>> assets = GetAllSubAssets(root_asset);
  std::erase_if(assets, [&](const Ref<Object>& asset) {
    const Object* object = asset.Get();
    // typeid looks through the pointer at the object's real class. On a null pointer it would
    // throw std::bad_typeid, so empty references are dropped first.
    return !object || typeid(*object) != type;
  });
  return assets;
}

// An instance that was never active gets no OnDestroy.
SceneObjectAssetReferencer::~SceneObjectAssetReferencer() {
  // After an ordinary OnDestroy this second call finds m_Source empty and unloads nothing.
  // RunLogged is there because an exception that leaves a destructor ends the program. The class
  // is final, so the virtual call reaches this version.
  RunLogged([this] { OnDestroy(); });
}

// Takes over a use that the caller already has and adds none, so the caller must not unload it as
// well.
void SceneObjectAssetReferencer::RefAsset(std::string asset_name, Ref<Object> asset) {
  m_RefrenceAssetName = std::move(asset_name);
  m_RefrenceAsset = std::move(asset);
  // Remembers which component the use belongs to, so that it is not given back to a later one.
  m_Source = OstResource::Resource();
}

void SceneObjectAssetReferencer::OnDestroy() {
  m_RefrenceAsset = nullptr;
  // Emptying m_Source before the unload is what makes a repeated call harmless. It is also empty
  // if RefAsset was never called, and then nothing is owed.
  const Ref<ResourceComponent> source = std::exchange(m_Source, nullptr);
  if (source && !m_RefrenceAssetName.empty()) source->UnloadAsset(m_RefrenceAssetName);
}

}  // namespace tarvex::runtime
