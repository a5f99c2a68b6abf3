/*
 * Answers path questions about single asset references and finds the groups of assets that lie on
 * a graph's connections. File size and absolute path derive from the import path alone, while the
 * name pieces also accept the export path. Groups are kept by connection id and handed out as
 * shared pointers, so callers with the same connection work on the same groups.
 */
#include "render/core/graph/asset_reference.h"

#include <filesystem>

#include "platform/core/application.h"
#include "platform/io/crypto.h"
#include "platform/io/file.h"

namespace tarvex::render {
namespace {

using Path = std::filesystem::path;

// For "Assets/a/b.png" the pieces are "b.png", "b" and ".png", the dot included. An absent path
// stays absent, whereas an empty one gives an empty string.
HAssetReference::Text PieceOf(const HAssetReference::Text& path, Path (Path::*piece)() const) {
  if (!path) return std::nullopt;
  return (Path(*path).*piece)().string();
}

}  // namespace

HAssetReference::HAssetReference(std::string guid, Text asset_database_id, Text import_from, Text export_to,
                                 const std::type_info* asset_type, Text variant_name)
    : importFrom(std::move(import_from)),
      exportTo(std::move(export_to)),
      variantName(std::move(variant_name)),
      m_guid(std::move(guid)),
      m_assetDatabaseId(std::move(asset_database_id)),
      m_assetType(asset_type) {}

HAssetReference HAssetReference::CreateEnginePackageReference(std::string path) {
  return {NewGuid(), "", std::move(path), std::nullopt, &typeid(EnginePackageReference), std::nullopt};
}

HAssetReference::Text HAssetReference::fileNameAndExtension() const { return PieceOf(path(), &Path::filename); }
HAssetReference::Text HAssetReference::fileName() const { return PieceOf(path(), &Path::stem); }
HAssetReference::Text HAssetReference::extension() const { return PieceOf(path(), &Path::extension); }

std::string HAssetReference::absolutePath() const {
  constexpr std::string_view kAssets = "Assets";
  if (!importFrom || importFrom->size() < kAssets.size()) return {};
  // Drops the first six characters by count and keeps the slash after them: with the data path
  // "/data", "Assets/x.png" becomes "/data/x.png".
  return Application::Settings().dataPath.string() + importFrom->substr(kAssets.size());
}

std::int64_t HAssetReference::runtimeMemorySize() const { return FileLength(absolutePath()).value_or(0); }

void HAssetReference::TouchImportAsset() const {
  std::error_code error;
  // Uses the import path as stored, not absolutePath(), so a relative one is resolved against the
  // working directory. The error code overload lets the exception below name the path.
  std::filesystem::last_write_time(Require(importFrom, "an import path"), std::filesystem::file_time_type::clock::now(),
                                   error);
  if (error) throw IoError(*importFrom + ": " + error.message());
}

std::shared_ptr<HAssetReferenceStreamManager::Groups> HAssetReferenceStreamManager::FindAssetGroup(
    const std::string& connection_id) {
  std::shared_ptr<Groups>& groups = m_connectionStreamMap[connection_id];
  // Covers both a new entry and a null pointer stored earlier by AssignAssetGroup.
  if (!groups) groups = std::make_shared<Groups>();
  return groups;
}

std::shared_ptr<HAssetReferenceStreamManager::Groups> HAssetReferenceStreamManager::FindAssetGroup(
    const HConnectionPointData& point) {
  for (const std::shared_ptr<HConnectionData>& connection : m_targetGraph->Connections) {
    if (!connection) continue;
    // An input point is where a connection ends and an output point is where it starts, so the
    // point's side decides which id to compare.
    const std::string& end =
        point.IsInput() ? connection->ToNodeConnectionPointId() : connection->FromNodeConnectionPointId();
    if (end == point.Id()) return FindAssetGroup(*connection);
  }
  return std::make_shared<Groups>();
}

}  // namespace tarvex::render
