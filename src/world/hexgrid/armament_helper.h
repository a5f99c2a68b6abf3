#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/tween.h"
#include "platform/scene/scene_object.h"
#include "world/hexgrid/hexagon_graph_map.h"
#include "world/hexgrid/map_data.h"
#include "world/hexgrid/sequenced_move.h"

namespace tarvex {
class Animator;
class Camera;
class ParticleSystem;
class Renderer;
class Tilemap;
class TouchCameraController;
class TouchInputController;
}  // namespace tarvex

namespace tarvex::runtime {
class ResLoader;
}

namespace tarvex::world {

// The armament exploration scene: a hexagon tile map on which the main role walks toward the tapped cell, and
// teleports when the way is 15 cells or longer. InitMap loads the map's run-time data, then its tiles and background
// through one load group; once every listed tile has arrived both layers are filled and "ARMAMENT_MAP_BUILD_FINISHED"
// is raised. Taps raise "SCENE_OBJ_CLICK"; moves raise "MAIN_ROLE_ON_MOVING" and "MAIN_ROLE_MOVE_END".
//
// Its set-up and conversions follow the tile-map scene base: the layers "Terrain" and "Adornments" and the first
// camera below its object are found at creation, the camera's controllers and its taps at start. The event cells are
// one list, shared with the scripts and the map's graph. A failed or wrong-kind load ends its chain silently; a
// missing layer, camera, controller, role or graph makes the operations that need it do nothing. The load group lives
// from InitMap to OnLeaveArmamentScene, the next InitMap or the helper's end, and its completions, like those of the
// moves and the camera, hold the helper only weakly. A move whose role is gone, or goes while it walks, ends where the
// role last stood, as an arrival ends; a jump whose effect goes before it stops lands in the next late update; the
// helper's end kills its walk. Main thread only.
class ArmamentHelper : public Component {
 public:
  // RUNTIME_DATA_PATH + name + id + ".asset".
  static std::string GetRunTimeDataPath(const std::string& name, int id);

  // Starts the load chain of a map. The old map's background goes at once. `events` becomes the shared event list;
  // none is an empty one.
  void InitMap(const std::string& name, int id, const std::string& backgroundName, EventPositions events);
  // Clears both layers and fills them from the map's cells, then raises "ARMAMENT_MAP_BUILD_FINISHED".
  void BuildTilemap();

  // Removes from the event list every cell that `keep` does not hold.
  void SetEventCellPositions(const std::vector<Vector3>& keep);
  // Refuses a cell that is no finite position (CheckCellPosition).
  void AddEventPos(const Vector3& cell);
  void RemoveEventPos(const Vector3& cell);
  // The list itself becomes the event list of the helper and of the graph.
  void SetEventPos(EventPositions events);

  // Binds the role standing on `cell`, without moving it, and loads its two jump effects unless it has its own
  // "effect_Player".
  void SetPlayerMode(const Ref<SceneObject>& model, const Vector3& cell, const Vector3& shadowOffset);
  // Added to a cell's world position wherever the role is placed on a cell.
  void SetPlayerOffset(const Vector3& offset) { playerOffset = offset; }
  // True ends a move that nothing else will end; false holds the role.
  void SetPlayerMovable(bool movable) { bOnMove = !movable; }
  // Walks or jumps the role toward the cell under a screen point; `callback` follows the arrival.
  void StartMove(const Vector3& screen, Action callback);
  // Searches the way from startPos to targetPos into movePositions. An empty way to a free cell turns the role toward
  // it and ends the move at once. True when there is a way to a free cell.
  bool GetArmamentPlayerMovePos();
  // One step from the cell of `source` to that of `target`, event cells included; false without a graph.
  bool IsReachable(const Vector3& source, const Vector3& target) const;

