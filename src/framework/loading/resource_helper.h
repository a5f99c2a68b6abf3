#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/resource/resource_types.h"
#include "platform/core/event.h"

// What the resource manager asks of the engine side. The resource runtime implements both interfaces.
namespace tarvex::framework {

class LoadResourceTaskBase;

// Reads bundles and extracts assets for one load agent, one task at a time. Any call may raise an event before it
// returns, and a handler may reset the helper. The task stays valid until the next Reset.
class ILoadResourceAgentHelper {
 public:
  virtual ~ILoadResourceAgentHelper() = default;

  // Ends in LoadResourceComplete or LoadError.
  virtual void ReadFile(const std::string& full_path, LoadResourceTaskBase& task) = 0;
  // Ends in LoadAssetComplete or LoadError.
  virtual void LoadAsset(const Ref<Object>& resource, LoadResourceTaskBase& task) = 0;
  virtual void Update() = 0;
  // Abandons whatever is in flight.
  virtual void Reset() = 0;

  Event<const Ref<Object>&> LoadResourceComplete;
  Event<const Ref<Object>&, const std::vector<Ref<Object>>&> LoadAssetComplete;
  Event<LoadResourceStatus, const std::string&> LoadError;
};

class IResourceHelper {
 public:
  virtual ~IResourceHelper() = default;

  // Reads a URI, local ones too, and answers in a later frame: `Success` with the bytes, or `AssetError`.
  virtual void LoadBytes(const std::string& file_uri, LoadBytesCallback callback) = 0;
  virtual void UnloadScene(const std::string& scene_asset_name, UnloadSceneCallback callback) = 0;
  // Unloads a bundle with every object that was read from it; ignores anything else.
  virtual void Release(const Ref<Object>& object_to_release) = 0;

  virtual std::unique_ptr<ILoadResourceAgentHelper> CreateLoadResourceAgentHelper() = 0;
  // Hears of every asset that becomes loaded, so that sprite atlases can be registered.
  virtual void OnAssetLoaded(const Ref<Object>& asset) = 0;
};

}  // namespace tarvex::framework
