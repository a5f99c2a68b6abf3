/*
 * Supplies maps to the grid tests, either generated tile by tile in memory or imported from an
 * asset file in the data directory.
 */
#include "hexgrid_fixture.h"

#include <algorithm>
#include <string>

#include "platform/assets/importer.h"
#include "platform/reflection/type_registry.h"
#include "support/support.h"
#include "world/register_types.h"

namespace tarvex::world {

Ref<RuntimeMapData> FreeMap(int width, int height, const std::vector<Vector3Int>& blocked) {
  const Ref<RuntimeMapData> asset = New<RuntimeMapData>();
  MapData& map = *asset->mapData;
  map.mapWidth = width;
  map.mapHeight = height;
  // Tiles are appended column by column: all y of x = 0 come first.
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      auto tile = std::make_shared<MapTileData>();
      tile->position = {x, y, 0};
      // Entries of blocked outside the map or off z = 0 match no tile and have no effect.
      tile->block = std::ranges::find(blocked, Vector3Int(x, y, 0)) != blocked.end();
      map.mapTiles.push_back(tile);
    }
  }
  return asset;
}

Ref<Object> LoadDataObject(std::string_view file) {
  TypeRegistry::Instance().Include(&RegisterTypes);
  const std::vector<Ref<Object>> objects =
      Assets::ImportFile(testing::SourcePath("tests/world/hexgrid/data/" + std::string(file)));
  // A file that yields no objects gives null, so tests assert the result before using it.
  return objects.empty() ? nullptr : objects.front();
}

}  // namespace tarvex::world
