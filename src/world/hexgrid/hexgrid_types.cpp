/*
 * Describes the hexagon map classes to a TypeRegistry, so that they can be constructed, read and
 * called by name. RegisterHexgridTypes is the entry; it hands the same registry to one private
 * function per group of types, and those functions share no other state. A description pairs a
 * quoted name with a member pointer, a value, or a lambda where an overload must be picked or a
 * result wrapped. The compiler checks the members but not the names: renaming a member breaks the
 * build here, while changing a quoted name builds and changes what callers must ask for.
 */
#include "world/hexgrid/hexgrid_types.h"

#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/components/tilemap.h"
#include "platform/reflection/describe.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "resource_runtime/loading/res_loader.h"
#include "world/hexgrid/hexagon_graph_map.h"
#include "world/hexgrid/rogue_helper.h"
#include "world/hexgrid/rogue_like_helper.h"
#include "world/hexgrid/tile_manager_data.h"
#include "world/hexgrid/tilemap_helper_base.h"

namespace tarvex::world {
namespace {

// The trailing dot belongs to the prefix, since Named appends the type name directly. Changing
// this text renames every type that goes through Named; RogueHelper and RogueLikeHelper do not.
constexpr std::string_view kNamespace = "Tarvex.Modules.TilemapTools.";

// Named("Hexagon") gives Tarvex.Modules.TilemapTools.Hexagon. Both views are copied into strings
// before they are joined, so the result owns its text and does not depend on the argument's
// lifetime. A nested type passes its outer name too, as in TilemapToolParams.TileType.
std::string Named(std::string_view name) { return std::string(kNamespace) + std::string(name); }

// Puts a cell computed by value on the heap, so that it can be handed out as a HexagonRef, the
// form in which the graph returns its cells too. Each call allocates a new cell: writing to the
// result of an operator leaves the operands as they were.
HexagonRef Shared(Hexagon cell) { return std::make_shared<Hexagon>(cell); }

// Gives each reader six cells of its own. The registered fields of a cell can be written, so
// handing out pointers into the neighbour tables would let one caller change the tables for
// everybody; a change to a copy stays in that copy.
std::vector<HexagonRef> Copies(const std::array<Hexagon, 6>& table) {
  std::vector<HexagonRef> cells;
  // Keeps the table's order, which is also the order in which the graph lists the neighbours of a
  // cell.
  for (const Hexagon& cell : table) cells.push_back(Shared(cell));
  return cells;
}

// The operators are registered under the names of Lua's metamethods. Most go through lambdas that
// wrap the resulting cell with Shared; the list forms return what the list operator gives. Where
// the left operand is not a cell, as in `cells + b` or `2 * a`, the entry is a StaticMethod that
// takes both operands in their written order, beside the Method of the same name. Equality
// compares the two cells, not the pointers that hold them.
void DescribeHexagon(TypeRegistry& types) {
  // MoveDirections is called twice to get the two ends of one range, so both calls must refer to
  // the same container; if it returned a container by value, the ends would come from two
  // different temporaries. The parentheses matter as well: with braces, std::vector would deduce a
  // list of two iterators instead of copying the range.
  types.Class<Hexagon>(Named("Hexagon"))
      .ConstructedBy([](int x, int y, int z) { return std::make_shared<Hexagon>(x, y, z); })
      .ConstructedBy([](int x, int y, int z, bool block) { return std::make_shared<Hexagon>(x, y, z, block); })
      .ConstructedBy([](const Vector3Int& position, bool block) { return std::make_shared<Hexagon>(position, block); })
      .Field("x", &Hexagon::x)
      .Field("y", &Hexagon::y)
      .Field("z", &Hexagon::z)
      .Field("block", &Hexagon::block)
      .Property("Position", &Hexagon::Position)
      .Method("Get", &Hexagon::Get)
      .Method("Set", &Hexagon::Set)
      .Method("Fix", &Hexagon::Fix)
      .Method("ToString", [](const Hexagon& cell) { return cell.ToString(); })
      .Method("ToString", [](const Hexagon& cell, const std::string& format) { return cell.ToString(format); })
      .Method("__eq", [](const Hexagon& a, const Hexagon& b) { return a == b; })
      .Method("__add", [](const Hexagon& a, const Hexagon& b) { return Shared(a + b); })
      .StaticMethod("__add", [](const std::vector<HexagonRef>& cells, const Hexagon& b) { return cells + b; })
      .Method("__sub", [](const Hexagon& a, const Hexagon& b) { return Shared(a - b); })
      .StaticMethod("__sub", [](const std::vector<HexagonRef>& cells, const Hexagon& b) { return cells - b; })
      .Method("__unm", [](const Hexagon& a) { return Shared(-a); })
      .Method("__mul", [](const Hexagon& a, int k) { return Shared(a * k); })
      .StaticMethod("__mul", [](int k, const Hexagon& a) { return Shared(k * a); })
      .Method("__div", [](const Hexagon& a, int k) { return Shared(a / k); })
      .StaticMethod("Distance", &Hexagon::Distance)
      .StaticProperty("OddNeighbors", [] { return Copies(Hexagon::OddNeighbors()); })
      .StaticProperty("EvenNeighbors", [] { return Copies(Hexagon::EvenNeighbors()); })
      .StaticProperty("MoveDirections",
                      [] { return std::vector(Hexagon::MoveDirections().begin(), Hexagon::MoveDirections().end()); })
      .StaticProperty("LTop", &Hexagon::LTop)
      .StaticProperty("RTop", &Hexagon::RTop)
      .StaticProperty("Left", &Hexagon::Left)
      .StaticProperty("Right", &Hexagon::Right)
      .StaticProperty("LBottom", &Hexagon::LBottom)
      .StaticProperty("RBottom", &Hexagon::RBottom)
      .StaticProperty("zero", &Hexagon::zero)
      .StaticProperty("Directions", &Hexagon::Directions);
}

// The order of calls matters to users of the graph. AStarFindPath leaves its search tree in the
// graph, and FindPath and GetCameFormHex answer from the latest one, so they have to be called
// after the search they are meant for and before the next. IsEvent depends on it too, since the
// latest target does not count as an event.
void DescribeGraph(TypeRegistry& types) {
  using Graph = HexagonGraphMap;
  using Queue = PriorityQueue<Any>;
  // A template must be instantiated to be registered, and Any as the item type lets one registered
  // queue take items of different types. With a at priority 2, b at 1 and c at 1 enqueued in that
  // order, Dequeue gives b, c, a: the scan moves on only for a strictly lower priority, so c does
  // not displace b. Count is a property here though it is a method in C++; callers can read it to
  // avoid the throw of Dequeue on an empty queue.
  types.Class<Queue>(Named("PriorityQueue"))
      .Property("Count", &Queue::Count)
      .Method("Enqueue", &Queue::Enqueue)
      .Method("Dequeue", &Queue::Dequeue);
  // The first constructor passes the caller's event list on as a shared pointer, so AddEventPos
  // and RemoveEventPos act on the list that the caller holds. The second starts with an empty list
  // of its own. InBounds needs its two lambdas because it is overloaded: a bare &Graph::InBounds
  // would not say which one is meant.
  types.Class<Graph>(Named("HexagonGraphMap"))
      .ConstructedBy([](RuntimeMapData& map, EventPositions events) { return std::make_shared<Graph>(map, events); })
      .ConstructedBy([](RuntimeMapData& map) { return std::make_shared<Graph>(map); })
      .Property("width", &Graph::width)
      .Property("height", &Graph::height)
      .Property("hexagonsDict", &Graph::hexagonsDict)
      .Property("cameFrom", &Graph::cameFrom)
      .Property("costSoFar", &Graph::costSoFar)
      .Property("tileDict", &Graph::tileDict)
      .Property("eventCellPositions", &Graph::eventCellPositions)
      .Property("targetPosition", &Graph::targetPosition)
      .Method("InBounds", [](const Graph& graph, const Hexagon& cell) { return graph.InBounds(cell); })
      .Method("InBounds", [](const Graph& graph, const Vector3Int& position) { return graph.InBounds(position); })
      .Method("Passable", &Graph::Passable)
      .Method("IsEvent", &Graph::IsEvent)
      .Method("Cost", &Graph::Cost)
      .StaticMethod("Heuristic", &Graph::Heuristic)
      .Method("Neighbors", &Graph::Neighbors)
      .Method("ReachableNeighbors", &Graph::ReachableNeighbors)
      .Method("IsNeighbor", &Graph::IsNeighbor)
      .Method("IsReachable", &Graph::IsReachable)
      .Method("GetHexagonByPos", &Graph::GetHexagonByPos)
      .Method("AddEventPos", &Graph::AddEventPos)
      .Method("RemoveEventPos", &Graph::RemoveEventPos)
      .Method("SetEventPos", &Graph::SetEventPos)
      .Method("GetEventCellPositions", &Graph::GetEventCellPositions)
      .Method("AStarFindPath", &Graph::AStarFindPath)
      .Method("FindPath", &Graph::FindPath)
      .Method("GetCameFormHex", &Graph::GetCameFormHex);
}

// Constants are handed over as values, P::X, where the class descriptions hand over member
// pointers, so reading them takes no TilemapToolParams object. A constant added to the struct is
// registered only once it is listed here as well.
void DescribeParams(TypeRegistry& types) {
  using P = TilemapToolParams;
  // The enumerators are listed by hand: one that is added to the C++ enum but not here still
  // builds, yet has no registered name. MapTileData::tileType and AdvancedTile::tileType are of
  // this type and both start as TerrainTile.
  types.Enum<P::TileType>(Named("TilemapToolParams.TileType"),
                          {{"TerrainTile", P::TileType::TerrainTile}, {"AdornmentTile", P::TileType::AdornmentTile}});
  // The type of MapData::mapType, which starts as Advanced. Each name is tied to its enumerator
  // and not to a number, so reordering the C++ enum needs no change here.
  types.Enum<P::TilemapType>(Named("TilemapToolParams.TilemapType"), {{"Advanced", P::TilemapType::Advanced},
                                                                      {"WorldGame", P::TilemapType::WorldGame},
                                                                      {"Rogue", P::TilemapType::Rogue}});
  types.Class<P>(Named("TilemapToolParams"))
      .Constant("BOUNDARY_PATH", P::BOUNDARY_PATH)
      .Constant("TERRAIN_MAP_NAME", P::TERRAIN_MAP_NAME)
      .Constant("ADORNMENT_MAP_NAME", P::ADORNMENT_MAP_NAME)
      .Constant("MAP_DATA_PATH", P::MAP_DATA_PATH)
      .Constant("MAPS_PATH", P::MAPS_PATH)
      .Constant("TEMPLATE_MAP_PATH", P::TEMPLATE_MAP_PATH)
      .Constant("TILE_MANAGER_DATA_PATH", P::TILE_MANAGER_DATA_PATH)
      .Constant("TILE_BASE_PATH", P::TILE_BASE_PATH)
      .Constant("PALETTE_PATH", P::PALETTE_PATH)
      .Constant("TEXTURE_PATH", P::TEXTURE_PATH)
      .Constant("RUNTIME_DATA_PATH", P::RUNTIME_DATA_PATH)
      .Constant("MAP_BACKGROUND_PATH", P::MAP_BACKGROUND_PATH)
      .Constant("TILE_PIXEL_SIZE", P::TILE_PIXEL_SIZE)
      .Constant("WORLD_GAME_EMPTY_TYPE", P::WORLD_GAME_EMPTY_TYPE)
      .Constant("GRID_CELL_SIZE", P::GRID_CELL_SIZE)
      .Constant("ROGUE_TILE_COLOR", P::ROGUE_TILE_COLOR)
      .Constant("ExcelTitles", P::ExcelTitles)
      .Constant("ExcelTitlesType", P::ExcelTitlesType)
      .Constant("ExcelTitlesCategory", P::ExcelTitlesCategory)
      .Constant("ExcelTitleMemo", P::ExcelTitleMemo);
}

// Goes from the part to the whole: the record of a cell, the map that holds the records, the asset
// that holds the map, and last the tile asset that the records name by id. Tile means the
// platform's class in this function, unlike in DescribeCatalogue.
void DescribeMapData(TypeRegistry& types) {
  // This list follows the struct by hand. DeepCloneTile copies the whole record, so a field added
  // to MapTileData is cloned at once but registered only when it gets an entry here.
  types.Class<MapTileData>(Named("MapTileData"))
      .Field("tileID", &MapTileData::tileID)
      .Field("position", &MapTileData::position)
      .Field("block", &MapTileData::block)
      .Field("tileType", &MapTileData::tileType)
      .Field("bindID", &MapTileData::bindID)
      .Field("hasEvent", &MapTileData::hasEvent)
      .Field("eventID", &MapTileData::eventID)
      .Field("refreshType", &MapTileData::refreshType)
      .Field("type", &MapTileData::type)
      .Field("probability", &MapTileData::probability)
      .Field("reset", &MapTileData::reset)
      .Field("replaceID", &MapTileData::replaceID)
      .Field("replaceAdornmentID", &MapTileData::replaceAdornmentID)
      .Field("isWorldGameEvent", &MapTileData::isWorldGameEvent)
      .Field("eventType", &MapTileData::eventType)
      .Field("afterEventType", &MapTileData::afterEventType)
      .Field("eventParams", &MapTileData::eventParams)
      .Field("afterEventParams", &MapTileData::afterEventParams)
      .Field("tileRes", &MapTileData::tileRes)
      .Field("afterTileRes", &MapTileData::afterTileRes)
      .Field("fxRes", &MapTileData::fxRes)
      .Field("afterFxRes", &MapTileData::afterFxRes)
      .Field("floor", &MapTileData::floor)
      .Method("DeepCloneTile", &MapTileData::DeepCloneTile);
  // tileDict is a Property where its neighbours are Fields: it is an index derived from mapTiles
  // and is not stored with the map. AddTile and RemoveTile change mapTiles alone, so after an edit
  // a caller needs GetMapTileDict before GetTileIDByPos, and RefreshContainedTile before reading
  // containedTiles or containedAdornments. GetMapTileDataByPos searches mapTiles itself and needs
  // neither.
  types.Class<MapData>(Named("MapData"))
      .Field("mapID", &MapData::mapID)
      .Field("mapName", &MapData::mapName)
      .Field("mapWidth", &MapData::mapWidth)
      .Field("mapHeight", &MapData::mapHeight)
      .Field("containedTiles", &MapData::containedTiles)
      .Field("containedAdornments", &MapData::containedAdornments)
      .Field("mapTiles", &MapData::mapTiles)
      .Field("mapType", &MapData::mapType)
      .Property("tileDict", &MapData::tileDict)
      .Method("GetMapTileDict", &MapData::GetMapTileDict)
      .Method("GetTileIDByPos", &MapData::GetTileIDByPos)
      .Method("GetMapTileDataByPos", &MapData::GetMapTileDataByPos)
      .Method("AddTile", &MapData::AddTile)
      .Method("RemoveTile", &MapData::RemoveTile)
      .Method("RefreshContainedTile", &MapData::RefreshContainedTile)
      .Method("DeepCloneMapData", &MapData::DeepCloneMapData);
  // mapData starts as an empty MapData, not as null, so a new asset can be filled in place. AddMap
  // replaces the pointer: the asset then shares the caller's map, and later edits show on both
  // sides. Passing the result of DeepCloneMapData instead gives the asset a map of its own.
  types.Class<RuntimeMapData, Object>(Named("RuntimeMapData"))
      .Field("mapData", &RuntimeMapData::mapData)
      .Field("containedTilePaths", &RuntimeMapData::containedTilePaths)
      .Field("containedAdornmentPath", &RuntimeMapData::containedAdornmentPath)
      .Method("AddMap", &RuntimeMapData::AddMap);
  // tileID starts at 1 here but at 0 in MapTileData, and 0 is also what GetTileIDByPos answers
  // where there is no tile.
  types.Class<AdvancedTile, Tile>(Named("AdvancedTile"))
      .Field("block", &AdvancedTile::block)
      .Field("tileType", &AdvancedTile::tileType)
      .Field("tileID", &AdvancedTile::tileID)
      .Field("bindAdornmentID", &AdvancedTile::bindAdornmentID);
}

// The local alias Tile hides the platform's Tile class inside this function. A description of
// AdvancedTile moved here would name TileManagerData as its base.
void DescribeCatalogue(TypeRegistry& types) {
  using Tile = TileManagerData;
  // Many of these names also stand in MapTileData's list, but the two classes are separate: a
  // field that is added to both needs an entry in both lists.
  types.Class<Tile>(Named("TileManagerData"))
      .Field("tileID", &Tile::tileID)
      .Field("block", &Tile::block)
      .Field("tileName", &Tile::tileName)
      .Field("tileSprite", &Tile::tileSprite)
      .Field("tilePath", &Tile::tilePath)
      .Field("tileType", &Tile::tileType)
      .Field("bindID", &Tile::bindID)
      .Field("bindName", &Tile::bindName)
      .Field("adornmentTilePath", &Tile::adornmentTilePath)
      .Field("mapType", &Tile::mapType)
      .Field("isWorldGameEvent", &Tile::isWorldGameEvent)
      .Field("eventType", &Tile::eventType)
      .Field("afterEventType", &Tile::afterEventType)
      .Field("eventParams", &Tile::eventParams)
      .Field("afterEventParams", &Tile::afterEventParams)
      .Field("tileRes", &Tile::tileRes)
      .Field("afterTileRes", &Tile::afterTileRes)
      .Field("fxRes", &Tile::fxRes)
      .Field("afterFxRes", &Tile::afterFxRes)
      .Field("floor", &Tile::floor);
  using Group = TileGroupManagerData;
  // CreateTile is registered here and again for TileManagerDataGroup. Each entry belongs to the
  // class it is chained to, so the two do not replace each other.
  types.Class<Group>(Named("TileGroupManagerData"))
      .Field("tiles", &Group::tiles)
      .Field("groupID", &Group::groupID)
      .Field("paletteName", &Group::paletteName)
      .Method("CreateTile", &Group::CreateTile)
      .Method("DeleteTile", &Group::DeleteTile)
      .Method("GetTileManagerDataByID", &Group::GetTileManagerDataByID);
  using Catalogue = TileManagerDataGroup;
  // Passing &Catalogue::X works while X has a single overload. A second one makes the bare pointer
  // ambiguous and stops the build; the entry then needs a lambda with the wanted parameters, as
  // InBounds has in DescribeGraph.
  types.Class<Catalogue, Object>(Named("TileManagerDataGroup"))
      .Field("tileGroupHolder", &Catalogue::tileGroupHolder)
      .Field("tileIDHolder", &Catalogue::tileIDHolder)
      .Field("groups", &Catalogue::groups)
      .Method("GetTileManagerDataDict", &Catalogue::GetTileManagerDataDict)
      .Method("CreateTileGroup", &Catalogue::CreateTileGroup)
      .Method("DeleteTileGroup", &Catalogue::DeleteTileGroup)
      .Method("CreateTile", &Catalogue::CreateTile)
      .Method("DeleteTileByID", &Catalogue::DeleteTileByID)
      .Method("GetGroupByID", &Catalogue::GetGroupByID)
      .Method("GetFirstGroupID", &Catalogue::GetFirstGroupID)
      .Method("GetGroupIndex", &Catalogue::GetGroupIndex)
      .Method("GetAllGroupIDs", &Catalogue::GetAllGroupIDs)
      .Method("GetTileManagerData", &Catalogue::GetTileManagerData)
      .Method("GetTileByTileID", &Catalogue::GetTileByTileID)
      .Method("GetTileIDByName", &Catalogue::GetTileIDByName)
      .Method("CheckTileNameExist", &Catalogue::CheckTileNameExist)
      .Method("CheckAllNameValid", &Catalogue::CheckAllNameValid)
      .Method("GetAllTileNames", &Catalogue::GetAllTileNames)
      .Method("GetAllTileNamesInGroup", &Catalogue::GetAllTileNamesInGroup)
      .Method("GetAllTileNamesByMapType", &Catalogue::GetAllTileNamesByMapType)
      .Method("GetAdornmentTileNames", &Catalogue::GetAdornmentTileNames)
      .Method("GetAdornmentTileNamesInGroup", &Catalogue::GetAdornmentTileNamesInGroup);
}

void DescribeScene(TypeRegistry& types) {
  using Helper = TilemapHelperbase;
  // SetRenderQueueForMode is a static member, so its address is a plain function pointer and it
  // goes through StaticMethod, without a helper to call it on. Making it an ordinary member would
  // mean changing this entry to Method.
  types.Class<Helper, Component>(Named("TilemapHelperbase"))
      .Field("terrainMap", &Helper::terrainMap)
      .Field("adornmentMap", &Helper::adornmentMap)
      .Field("tilemapCamera", &Helper::tilemapCamera)
      .Field("touchCamera", &Helper::touchCamera)
      .Field("touchInput", &Helper::touchInput)
      .Field("mapRoot", &Helper::mapRoot)
      .Field("playerMode", &Helper::playerMode)
      .Field("bOnMove", &Helper::bOnMove)
      .Field("shadowOffset", &Helper::shadowOffset)
      .Field("startPos", &Helper::startPos)
      .Field("targetPos", &Helper::targetPos)
      .Field("playerEffect", &Helper::playerEffect)
      .Field("afterJumpEffect", &Helper::afterJumpEffect)
      .Field("m_CameraMovePos", &Helper::m_CameraMovePos)
      .Property("m_resLoader", &Helper::m_resLoader)
      .Method("OnCreate", &Helper::OnCreate)
      .Method("OnStart", &Helper::OnStart)
      .Method("AddRayCast", &Helper::AddRayCast)
      .Method("OnInputClick", &Helper::OnInputClick)
      .Method("SetTerrainMap", &Helper::SetTerrainMap)
      .Method("SetTile", &Helper::SetTile)
      .Method("SetPlayerMode", &Helper::SetPlayerMode)
      .Method("SetMonsterSortingOrder", &Helper::SetMonsterSortingOrder)
      .Method("LookAtPlayerMode", &Helper::LookAtPlayerMode)
      .Method("LookAtSceneObject", &Helper::LookAtSceneObject)
      .Method("OnTimeLineEventCallBack", &Helper::OnTimeLineEventCallBack)
      .Method("CellToWorldPosition", &Helper::CellToWorldPosition)
      .Method("WorldPositionToCell", &Helper::WorldPositionToCell)
      .Method("ScreenToCell", &Helper::ScreenToCell)
      .Method("TransferWorldToUIPos", &Helper::TransferWorldToUIPos)
      .Method("SetTilemapSceneMovable", &Helper::SetTilemapSceneMovable)
      .Method("SetTilemapCameraActive", &Helper::SetTilemapCameraActive)
      .Method("SetCameraSize", &Helper::SetCameraSize)
      .StaticMethod("SetRenderQueueForMode", &Helper::SetRenderQueueForMode);
  // Registers data only, no methods. The map fields have the names of MapData's, but they are the
  // component's own: setting mapWidth here does not by itself change a MapData.
  types.Class<TilemapBuilder, Component>(Named("TilemapBuilder"))
      .Field("mapName", &TilemapBuilder::mapName)
      .Field("mapID", &TilemapBuilder::mapID)
      .Field("mapWidth", &TilemapBuilder::mapWidth)
      .Field("mapHeight", &TilemapBuilder::mapHeight)
      .Field("mapType", &TilemapBuilder::mapType)
      .Field("terrainMap", &TilemapBuilder::terrainMap)
      .Field("adornmentMap", &TilemapBuilder::adornmentMap)
      .Field("tilemapCamera", &TilemapBuilder::tilemapCamera)
      .Field("startPos", &TilemapBuilder::startPos)
      .Field("targetPos", &TilemapBuilder::targetPos);
  // Nothing but the name and the Component base is registered. The statement looks empty but is
  // needed: without it the type would have no entry at all.
  types.Class<UIPathPicker, Component>(Named("UIPathPicker"));
}

// Both names are passed bare, without Named. Wrapping the first would register it as
// Tarvex.Modules.TilemapTools.RogueHelper, a different name from the one registered now.
void DescribeRogueScenes(TypeRegistry& types) {
  using Rogue = RogueHelper;
  // Default(Any()) supplies a default-constructed Any for an argument that the caller leaves out.
  // It has to be stated here because a C++ default argument is not part of a function pointer's
  // type and is lost when the address is taken. touchCamera is a StaticField: all RogueHelper
  // objects share one, so setting it through one scene's helper changes it for the others.
  types.Class<Rogue, Component>("RogueHelper")
      .Field("rogueCamera", &Rogue::rogueCamera)
      .StaticField("touchCamera", &Rogue::touchCamera)
      .Field("touchInput", &Rogue::touchInput)
      .Property("m_resLoader", &Rogue::m_resLoader)
      .Field("m_CameraMovePos", &Rogue::m_CameraMovePos)
      .Field("terrainMap", &Rogue::terrainMap)
      .Field("adornmentMap", &Rogue::adornmentMap)
      .Field("baseTile", &Rogue::baseTile)
      .Property("logicToRealMapping", &Rogue::logicToRealMapping)
      .Property("realToLogicMapping", &Rogue::realToLogicMapping)
      .Property("loadResourceFinishedCallback", &Rogue::loadResourceFinishedCallback)
      .Field("_tileManagerDataGroup", &Rogue::_tileManagerDataGroup)
      .Property("managerDataDict", &Rogue::managerDataDict)
      .Field("playerMode", &Rogue::playerMode)
      .Field("root", &Rogue::root)
      .Field("backgroundSceneObject", &Rogue::backgroundSceneObject)
      .Field("mapWidth", &Rogue::mapWidth)
      .Field("mapHeight", &Rogue::mapHeight)
      .Field("mapName", &Rogue::mapName)
      .Field("bOnMove", &Rogue::bOnMove)
      .Method("OnCreate", &Rogue::OnCreate)
      .Method("OnStart", &Rogue::OnStart)
      .Method("InitMap", &Rogue::InitMap, Default(Any()))
      .Method("LoadBaseTileRes", &Rogue::LoadBaseTileRes)
      .Method("LoadBackground", &Rogue::LoadBackground)
      .Method("SetMapColumn", &Rogue::SetMapColumn)
      .Method("SetMapBaseTilesByPositions", &Rogue::SetMapBaseTilesByPositions)
      .Method("SetRogueTileColor", &Rogue::SetRogueTileColor)
      .Method("SetNextLevelNeighborColor", &Rogue::SetNextLevelNeighborColor)
      .StaticMethod("Neighbors", &Rogue::Neighbors)
      .Method("GetDirection", &Rogue::GetDirection)
      .Method("ConvertToRealPos", &Rogue::ConvertToRealPos)
      .Method("ConvertToLogicPos", &Rogue::ConvertToLogicPos)
      .Method("GetWorldPosForLogicPos", &Rogue::GetWorldPosForLogicPos)
      .Method("SetDecalTile", &Rogue::SetDecalTile)
      .Method("SetEventBuilding", &Rogue::SetEventBuilding)
      .Method("SetBuildingAdornment", &Rogue::SetBuildingAdornment)
      .Method("SetPlayerMode", &Rogue::SetPlayerMode)
      .Method("PlayerModeMove", &Rogue::PlayerModeMove, Default(Any()))
      .Method("RepairPlayerPos", &Rogue::RepairPlayerPos, Default(Any()))
      .Method("SetMonster", &Rogue::SetMonster)
      .Method("LookAtPlayerMode", &Rogue::LookAtPlayerMode)
      .Method("SetCameTween", &Rogue::SetCameTween, Default(Any()))
      .Method("SetCameLookAtObjWithTween", &Rogue::SetCameLookAtObjWithTween, Default(Any()))
      .Method("SetCameLookAtCoordinateWithTween", &Rogue::SetCameLookAtCoordinateWithTween, Default(Any()))
      .StaticMethod("ResetCameraBoundaries", &Rogue::ResetCameraBoundaries)
      .Method("SetRogueSceneMovable", &Rogue::SetRogueSceneMovable)
      .Method("SetRogueCameraActive", &Rogue::SetRogueCameraActive)
      .Method("GetRogueCamera", &Rogue::GetRogueCamera)
      .Method("WorldToViewportPoint", &Rogue::WorldToViewportPoint)
      .Method("OnLeaveRogueScene", &Rogue::OnLeaveRogueScene)
      .Method("SetTerrainMap", &Rogue::SetTerrainMap)
      .Method("AddRayCast", &Rogue::AddRayCast)
      .Method("OnInputClick", &Rogue::OnInputClick)
      .Method("CellToWorldPosition", &Rogue::CellToWorldPosition)
      .Method("WorldPositionToCell", &Rogue::WorldPositionToCell)
      .Method("ScreenToCell", &Rogue::ScreenToCell)
      .Method("TransferWorldToUIPos", &Rogue::TransferWorldToUIPos)
      .StaticMethod("SetRenderQueueForMode", &Rogue::SetRenderQueueForMode);
  using Like = RogueLikeHelper;
  // Here touchCamera is an ordinary Field, one per component, unlike the shared one of
  // RogueHelper. MovePlayer is the only method of this class whose call may leave an argument to
  // its default.
  types.Class<Like, Component>("RogueLikeHelper")
      .Field("hexgonTempalte", &Like::hexgonTempalte)
      .Field("rogueCamera", &Like::rogueCamera)
      .Field("touchCamera", &Like::touchCamera)
      .Field("touchInput", &Like::touchInput)
      .Field("m_CameraMovePos", &Like::m_CameraMovePos)
      .Field("rogueLikeBackground", &Like::rogueLikeBackground)
      .Method("GetHexSize", &Like::GetHexSize)
      .Method("SetRogueLikeMapWidth", &Like::SetRogueLikeMapWidth)
      .Method("SetCameLookAtObj", &Like::SetCameLookAtObj)
      .Method("ChangePlayerRenderSortingOrder", &Like::ChangePlayerRenderSortingOrder)
      .Method("SetMonsterSortingOrder", &Like::SetMonsterSortingOrder)
      .Method("MovePlayer", &Like::MovePlayer, Default(Any()))
      .Method("SetRogueSceneMovable", &Like::SetRogueSceneMovable)
      .Method("ResetMap", &Like::ResetMap);
}

}  // namespace

// The only function here with external linkage. The Describe functions sit in an unnamed
// namespace, so a new one takes effect only when it is called from this list.
void RegisterHexgridTypes(TypeRegistry& types) {
  DescribeHexagon(types);
  DescribeGraph(types);
  DescribeParams(types);
  DescribeMapData(types);
  DescribeCatalogue(types);
  DescribeScene(types);
  DescribeRogueScenes(types);
}

}  // namespace tarvex::world
