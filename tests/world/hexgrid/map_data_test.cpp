/*
 * Checks how MapData loads, indexes, edits, summarises and clones its tiles, mostly on
 * Map3x2.asset. That asset holds two tiles at (0, 0), with ids 1 and 9, and none at (2, 1), which
 * exercises duplicates and gaps. The tile list is the source and tileDict an index derived from
 * it, so edits to the list and answers from the index can disagree until GetMapTileDict rebuilds
 * it.
 */
#include "world/hexgrid/map_data.h"

#include "hexgrid_fixture.h"
#include "support/support.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using TileType = TilemapToolParams::TileType;
using TilemapType = TilemapToolParams::TilemapType;

MapTile TileAt(int id, const Vector3& position) {
  auto tile = std::make_shared<MapTileData>();
  tile->tileID = id;
  tile->position = position;
  return tile;
}

TEST(MapDataTest, AMapLoadsFromItsAssetWithDefaultsForWhatItLeavesOut) {
  const Ref<RuntimeMapData> asset = LoadData<RuntimeMapData>("Map3x2.asset");
  ASSERT_TRUE(asset);
  const MapData& map = *asset->mapData;
  EXPECT_EQ(map.mapID, 7);
  EXPECT_EQ(map.mapName, "Meadow");
  EXPECT_EQ(map.mapType, TilemapType::Rogue);
  EXPECT_THAT(asset->containedTilePaths, ElementsAre("Assets/ResourcesAssets/TilemapRes/Tiles/Grass.asset"));
  ASSERT_EQ(map.mapTiles.size(), 6u);
  const MapTileData& chest = *map.mapTiles[3];
  EXPECT_TRUE(chest.hasEvent);
  EXPECT_EQ(chest.eventID, 900);
  EXPECT_EQ(chest.eventParams, "chest");
  EXPECT_EQ(chest.floor, 2);
  EXPECT_EQ(map.mapTiles[4]->tileType, TileType::AdornmentTile);
  // Loading leaves the index empty; the first lookup fills it.
  EXPECT_TRUE(map.tileDict.empty());

  const MapTileData fresh;
  EXPECT_EQ(fresh.floor, 1);
  EXPECT_EQ(fresh.tileType, TileType::TerrainTile);
  EXPECT_EQ(fresh.fxRes, std::nullopt);
  EXPECT_EQ(AdvancedTile().tileID, 1);
  EXPECT_EQ(static_cast<int>(TileType::AdornmentTile), 3);
}

TEST(MapDataTest, TheIndexKeepsTheFirstTileOfAPositionUntilItIsRebuilt) {
  const Ref<RuntimeMapData> asset = LoadData<RuntimeMapData>("Map3x2.asset");
  MapData& map = *asset->mapData;
  // Built on first use.
  EXPECT_EQ(map.GetTileIDByPos({0, 0, 0}), 1);
  // An id of 0 stands for a position without a tile. The six tiles cover five positions, hence
  // five entries in the index.
  EXPECT_EQ(map.GetTileIDByPos({2, 1, 0}), 0);
  EXPECT_EQ(map.tileDict.size(), 5u);

  map.AddTile(TileAt(8, {0, 0, 0}));  // replaces the first of the two, and goes last
  EXPECT_EQ(map.mapTiles.size(), 6u);
  EXPECT_EQ(map.mapTiles.back()->tileID, 8);
  EXPECT_EQ(map.GetTileIDByPos({0, 0, 0}), 1);  // the index answers from the tiles as they were
  // GetMapTileDict rebuilds the index. The tile with id 9 now comes before the added 8 in the
  // list, so it wins the position.
  EXPECT_EQ(map.GetMapTileDict().at({0, 0, 0})->tileID, 9);
  // Positions match within a small tolerance: an offset of 0.000001 still finds the tile, 0.01
  // does not.
  EXPECT_EQ(map.GetMapTileDataByPos({1, 0.000001f, 0})->tileID, 2);
  EXPECT_EQ(map.GetMapTileDataByPos({1, 0.01f, 0}), nullptr);

  // Each call removes one tile, so the two at (0, 0) need two calls. Removing from the empty (2,
  // 1) does nothing, which leaves 6 - 2 = 4.
  map.RemoveTile({0, 0, 0});
  map.RemoveTile({0, 0, 0});
  map.RemoveTile({2, 1, 0});
  EXPECT_EQ(map.mapTiles.size(), 4u);
  EXPECT_EQ(map.GetMapTileDataByPos({0, 0, 0}), nullptr);
}

TEST(MapDataTest, ContainedIdsTakeBindingsReplacementsAndLooksOnceEach) {
  const Ref<RuntimeMapData> asset = LoadData<RuntimeMapData>("Map3x2.asset");
  MapData& map = *asset->mapData;
  // A stale id that no tile uses: its absence below shows that the refresh replaces the list
  // instead of adding to it.
  map.containedTiles = {99};
  map.RefreshContainedTile();
  // tileRes (5, 0) brings 5 and no adornment; (0, 7) brings nothing.
  EXPECT_THAT(map.containedTiles, ElementsAre(1, 5, 2, 3, 4, 6, 9));
  EXPECT_THAT(map.containedAdornments, ElementsAre(21, 23, 24));
}

TEST(MapDataTest, ClonesCopyTheTilesButNotTheIndex) {
  const Ref<RuntimeMapData> asset = LoadData<RuntimeMapData>("Map3x2.asset");
  MapData& map = *asset->mapData;
  map.RefreshContainedTile();
  // Fills the source's index, so that the empty one in the clone shows it was not copied.
  map.GetMapTileDict();
  const std::shared_ptr<MapData> clone = map.DeepCloneMapData();
  EXPECT_EQ(clone->mapName, "Meadow");
  EXPECT_EQ(clone->mapWidth, 3);
  EXPECT_EQ(clone->mapType, TilemapType::Rogue);
  EXPECT_TRUE(clone->containedTiles.empty());
  EXPECT_TRUE(clone->tileDict.empty());
  // Added one by one, so the later tile at (0, 0) replaces the first.
  ASSERT_EQ(clone->mapTiles.size(), 5u);
  EXPECT_EQ(clone->mapTiles.back()->tileID, 9);
  // The clone dropped the first tile at (0, 0), so its tile 0 corresponds to tile 1 of the source.
  // They are separate objects, and the new id 50 stays in the clone.
  EXPECT_NE(clone->mapTiles[0], map.mapTiles[1]);
  EXPECT_EQ(clone->mapTiles[0]->replaceAdornmentID, 23);
  clone->mapTiles[0]->tileID = 50;
  EXPECT_EQ(map.mapTiles[1]->tileID, 2);
}

}  // namespace
}  // namespace tarvex::world
