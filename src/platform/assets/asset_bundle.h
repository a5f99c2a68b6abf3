#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/importer.h"

namespace tarvex {

class AssetBundle;

// Requests are polled, finish in a later frame, and may be dropped unfinished.
struct BundleRequest final : AsyncOperation {
  bool IsDone() const override { return done; }

  bool done = false;
  // Empty when the file is missing or damaged.
  Ref<AssetBundle> bundle;
};

struct AssetRequest final : AsyncOperation {
  bool IsDone() const override { return done; }

  bool done = false;
  // As LoadAssetWithSubAssets answers, with the error of a bad asset in `error` instead of the log.
  std::vector<Ref<Object>> assets;
  std::string error;
};

// One indexed file of assets. It stays open until it is unloaded or destroyed, which destroys every object that was
// read from it, even those still held. Names ignore case.
class AssetBundle final : public Object {
 public:
  // A missing or damaged file logs a warning that names it, and gives none.
  static Ref<AssetBundle> LoadFromFile(const std::string& path);
  static Ref<AssetBundle> LoadFromMemory(Bytes bytes);
  static std::shared_ptr<BundleRequest> LoadFromFileAsync(std::string path);
  static std::shared_ptr<BundleRequest> LoadFromMemoryAsync(Bytes bytes);
  // In the order of opening.
  static const std::vector<Ref<AssetBundle>>& Open();
  // The objects of the asset with that whole path, from whichever open bundle holds it.
  static std::vector<Ref<Object>> FindInOpenBundles(std::string_view path);

  // The main asset first; the same objects each time. References into other open bundles are resolved. A missing name
  // gives nothing; so does a bad asset, which is logged. A name is the asset's whole path, or its bare file name.
  std::vector<Ref<Object>> LoadAssetWithSubAssets(std::string_view name);
  // The same for a caller that reports failures itself: the error of a bad asset goes into `error`, not to the log.
  std::vector<Ref<Object>> LoadAssetWithSubAssets(std::string_view name, std::string& error);
  std::shared_ptr<AssetRequest> LoadAssetWithSubAssetsAsync(std::string name);
  Ref<Object> LoadAsset(std::string_view name);

  bool Contains(std::string_view name) const;
  // In their original case, scenes included.
  std::vector<std::string> AssetNames() const;
  std::vector<std::string> ScenePaths() const;
  bool IsStreamedSceneBundle() const { return !ScenePaths().empty(); }
  // The file as it was packed; valid while the bundle is open. Throws for a missing name.
  ByteView ReadFile(std::string_view name) const;

  void Unload() { DestroyImmediate(); }
  // False closes the bundle but keeps the objects read from it so far; each then goes with its last handle.
  void Unload(bool unload_all_loaded_objects);
  // Lets go of the objects that nobody else holds; they are read again when asked for.
  void UnloadUnused();

  ~AssetBundle() override;

 private:
  struct Contents;
  struct Loaded;

  static Ref<AssetBundle> Adopt(std::shared_ptr<Contents> contents);
  static std::shared_ptr<BundleRequest> OpenAsync(Callback<std::shared_ptr<Contents>()> read);
  explicit AssetBundle(std::shared_ptr<Contents> contents);
  // Logs the error of a bad asset unless `error` takes it.
  std::vector<Ref<Object>> Read(std::size_t index, std::shared_ptr<void> decoded, std::string* error);
  void Dismantle() override;

  bool m_KeepsObjects = false;
  // Shared with reads on the thread pool; never changed once open.
  std::shared_ptr<const Contents> m_Contents;
  // By entry; empty until read.
  std::vector<Loaded> m_Loaded;
  // Objects of assets that were read again; they may still be held.
  std::vector<Ref<Object>> m_Superseded;
};

// Builds a bundle's bytes. The same files give the same bytes, in whatever order they are added.
class BundleWriter {
 public:
  explicit BundleWriter(std::string name) : m_Name(std::move(name)) {}
  // `name` is the asset's path, such as "Assets/Map/Grass.png". Throws when it is there already.
  void Add(std::string name, Bytes file, std::string import_settings = {});
  // The same from a file on disk, with the import settings beside it.
  void AddFile(std::string name, const std::string& path);
  Bytes Finish() const;

 private:
  struct File {
    std::string name;
    Bytes bytes;
    std::string settings;
  };

  std::string m_Name;
  std::vector<File> m_Files;
};

}  // namespace tarvex
