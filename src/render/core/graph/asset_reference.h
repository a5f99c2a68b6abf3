#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/scene/scene_manager.h"
#include "render/core/graph/connections.h"
#include "render/core/graph/frame_graph.h"

// Assets that flow along the connections of a graph editor. Nothing at run time uses them.
namespace tarvex::render {

// Asset classes that only say what a reference stands for.
struct AssetBundleReference {};
struct AssetBundleManifestReference {};
struct EnginePackageReference {};

class HAssetReference {
 public:
  using Text = std::optional<std::string>;

  static void Describe(TypeRegistry& types);
  static HAssetReference CreateEnginePackageReference(std::string path);

  HAssetReference() = default;
  HAssetReference(std::string guid, Text asset_database_id, Text import_from, Text export_to,
                  const std::type_info* asset_type, Text variant_name);

  const std::string& id() const { return m_guid; }
  const Text& assetDatabaseId() const { return m_assetDatabaseId; }
  const Ref<Scene>& scene() const { return m_scene; }
  const std::type_info* assetType() const { return m_assetType; }
  void InvalidateTypeCache() { m_assetType = nullptr; }
  std::size_t GetHashCode() const { return std::hash<std::string>()(m_guid); }

  // Of the import path, or without one of the export path.
  const Text& path() const { return importFrom ? importFrom : exportTo; }
  Text fileNameAndExtension() const;
  Text fileName() const;
  Text extension() const;

  // The import path below the application's data folder; empty when there is none, or it is shorter than "Assets".
  std::string absolutePath() const;
  // Of the file there; 0 when there is none.
  std::int64_t runtimeMemorySize() const;
  std::int64_t GetFileSize() const { return runtimeMemorySize(); }
  // Gives the file at the import path the current time. Throws when there is no such file.
  void TouchImportAsset() const;

  Text importFrom;
  Text exportTo;
  Text variantName;

 private:
  std::string m_guid;
  Text m_assetDatabaseId;
  Ref<Scene> m_scene;
  const std::type_info* m_assetType = nullptr;
};

// The named groups of assets on each connection of one graph.
class HAssetReferenceStreamManager {
 public:
  using Groups = std::map<std::string, std::vector<HAssetReference>>;

  explicit HAssetReferenceStreamManager(Ref<HFrameGraph> graph) : m_targetGraph(std::move(graph)) {}

  // Empty groups are made and kept on first use.
  std::shared_ptr<Groups> FindAssetGroup(const std::string& connection_id);
  std::shared_ptr<Groups> FindAssetGroup(const HConnectionData& connection) { return FindAssetGroup(connection.Id()); }
  // Of the first connection at the point; without one, empty groups that are not kept.
  std::shared_ptr<Groups> FindAssetGroup(const HConnectionPointData& point);
  void AssignAssetGroup(const HConnectionData& connection, std::shared_ptr<Groups> groups) {
    m_connectionStreamMap[connection.Id()] = std::move(groups);
  }
  void RemoveAssetGroup(const HConnectionData& connection) { m_connectionStreamMap.erase(connection.Id()); }

 private:
  std::map<std::string, std::shared_ptr<Groups>> m_connectionStreamMap;
  Ref<HFrameGraph> m_targetGraph;
};

}  // namespace tarvex::render
