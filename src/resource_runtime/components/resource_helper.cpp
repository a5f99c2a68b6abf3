/*
 * Carries out the byte loads, scene unloads and bundle releases that the resource manager asks for
 * through an adapter. Loads and the answers to unloads run as coroutines on the component and
 * report through callbacks once the request or the scene operation has finished. Releases need no
 * component and run at once.
 */
#include "resource_runtime/components/resource_helper.h"

#include "platform/assets/asset_bundle.h"
#include "platform/graphics/resources/sprite.h"
#include "platform/io/http.h"
#include "platform/scene/scene_manager.h"
#include "resource_runtime/components/base_component.h"
#include "resource_runtime/components/resource_component.h"
#include "resource_runtime/loading/load_resource_agent_helper.h"

namespace tarvex::runtime {
namespace {

using framework::LoadBytesCallback;
using framework::LoadResourceStatus;
using framework::UnloadSceneCallback;

// Holds the component as a handle, so this object can outlive it. Loads and unloads go through
// Helper() and need the component; the other calls use static functions or build a new object.
class ManagerSide final : public framework::IResourceHelper {
 public:
  explicit ManagerSide(Ref<ResourceHelper> helper) : m_Helper(std::move(helper)) {}

  void LoadBytes(const std::string& file_uri, LoadBytesCallback callback) override {
    Helper().LoadBytes(file_uri, std::move(callback));
  }
  void UnloadScene(const std::string& scene_asset_name, UnloadSceneCallback callback) override {
    Helper().UnloadScene(scene_asset_name, std::move(callback));
  }
  void Release(const Ref<Object>& object_to_release) override { ResourceHelper::Release(object_to_release); }
  std::unique_ptr<framework::ILoadResourceAgentHelper> CreateLoadResourceAgentHelper() override {
    return std::make_unique<LoadResourceAgentHelper>();
  }
  void OnAssetLoaded(const Ref<Object>& asset) override {
    if (const auto atlas = asset.As<SpriteAtlas>()) ResourceComponent::RegisterSpriteAtlas(atlas);
  }

 private:
  ResourceHelper& Helper() const { return Require(m_Helper, "the resource helper"); }

  Ref<ResourceHelper> m_Helper;
};

// The parameters are taken by value, because the coroutine still reads them after LoadBytes has
// returned and the caller's string may be gone.
Routine LoadBytesCo(std::string file_uri, LoadBytesCallback callback) {
  const auto request = WebRequest::Send(HttpRequest::Get(file_uri));
  co_await request;
  HttpResponse& response = request->Response();
  if (response.Succeeded()) {
    if (callback) callback(file_uri, LoadResourceStatus::Success, std::move(response.body));
  } else {
    Log::Error("LoadBytesCo error:{0},{1}", response.error, file_uri);
    if (callback) callback(file_uri, LoadResourceStatus::AssetError, std::nullopt);
  }
}

Routine ReportUnload(std::shared_ptr<SceneOperation> operation, std::string name, UnloadSceneCallback callback) {
  // A null operation leaves nothing to wait for, and the callback then gets false. Otherwise the
  // flag is read only after the wait.
  if (operation) co_await operation;
  if (callback) callback(name, operation && operation->allowSceneActivation);
}

}  // namespace

void ResourceHelper::LoadBytes(const std::string& file_uri, LoadBytesCallback callback) {
  StartRoutine(LoadBytesCo(file_uri, std::move(callback)));
}

void ResourceHelper::UnloadScene(const std::string& scene_asset_name, UnloadSceneCallback callback) {
  const std::optional<std::string> scene_name = SceneUtility::GetSceneName(scene_asset_name);
  // An invalid name gives no operation, which ReportUnload turns into the answer false.
  auto operation = scene_name ? SceneManager::UnloadAsync(*scene_name) : nullptr;
  if (GetSceneObject().ActiveInHierarchy()) {
    StartRoutine(ReportUnload(std::move(operation), scene_asset_name, std::move(callback)));
  }
}

void ResourceHelper::Release(const Ref<Object>& object_to_release) {
  if (const auto bundle = object_to_release.As<AssetBundle>()) bundle->Unload();
}

std::shared_ptr<framework::IResourceHelper> ResourceHelper::ForManager(Ref<ResourceHelper> helper) {
  return std::make_shared<ManagerSide>(std::move(helper));
}

std::optional<std::string> SceneUtility::GetSceneName(std::string_view scene_asset_name) {
  if (scene_asset_name.empty()) {
    Log::Error("Scene asset name is invalid.");
    return std::nullopt;
  }
  // Without a slash, rfind gives npos, and adding 1 wraps it to 0, so the whole name is the file.
  // In "Assets/Scenes/World.scene" the last slash is at 13 and the file starts at 14.
  const std::string_view file = scene_asset_name.substr(scene_asset_name.rfind('/') + 1);
  if (file.empty()) {
    Log::Error("Scene asset name '{0}' is invalid.", scene_asset_name);
    return std::nullopt;
  }
  const std::size_t extension = file.rfind(kSceneExtension);
  // A missing extension gives npos, with which substr takes the whole name. The other branch is
  // for an extension at position 0, where cutting would leave an empty name.
  return std::string(extension > 0 ? file.substr(0, extension) : file);
}

}  // namespace tarvex::runtime
