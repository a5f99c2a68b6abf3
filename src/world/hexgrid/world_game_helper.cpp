/*
 * Runs the world-game map for the scripts: loaded tiles fill a dictionary that SetTile draws from,
 * and walks or jumps move the bound model. PreloadSceneRes has to finish before SetTile can place
 * a tile, and SetPlayerMode has to bind a model before StartMove can begin a walk. StartMove
 * checks its input and sets bOnMove, PlayerModeMove builds the tween sequence, and moveSq plays it
 * with an end step. While bOnMove is set, StartMove refuses further walks, so each way out of a
 * move has to clear it.
 */
#include "world/hexgrid/world_game_helper.h"

#include <cmath>
#include <functional>

#include "platform/animation/animator.h"
#include "platform/core/engine_log.h"
#include "platform/core/error.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/components/tilemap.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "presentation/ui/root_touch_helper.h"
#include "resource_runtime/loading/res_loader.h"
#include "script_host/util.h"
#include "world/hexgrid/hexagon.h"
#include "world/hexgrid/tilemap_scene.h"

namespace tarvex::world {
namespace {

constexpr float kSceneHeight = 1000;
constexpr float kBindTurnSeconds = 0.01f;
constexpr float kTurnSeconds = 0.001f;
constexpr float kStepSeconds = 0.4f;
constexpr float kLockMillisecondsPerCell = 700;
constexpr std::string_view kMoveLock = "WorldGameMove";

void SetRun(const Ref<Animator>& animator, float value) {
  if (animator) animator->SetFloat("Run", value);
}

}  // namespace

// In floats, as the scripts give the cells: the row's parity is the remainder of its y by 2, and the step must match
// a neighbour offset.
const Vector3& WorldGameHelper::GetMoveDirectionAngle(const Vector3& from, const Vector3& to) {
  // fmod keeps the sign of its first argument, so row -3 gives -1 and row 3 gives 1. Testing
  // against 0 rather than 1 sends both to the odd table.
  const auto& table = std::fmod(from.y, 2.0f) != 0 ? Hexagon::OddNeighbors() : Hexagon::EvenNeighbors();
  const Vector3 step = to - from;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Each component, z included, may differ by less than 1e-5, which absorbs float noise in cells
    // that were computed rather than typed.
    if (glm::all(glm::lessThan(glm::abs(Vector3(table[i].Position()) - step), Vector3(1e-5f)))) {
      return Hexagon::MoveDirections()[i];
    }
  }
  return Hexagon::MoveDirections()[0];
}

void WorldGameHelper::OnDestroy() {
  // Left alone, the role would walk on to the last cell with the UI locked, and nothing would end the walk.
  if (moveSq.Sequence()) KillMoveSequence();
  if (m_resLoader) m_resLoader->Recycle2Cache();
  m_resLoader = nullptr;
}

// ---- tiles ----

void WorldGameHelper::PreloadSceneRes(const std::vector<std::string>& resPaths, Action loadedCallback) {
  currentResPaths = resPaths;
  tileResLoadedCallback = std::move(loadedCallback);
  preloadedTileResDict.clear();
  if (terrainMap) terrainMap->ClearAllTiles();
  if (adornmentMap) adornmentMap->ClearAllTiles();
  if (m_resLoader) m_resLoader->Recycle2Cache();
  const std::shared_ptr<runtime::ResLoader> loader = m_resLoader = runtime::ResLoader::Alloc();
  // Without paths TileResLoaded is never bound, so the callback has to be made here. A copy is
  // invoked because the callback may start another preload, which assigns tileResLoadedCallback
  // while the call is still running.
  if (currentResPaths.empty() && tileResLoadedCallback) std::invoke(Action(tileResLoadedCallback));
  EngineLog::Info("currentResPaths:  " + std::to_string(currentResPaths.size()));
  // The callback may have started another preload, which then owns the helper's loads.
  if (m_resLoader != loader) return;
  for (const std::string& path : resPaths) loader->Add2Load(path, Bind(this, &WorldGameHelper::TileResLoaded));
  loader->Load();
}

void WorldGameHelper::TileResLoaded(bool success, const std::string& assetName, const Ref<Object>& asset) {
  const Ref<AdvancedTile> tile = success ? asset.As<AdvancedTile>() : nullptr;
  if (!tile) return;
  // Completion is measured by the dictionary's size, so a repeated id could never complete: three
  // paths giving ids 4, 4 and 9 would stop at 2 of 3. The error reports that instead of leaving
  // the scripts waiting.
  if (!preloadedTileResDict.try_emplace(tile->tileID, tile).second) {
    throw Error("The tile " + std::to_string(tile->tileID) + " of " + assetName + " was preloaded already.");
  }
  if (preloadedTileResDict.size() == currentResPaths.size() && tileResLoadedCallback) {
    std::invoke(Action(tileResLoadedCallback));
  }
}

