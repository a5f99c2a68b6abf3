#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/tween.h"
#include "platform/scene/scene_object.h"
#include "world/hexgrid/tilemap_tool_params.h"

namespace tarvex {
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

// The root component of a hexagon tile-map scene. It finds the terrain and adornment layers ("Terrain",
// "Adornments") and the camera below its object, wires the click of the camera's touch input controller to the script
// event "SCREEN_CLICKED", converts between cells, world, screen and UI positions, keeps the camera over the main
// role's model while a move plays, puts models into the transparent queues with their depth following their height,
// and raises "TILEMAP_LATE_UPDATE" late in every frame. The scene helpers of each kind of map derive from it and fill
// in SetTile and SetPlayerMode, which do nothing here; they set and clear `bOnMove` around a move.
//
// A missing layer or camera turns the conversions into zero answers; the camera operations need the touch camera
// controller on the camera's object and otherwise do nothing. Main thread only.
class TilemapHelperbase : public Component {
 public:
  // The set-up steps, which scripts may call again. OnCreate takes the layers and, when unset, the first camera in
  // the object or below; OnStart, with a camera, sorts transparent objects along +y, takes the controllers from the
  // camera's object and calls AddRayCast.
  void OnCreate() override;
  void OnStart() override;
  // Subscribes OnInputClick to the camera's touch input controller, when the camera is enabled. Nothing unsubscribes.
  virtual void AddRayCast();
  // Dropped while the touch is the UI's or a move plays.
  virtual void OnInputClick(const Vector3& position, bool isDoubleClick, bool isLongTap);
  // Only while terrainMap is unset; a later layer of the same name wins.
  virtual void SetTerrainMap();
  virtual void SetTile(int /*x*/, int /*y*/, int /*tileID*/, int /*adornmentID*/) {}
  virtual void SetPlayerMode(const Ref<SceneObject>& /*model*/, const Vector3& /*initPos*/,
                             const Vector3& /*shadowOffset*/) {}
  // SetRenderQueueForMode over all renderers of the object and below.
  virtual void SetMonsterSortingOrder(const Ref<SceneObject>& object);
  // Places the camera over the model inside the boundaries, sorts the model and moves its shadow with it.
  virtual void LookAtPlayerMode();
  // Moves the camera over the object in `time` seconds, replacing a move under way.
  virtual void LookAtSceneObject(const Ref<SceneObject>& object, float time);
  // Only logs.
  virtual void OnTimeLineEventCallBack(const std::string& eventName);

  // The cell is truncated toward zero.
  Vector3 CellToWorldPosition(const Vector3& cell) const;
  Vector3 WorldPositionToCell(const Vector3& position) const;
  Vector3Int ScreenToCell(const Vector3& screen) const;
  // The UI root's coordinates of a world position, whose y grows downward.
  Vector2 TransferWorldToUIPos(const Vector3& position) const;

  // True resets and enables the touch input controller; false disables it.
  void SetTilemapSceneMovable(bool bMove);
  void SetTilemapCameraActive(bool bShow);
  // True enables both controllers and sets the zoom range and the orthographic size; false only widens the camera's
  // boundaries to -5000..5000.
  void SetCameraSize(float min, float max, float size, bool bActive);

  // Every own material not named with "TerrainMat" goes to queue 3500, or 3501 from 3000 up, unless it is in one of
  // them already, and each such material moves the object to z = (y - 1000) / 10.
  static void SetRenderQueueForMode(const std::vector<Ref<Renderer>>& renderers, const Ref<SceneObject>& object);

  Ref<Tilemap> terrainMap;
  Ref<Tilemap> adornmentMap;
  Ref<Camera> tilemapCamera;
  Ref<TouchCameraController> touchCamera;
  Ref<TouchInputController> touchInput;
  std::shared_ptr<runtime::ResLoader> m_resLoader;  // allocated and recycled by the derived helpers
  Ref<SceneObject> mapRoot;
  Ref<SceneObject> playerMode;
  bool bOnMove = false;
  Vector3 shadowOffset;
  Vector3Int startPos;
  Vector3Int targetPos;
  Ref<SceneObject> playerEffect;
  Ref<SceneObject> afterJumpEffect;
  Vector3 m_CameraMovePos;

 protected:
  void OnLateUpdate() override;

 private:
  // Where the camera goes to stand over `at`: its x and y at the camera's z, inside the boundaries.
  Vector3 CameraTarget(const Vector3& at);

  TweenHandle m_CameraTween;
};

// The layers and the camera of a map scene, found as the helper finds them.
class TilemapBuilder final : public Component {
 public:
  std::string mapName;
  int mapID = 0;
  int mapWidth = 0;
  int mapHeight = 0;
  TilemapToolParams::TilemapType mapType = TilemapToolParams::TilemapType::Advanced;
  Ref<Tilemap> terrainMap;
  Ref<Tilemap> adornmentMap;
  Ref<Camera> tilemapCamera;
  Vector3Int startPos;
  Vector3Int targetPos;

 private:
  void OnCreate() override;
  void OnStart() override;
};

// Kept for the scenes that carry it; it does nothing.
class UIPathPicker final : public Component {};

}  // namespace tarvex::world
