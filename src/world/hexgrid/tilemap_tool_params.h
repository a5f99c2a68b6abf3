#pragma once

#include <array>
#include <string_view>

#include "platform/core/math.h"

namespace tarvex::world {

// The constants that the tile-map scenes, their data and their tools share.
struct TilemapToolParams {
  // Stored as their numbers.
  enum class TileType { TerrainTile = 1, AdornmentTile = 3 };
  enum class TilemapType { Advanced = 1, WorldGame = 2, Rogue = 3 };

  static constexpr std::string_view BOUNDARY_PATH = "Assets/ResourcesAssets/TilemapRes/FixedTiles/BoundaryTile.asset";
  // The names of the two layer objects of a map.
  static constexpr std::string_view TERRAIN_MAP_NAME = "Terrain";
  static constexpr std::string_view ADORNMENT_MAP_NAME = "Adornments";
  static constexpr std::string_view MAP_DATA_PATH = "Assets/ResourcesAssets/TilemapRes/ConfigData/MapDataGroup.asset";
  static constexpr std::string_view MAPS_PATH = "Assets/ResourcesAssets/TilemapRes/Maps/";
  static constexpr std::string_view TEMPLATE_MAP_PATH = "Assets/ResourcesAssets/TilemapRes/Maps/MapTemplate.prefab";
  // The tile catalogue.
  static constexpr std::string_view TILE_MANAGER_DATA_PATH =
      "Assets/ResourcesAssets/TilemapRes/ConfigData/TileManagerDataGroup.asset";
  // The folder of the tile assets.
  static constexpr std::string_view TILE_BASE_PATH = "Assets/ResourcesAssets/TilemapRes/Tiles/";
  static constexpr std::string_view PALETTE_PATH = "Assets/Editor/TilemapTools/Palettes/";
  static constexpr std::string_view TEXTURE_PATH = "Assets/ResourcesAssets/TilemapRes/Textures";
  // The folder of the maps' run-time data.
  static constexpr std::string_view RUNTIME_DATA_PATH = "Assets/ResourcesAssets/TilemapRes/ConfigData/RuntimeData/";
  static constexpr std::string_view MAP_BACKGROUND_PATH =
      "Assets/ResourcesAssets/Prefabs/Armament/RuntimeRes/Backgrounds/";
  static constexpr float TILE_PIXEL_SIZE = 444.0f;
  static constexpr int WORLD_GAME_EMPTY_TYPE = 11;
  static inline const Vector3 GRID_CELL_SIZE{0.985f, 0.81f, 0};
  static inline const std::array<Color, 5> ROGUE_TILE_COLOR{
      Color{234 / 255.0f, 225 / 255.0f, 211 / 255.0f, 1}, Color{191 / 255.0f, 174 / 255.0f, 161 / 255.0f, 1},
      Color{245 / 255.0f, 207 / 255.0f, 208 / 255.0f, 1}, Color{255 / 255.0f, 252 / 255.0f, 244 / 255.0f, 1},
      Color::White()};

  // The columns of the event-cell spreadsheet: titles, value types, categories and notes.
  static constexpr std::array<std::string_view, 8> ExcelTitles{
      "id", "event_id", "map_id", "cell_coordinate", "refresh_type", "probability", "reset", "replace_id"};
  static constexpr std::array<std::string_view, 8> ExcelTitlesType{"int", "int", "int", "vector2_int",
                                                                   "int", "int", "int", "int"};
  static constexpr std::array<std::string_view, 8> ExcelTitlesCategory{"allkey", "all", "all", "all",
                                                                       "all",    "all", "all", "all"};
  static constexpr std::array<std::string_view, 8> ExcelTitleMemo{"id",       "事件id",   "探索地图id", "事件坐标",
                                                                  "刷新类型", "事件概率", "每日新增",   "替换地格id"};
};

}  // namespace tarvex::world
