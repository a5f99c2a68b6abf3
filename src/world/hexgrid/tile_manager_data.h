#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/graphics/resources/sprite.h"
#include "world/hexgrid/tilemap_tool_params.h"

// The tile catalogue: every tile of the tile-map scenes, grouped into palettes, at
// TilemapToolParams::TILE_MANAGER_DATA_PATH. Main thread only.
namespace tarvex::world {

// One tile's definition. The event fields mean what they mean in MapTileData.
struct TileManagerData {
  int tileID = 0;  // unique in the catalogue; the tile asset's tileID
  bool block = false;
  std::string tileName;
  Ref<Sprite> tileSprite;
  std::optional<std::string> tilePath;  // of the tile asset
  TilemapToolParams::TileType tileType = TilemapToolParams::TileType::TerrainTile;
  int bindID = 0;  // the adornment bound to the tile; 0 for none
  std::optional<std::string> bindName;
  std::optional<std::string> adornmentTilePath;
  TilemapToolParams::TilemapType mapType = TilemapToolParams::TilemapType::Advanced;
  bool isWorldGameEvent = false;
  int eventType = 0;
  int afterEventType = 0;
  std::optional<std::string> eventParams;
  std::optional<std::string> afterEventParams;
  Vector2Int tileRes;
  Vector2Int afterTileRes;
  std::optional<std::string> fxRes;
  std::optional<std::string> afterFxRes;
  int floor = 1;
};

using TileDefinition = std::shared_ptr<TileManagerData>;

// A palette of tiles.
struct TileGroupManagerData {
  // Appends a new tile with that id and answers it.
  TileDefinition CreateTile(int tileID);
  // The first tile with that id goes; nothing when there is none.
  void DeleteTile(int id);
  // The first tile with that id, or none.
  TileDefinition GetTileManagerDataByID(int id) const;

  std::vector<TileDefinition> tiles;
  int groupID = 0;
  std::string paletteName;
};

using TileGroup = std::shared_ptr<TileGroupManagerData>;

// The catalogue asset. Ids come from the two counters and are never reused. Lookups take the first match in group
// order and tile order; name lists hold "name,id" texts in that order.
class TileManagerDataGroup final : public Object {
 public:
  // Every tile by id. Throws for an id that two tiles have.
  std::map<int, TileDefinition> GetTileManagerDataDict() const;

  // A new group with the next group id, palette "InitPalette<id>"; the groups stay sorted by id.
  TileGroup CreateTileGroup();
  void DeleteTileGroup(int id);
  // A new tile with the next tile id in that group; throws when there is no such group, and then takes no id.
  TileDefinition CreateTile(int groupID);
  void DeleteTileByID(int id);

  TileGroup GetGroupByID(int id) const;
  // 0 without groups.
  int GetFirstGroupID() const;
  // 0 also when there is no such group.
  int GetGroupIndex(int id) const;
  std::vector<std::string> GetAllGroupIDs() const;
  TileDefinition GetTileManagerData(int targetGroup, int targetTile) const;
  TileDefinition GetTileByTileID(int id) const;
  // 0 when no tile has that name.
  int GetTileIDByName(const std::string& name) const;
  // Whether a tile other than `id` has exactly that name.
  bool CheckTileNameExist(const std::string& nameStr, int id) const;
  // True when no two tiles share a name.
  bool CheckAllNameValid() const;

  std::vector<std::string> GetAllTileNames() const;
  std::vector<std::string> GetAllTileNamesInGroup(int groupID) const;
  std::vector<std::string> GetAllTileNamesByMapType(TilemapToolParams::TilemapType mapType) const;
  std::vector<std::string> GetAdornmentTileNames() const;
  std::vector<std::string> GetAdornmentTileNamesInGroup(int groupID) const;

  int tileGroupHolder = 1;  // the id of the next group
  int tileIDHolder = 1;     // the id of the next tile
  std::vector<TileGroup> groups;
};

}  // namespace tarvex::world
