#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/tween.h"
#include "platform/scene/scene_object.h"
#include "world/hexgrid/hexagon.h"
#include "world/hexgrid/map_data.h"
#include "world/hexgrid/tile_manager_data.h"

namespace tarvex {
class Animator;
class Camera;
class Renderer;
class Tilemap;
class TouchCameraController;
class TouchInputController;
}  // namespace tarvex

namespace tarvex::runtime {
class ResLoader;
}

namespace tarvex::world {

// The rogue-like strip of hexagon cells on a 2D tile map, built by the scripts one level at a time. It keeps the two
// way mapping between the scripts' logic coordinates (x the level, y the index within the level, counted from the
// level's length down to 1) and the cells, paints and colours cells with TilemapToolParams::ROGUE_TILE_COLOR, places
// decals, event buildings and their adornments from the tile catalogue, loads the background, walks the player model
// one cell at a time with the camera over it, and raises "SCENE_OBJ_CLICK" with the logic coordinate of a tapped cell
// of the next level that touches the player's cell.
//
// Its set-up follows the tile-map scene base: the layers "Terrain" and "Adornments" and the first camera below its
// object are found at creation, and at start the camera's controllers are taken and its taps subscribed. The touch
// camera controller is one for all rogue-like scenes: each helper that starts takes over `touchCamera`. A missing
// layer, camera or model makes the operations that need it do nothing; failed or wrong-kind loads end their chain
// silently. Lookups of unmapped coordinates answer the zero cell or (0, 0). Colour indices outside 0..4 and neighbour
// indices outside 0..5 throw. The load group lives from InitMap to OnLeaveRogueScene or the next InitMap, and its
// completions hold the helper only weakly. Main thread only.
class RogueHelper : public Component {
 public:
  using LogicToReal = std::map<Vector2Int, Vector3Int, PositionLess>;
  using RealToLogic = std::map<Vector3Int, Vector2Int, PositionLess>;

  // Forgets the map, clears both layers and loads the plain tile, the catalogue and the background of `name`, in that
  // order; `callback` runs once the background is in place.
  void InitMap(const std::string& name, float width, float height, Action callback);
  // The two loads of the chain, also callable alone.
  void LoadBaseTileRes();
  void LoadBackground();

  // Builds level `level` of `length` cells (at least one): the first is neighbour `neighbor` of the anchor's cell,
  // each further one neighbour 1 of the cell before. A cell or coordinate mapped already keeps its first mapping, yet
  // every cell is painted with the plain tile and colour 3. Answers the cells in order. Throws for a length above
  // 1024.
  std::vector<Vector3Int> SetMapColumn(int level, int length, const Vector3& anchor, int neighbor);
  void SetMapBaseTilesByPositions(const std::vector<Vector3Int>& cells);
  // Colours both layers of a mapped cell; 0 and 1 also restore the plain tile and clear the adornment. An unmapped
  // coordinate is logged.
  void SetRogueTileColor(int x, int y, int index);
  // Colours the neighbours of a mapped cell that lie on the next level, and answers their logic coordinates.
  std::vector<Vector2> SetNextLevelNeighborColor(int x, int y, int index);

  // The six cells around `cell`, by the neighbour table of its row.
  static std::vector<HexagonRef> Neighbors(const Hexagon& cell);
  // The direction from the cell of `source` to that of `target` (both logic coordinates in x and y), or 0 when they
  // do not touch.
  int GetDirection(const Vector3& source, const Vector3& target) const;
  Vector3Int ConvertToRealPos(int x, int y) const;
  Vector2Int ConvertToLogicPos(int x, int y) const;
  Vector3 GetWorldPosForLogicPos(int x, int y) const;

  // Loads the decal tile `name` onto neighbour `direction` of the anchor, with its catalogue adornment.
  void SetDecalTile(const std::string& name, const Vector3& anchor, int direction);
  // Loads the building tile `name` onto the cell of (x, y), in its own colours, with its catalogue adornment.
  void SetEventBuilding(int x, int y, const std::string& name);
  // Loads `path` onto the adornment layer at the cell; an asset that is not an AdvancedTile clears it.
  void SetBuildingAdornment(const Vector3& cell, const std::string& path);

  // Binds the model, stands it on the cell of (x, y) and puts the camera over it.
  void SetPlayerMode(const Ref<SceneObject>& model, int x, int y);
  // Walks the model to a mapped cell in 0.4 s, hiding its "effect_Player" child and running its animator's "Run";
  // `callback` follows the arrival. A walk under way when a new one (or RepairPlayerPos) starts ends where it stands,
  // with its callback.
  void PlayerModeMove(int x, int y, Action callback);
  // As PlayerModeMove, at once.
  void RepairPlayerPos(int x, int y, Action callback);
  // Stands the object on the cell plus offset x and y, scaled uniformly by offset z, and sorts it.
  void SetMonster(const Ref<SceneObject>& object, int x, int y, const Vector3& offset);