Ref<AdvancedTile> WorldGameHelper::Preloaded(int id) const {
  // find is used because operator[] would insert an empty entry for an unknown id and upset the
  // count that TileResLoaded compares.
  const auto found = preloadedTileResDict.find(id);
  return found == preloadedTileResDict.end() ? nullptr : found->second;
}

void WorldGameHelper::SetTile(int x, int y, int tileID, int adornmentID) {
  if (!terrainMap) return;
  const Vector3Int cell(x, y, 0);
  const auto place = [&](Tilemap& layer, int id) {
    if (id == 0) {
      layer.SetTile(cell, nullptr);
    } else if (const Ref<AdvancedTile> tile = Preloaded(id)) {
      layer.SetTile(cell, tile);
    }
  };
  place(*terrainMap, tileID);
  if (adornmentMap) place(*adornmentMap, adornmentID);
}

void WorldGameHelper::SetMapBoundary(int width, int height) {
  mapWidth = width;
  mapHeight = height;
  mapRoot = SceneObject::Find("MapRoot");
  if (!mapRoot) return;
  Transform& place = mapRoot->GetTransform();
  const Vector3 at = place.Position();
  const auto h = static_cast<float>(height);
  // For a height of 30 the root goes to y 1015, and the camera limits below run from y 1009 (10 -
  // 1 + 1000) to 1036 (6 + 30 + 1000). x and z of the root stay.
  place.SetPosition({at.x, h * 0.5f + kSceneHeight, at.z});
  if (!touchCamera) return;
  touchCamera->boundaryMin = {-3.0f, h / 3 - 1 + kSceneHeight};
  touchCamera->boundaryMax = {static_cast<float>(width), h * 0.2f + h + kSceneHeight};
  touchCamera->ComputeBoundaries();
}

// ---- the model ----

void WorldGameHelper::SetPlayerMode(const Ref<SceneObject>& model, const Vector3& initPos, const Vector3& sOffset) {
  if (model) SetRenderQueueForMode(model->GetComponentsInChildren<Renderer>(), model);
  shadowOffset = sOffset;
  playerMode = model;
  // Set before the null check, so unbinding with a null model still resets both cells.
  startPos = targetPos = tilemap_scene::TruncatedCell(initPos);
  if (!model) return;
  Tween::Rotate(Ref<Transform>(&model->GetTransform()), Hexagon::MoveDirections()[0], kBindTurnSeconds)
      ->SetEase(Ease::Linear);
  if (model->GetTransform().Find("effect_Player")) return;
  // The model may be bound before any preload has made a loader. The loader is shared with the
  // tile loads, and a later PreloadSceneRes recycles it.
  if (!m_resLoader) m_resLoader = runtime::ResLoader::Alloc();
  m_resLoader->Add2Load(std::string(tilemap_scene::kJumpEffectPath), Bind(this, &WorldGameHelper::OnEffectLoaded))
      ->Load();
}

void WorldGameHelper::OnEffectLoaded(bool success, const std::string&, const Ref<Object>& asset) {
  if (!success) return;
  const std::optional<tilemap_scene::JumpEffects> effects = tilemap_scene::MakeJumpEffects(asset, GetTransform());
  // Both effects are replaced together or not at all; a failed load keeps the earlier pair.
  if (!effects) return;
  playerEffect = effects->player;
  afterJumpEffect = effects->after;
}

// ---- moves ----

void WorldGameHelper::StartMove(const std::vector<Vector3>& moveCellPositions, float xOffset, float yOffset,
                                Action moveCallback, Action stepCallback) {
  // Checked before anything changes: a walk that failed on its way to the first step would never end.
  for (const Vector3& cell : moveCellPositions) CheckCellPosition(cell, "StartMove");
  if (!std::isfinite(xOffset) || !std::isfinite(yOffset)) throw Error("StartMove needs finite offsets.");
  // Tested after the input checks, so a bad cell is an error even while a move plays.
  if (presentation::RootTouchHelper::IsTouchOnUI() || bOnMove) return;
  if (moveCellPositions.empty()) {
    if (moveCallback) moveCallback();
    return;
  }
  // Without a role there is no walk to play, so none begins and nothing calls back.
  if (!terrainMap || !playerMode) return;
  // Set before the start event is raised, so a handler that calls StartMove again is refused, and
  // PlayerModeMove can tell from a cleared flag that the handler ended this walk.
  bOnMove = true;
  PlayerModeMove(moveCellPositions, xOffset, yOffset, std::move(moveCallback), std::move(stepCallback));
}

