/*
 * Turns script calls into tile edits, asset loads and tweens on a hexagon tile map. InitMap starts
 * a chain in which each completed load requests the next: plain tile, catalogue, background, then
 * the script's callback. SetMapColumn fills two maps, logic to cell and cell to logic, and
 * colouring, building placement, walking and tap handling look their cells up there, so a level
 * has to be built before it can be used. Walks and camera glides share one pattern: a tween plus a
 * stored record that whoever ends the motion takes out, so its callback runs once.
 */
#include "world/hexgrid/rogue_helper.h"

#include <cmath>
#include <stdexcept>

#include "platform/animation/animator.h"
#include "platform/core/engine_log.h"
#include "platform/core/format.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/components/tilemap.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "presentation/ui/root_touch_helper.h"
#include "resource_runtime/loading/res_loader.h"
#include "script_host/util.h"
#include "world/boundary_offset.h"
#include "world/hexgrid/tilemap_scene.h"
#include "world/hexgrid/tilemap_tool_params.h"

namespace tarvex::world {
namespace {

// World height the map root is raised to. SetRenderQueueForMode subtracts it again, so the two
// uses have to stay equal for sorting offsets to remain centred on the map.
constexpr float kSceneHeight = 1000;
// How far below a cell's world position the model stands. OnInputClick turns the model's position
// back into a cell, so this drop must stay small enough to land in the same cell.
constexpr float kStandBelowCell = 0.207f;
constexpr float kWalkSeconds = 0.4f;
constexpr int kPlainColor = 3;
// A level of the strip is a handful of cells; a length beyond this is a script's mistake, not a level.
constexpr int kMaxLevelLength = 1024;
constexpr std::string_view kBackgroundFolder = "Assets/ResourcesAssets/Prefabs/RogueLike/";

Vector3Int CellOf(const Vector3& vector) { return tilemap_scene::TruncatedCell(vector); }

// Checks before indexing because the index comes from scripts. The bound follows the palette's
// size, while the 0..4 in the message is fixed text, so a change of palette size has to touch
// both.
const Color& RogueColor(int index) {
  if (index < 0 || index >= static_cast<int>(TilemapToolParams::ROGUE_TILE_COLOR.size())) {
    throw std::out_of_range(Format("Rogue tile colour index {0} is outside 0..4", index));
  }
  return TilemapToolParams::ROGUE_TILE_COLOR[static_cast<std::size_t>(index)];
}

// The offsets depend on the row of the cell, so going several cells in one direction means calling
// this again from each new cell; multiplying one offset would leave the grid line.
Vector3Int NeighborCell(const Vector3Int& cell, int index) {
  if (index < 0 || index > 5) throw std::out_of_range(Format("Hexagon neighbour index {0} is outside 0..5", index));
  const Hexagon& offset = Hexagon::NeighborsOfRow(cell.y)[static_cast<std::size_t>(index)];
  return {cell.x + offset.x, cell.y + offset.y, cell.z + offset.z};
}

std::string Text(const std::string& prefix, std::string_view name, std::string_view suffix) {
  return prefix + std::string(name) + std::string(suffix);
}

}  // namespace

void RogueHelper::OnCreate() {
  SetTerrainMap();
  // A camera assigned beforehand is kept; the search only fills an empty field.
  if (!rogueCamera) rogueCamera = GetSceneObject().GetComponentInChildren<Camera>();
}

// Relies on OnCreate having found the camera: without one, no controllers are taken and no taps
// are subscribed.
void RogueHelper::OnStart() {
  if (!rogueCamera) return;
  // Transparent sprites are ordered along the y axis instead of by their distance from the camera,
  // which suits figures standing on a flat 2D map.
  rogueCamera->transparencySortMode = TransparencySortMode::CustomAxis;
  rogueCamera->transparencySortAxis = {0, 1, 0};
  SceneObject& eye = rogueCamera->GetSceneObject();
  touchCamera = eye.GetComponent<TouchCameraController>();
  touchInput = eye.GetComponent<TouchInputController>();
  AddRayCast();
}

void RogueHelper::SetTerrainMap() {
  // Only a missing terrain layer triggers the search, so calling this again once the terrain is
  // set leaves both layers as they are.
  if (!terrainMap) tilemap_scene::FindLayers(GetSceneObject(), terrainMap, adornmentMap);
}

void RogueHelper::AddRayCast() { tilemap_scene::SubscribeClicks(rogueCamera, this); }

// ---- the map ----

void RogueHelper::InitMap(const std::string& name, float width, float height, Action callback) {
  // Both directions are cleared together; an entry surviving in one of them would point at a cell
  // or coordinate of the previous map.
  logicToRealMapping.clear();
  realToLogicMapping.clear();
  if (terrainMap && adornmentMap) {
    terrainMap->ClearAllTiles();
    adornmentMap->ClearAllTiles();
  }
  // The previous map's group is given back before a fresh one is allocated, so the assets of two
  // maps do not gather in one group.
  if (m_resLoader) m_resLoader->Recycle2Cache();
  m_resLoader = runtime::ResLoader::Alloc();
  root = SceneObject::Find("ROOT");
  // Name and size are stored before loading starts because later links of the chain read them:
  // LoadBackground builds its path from the name, and OnBackgroundLoaded places and bounds the map
  // by the size.
  mapName = name;
  mapWidth = width;
  mapHeight = height;
  loadResourceFinishedCallback = std::move(callback);
  LoadBaseTileRes();
}

// On failure `done` is not called, so a caller learns nothing of it. WhileAlive guards the whole
// listener, which is why the callers' lambdas may capture a plain `this`.
void RogueHelper::Load(const std::string& path, Callback<void(const Ref<Object>&)> done) {
  if (!m_resLoader) m_resLoader = runtime::ResLoader::Alloc();
  m_resLoader
      ->Add2Load(path, runtime::ResLoader::Listener(WhileAlive(
                           this,
                           [done = std::move(done)](bool success, const std::string&, const Ref<Object>& asset) {
                             if (success) done(asset);
                           })))
      ->Load();
}

void RogueHelper::LoadBaseTileRes() {
  // OnLeaveRogueScene drops the group, so a script calling this step alone afterwards needs a new
  // one.
  if (!m_resLoader) m_resLoader = runtime::ResLoader::Alloc();
  m_resLoader->Add2Load(std::string(TilemapToolParams::TILE_BASE_PATH) + "RogueBaseTile.asset",
                        Bind(this, &RogueHelper::OnBaseTileLoaded));
  m_resLoader->Load();
}

void RogueHelper::OnBaseTileLoaded(bool success, const std::string&, const Ref<Object>& asset) {
  if (!success) return;
  baseTile = asset.As<AdvancedTile>();
  // Raised before the catalogue is asked for, so that the background, which follows the catalogue, stands on the
  // raised map. Both come a frame or more after their request: neither is asked for rapidly.
  if (const Ref<SceneObject> map_root = SceneObject::Find("MapRoot")) {
    Transform& place = map_root->GetTransform();
    const Vector3 at = place.Position();
    // Only the height changes; x and z stay where the scene put them.
    place.SetPosition({at.x, kSceneHeight, at.z});
  }
  m_resLoader->Add2Load(std::string(TilemapToolParams::TILE_MANAGER_DATA_PATH),
                        Bind(this, &RogueHelper::OnCatalogueLoaded));
  m_resLoader->Load();
}

void RogueHelper::OnCatalogueLoaded(bool success, const std::string&, const Ref<Object>& asset) {
  if (!success) return;
  const Ref<TileManagerDataGroup> catalogue = asset.As<TileManagerDataGroup>();
  if (!catalogue) return;
  // A tile id that two tiles share throws out of here; the load handle logs it and the chain ends.
  managerDataDict = catalogue->GetTileManagerDataDict();
  _tileManagerDataGroup = catalogue;
  LoadBackground();
}

void RogueHelper::LoadBackground() {
  // The old background goes at once, before the new one is requested, so the map has none until
  // the load succeeds.
  if (backgroundSceneObject) backgroundSceneObject->DestroyImmediate();
  backgroundSceneObject = nullptr;
  if (!m_resLoader) m_resLoader = runtime::ResLoader::Alloc();
  // Only the latest request places a background: an earlier one that arrives too would leave a second one behind.
  const int request = ++m_BackgroundRequest;
  m_resLoader->Add2Load(
      std::string(kBackgroundFolder) + mapName + "/BackGround/" + mapName + ".prefab",
      runtime::ResLoader::Listener(
          WhileAlive(this, [this, request](bool success, const std::string& asset_name, const Ref<Object>& asset) {
            if (request == m_BackgroundRequest) OnBackgroundLoaded(success, asset_name, asset);
          })));
  m_resLoader->Load();
}

void RogueHelper::OnBackgroundLoaded(bool success, const std::string&, const Ref<Object>& asset) {
  if (!success) return;
  const Ref<SceneObject> original = asset.As<SceneObject>();
  if (!original) return;
  // Without a "ROOT" object the background is created with no parent.
  backgroundSceneObject = Instantiate(original, root ? Ref<Transform>(&root->GetTransform()) : Ref<Transform>());
  const Ref<SceneObject> map_root = SceneObject::Find("MapRoot");
  const Vector3 p = map_root ? map_root->GetTransform().Position() : Vector3();
  Transform& place = backgroundSceneObject->GetTransform();
  place.SetLocalScale({0.5f, 0.5f, 0.5f});
  // Half the map's height above the map root: with the root at 1000 and a height of 20, the
  // background stands at y 1010.
  place.SetPosition({p.x, p.y + mapHeight * 0.5f, p.z});

  // The camera's limits before the offset is applied. With the root at 1000, a width of 10 and a
  // height of 20, they run from (-0.5, 999) to (8.5, 1010).
  Vector2 min{-0.5f, p.y - 1};
  Vector2 max{mapWidth * 0.85f, p.y + mapHeight * 0.5f};
  ApplyBoundaryOffset(min, max);
  if (touchCamera) {
    // Both corners are set before ComputeBoundaries, which would otherwise work from the previous
    // map's limits.
    touchCamera->boundaryMin = min;
    touchCamera->boundaryMax = max;
    touchCamera->ComputeBoundaries();
  }
  // The callback stays stored after it runs, so a later LoadBackground called alone reports
  // through it again.
  if (loadResourceFinishedCallback) loadResourceFinishedCallback();
}

// The cells are chained from the anchor, and logic y counts down along the chain. Level 2 with
// length 3 gives the first cell (2, 3), then (2, 2) and (2, 1). The length is checked before
// anything is mapped, so a throw for it leaves the map unchanged.
std::vector<Vector3Int> RogueHelper::SetMapColumn(int level, int length, const Vector3& anchor, int neighbor) {
  if (length > kMaxLevelLength) {
    throw std::out_of_range(Format("A level of {0} cells is longer than the {1} allowed", length, kMaxLevelLength));
  }
  // Zero or negative lengths still build one cell, whose logic y is the length as given; a length
  // of 0 yields (level, 0).
  const int count = std::max(length, 1);
  std::vector<Vector3Int> cells;
  cells.reserve(static_cast<std::size_t>(count));
  Vector3Int cell = NeighborCell(CellOf(anchor), neighbor);
  for (int i = 0; i < count; ++i) {
    if (i > 0) cell = NeighborCell(cell, 1);
    const Vector2Int logic{level, length - i};
    // The two insertions are independent. If a cell already mapped as (1, 2) is built again as (2,
    // 1), then (2, 1) leads to that cell, but the cell still answers (1, 2).
    logicToRealMapping.try_emplace(logic, cell);
    realToLogicMapping.try_emplace(cell, logic);
    cells.push_back(cell);
  }
  SetMapBaseTilesByPositions(cells);
  return cells;
}

void RogueHelper::SetMapBaseTilesByPositions(const std::vector<Vector3Int>& cells) {
  // Without a terrain layer nothing is painted, yet SetMapColumn has already recorded the mapping
  // and still returns its cells.
  if (!terrainMap) return;
  for (const Vector3Int& cell : cells) {
    terrainMap->SetTile(cell, baseTile);
    terrainMap->SetColor(cell, RogueColor(kPlainColor));
  }
}

void RogueHelper::SetRogueTileColor(int x, int y, int index) {
  // Resolved ahead of the other checks, so a bad index throws even when the layers are missing or
  // the coordinate is unmapped.
  const Color& color = RogueColor(index);
  if (!terrainMap || !adornmentMap) return;
  const Vector3Int* cell = Mapped(x, y);
  if (!cell) {
    EngineLog::Error("地块逻辑坐标: " + std::to_string(x) + ", " + std::to_string(y) + "    不正确");
    return;
  }
  // Indices 2 to 4 skip this and only recolour, keeping whatever decal or building the cell shows.
  if (index == 0 || index == 1) {
    terrainMap->SetTile(*cell, baseTile);
    adornmentMap->SetTile(*cell, nullptr);
  }
  terrainMap->SetColor(*cell, color);
  adornmentMap->SetColor(*cell, color);
}

std::vector<Vector2> RogueHelper::SetNextLevelNeighborColor(int x, int y, int index) {
  const Color& color = RogueColor(index);
  std::vector<Vector2> next;
  const Vector3Int* cell = Mapped(x, y);
  if (!terrainMap || !adornmentMap || !cell) return next;
  for (const HexagonRef& neighbor : Neighbors(Hexagon(*cell, false))) {
    const Vector3Int at = neighbor->Position();
    const auto found = realToLogicMapping.find(at);
    // Of up to six neighbours, only mapped cells one level further count. From (2, 1), a neighbour
    // mapped as (3, 2) is coloured, while (2, 2) and (1, 1) are passed over.
    if (found == realToLogicMapping.end() || found->second.x != x + 1) continue;
    next.emplace_back(found->second);
    terrainMap->SetColor(at, color);
    if (adornmentMap->HasTile(at)) adornmentMap->SetColor(at, color);
  }
  return next;
}

std::vector<HexagonRef> RogueHelper::Neighbors(const Hexagon& cell) {
  std::vector<HexagonRef> around;
  for (const Hexagon& offset : Hexagon::NeighborsOfRow(cell.y))
    around.push_back(std::make_shared<Hexagon>(cell + offset));
  return around;
}

// Goes from logic coordinates to cells first, because neighbouring logic numbers say nothing about
// the direction on the grid. The result is the position in the neighbour table, the same numbering
// NeighborCell takes. Since 0 is also a real direction, the answer alone does not show whether the
// cells touch.
int RogueHelper::GetDirection(const Vector3& source, const Vector3& target) const {
  const Vector3Int source_logic = CellOf(source), target_logic = CellOf(target);
  const Vector3Int from = ConvertToRealPos(source_logic.x, source_logic.y);
  const Vector3Int to = ConvertToRealPos(target_logic.x, target_logic.y);
  const std::vector<HexagonRef> around = Neighbors(Hexagon(from, false));
  for (std::size_t i = 0; i < around.size(); ++i) {
    if (around[i]->Position() == to) return static_cast<int>(i);
  }
  return 0;
}

// The pointer leads into the map itself. It survives further SetMapColumn calls but not the
// clearing in InitMap, so callers that run callbacks or wait for a load copy the cell first.
const Vector3Int* RogueHelper::Mapped(int x, int y) const {
  const auto found = logicToRealMapping.find({x, y});
  return found == logicToRealMapping.end() ? nullptr : &found->second;
}

Vector3Int RogueHelper::ConvertToRealPos(int x, int y) const {
  const Vector3Int* cell = Mapped(x, y);
  // The zero cell can be a mapped cell too; code that must tell the difference uses Mapped.
  return cell ? *cell : Vector3Int();
}

Vector2Int RogueHelper::ConvertToLogicPos(int x, int y) const {
  // Cells are looked up with z 0, so one mapped with another z is not found here.
  const auto found = realToLogicMapping.find({x, y, 0});
  return found == realToLogicMapping.end() ? Vector2Int() : found->second;
}

Vector3 RogueHelper::GetWorldPosForLogicPos(int x, int y) const {
  return CellToWorldPosition(Vector3(ConvertToRealPos(x, y)));
}

// ---- tiles from the catalogue ----

const std::optional<std::string>* RogueHelper::AdornmentPath(const Ref<Object>& tile) const {
  const Ref<AdvancedTile> advanced = tile.As<AdvancedTile>();
  // An id of 0 stands for a tile without an adornment. A non-null result holds a value, which lets
  // callers dereference it twice; it points into catalogue data, so they use it at once and do not
  // keep it.
  if (!advanced || advanced->bindAdornmentID == 0) return nullptr;
  const auto found = managerDataDict.find(advanced->bindAdornmentID);
  if (found == managerDataDict.end() || !found->second || !found->second->tilePath) return nullptr;
  return &found->second->tilePath;
}

// The cell is fixed when the call is made and is not entered in the logic mappings. The tile comes
// first, since its adornment id is known only once it has loaded; the adornment then follows as a
// second load.
void RogueHelper::SetDecalTile(const std::string& name, const Vector3& anchor, int direction) {
  const Vector3Int cell = NeighborCell(CellOf(anchor), direction);
  Load(Text(std::string(TilemapToolParams::TILE_BASE_PATH), name, ".asset"), [this, cell](const Ref<Object>& asset) {
    if (terrainMap) {
      terrainMap->SetTile(cell, asset.As<AdvancedTile>());
      terrainMap->SetColor(cell, RogueColor(kPlainColor));
    }
    const std::optional<std::string>* path = AdornmentPath(asset);
    if (!path) return;
    Load(**path, [this, cell](const Ref<Object>& adornment) {
      if (!adornmentMap) return;
      adornmentMap->SetTile(cell, adornment.As<AdvancedTile>());
      adornmentMap->SetColor(cell, RogueColor(kPlainColor));
    });
  });
}

void RogueHelper::SetEventBuilding(int x, int y, const std::string& name) {
  const Vector3Int* mapped = Mapped(x, y);
  if (!mapped) return;
  // Copied because the load may finish after InitMap has cleared the map the pointer leads into.
  const Vector3Int cell = *mapped;
  Load(Text(std::string(TilemapToolParams::TILE_BASE_PATH), name, ".asset"), [this, cell](const Ref<Object>& asset) {
    // Unlike SetDecalTile, no colour is set here.
    if (terrainMap) terrainMap->SetTile(cell, asset.As<AdvancedTile>());
    if (const std::optional<std::string>* path = AdornmentPath(asset)) SetBuildingAdornment(Vector3(cell), **path);
  });
}

void RogueHelper::SetBuildingAdornment(const Vector3& cell, const std::string& path) {
  const Vector3Int at = CellOf(cell);
  Load(path, [this, at](const Ref<Object>& asset) {
    if (adornmentMap) adornmentMap->SetTile(at, asset.As<AdvancedTile>());
  });
}

// ---- the player ----

Vector3 RogueHelper::StandingPosition(const Vector3Int& cell) const {
  return CellToWorldPosition(Vector3(cell)) - Vector3(0, kStandBelowCell, 0);
}

void RogueHelper::SetPlayerMode(const Ref<SceneObject>& model, int x, int y) {
  playerMode = model;
  // Passing no model unbinds the current one, which also stops the camera following in
  // OnLateUpdate.
  if (!model) return;
  model->GetTransform().SetPosition(StandingPosition(ConvertToRealPos(x, y)));
  // LookAtPlayerMode sorts the model as well, but it returns early without a camera or touch
  // controller; this call covers that case.
  SetRenderQueueForMode(model->GetComponentsInChildren<Renderer>(), model);
  LookAtPlayerMode();
}

// Shared by the timed walk and the instant move. It ends any earlier walk before touching the
// effect and animator, because that walk's arrival would otherwise show the effect and switch
// "Run" off again. An empty result tells the caller to stop, and the new callback is then not
// called.
RogueHelper::Walk RogueHelper::Depart(Action callback) {
  EndWalk();
  // The ended walk's callback may have let go of the model.
  if (!playerMode) return {};
  Walk walk{playerMode, nullptr, playerMode->GetComponentInChildren<Animator>(), std::move(callback)};
  if (const Ref<Transform> effect = playerMode->GetTransform().Find("effect_Player")) {
    walk.effect = Ref<SceneObject>(&effect->GetSceneObject());
    walk.effect->SetActive(false);
  }
  if (walk.animator) walk.animator->SetFloat("Run", 1);
  bOnMove = true;
  return walk;
}

void RogueHelper::EndWalk() {
  // The ended walk's callback may start another, which a new walk ends too.
  while (m_MoveTween && m_MoveTween->IsActive()) {
    m_MoveTween->Kill();
    // The record is taken out before Arrive runs. A callback that starts a new walk can then store
    // its own record without having it wiped, and the ended walk cannot arrive twice.
    if (const std::optional<Walk> walk = std::exchange(m_Walking, std::nullopt)) Arrive(*walk);
  }
}

void RogueHelper::Arrive(const Walk& walk) {
  if (walk.effect && walk.model) {
    // Lifts the effect by the same amount the model stands below its cell, so after a full walk it
    // sits exactly at the cell's world position.
    walk.effect->GetTransform().SetPosition(walk.model->GetTransform().Position() + Vector3(0, kStandBelowCell, 0));
    walk.effect->SetActive(true);
  }
  if (walk.animator) walk.animator->SetFloat("Run", 0);
  // Cleared before the callback, which may start the next walk; clearing it afterwards would mark
  // that walk as standing still, and the camera would stop following.
  bOnMove = false;
  if (walk.callback) walk.callback();
}

void RogueHelper::PlayerModeMove(int x, int y, Action callback) {
  const Vector3Int* mapped = Mapped(x, y);
  // An unmapped target or missing model drops the request without calling the callback, and a walk
  // under way carries on.
  if (!mapped || !playerMode) return;
  // Copied before Depart, whose ended walk runs a script callback that may rebuild the map and
  // leave the pointer dangling.
  const Vector3Int cell = *mapped;
  const Walk walk = Depart(std::move(callback));
  if (!walk.model) return;
  m_Walking = walk;
  m_MoveTween = Tween::Move(Ref<Transform>(&walk.model->GetTransform()), StandingPosition(cell), kWalkSeconds);
  m_MoveTween->SetEase(Ease::Linear)->OnComplete(WhileAlive(this, [this] {
    if (const std::optional<Walk> arrived = std::exchange(m_Walking, std::nullopt)) Arrive(*arrived);
  }));
}

void RogueHelper::RepairPlayerPos(int x, int y, Action callback) {
  const Vector3Int* mapped = Mapped(x, y);
  if (!mapped || !playerMode) return;
  const Vector3Int cell = *mapped;
  const Walk walk = Depart(std::move(callback));
  if (!walk.model) return;
  // No tween and no stored record: the model is placed and Arrive runs directly, so the callback
  // has finished before this method returns.
  walk.model->GetTransform().SetPosition(StandingPosition(cell));
  Arrive(walk);
}

void RogueHelper::SetMonster(const Ref<SceneObject>& object, int x, int y, const Vector3& offset) {
  if (!object) return;
  const Vector3 at = CellToWorldPosition(Vector3(ConvertToRealPos(x, y)));
  Transform& place = object->GetTransform();
  // The offset's z is a scale, not a depth. An offset of (0.1, 0.2, 0.5) shifts the object by 0.1
  // and 0.2 and sets its scale to 0.5, while z stays that of the cell.
  place.SetPosition({at.x + offset.x, at.y + offset.y, at.z});
  place.SetLocalScale({offset.z, offset.z, offset.z});
  SetRenderQueueForMode(object->GetComponentsInChildren<Renderer>(), object);
}

// ---- the camera ----

Vector3 RogueHelper::CameraTarget(const Vector3& at) const {
  return touchCamera->ClampToBoundaries({at.x, at.y, rogueCamera->GetTransform().Position().z}, true);
}

void RogueHelper::LookAtPlayerMode() {
  if (!playerMode || !rogueCamera || !touchCamera) return;
  const Vector2 low = touchCamera->boundaryMin;
  const Vector2 high = touchCamera->boundaryMax;
  const float x = playerMode->GetTransform().Position().x;
  // The height on the line from the lower corner to the upper one. A boundary without width has no such line, and
  // the camera then takes the model's own height.
  float height = playerMode->GetTransform().Position().y;
  // The quotient is the negative of the line's height, and abs turns it positive, which holds for
  // maps standing above zero. With corners (0, 999) and (10, 1009) and x 4 it is (0 - 9990 - 40) /
  // 10 = -1003, giving a height of 1003.
  if (high.x != low.x) height = std::abs((low.x * high.y - high.x * low.y - x * (high.y - low.y)) / (high.x - low.x));
  m_CameraMovePos = CameraTarget({x, height, 0});
  rogueCamera->GetTransform().SetPosition(m_CameraMovePos);
  SetRenderQueueForMode(playerMode->GetComponentsInChildren<Renderer>(), playerMode);
}

void RogueHelper::OnLateUpdate() {
  // Repeated each frame of a walk, which also renews the model's sorting offset as its height
  // changes.
  if (playerMode && bOnMove) LookAtPlayerMode();
}

void RogueHelper::SetCameTween(const Vector3& target, float duration, Action callback) {
  if (!rogueCamera || !touchCamera) return;
  // Ended before the target is worked out and the new callback stored, so the old glide's callback
  // cannot overwrite either.
  EndGlide();
  m_CameraMovePos = CameraTarget(target);
  m_CameraTween = Tween::Move(Ref<Transform>(&rogueCamera->GetTransform()), m_CameraMovePos, duration);
  m_GlideDone = std::move(callback);
  m_CameraTween->SetEase(Ease::Linear)->OnComplete(WhileAlive(this, [this] {
    // Emptied before the call, so a callback that starts another glide keeps the callback it has
    // just stored.
    if (const Action done = std::exchange(m_GlideDone, {})) done();
  }));
}

void RogueHelper::EndGlide() {
  // The ended glide's callback may start another, which a new glide ends too.
  while (m_CameraTween && m_CameraTween->IsActive()) {
    m_CameraTween->Kill();
    if (const Action done = std::exchange(m_GlideDone, {})) done();
  }
}

void RogueHelper::SetCameLookAtObjWithTween(const Ref<SceneObject>& object, float duration, Action callback) {
  // With neither an object nor a player there is nothing to glide to, and the callback is not
  // called.
  const Ref<SceneObject> target = object ? object : playerMode;
  if (target) SetCameTween(target->GetTransform().Position(), duration, std::move(callback));
}

void RogueHelper::SetCameLookAtCoordinateWithTween(int x, int y, float duration, Action callback) {
  SetCameTween(GetWorldPosForLogicPos(x, y), duration, std::move(callback));
}

void RogueHelper::ResetCameraBoundaries() {
  if (touchCamera) touchCamera->ComputeBoundaries();
}

void RogueHelper::SetRogueSceneMovable(bool bMove) { tilemap_scene::SetMovable(touchInput, bMove); }

void RogueHelper::SetRogueCameraActive(bool bShow) {
  if (rogueCamera) rogueCamera->SetEnabled(bShow);
}

Ref<SceneObject> RogueHelper::GetRogueCamera() const {
  return rogueCamera ? Ref<SceneObject>(&rogueCamera->GetSceneObject()) : nullptr;
}

Vector3 RogueHelper::WorldToViewportPoint(const Vector3& position) const {
  return rogueCamera ? rogueCamera->WorldToViewportPoint(position) : Vector3();
}

void RogueHelper::OnLeaveRogueScene() {
  if (m_resLoader) m_resLoader->Recycle2Cache();
  // Dropping the pointer makes the next Load, or a step called alone, allocate a new group.
  m_resLoader = nullptr;
}

// ---- conversions and taps ----

Vector3 RogueHelper::CellToWorldPosition(const Vector3& cell) const {
  return tilemap_scene::CellToWorld(terrainMap, cell);
}

Vector3 RogueHelper::WorldPositionToCell(const Vector3& position) const {
  return tilemap_scene::WorldToCell(terrainMap, position);
}

Vector3Int RogueHelper::ScreenToCell(const Vector3& screen) const {
  return tilemap_scene::ScreenToCell(terrainMap, rogueCamera, screen);
}

Vector2 RogueHelper::TransferWorldToUIPos(const Vector3& position) const {
  return tilemap_scene::WorldToUI(rogueCamera, position);
}

void RogueHelper::OnInputClick(const Vector3& position, bool, bool) {
  // Taps are ignored while the model walks, since the cell below it changes on the way.
  if (presentation::RootTouchHelper::IsTouchOnUI() || bOnMove || !playerMode || !terrainMap) return;
  const Vector3Int tapped = ScreenToCell(position);
  const auto tapped_logic = realToLogicMapping.find(tapped);
  if (tapped_logic == realToLogicMapping.end()) return;
  const Vector3Int standing = terrainMap->WorldToCell(playerMode->GetTransform().Position());
  const auto player_logic = realToLogicMapping.find(standing);
  if (player_logic == realToLogicMapping.end()) return;
  // Only levels ahead count: from level 2, taps on levels 2 and 1 end here. The neighbour check
  // below then limits the rest to cells touching the player.
  if (player_logic->second.x >= tapped_logic->second.x) return;
  for (const HexagonRef& neighbor : Neighbors(Hexagon(standing, false))) {
    if (neighbor->x == tapped.x && neighbor->y == tapped.y) {
      host::Util::CallLuaEvent("SCENE_OBJ_CLICK", tapped_logic->second);
      return;
    }
  }
}

void RogueHelper::SetRenderQueueForMode(const std::vector<Ref<Renderer>>& renderers,
                                        const Ref<SceneObject>& reference) {
  static const PropertyId kZOffset("_ZOffset");
  for (const Ref<Renderer>& renderer : renderers) {
    if (!renderer) continue;
    const Ref<Transform> parent = renderer->GetTransform().Parent();
    // Shadow renderers keep their own queue and offset.
    if (parent && parent->Name().find("Shadow") != std::string::npos) continue;
    for (const Ref<Material>& material : renderer->Materials()) {
      if (!material) continue;
      material->SetRenderQueue(tilemap_scene::FigureQueue(material->RenderQueue()));
      // A figure higher on the map gets a smaller offset: y 1002 gives -20 and y 998.5 gives 15.
      // Without a reference only the queue changes.
      if (reference) material->SetFloat(kZOffset, (reference->GetTransform().Position().y - kSceneHeight) * -10);
    }
  }
}

}  // namespace tarvex::world
