/*
 * Keeps a map's tile list as the single source and derives the position index, the id lists and
 * the deep copy from it. Adding and removing touch the tile list alone, so the index and the id
 * lists stay as they were until they are rebuilt. Null entries in the list are skipped by each
 * pass over it.
 */
#include "world/hexgrid/map_data.h"

#include <algorithm>

namespace tarvex::world {
namespace {

// Positions closer than 1e-5 are the same cell.
bool SamePosition(const Vector3& a, const Vector3& b) {
  const Vector3 d = a - b;
  // Compares squared lengths, 1e-5 squared being 1e-10, which spares the square root.
  return glm::dot(d, d) < 1e-10f;
}

void AddOnce(std::vector<int>& ids, int id) {
  if (std::ranges::find(ids, id) == ids.end()) ids.push_back(id);
}

}  // namespace

const MapTileDict& MapData::GetMapTileDict() {
  tileDict.clear();
  for (const MapTile& tile : mapTiles) {
    // try_emplace leaves an existing key alone. Keys compare exactly, without the tolerance of
    // SamePosition.
    if (tile) tileDict.try_emplace(tile->position, tile);
  }
  return tileDict;
}

int MapData::GetTileIDByPos(const Vector3& position) {
  if (tileDict.empty()) GetMapTileDict();
  const auto found = tileDict.find(position);
  return found == tileDict.end() ? 0 : found->second->tileID;
}

MapTile MapData::GetMapTileDataByPos(const Vector3& position) const {
  const auto found = std::ranges::find_if(
      mapTiles, [&](const MapTile& tile) { return tile && SamePosition(tile->position, position); });
  return found == mapTiles.end() ? nullptr : *found;
}

void MapData::AddTile(const MapTile& tile) {
  Require(tile, "the tile to add");
  RemoveTile(tile->position);
  mapTiles.push_back(tile);
}

void MapData::RemoveTile(const Vector3& position) {
  const auto found = std::ranges::find_if(
      mapTiles, [&](const MapTile& tile) { return tile && SamePosition(tile->position, position); });
  if (found != mapTiles.end()) mapTiles.erase(found);
}

void MapData::RefreshContainedTile() {
  containedTiles.clear();
  containedAdornments.clear();
  for (const MapTile& tile : mapTiles) {
    if (!tile) continue;
    AddOnce(containedTiles, tile->tileID);
    if (tile->bindID != 0) AddOnce(containedAdornments, tile->bindID);
    if (tile->replaceID != 0) {
      AddOnce(containedTiles, tile->replaceID);
      if (tile->replaceAdornmentID != 0) AddOnce(containedAdornments, tile->replaceAdornmentID);
    }
    for (const Vector2Int& look : {tile->tileRes, tile->afterTileRes}) {
      if (look.x != 0) AddOnce(containedTiles, look.x);
      // An adornment counts only together with a tile: (3, 7) adds both ids, (0, 7) adds neither.
      if (look.x != 0 && look.y != 0) AddOnce(containedAdornments, look.y);
    }
  }
}

std::shared_ptr<MapData> MapData::DeepCloneMapData() const {
  auto clone = std::make_shared<MapData>();
  clone->mapName = mapName;
  clone->mapID = mapID;
  clone->mapWidth = mapWidth;
  clone->mapHeight = mapHeight;
  clone->mapType = mapType;
  for (const MapTile& tile : mapTiles) {
    // AddTile drops an earlier tile at the same position, so of two such tiles the clone keeps the
    // later.
    if (tile) clone->AddTile(tile->DeepCloneTile());
  }
  return clone;
}

}  // namespace tarvex::world
