#pragma once

#include <map>
#include <string>
#include <vector>

#include "world/hexgrid/map_data.h"
#include "world/hexgrid/sequenced_move.h"
#include "world/hexgrid/tilemap_helper_base.h"

namespace tarvex::world {

// The world-game tile map, driven by the scripts: they preload the tiles, fill both layers cell by cell, set the
// camera's boundaries from the map's size, bind the main role's model, and walk it along cell lists of their own. A
// walk is one tween sequence of a turn and a 0.4 s move per cell, with the UI root locked ("WorldGameMove") while it
// plays; "MAIN_ROLE_ON_MOVING" tells the scripts when a walk or jump starts and stops. A walk whose role is destroyed
// ends where it stands, as a walk that arrived ends; one whose helper goes is killed with it. The clicks and late
// frames are the base's. Load, tween and sequence completions hold the helper only weakly; the load group lives from
// the first PreloadSceneRes to the helper's end. Main thread only.
class WorldGameHelper : public TilemapHelperbase {
 public:
  // Clears both layers and loads the tiles anew; `loadedCallback` runs once each path has given a tile, or at once
  // for no paths. A load that fails or gives no tile keeps it from running.
  void PreloadSceneRes(const std::vector<std::string>& resPaths, Action loadedCallback);
  void TileResLoaded(bool success, const std::string& assetName, const Ref<Object>& asset);
  // Id 0 clears a layer's cell (x, y, 0), another sets the preloaded tile of that id; an id that was not preloaded
  // leaves the cell. Nothing without the terrain layer.
  void SetTile(int x, int y, int tileID, int adornmentID) override;
  // Lifts "MapRoot" to the middle of the map's height and sets the camera's boundaries around the map.
  void SetMapBoundary(int width, int height);
  // Binds the model, turned to direction 0 and standing where it is on the cell `initPos`, and loads its two jump
  // effects unless it has its own "effect_Player".
  void SetPlayerMode(const Ref<SceneObject>& model, const Vector3& initPos, const Vector3& sOffset) override;
  // Walks the model over the cells, each offset by (xOffset, yOffset); `stepCallback` follows each cell and
  // `moveCallback` the end. Refused while the touch is the UI's or a move plays; an empty list only calls back; without
  // the terrain layer or a bound model nothing happens. A cell or offset that is no finite position is the caller's
  // error, and nothing starts.
  void StartMove(const std::vector<Vector3>& moveCellPositions, float xOffset, float yOffset, Action moveCallback,
                 Action stepCallback);
  // Puts the model at the position at once, with the camera over it, and calls back.
  void PlayerModeJump(const Vector3& position, Action callback);
  // Ends the walk without its end step: the lock lifts, the model stops running.
  void KillMoveSequence();
  // Forgets the model, its effects, the tiles and the walk. The load group stays.
  void OnLeaveWorldGameScene();

  std::vector<std::string> currentResPaths;
  std::map<int, Ref<AdvancedTile>> preloadedTileResDict;
  Action tileResLoadedCallback;
  int mapWidth = 0;
  int mapHeight = 0;
  SequencedMove moveSq;

  // The facing of a step from one cell to another: the MoveDirections entry of the step's direction in the neighbour
  // table of the first cell's row, or of direction 0 when the cells do not touch.
  static const Vector3& GetMoveDirectionAngle(const Vector3& from, const Vector3& to);

 private:
  void OnLateUpdate() override;
  void OnDestroy() override;
  void PlayerModeMove(const std::vector<Vector3>& cells, float xOffset, float yOffset, Action moveCallback,
                      Action stepCallback);
  void OnEffectLoaded(bool success, const std::string& assetName, const Ref<Object>& asset);
  Ref<AdvancedTile> Preloaded(int id) const;
};

}  // namespace tarvex::world
