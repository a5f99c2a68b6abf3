#pragma once

#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/scene/scene_object.h"
#include "resource_runtime/loading/res.h"

namespace tarvex::runtime {

class ResourceComponent;
class WebRequestComponent;

// The resource system as scripts and game code see it; for assets, see ResLoader. What needs the resource component
// throws before Initialize. Main thread only.
class OstResource {
 public:
  // Looks the components up, once they have started.
  static void Initialize();
  // Starts the hot update, or starts it again after a failure.
  static void HotUpdateStart();
  // True once the hot update has succeeded.
  static bool Initializated();
  static bool IsEditorMode();
  // Empty before Initialize.
  static Ref<ResourceComponent> Resource();
  static Ref<WebRequestComponent> WebRequest();

  static framework::HasAssetResult HasAsset(const std::string& asset_name);
  static void UnloadAsset(const std::string& asset_name);
  // Additive. Pair every load with one unload, whatever its outcome.
  static void LoadScene(const std::string& scene_asset_name, framework::LoadAssetCallback callback);
  static void UnloadScene(const std::string& scene_asset_name, framework::UnloadSceneCallback callback);
  // Hands over a new instance of a template, which stays loaded until the instance is destroyed.
  static void LoadSceneObjectAutoRefAsset(const std::string& asset_name, Res::ResLoadCompleteCallBack callback,
                                          bool rapidly = false);

  // See IResourceManager for these.
  static std::optional<std::string> GetBinaryPath(const std::string& binary_asset_name);
  static bool GetBinaryPath(const std::string& binary_asset_name, bool& storage_in_read_only,
                            bool& storage_in_file_system, std::optional<std::string>& relative_path,
                            std::optional<std::string>& file_name);
  static int GetBinaryLength(const std::string& binary_asset_name);
  static void LoadBinary(const std::string& binary_asset_name, framework::LoadBytesCallback callback);
  static std::optional<Bytes> LoadBinaryFromFileSystem(const std::string& binary_asset_name);

  // What came with a loaded asset, such as the sprites of a picture: all, those of exactly one class, or every T.
  static std::vector<Ref<Object>> GetAllSubAssets(const Ref<Object>& root_asset);
  static std::vector<Ref<Object>> GetSubAssets(const Ref<Object>& root_asset, const std::type_info& type);
  template <class T>
  static std::vector<Ref<T>> GetSubAssets(const Ref<Object>& root_asset) {
    std::vector<Ref<T>> found;
    for (const Ref<Object>& asset : GetAllSubAssets(root_asset)) {
      if (Ref<T> typed = asset.As<T>()) found.push_back(std::move(typed));
    }
    return found;
  }
};

// Gives one use of an asset back when its scene object is destroyed. A clone of that object owes nothing.
class SceneObjectAssetReferencer final : public Component {
 public:
  ~SceneObjectAssetReferencer() override;

  void RefAsset(std::string asset_name, Ref<Object> asset);
  const Ref<Object>& RefrenceAsset() const { return m_RefrenceAsset; }
  const std::string& RefrenceAssetName() const { return m_RefrenceAssetName; }

 private:
  void OnDestroy() override;

  Ref<Object> m_RefrenceAsset;
  std::string m_RefrenceAssetName;
  Ref<ResourceComponent> m_Source;
};

}  // namespace tarvex::runtime
