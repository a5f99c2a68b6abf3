/*
 * Checks the tile catalogue, TileManagerDataGroup, which holds groups of tile definitions and
 * hands out the IDs for both. The first two tests read a stored catalogue with the tiles 1, 2 and
 * 3 in group 1 and 4 and 12 in group 2; the last builds one from nothing. Lookups answer null or 0
 * for what is missing, while creating in a missing group or indexing duplicate IDs throws.
 */
#include "world/hexgrid/tile_manager_data.h"

#include "hexgrid_fixture.h"
#include "support/support.h"

namespace tarvex::world {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using TilemapType = TilemapToolParams::TilemapType;

TEST(TileCatalogueTest, LooksTilesUpByIdNameAndGroup) {
  const Ref<TileManagerDataGroup> catalogue = LoadData<TileManagerDataGroup>("TileManagerDataGroup.asset");
  ASSERT_TRUE(catalogue);
  const std::map<int, TileDefinition> byId = catalogue->GetTileManagerDataDict();
  EXPECT_EQ(byId.size(), 5u);
  EXPECT_EQ(byId.at(3)->adornmentTilePath, "Assets/ResourcesAssets/TilemapRes/Tiles/Tree.asset");
  EXPECT_EQ(catalogue->GetTileByTileID(12)->tileName, "Tree");
  EXPECT_EQ(catalogue->GetTileByTileID(99), nullptr);
  // Tiles 1 and 4 are both called Grass, and the first one found answers. Names are compared by
  // case, so "grass" gives 0, the answer for no match.
  EXPECT_EQ(catalogue->GetTileIDByName("Grass"), 1);
  EXPECT_EQ(catalogue->GetTileIDByName("Tree"), 12);
  EXPECT_EQ(catalogue->GetTileIDByName("grass"), 0);
  EXPECT_EQ(catalogue->GetTileManagerData(2, 4)->mapType, TilemapType::Rogue);
  // Tile 4 exists, but in group 2: both IDs have to fit.
  EXPECT_EQ(catalogue->GetTileManagerData(1, 4), nullptr);
  EXPECT_EQ(catalogue->GetTileManagerData(7, 1), nullptr);
  EXPECT_EQ(catalogue->GetGroupByID(2)->paletteName, "InitPalette2");
  EXPECT_EQ(catalogue->GetFirstGroupID(), 1);
  EXPECT_EQ(catalogue->GetGroupIndex(2), 1);
  EXPECT_EQ(catalogue->GetGroupIndex(1), 0);
  // A missing group answers 0, the same as the first group, so the index does not prove that a
  // group exists.
  EXPECT_EQ(catalogue->GetGroupIndex(9), 0);
  EXPECT_THAT(catalogue->GetAllGroupIDs(), ElementsAre("1", "2"));
  EXPECT_EQ(TileManagerDataGroup().GetFirstGroupID(), 0);
}

// Entries read "name,id". The general lists leave out adornments such as Tree, which have lists of
// their own, and the map type picks tiles across groups.
TEST(TileCatalogueTest, NameListsSeparateTerrainFromAdornments) {
  const Ref<TileManagerDataGroup> catalogue = LoadData<TileManagerDataGroup>("TileManagerDataGroup.asset");
  EXPECT_THAT(catalogue->GetAllTileNames(), ElementsAre("Grass,1", "Water,2", "Forest,3", "Grass,4"));
  EXPECT_THAT(catalogue->GetAllTileNamesInGroup(2), ElementsAre("Grass,4"));
  EXPECT_THAT(catalogue->GetAllTileNamesByMapType(TilemapType::Rogue), ElementsAre("Water,2", "Grass,4"));
  EXPECT_THAT(catalogue->GetAdornmentTileNames(), ElementsAre("Tree,12"));
  EXPECT_THAT(catalogue->GetAdornmentTileNamesInGroup(1), IsEmpty());
  EXPECT_THAT(catalogue->GetAdornmentTileNamesInGroup(2), ElementsAre("Tree,12"));

  // Asks whether a tile other than the given ID has the name. Tree belongs to 12 itself, so 12 may
  // keep it, but 3 may not take it.
  EXPECT_FALSE(catalogue->CheckTileNameExist("Tree", 12));
  EXPECT_TRUE(catalogue->CheckTileNameExist("Tree", 3));
  EXPECT_TRUE(catalogue->CheckTileNameExist("Grass", 1));
  EXPECT_FALSE(catalogue->CheckAllNameValid());
  // The lookup returns the catalogue's own tile, so renaming it here ends the clash between 1 and
  // 4.
  catalogue->GetTileByTileID(4)->tileName = "Meadow";
  EXPECT_TRUE(catalogue->CheckAllNameValid());
}

TEST(TileCatalogueTest, CountersHandOutIdsThatAreNeverReused) {
  TileManagerDataGroup catalogue;
  for (int i = 0; i < 3; ++i) catalogue.CreateTileGroup();
  EXPECT_THAT(catalogue.GetAllGroupIDs(), ElementsAre("1", "2", "3"));
  EXPECT_EQ(catalogue.GetGroupByID(3)->paletteName, "InitPalette3");
  // Tile IDs come from one counter for the whole catalogue, so they run 1, 2, 3 across the groups
  // 2, 1, 2.
  EXPECT_EQ(catalogue.CreateTile(2)->tileID, 1);
  EXPECT_EQ(catalogue.CreateTile(1)->tileID, 2);
  EXPECT_EQ(catalogue.CreateTile(2)->tileID, 3);
  catalogue.DeleteTileGroup(2);
  // Deleting a group that is already gone does nothing.
  catalogue.DeleteTileGroup(2);
  EXPECT_EQ(catalogue.CreateTileGroup()->groupID, 4);
  EXPECT_THAT(catalogue.GetAllGroupIDs(), ElementsAre("1", "3", "4"));
  // The group's tiles went with it.
  EXPECT_EQ(catalogue.GetTileByTileID(1), nullptr);

  // A missing group takes no id.
  EXPECT_THROW(catalogue.CreateTile(2), Error);
  // 4 follows 3, so the failed call before it used up no number.
  EXPECT_EQ(catalogue.CreateTile(4)->tileID, 4);
  // Creating on the group itself takes the ID as given, which puts a second tile 4 beside the one
  // in group 4.
  catalogue.GetGroupByID(1)->CreateTile(4);
  catalogue.DeleteTileByID(4);
  EXPECT_EQ(catalogue.GetGroupByID(1)->tiles.size(), 1u);  // only the first group's tile went
  EXPECT_EQ(catalogue.GetGroupByID(4)->tiles.size(), 1u);
  // The tiles 2 and 4 remain.
  EXPECT_EQ(catalogue.GetTileManagerDataDict().size(), 2u);
  catalogue.GetGroupByID(3)->CreateTile(4);
  // Tile 4 is now in groups 3 and 4, and a dictionary keyed by ID cannot hold both.
  EXPECT_THROW(catalogue.GetTileManagerDataDict(), Error);

  // A group stored out of order is sorted in at the next creation.
  catalogue.groups.insert(catalogue.groups.begin(), catalogue.groups.back());
  // Completes the move of the last group to the front, leaving 4, 1, 3.
  catalogue.groups.erase(catalogue.groups.end() - 1);
  catalogue.CreateTileGroup();
  EXPECT_THAT(catalogue.GetAllGroupIDs(), ElementsAre("1", "3", "4", "5"));
}

}  // namespace
}  // namespace tarvex::world