  // Puts the camera over the model, its height on the line between the boundary's corners.
  void LookAtPlayerMode();
  // Glides the camera over `target` in `duration` seconds; `callback` follows. A glide under way when a new one
  // starts ends where it stands, with its callback.
  void SetCameTween(const Vector3& target, float duration, Action callback);
  // None glides to the player.
  void SetCameLookAtObjWithTween(const Ref<SceneObject>& object, float duration, Action callback);
  void SetCameLookAtCoordinateWithTween(int x, int y, float duration, Action callback);
  static void ResetCameraBoundaries();
  void SetRogueSceneMovable(bool bMove);
  void SetRogueCameraActive(bool bShow);
  Ref<SceneObject> GetRogueCamera() const;
  Vector3 WorldToViewportPoint(const Vector3& position) const;
  // Recycles the load group; the tap subscription stays.
  void OnLeaveRogueScene();

  // As in the tile-map scene base, on rogueCamera.
  virtual void SetTerrainMap();
  virtual void AddRayCast();
  virtual void OnInputClick(const Vector3& position, bool isDoubleClick, bool isLongTap);
  Vector3 CellToWorldPosition(const Vector3& cell) const;
  Vector3 WorldPositionToCell(const Vector3& position) const;
  Vector3Int ScreenToCell(const Vector3& screen) const;
  Vector2 TransferWorldToUIPos(const Vector3& position) const;

  // Every renderer whose parent is not named with "Shadow": its materials go to queue 3500, or 3501 from 3000 up,
  // unless in one of them already, and get "_ZOffset" (reference y - 1000) * -10.
  static void SetRenderQueueForMode(const std::vector<Ref<Renderer>>& renderers, const Ref<SceneObject>& reference);

  // The set-up steps, which scripts may call again.
  void OnCreate() override;
  void OnStart() override;

  Ref<Camera> rogueCamera;
  static inline Ref<TouchCameraController> touchCamera;
  Ref<TouchInputController> touchInput;
  std::shared_ptr<runtime::ResLoader> m_resLoader;
  Vector3 m_CameraMovePos;
  Ref<Tilemap> terrainMap;
  Ref<Tilemap> adornmentMap;
  Ref<AdvancedTile> baseTile;
  LogicToReal logicToRealMapping;
  RealToLogic realToLogicMapping;
  Action loadResourceFinishedCallback;
  Ref<TileManagerDataGroup> _tileManagerDataGroup;
  std::map<int, TileDefinition> managerDataDict;
  Ref<SceneObject> playerMode;
  Ref<SceneObject> root;
  Ref<SceneObject> backgroundSceneObject;
  float mapWidth = 0;
  float mapHeight = 0;
  std::string mapName;
  bool bOnMove = false;

 private:
  void OnLateUpdate() override;

  void OnBaseTileLoaded(bool success, const std::string& asset_name, const Ref<Object>& asset);
  void OnCatalogueLoaded(bool success, const std::string& asset_name, const Ref<Object>& asset);
  void OnBackgroundLoaded(bool success, const std::string& asset_name, const Ref<Object>& asset);
  // Loads `path` through the map's group, calling `done` with the asset on success.
  void Load(const std::string& path, Callback<void(const Ref<Object>&)> done);
  // The catalogue's adornment path for a tile, when it names one.
  const std::optional<std::string>* AdornmentPath(const Ref<Object>& tile) const;
  const Vector3Int* Mapped(int x, int y) const;
  Vector3 StandingPosition(const Vector3Int& cell) const;
  Vector3 CameraTarget(const Vector3& at) const;
  // What a walk of the model holds on to from its start to its end.
  struct Walk {
    Ref<SceneObject> model;
    Ref<SceneObject> effect;  // the model's "effect_Player"
    Ref<Animator> animator;
    Action callback;
  };
  // The start of a walk: any walk under way ended, then moving, the effect hidden and "Run" on.
  Walk Depart(Action callback);
  // The end: the effect back over the model, "Run" off, and the callback.
  void Arrive(const Walk& walk);
  // Ends the walk or glide under way where it stands, calling its callback.
  void EndWalk();
  void EndGlide();

  TweenHandle m_MoveTween;
  std::optional<Walk> m_Walking;  // the walk of m_MoveTween while it runs
  TweenHandle m_CameraTween;
  Action m_GlideDone;  // the callback of m_CameraTween while it runs
  int m_BackgroundRequest = 0;
};

}  // namespace tarvex::world
