#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/graphics/components/tilemap.h"
#include "world/hexgrid/tilemap_tool_params.h"

// The data of the hexagon tile maps: one RuntimeMapData asset per map, holding its MapData with a record per cell, and
// the tile assets that the cells name by id. Main thread only.
namespace tarvex::world {

// Orders positions component by component, for dictionaries keyed by them.
struct PositionLess {
  template <class Vector>
  bool operator()(const Vector& a, const Vector& b) const {
    if constexpr (Vector::length() == 2) {
      return std::tuple(a.x, a.y) < std::tuple(b.x, b.y);
    } else {
      return std::tuple(a.x, a.y, a.z) < std::tuple(b.x, b.y, b.z);
    }
  }
};

// One cell of a map. The scenes read position, tileID, bindID and block; the event fields travel with the asset.
struct MapTileData {
  // A new record with the same values. Every field is carried, refreshType and replaceAdornmentID included.
  std::shared_ptr<MapTileData> DeepCloneTile() const { return std::make_shared<MapTileData>(*this); }

  int tileID = 0;
  Vector3 position;  // (x, y, 0), whole numbers
  bool block = false;
  TilemapToolParams::TileType tileType = TilemapToolParams::TileType::TerrainTile;
  int bindID = 0;  // the adornment drawn on the cell; 0 for none
  bool hasEvent = false;
  int eventID = 0;
  int refreshType = 0;
  int type = 0;
  int probability = 0;
  int reset = 0;
  int replaceID = 0;  // the tile that replaces this one; 0 for none
  int replaceAdornmentID = 0;
  bool isWorldGameEvent = false;
  int eventType = 0;
  int afterEventType = 0;
  std::optional<std::string> eventParams;
  std::optional<std::string> afterEventParams;
  Vector2Int tileRes;       // (tile id, adornment id) of the cell's look
  Vector2Int afterTileRes;  // the same after the event
  std::optional<std::string> fxRes;
  std::optional<std::string> afterFxRes;
  int floor = 1;
};

using MapTile = std::shared_ptr<MapTileData>;
using MapTileDict = std::map<Vector3, MapTile, PositionLess>;

// A map: its size in cells and its tiles. `tileDict` indexes the tiles by position; it is not stored, and only
// GetMapTileDict (or GetTileIDByPos while it is empty) builds it, so it goes on answering from the tiles as they were.
struct MapData {
  // Builds the index anew, the first tile at a position winning, and answers it.
  const MapTileDict& GetMapTileDict();
  // The id of the tile at exactly that position, or 0.
  int GetTileIDByPos(const Vector3& position);
  // The first tile at about that position, or none.
  MapTile GetMapTileDataByPos(const Vector3& position) const;
  // Replaces the first tile at the same position, appending the new one.
  void AddTile(const MapTile& tile);
  void RemoveTile(const Vector3& position);
  // The distinct tile and adornment ids that the tiles use, replacements and looks included, in tile order.
  void RefreshContainedTile();
  // The same map with copies of its tiles; the id lists and the index start empty.
  std::shared_ptr<MapData> DeepCloneMapData() const;

  int mapID = 0;
  std::optional<std::string> mapName;
  int mapWidth = 0;   // columns
  int mapHeight = 0;  // rows
  std::vector<int> containedTiles;
  std::vector<int> containedAdornments;
  std::vector<MapTile> mapTiles;
  TilemapToolParams::TilemapType mapType = TilemapToolParams::TilemapType::Advanced;
  MapTileDict tileDict;
};

// The asset of one map, below TilemapToolParams::RUNTIME_DATA_PATH.
class RuntimeMapData final : public Object {
 public:
  void AddMap(std::shared_ptr<MapData> map) { mapData = std::move(map); }

  std::shared_ptr<MapData> mapData = std::make_shared<MapData>();
  std::vector<std::string> containedTilePaths;      // terrain tile assets
  std::vector<std::string> containedAdornmentPath;  // adornment tile assets
};

// A tile asset that knows what it is on the maps. Loaded tiles are found by tileID.
class AdvancedTile final : public Tile {
 public:
  bool block = false;
  TilemapToolParams::TileType tileType = TilemapToolParams::TileType::TerrainTile;
  int tileID = 1;
  int bindAdornmentID = 0;  // the adornment that goes with the tile; 0 for none
};

}  // namespace tarvex::world
