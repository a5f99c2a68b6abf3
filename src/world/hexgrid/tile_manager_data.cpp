/*
 * Edits and searches the tile catalogue, a list of palettes that each hold their tiles. Walks go
 * through the groups and then through the tiles of each, and pass over null entries in either
 * list. Tiles and groups are shared pointers: a change made through a returned one shows in the
 * catalogue, and whoever holds one keeps it alive after its deletion.
 */
#include "world/hexgrid/tile_manager_data.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/error.h"

namespace tarvex::world {
namespace {

using TileType = TilemapToolParams::TileType;

// `keep` sees the group as well as the tile, so one walk serves the filters by palette, tile type
// and map type. Tile 12 named Grass gives "Grass,12"; a name may hold commas itself, so the id is
// what follows the last one.
template <class Keep>
std::vector<std::string> Names(const std::vector<TileGroup>& groups, Keep keep) {
  std::vector<std::string> names;
  for (const TileGroup& group : groups) {
    if (!group) continue;
    for (const TileDefinition& tile : group->tiles) {
      if (tile && keep(*group, *tile)) names.push_back(fmt::format("{},{}", tile->tileName, tile->tileID));
    }
  }
  return names;
}

// Every tile, in group order and tile order, until `visit` answers true.
template <class Visit>
bool AnyTile(const std::vector<TileGroup>& groups, Visit visit) {
  for (const TileGroup& group : groups) {
    if (!group) continue;
    for (const TileDefinition& tile : group->tiles) {
      if (tile && visit(tile)) return true;
    }
  }
  return false;
}

}  // namespace

TileDefinition TileGroupManagerData::CreateTile(int tileID) {
  auto tile = std::make_shared<TileManagerData>();
  tile->tileID = tileID;
  tiles.push_back(tile);
  return tile;
}

void TileGroupManagerData::DeleteTile(int id) {
  const auto found = std::ranges::find_if(tiles, [id](const TileDefinition& t) { return t && t->tileID == id; });
  if (found != tiles.end()) tiles.erase(found);
}

TileDefinition TileGroupManagerData::GetTileManagerDataByID(int id) const {
  const auto found = std::ranges::find_if(tiles, [id](const TileDefinition& t) { return t && t->tileID == id; });
  return found == tiles.end() ? nullptr : *found;
}

std::map<int, TileDefinition> TileManagerDataGroup::GetTileManagerDataDict() const {
  std::map<int, TileDefinition> dict;
  // The visitor answers false to keep the walk going to the end. try_emplace leaves the first tile
  // in place and reports the second, which leads to the throw.
  AnyTile(groups, [&dict](const TileDefinition& tile) {
    if (!dict.try_emplace(tile->tileID, tile).second) {
      throw Error(fmt::format("The tile catalogue has the tile id {} twice.", tile->tileID));
    }
    return false;
  });
  return dict;
}

TileGroup TileManagerDataGroup::CreateTileGroup() {
  auto group = std::make_shared<TileGroupManagerData>();
  // With the counter at 3 the group gets id 3 and "InitPalette3", and the counter moves on to 4.
  group->groupID = tileGroupHolder++;
  group->paletteName = fmt::format("InitPalette{}", group->groupID);
  groups.push_back(group);
  // A null entry counts as id 0 and so sorts before groups with positive ids; GetFirstGroupID then
  // answers 0.
  std::ranges::stable_sort(groups, {}, [](const TileGroup& g) { return g ? g->groupID : 0; });
  return group;
}

void TileManagerDataGroup::DeleteTileGroup(int id) {
  const auto found = std::ranges::find_if(groups, [id](const TileGroup& g) { return g && g->groupID == id; });
  if (found != groups.end()) groups.erase(found);
}

TileDefinition TileManagerDataGroup::CreateTile(int groupID) {
  const TileGroup group = GetGroupByID(groupID);
  if (!group) throw Error(fmt::format("The tile catalogue has no group {}.", groupID));
  return group->CreateTile(tileIDHolder++);
}

void TileManagerDataGroup::DeleteTileByID(int id) {
  for (const TileGroup& group : groups) {
    // Ends at the first group that holds the id; the same id in a later group stays.
    if (group && group->GetTileManagerDataByID(id)) return group->DeleteTile(id);
  }
}

TileGroup TileManagerDataGroup::GetGroupByID(int id) const {
  const auto found = std::ranges::find_if(groups, [id](const TileGroup& g) { return g && g->groupID == id; });
  return found == groups.end() ? nullptr : *found;
}

int TileManagerDataGroup::GetFirstGroupID() const { return groups.empty() || !groups[0] ? 0 : groups[0]->groupID; }

int TileManagerDataGroup::GetGroupIndex(int id) const {
  const auto found = std::ranges::find_if(groups, [id](const TileGroup& g) { return g && g->groupID == id; });
  // Null entries count too: the answer is a position in `groups`, not a rank among the real ones.
  return found == groups.end() ? 0 : static_cast<int>(found - groups.begin());
}

std::vector<std::string> TileManagerDataGroup::GetAllGroupIDs() const {
  std::vector<std::string> ids;
  for (const TileGroup& group : groups) {
    if (group) ids.push_back(std::to_string(group->groupID));
  }
  return ids;
}

TileDefinition TileManagerDataGroup::GetTileManagerData(int targetGroup, int targetTile) const {
  const TileGroup group = GetGroupByID(targetGroup);
  return group ? group->GetTileManagerDataByID(targetTile) : nullptr;
}

TileDefinition TileManagerDataGroup::GetTileByTileID(int id) const {
  TileDefinition found;
  // The assignment yields the pointer, which is not null here and so counts as true: the match is
  // stored and the walk ends at once.
  AnyTile(groups, [&](const TileDefinition& tile) { return tile->tileID == id && (found = tile); });
  return found;
}

int TileManagerDataGroup::GetTileIDByName(const std::string& name) const {
  int id = 0;
  // The comma makes the answer true whatever the id is, so that a match with id 0 also ends the
  // walk.
  AnyTile(groups, [&](const TileDefinition& tile) { return tile->tileName == name && (id = tile->tileID, true); });
  return id;
}

bool TileManagerDataGroup::CheckTileNameExist(const std::string& nameStr, int id) const {
  return AnyTile(groups, [&](const TileDefinition& tile) { return tile->tileID != id && tile->tileName == nameStr; });
}

bool TileManagerDataGroup::CheckAllNameValid() const {
  // Each tile starts a search of the catalogue for its name under another id, so the cost grows
  // with the square of the tile count: 100 tiles with distinct names take 10,000 visits.
  return !AnyTile(groups,
                  [this](const TileDefinition& tile) { return CheckTileNameExist(tile->tileName, tile->tileID); });
}

std::vector<std::string> TileManagerDataGroup::GetAllTileNames() const {
  return Names(groups, [](const auto&, const TileManagerData& t) { return t.tileType == TileType::TerrainTile; });
}

// An unknown palette id gives an empty list, as does a palette without terrain tiles.
std::vector<std::string> TileManagerDataGroup::GetAllTileNamesInGroup(int groupID) const {
  return Names(groups, [groupID](const TileGroupManagerData& g, const TileManagerData& t) {
    return g.groupID == groupID && t.tileType == TileType::TerrainTile;
  });
}

std::vector<std::string> TileManagerDataGroup::GetAllTileNamesByMapType(TilemapToolParams::TilemapType mapType) const {
  return Names(groups, [mapType](const auto&, const TileManagerData& t) {
    return t.tileType == TileType::TerrainTile && t.mapType == mapType;
  });
}

std::vector<std::string> TileManagerDataGroup::GetAdornmentTileNames() const {
  return Names(groups, [](const auto&, const TileManagerData& t) { return t.tileType == TileType::AdornmentTile; });
}

std::vector<std::string> TileManagerDataGroup::GetAdornmentTileNamesInGroup(int groupID) const {
  return Names(groups, [groupID](const TileGroupManagerData& g, const TileManagerData& t) {
    return g.groupID == groupID && t.tileType == TileType::AdornmentTile;
  });
}

}  // namespace tarvex::world