  // Puts the camera over the role inside the boundaries, sorts the role and moves its shadow with it.
  void LookAtPlayerMode();
  // Switches the taps off and glides the camera over the object in 0.4 s; `callback` follows. The scripts switch the
  // taps on again.
  void SetCameLookAtObj(const Ref<SceneObject>& object, Action callback);
  void SetMonsterSortingOrder(const Ref<SceneObject>& object);
  void SetArmamentSceneMovable(bool bMove);
  // The camera and its touch camera controller.
  void SetArmamentCameraActive(bool bShow);
  void ResetArmamentCameraBoundaries(const Vector2& min, const Vector2& max);
  // The world position of the role's child "P_Head"; zero without one.
  Vector3 GetPlayerModePosition() const;
  Vector3 WorldToViewportPoint(const Vector3& position) const;
  // Takes back one tap subscription, forgets the controllers and recycles the load group.
  void OnLeaveArmamentScene();
  // Logs whether the UI holds the current touch.
  void CheckClick();

  // As in the tile-map scene base. Each AddRayCast adds one more tap subscription.
  void OnCreate() override;
  void OnStart() override;
  virtual void AddRayCast();
  virtual void OnInputClick(const Vector3& position, bool isDoubleClick, bool isLongTap);
  virtual void SetTerrainMap();
  Vector3 CellToWorldPosition(const Vector3& cell) const;
  Vector3 WorldPositionToCell(const Vector3& position) const;
  Vector3Int ScreenToCell(const Vector3& screen) const;
  Vector2 TransferWorldToUIPos(const Vector3& position) const;

  // Every material of the renderers goes to queue 3500, or 3501 from 3000 up, unless in one of them already, and gets
  // "_ZOffset" (reference y - 1000) * -10.
  static void SetRenderQueueForMode(const std::vector<Ref<Renderer>>& renderers, const Ref<SceneObject>& reference);

  std::string mapName;
  int mapID = 0;
  int mapWidth = 0;
  int mapHeight = 0;
  std::string mapBgName;
  TilemapToolParams::TilemapType mapType = TilemapToolParams::TilemapType::Advanced;
  Ref<Tilemap> terrainMap;
  Ref<Tilemap> adornmentMap;
  Ref<Camera> tilemapCamera;
  Ref<TouchCameraController> touchCamera;
  Ref<TouchInputController> touchInput;
  std::shared_ptr<runtime::ResLoader> m_resLoader;
  Vector3Int startPos;
  Vector3Int targetPos;
  Vector3 m_CameraMovePos;
  Ref<RuntimeMapData> runtimeMapData;
  std::shared_ptr<HexagonGraphMap> graphMap;
  std::map<int, Ref<AdvancedTile>> tileResourceDict;
  EventPositions eventCellPositions = std::make_shared<std::vector<Vector3>>();
  Ref<SceneObject> mapRoot;
  Ref<SceneObject> playerMode;
  std::vector<HexagonRef> movePositions;
  bool bOnMove = false;
  Vector3 shadowOffset;
  Ref<SceneObject> playerEffect;
  Ref<SceneObject> afterJumpEffect;
  Ref<SceneObject> backgroundSceneObject;
  Ref<SceneObject> root;
  MapTileDict tileDict;
  Ref<Transform> playerShadow;
  Vector3 playerOffset;

 private:
  void OnLateUpdate() override;
  void OnDestroy() override;

  void Load(const std::string& path, Callback<void(const Ref<Object>&)> done);
  void OnMapLoaded(const Ref<Object>& asset);
  void OnTileLoaded(const Ref<Object>& asset);
  void OnBackgroundLoaded(const Ref<Object>& asset);
  void OnEffectLoaded(const Ref<Object>& asset);
  const EventPositions& EventList();
  bool IsEventCell(const Vector3Int& cell) const;
  Vector3 StandingPosition(const Vector3Int& cell) const;
  TweenHandle Turn(const Vector3Int& from, const Vector3Int& to) const;
  void Walk(Action callback);
  // The end of a walk: after its last step, or cut short when its role went.
  void EndWalk(const Ref<Animator>& animator, const Action& callback);
  void Jump(Action callback);
  void Land(const Action& callback);
  // The move's end for the scripts: the (x, y) of every cell of the way.
  void RaiseMoveEnd(const std::vector<HexagonRef>& way);

  SequencedMove m_MoveSequence;
  // The landing of a jump under way, and the particle system whose stop brings it.
  Action m_Landing;
  Ref<ParticleSystem> m_LandingEffect;
  std::size_t m_CellsWalked = 0;  // of the walk under way or last played
  TweenHandle m_CameraTween;
};

}  // namespace tarvex::world
