/*
 * Describes two scene helper classes to the type registry, so that their members can be reached by
 * name. One function builds both entries, each as a single chain of calls that pairs a name given
 * as text with a member pointer or a function. No helper is created here; only the registry passed
 * in is filled. The compiler checks the pointers but not the texts, so renaming a member in C++
 * leaves its registered name as it was.
 */
#include "world/hexgrid/scene_helper_types.h"

#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/components/tilemap.h"
#include "platform/reflection/describe.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "resource_runtime/loading/res_loader.h"
#include "world/hexgrid/armament_helper.h"
#include "world/hexgrid/world_game_helper.h"

namespace tarvex::world {

// Taking a member's address needs access to it, so whatever is listed must be public or open to
// this function. An overloaded method cannot be listed by its plain address, since the compiler
// could not tell which one is meant; it would need a cast.
void RegisterSceneHelperTypes(TypeRegistry& types) {
  using Armament = ArmamentHelper;
  // The entry names Component as its base and lists scene members such as terrainMap, touchCamera
  // and AddRayCast under the class itself. GetRunTimeDataPath and SetRenderQueueForMode go through
  // StaticMethod, because the address of a static member function is an ordinary function pointer,
  // not a pointer to member. Default(Any()) stands beside the method it belongs to and supplies an
  // empty value for an argument, as for InitMap, StartMove and SetCameLookAtObj.
  types.Class<Armament, Component>("ArmamentHelper")
      .Field("mapName", &Armament::mapName)
      .Field("mapID", &Armament::mapID)
      .Field("mapWidth", &Armament::mapWidth)
      .Field("mapHeight", &Armament::mapHeight)
      .Field("mapBgName", &Armament::mapBgName)
      .Field("mapType", &Armament::mapType)
      .Field("terrainMap", &Armament::terrainMap)
      .Field("adornmentMap", &Armament::adornmentMap)
      .Field("tilemapCamera", &Armament::tilemapCamera)
      .Field("touchCamera", &Armament::touchCamera)
      .Field("touchInput", &Armament::touchInput)
      .Property("m_resLoader", &Armament::m_resLoader)
      .Field("startPos", &Armament::startPos)
      .Field("targetPos", &Armament::targetPos)
      .Field("m_CameraMovePos", &Armament::m_CameraMovePos)
      .Field("runtimeMapData", &Armament::runtimeMapData)
      .Property("graphMap", &Armament::graphMap)
      .Property("tileResourceDict", &Armament::tileResourceDict)
      .Property("eventCellPositions", &Armament::eventCellPositions)
      .Field("mapRoot", &Armament::mapRoot)
      .Field("playerMode", &Armament::playerMode)
      .Property("movePositions", &Armament::movePositions)
      .Field("bOnMove", &Armament::bOnMove)
      .Field("shadowOffset", &Armament::shadowOffset)
      .Field("playerEffect", &Armament::playerEffect)
      .Field("afterJumpEffect", &Armament::afterJumpEffect)
      .Field("backgroundSceneObject", &Armament::backgroundSceneObject)
      .Field("root", &Armament::root)
      .Property("tileDict", &Armament::tileDict)
      .Field("playerShadow", &Armament::playerShadow)
      .Field("playerOffset", &Armament::playerOffset)
      .StaticMethod("GetRunTimeDataPath", &Armament::GetRunTimeDataPath)
      .Method("InitMap", &Armament::InitMap, Default(Any()))
      .Method("BuildTilemap", &Armament::BuildTilemap)
      .Method("SetEventCellPositions", &Armament::SetEventCellPositions)
      .Method("AddEventPos", &Armament::AddEventPos)
      .Method("RemoveEventPos", &Armament::RemoveEventPos)
      .Method("SetEventPos", &Armament::SetEventPos)
      .Method("SetPlayerMode", &Armament::SetPlayerMode)
      .Method("SetPlayerOffset", &Armament::SetPlayerOffset)
      .Method("SetPlayerMovable", &Armament::SetPlayerMovable)
      .Method("StartMove", &Armament::StartMove, Default(Any()))
      .Method("GetArmamentPlayerMovePos", &Armament::GetArmamentPlayerMovePos)
      .Method("IsReachable", &Armament::IsReachable)
      .Method("LookAtPlayerMode", &Armament::LookAtPlayerMode)
      .Method("SetCameLookAtObj", &Armament::SetCameLookAtObj, Default(Any()))
      .Method("SetMonsterSortingOrder", &Armament::SetMonsterSortingOrder)
      .Method("SetArmamentSceneMovable", &Armament::SetArmamentSceneMovable)
      .Method("SetArmamentCameraActive", &Armament::SetArmamentCameraActive)
      .Method("ResetArmamentCameraBoundaries", &Armament::ResetArmamentCameraBoundaries)
      .Method("GetPlayerModePosition", &Armament::GetPlayerModePosition)
      .Method("WorldToViewportPoint", &Armament::WorldToViewportPoint)
      .Method("OnLeaveArmamentScene", &Armament::OnLeaveArmamentScene)
      .Method("CheckClick", &Armament::CheckClick)
      .Method("OnCreate", &Armament::OnCreate)
      .Method("OnStart", &Armament::OnStart)
      .Method("AddRayCast", &Armament::AddRayCast)
      .Method("OnInputClick", &Armament::OnInputClick)
      .Method("SetTerrainMap", &Armament::SetTerrainMap)
      .Method("CellToWorldPosition", &Armament::CellToWorldPosition)
      .Method("WorldPositionToCell", &Armament::WorldPositionToCell)
      .Method("ScreenToCell", &Armament::ScreenToCell)
      .Method("TransferWorldToUIPos", &Armament::TransferWorldToUIPos)
      .StaticMethod("SetRenderQueueForMode", &Armament::SetRenderQueueForMode);

  using Game = WorldGameHelper;
  // The entry names TilemapHelperbase as its base and does not list terrainMap, the camera or the
  // click handling. StartMove carries two defaults, one per argument, so a change to its
  // parameters has to be matched here. moveSq goes through a lambda because SequencedMove cannot
  // be copied: the reader gets the sequence handle instead. The lambda's deduced return type drops
  // the reference that Sequence() gives, so this is a copy of the handle, empty when no move is
  // under way.
  types.Class<Game, TilemapHelperbase>("WorldGameHelper")
      .Field("currentResPaths", &Game::currentResPaths)
      .Property("preloadedTileResDict", &Game::preloadedTileResDict)
      .Property("tileResLoadedCallback", &Game::tileResLoadedCallback)
      .Field("mapWidth", &Game::mapWidth)
      .Field("mapHeight", &Game::mapHeight)
      .Property("moveSq", [](const Game& helper) { return helper.moveSq.Sequence(); })
      .Method("PreloadSceneRes", &Game::PreloadSceneRes, Default(Any()))
      .Method("TileResLoaded", &Game::TileResLoaded)
      .Method("SetMapBoundary", &Game::SetMapBoundary)
      .Method("StartMove", &Game::StartMove, Default(Any()), Default(Any()))
      .Method("PlayerModeJump", &Game::PlayerModeJump, Default(Any()))
      .Method("KillMoveSequence", &Game::KillMoveSequence)
      .Method("OnLeaveWorldGameScene", &Game::OnLeaveWorldGameScene)
      .StaticMethod("GetMoveDirectionAngle", &Game::GetMoveDirectionAngle);
}

}  // namespace tarvex::world