void WorldGameHelper::PlayerModeMove(const std::vector<Vector3>& cells, float xOffset, float yOffset,
                                     Action moveCallback, Action stepCallback) {
  // The walk and its end step keep to this model, even if a handler clears or replaces playerMode.
  const Ref<SceneObject> model = playerMode;
  tilemap_scene::RaiseMoveStart(bOnMove);
  // The scripts' handler may have ended the move, or left the scene.
  if (!bOnMove) return;
  // The end of the walk, after its last step or where it stands when its role is gone.
  Action end = [this, model, moveCallback = std::move(moveCallback)] {
    // The flag falls and the lock lifts before the scripts hear of the end, so the event's handler
    // or moveCallback can start the next walk at once.
    bOnMove = false;
    startPos = targetPos;
    presentation::RootTouchHelper::SetRootTouchable(kMoveLock, true, 0);
    if (model) SetRun(model->GetComponentInChildren<Animator>(), 0);
    host::Util::CallLuaEvent("MAIN_ROLE_ON_MOVING", false);
    if (moveCallback) moveCallback();
  };
  // StartMove saw a model, but the start event's handler may have destroyed it since. The end step
  // still runs, so the scripts get their stop event and callback.
  if (!model) {
    moveSq.Stop();
    end();
    return;
  }
  const Ref<Animator> animator = model->GetComponentInChildren<Animator>();
  const Ref<Transform> body(&model->GetTransform());
  const SequenceHandle walk = Tween::Sequence();
  // Three cells lock for 2100 ms, while their turns and moves take 3 x 401 = 1203 ms. The lock
  // therefore outlasts the walk, and the end step lifts it early.
  const float lock = static_cast<float>(cells.size()) * kLockMillisecondsPerCell;
  walk->OnStart([animator, lock] {
    SetRun(animator, 1);
    presentation::RootTouchHelper::SetRootTouchable(kMoveLock, false, lock);
  });
  // The first turn is measured from the cell the model really stands on, each later one from the
  // cell before it. All are worked out now, before the model moves.
  Vector3 previous = WorldPositionToCell(body->Position());
  for (const Vector3& cell : cells) {
    walk->Append(Tween::Rotate(body, GetMoveDirectionAngle(previous, cell), kTurnSeconds)->SetEase(Ease::Linear));
    walk->Append(Tween::Move(body, CellToWorldPosition(cell) + Vector3(xOffset, yOffset, 0), kStepSeconds)
                     ->SetEase(Ease::Linear));
    walk->AppendCallback(WhileAlive(this, [stepCallback] {
      if (stepCallback) stepCallback();
    }));
    previous = cell;
  }
  moveSq.Play(this, walk, std::move(end));
}

void WorldGameHelper::OnLateUpdate() {
  // A walk dies with its role before its end step: it ends here instead.
  moveSq.Check();
  TilemapHelperbase::OnLateUpdate();
}

void WorldGameHelper::PlayerModeJump(const Vector3& position, Action callback) {
  bOnMove = true;
  tilemap_scene::RaiseMoveStart(bOnMove);
  if (playerMode) playerMode->GetTransform().SetPosition(position);
  LookAtPlayerMode();
  try {
    if (callback) callback();
  } catch (...) {
    // The scripts' error reaches the caller, and the jump still ends, or no later move could begin.
    bOnMove = false;
    host::Util::CallLuaEvent("MAIN_ROLE_ON_MOVING", false);
    throw;
  }
  // Cleared before the stop event, as on the error path, so that a handler of the event can begin
  // a new move.
  bOnMove = false;
  host::Util::CallLuaEvent("MAIN_ROLE_ON_MOVING", false);
}

void WorldGameHelper::KillMoveSequence() {
  presentation::RootTouchHelper::SetRootTouchable(kMoveLock, true, 0);
  moveSq.Stop();
  bOnMove = false;
  host::Util::CallLuaEvent("MAIN_ROLE_ON_MOVING", false);
  if (!playerMode) return;
  SetRun(playerMode->GetComponentInChildren<Animator>(), 0);
}

void WorldGameHelper::OnLeaveWorldGameScene() {
  playerMode = nullptr;
  playerEffect = nullptr;
  afterJumpEffect = nullptr;
  preloadedTileResDict.clear();
  tileResLoadedCallback = nullptr;
  currentResPaths.clear();
  moveSq.Stop();
  // Stopping the sequence skips the end step that would clear the flag, and a flag left set would
  // make StartMove refuse every walk in the next scene.
  bOnMove = false;
}

}  // namespace tarvex::world
