/*
 * Runs a hexagon map scene for the scripts: it loads the map and its tiles, moves the role over it
 * and keeps the camera on the role. InitMap starts a chain of loads that goes through OnMapLoaded
 * and OnTileLoaded to BuildTilemap. StartMove finds a way and hands it to Walk or Jump, which
 * finish in EndWalk or Land. bOnMove blocks taps and new moves meanwhile, and startPos, targetPos
 * and movePositions carry the move between these methods. Progress goes back to the scripts as Lua
 * events, and loads need a live m_resLoader.
 */
#include "world/hexgrid/armament_helper.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/core/engine_log.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/particle_system.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/components/tilemap.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "platform/ui/stage.h"
#include "presentation/audio/audio_port.h"
#include "presentation/ui/root_touch_helper.h"
#include "resource_runtime/loading/res_loader.h"
#include "script_host/util.h"
#include "world/boundary_offset.h"
#include "world/hexgrid/tilemap_scene.h"
#include "world/scenes/scene_behaviours.h"

namespace tarvex::world {
namespace {

// World height at which the maps stand. OnMapLoaded adds it to the map's y and
// SetRenderQueueForMode takes it off again, so both have to use the same value.
constexpr int kSceneHeight = 1000;
// A way of 14 cells is walked, one of 15 is jumped.
constexpr std::size_t kJumpFrom = 15;  // cells of a way that is jumped rather than walked
// Short enough to look instant, yet still a tween, so that Walk can put a turn into its sequence.
constexpr float kTurnSeconds = 0.001f;
// Time for one cell, so the longest walk, 14 cells, takes about 5.6 seconds.
constexpr float kStepSeconds = 0.4f;
constexpr float kCameraSeconds = 0.4f;
constexpr float kBindTurnSeconds = 0.0001f;
const Vector3 kBackgroundPosition{9.3f, 1015.8f, 0};
constexpr std::string_view kJumpSound = "Sound_Wanxiang_Transmit";

// Cells given as float vectors by the map data and the scripts are converted here, so that they
// are cut to integers in one way and compare equal.
Vector3Int CellOf(const Vector3& vector) { return tilemap_scene::TruncatedCell(vector); }

// A null object gives a null transform, which lets OnBackgroundLoaded pass a root that wasn't
// found.
Ref<Transform> TransformOf(const Ref<SceneObject>& object) {
  return object ? Ref<Transform>(&object->GetTransform()) : Ref<Transform>();
}

// Activation plays an effect from its start, as often as it is shown.
void Show(const Ref<SceneObject>& effect) {
  // Effects are optional: before OnEffectLoaded has run, or if it found none, there is nothing to
  // show.
  if (!effect) return;
  effect->SetActive(true);
  for (const Ref<ParticleSystem>& system : effect->GetComponentsInChildren<ParticleSystem>()) system->Play();
}

void Hide(const Ref<SceneObject>& effect) {
  if (effect) effect->SetActive(false);
}

}  // namespace

// For name "Map" and id 12 the result is the data path followed by "Map12.asset".
std::string ArmamentHelper::GetRunTimeDataPath(const std::string& name, int id) {
  return std::string(TilemapToolParams::RUNTIME_DATA_PATH) + name + std::to_string(id) + ".asset";
}

// ---- set-up, conversions and taps ----

void ArmamentHelper::OnCreate() {
  SetTerrainMap();
  // A camera that was already set is kept; otherwise the first one among the children is taken.
  if (!tilemapCamera) tilemapCamera = GetSceneObject().GetComponentInChildren<Camera>();
  // LookAtPlayerMode looks the shadow up again when it finds this empty.
  playerShadow = nullptr;
}

// Without a camera the touch components stay unset and no tap handler is added.
void ArmamentHelper::OnStart() {
  if (!tilemapCamera) return;
  // Transparent objects are sorted along the y axis instead of by their distance from the camera.
  tilemapCamera->transparencySortMode = TransparencySortMode::CustomAxis;
  tilemapCamera->transparencySortAxis = {0, 1, 0};
  SceneObject& eye = tilemapCamera->GetSceneObject();
  touchCamera = eye.GetComponent<TouchCameraController>();
  touchInput = eye.GetComponent<TouchInputController>();
  AddRayCast();
}

void ArmamentHelper::OnDestroy() {
  // Left alone, the role would walk on to the last cell, and nothing would end the move.
  if (m_MoveSequence.Sequence()) {
    // This block tells the scripts that the moving has ended, but doesn't raise the
    // MAIN_ROLE_MOVE_END that EndWalk would send.
    m_MoveSequence.Stop();
    bOnMove = false;
    const Ref<Animator> animator = playerMode ? playerMode->GetComponentInChildren<Animator>() : nullptr;
    if (animator) animator->SetFloat("Run", 0);
    host::Util::CallLuaEvent("MAIN_ROLE_ON_MOVING", false);
  }
  // The group goes back to the cache before the reference is dropped; with no group, Load does
  // nothing.
  if (m_resLoader) m_resLoader->Recycle2Cache();
  m_resLoader = nullptr;
}

// Looks up both layers at once, and only while terrainMap is missing, so BuildTilemap can call it
// again as a second try.
void ArmamentHelper::SetTerrainMap() {
  if (!terrainMap) tilemap_scene::FindLayers(GetSceneObject(), terrainMap, adornmentMap);
}

// OnLeaveArmamentScene removes this handler by building ClickHandler(this) anew, so two handlers
// made for the same helper have to compare equal.
void ArmamentHelper::AddRayCast() {
  if (const Ref<TouchInputController> input = tilemap_scene::ClickSource(tilemapCamera)) {
    input->OnInputClick.Add(tilemap_scene::ClickHandler(this));
  }
}

// The helper starts no move from a tap. It passes the position on, and the scripts decide whether
// to call StartMove; taps on the UI or during a move are dropped.
void ArmamentHelper::OnInputClick(const Vector3& position, bool, bool) {
  if (presentation::RootTouchHelper::IsTouchOnUI() || bOnMove) return;
  host::Util::CallLuaEvent("SCENE_OBJ_CLICK", position);
}

// Only writes to the log whether the touch is over a UI object other than the stage itself; no
// state changes.
void ArmamentHelper::CheckClick() {
  ui::Stage& stage = ui::Stage::Instance();
  const Ref<ui::UIObject> hit = stage.ObjectAt(stage.TouchPosition());
  const bool other = hit && hit.Get() != static_cast<ui::UIObject*>(&stage);
  EngineLog::Info(std::string("beforeUpdate: ") + (other ? "True" : "False"));
}

Vector3 ArmamentHelper::CellToWorldPosition(const Vector3& cell) const {
  return tilemap_scene::CellToWorld(terrainMap, cell);
}

Vector3 ArmamentHelper::WorldPositionToCell(const Vector3& position) const {
  return tilemap_scene::WorldToCell(terrainMap, position);
}

Vector3Int ArmamentHelper::ScreenToCell(const Vector3& screen) const {
  return tilemap_scene::ScreenToCell(terrainMap, tilemapCamera, screen);
}

Vector2 ArmamentHelper::TransferWorldToUIPos(const Vector3& position) const {
  return tilemap_scene::WorldToUI(tilemapCamera, position);
}

// Without a camera the result is the zero vector, which a caller can't tell from a real point at
// zero.
Vector3 ArmamentHelper::WorldToViewportPoint(const Vector3& position) const {
  return tilemapCamera ? tilemapCamera->WorldToViewportPoint(position) : Vector3();
}

// ---- the map ----

void ArmamentHelper::Load(const std::string& path, Callback<void(const Ref<Object>&)> done) {
  // The scripts may have taken the load group away; the chain then ends here.
  if (!m_resLoader) return;
  // WhileAlive ties the callback to this helper's life. A failed load ends silently: done isn't
  // called, so a tile that fails is missing from the count in OnTileLoaded.
  m_resLoader
      ->Add2Load(path, runtime::ResLoader::Listener(WhileAlive(
                           this,
                           [done = std::move(done)](bool success, const std::string&, const Ref<Object>& asset) {
                             if (success) done(asset);
                           })))
      ->Load();
}

void ArmamentHelper::InitMap(const std::string& name, int id, const std::string& backgroundName,
                             EventPositions events) {
  // The old map's load group is given back first, and the new map gets a group of its own.
  if (m_resLoader) m_resLoader->Recycle2Cache();
  m_resLoader = runtime::ResLoader::Alloc();
  // The old map's background would stay behind the new one for good.
  if (backgroundSceneObject) backgroundSceneObject->Destroy();
  backgroundSceneObject = nullptr;
  root = SceneObject::Find("ROOT");
  // Set before Load, because the load may complete inside that call and OnMapLoaded then reads the
  // background name and the event cells at once.
  mapBgName = backgroundName;
  eventCellPositions = events ? std::move(events) : std::make_shared<std::vector<Vector3>>();
  Load(GetRunTimeDataPath(name, id), [this](const Ref<Object>& asset) { OnMapLoaded(asset); });
}

// An asset of another type, or one without map data, ends the chain before any field is changed.
void ArmamentHelper::OnMapLoaded(const Ref<Object>& asset) {
  const Ref<RuntimeMapData> map = asset.As<RuntimeMapData>();
  if (!map || !map->mapData) return;
  runtimeMapData = map;
  MapData& data = *map->mapData;
  mapRoot = SceneObject::Find("MapRoot");
  tileDict = data.GetMapTileDict();
  mapWidth = data.mapWidth;
  mapHeight = data.mapHeight;
  // Integer division: a map 41 high gives 20 + 1000 = 1020.
  const int yBase = mapHeight / 2 + kSceneHeight;
  if (mapRoot) {
    Transform& place = mapRoot->GetTransform();
    const Vector3 at = place.Position();
    place.SetPosition({at.x, static_cast<float>(yBase), at.z});
  }
  // The camera's range reaches past the map by a part of its width. With width 50, height 40 and
  // yBase 1020, low is (-10, 1014) and high is (60, 1050); the divisions are on integers.
  Vector2 low(static_cast<float>(-(mapWidth / 5)), static_cast<float>(yBase - mapWidth / 10 - 1));
  Vector2 high(static_cast<float>(mapWidth + mapWidth / 5), static_cast<float>(yBase + mapHeight / 2 + mapWidth / 5));
  ApplyBoundaryOffset(low, high);
  ResetArmamentCameraBoundaries(low, high);
  // EventList() rather than the field, so that the graph gets a real list even if the scripts have
  // set none.
  graphMap = std::make_shared<HexagonGraphMap>(*map, EventList());
  mapID = data.mapID;
  mapType = data.mapType;
  mapName = data.mapName.value_or("");
  // Tiles of the previous map would otherwise count towards this one's total in OnTileLoaded.
  tileResourceDict.clear();
  // Copies: a completion inside Load may replace the map.
  const std::vector<std::string> tiles = map->containedTilePaths, adornments = map->containedAdornmentPath;
  const auto tile_loaded = [this](const Ref<Object>& tile) { OnTileLoaded(tile); };
  for (const std::string& path : tiles) Load(path, tile_loaded);
  for (const std::string& path : adornments) Load(path, tile_loaded);
  // The background has its own handler and isn't part of the tile count, so the tilemap may be
  // built before or after it appears.
  Load(std::string(TilemapToolParams::MAP_BACKGROUND_PATH) + mapBgName + ".prefab",
       [this](const Ref<Object>& background) { OnBackgroundLoaded(background); });
}

// Collects tiles until there are as many as the map lists. With 3 tile paths and 2 adornment
// paths, the fifth distinct tileID starts the build. The first tile loaded for an ID is kept, so
// the listed paths need distinct IDs for the count to be reached.
void ArmamentHelper::OnTileLoaded(const Ref<Object>& asset) {
  const Ref<AdvancedTile> tile = asset.As<AdvancedTile>();
  if (!tile || !runtimeMapData) return;
  tileResourceDict.try_emplace(tile->tileID, tile);
  const std::size_t listed = runtimeMapData->containedTilePaths.size() + runtimeMapData->containedAdornmentPath.size();
  if (tileResourceDict.size() == listed) BuildTilemap();
}

void ArmamentHelper::BuildTilemap() {
  // OnCreate may have run before the layers existed, so they are looked for once more.
  if (!terrainMap) SetTerrainMap();
  // Both layers are emptied first, since SetTile only touches the cells of the new map.
  if (adornmentMap) adornmentMap->ClearAllTiles();
  if (terrainMap) terrainMap->ClearAllTiles();
  if (terrainMap && runtimeMapData && runtimeMapData->mapData) {
    // Gives null for an ID with no loaded tile, so a cell with such an ID gets a null tile in the
    // terrain layer.
    const auto loaded = [this](int id) {
      const auto found = tileResourceDict.find(id);
      return found == tileResourceDict.end() ? Ref<AdvancedTile>() : found->second;
    };
    for (const MapTile& cell : runtimeMapData->mapData->mapTiles) {
      if (!cell) continue;
      // The layers are flat: the cell's z is dropped and x and y alone place the tile.
      const Vector3Int at(CellOf(cell->position).x, CellOf(cell->position).y, 0);
      terrainMap->SetTile(at, loaded(cell->tileID));
      // A bindID of 0 means that the cell has no adornment.
      const Ref<AdvancedTile> adornment = cell->bindID != 0 ? loaded(cell->bindID) : nullptr;
      if (adornment && adornmentMap) adornmentMap->SetTile(at, adornment);
    }
  }
  // Raised at the end of each build, even when the terrain layer or the map data is missing.
  host::Util::CallLuaEvent("ARMAMENT_MAP_BUILD_FINISHED");
}

void ArmamentHelper::OnBackgroundLoaded(const Ref<Object>& asset) {
  const Ref<SceneObject> original = asset.As<SceneObject>();
  if (!original) return;
  backgroundSceneObject = Instantiate(original, TransformOf(root));
  Transform& place = backgroundSceneObject->GetTransform();
  // Scale and position are set after the parent, so they replace whatever came with the prefab.
  place.SetLocalScale({1, 1, 1});
  place.SetPosition(kBackgroundPosition);
}

// ---- event cells ----

void ArmamentHelper::SetEventCellPositions(const std::vector<Vector3>& keep) {
  // Removes the event cells that aren't in keep, and adds none. With cells A, B and C present and
  // B and D to keep, only B is left. Once a map is loaded the graph's list is the one that counts.
  const EventPositions list = graphMap ? graphMap->GetEventCellPositions() : eventCellPositions;
  if (!list) return;
  // A copy to walk, since each removal changes the list.
  const std::vector<Vector3> present = *list;
  for (const Vector3& cell : present) {
    if (std::ranges::find(keep, cell) != keep.end()) continue;
    if (graphMap) {
      graphMap->RemoveEventPos(cell);
    } else {
      std::erase(*list, cell);
    }
  }
}

// The scripts may have set the list to none: the helper then keeps an empty one of its own.
const EventPositions& ArmamentHelper::EventList() {
  if (!eventCellPositions) eventCellPositions = std::make_shared<std::vector<Vector3>>();
  return eventCellPositions;
}

// A cell already in the list isn't added again. Before a map is loaded the helper edits its own
// list; afterwards the graph does the work.
void ArmamentHelper::AddEventPos(const Vector3& cell) {
  CheckCellPosition(cell, "AddEventPos");
  if (graphMap) {
    graphMap->AddEventPos(cell);
  } else if (std::vector<Vector3>& list = *EventList(); std::ranges::find(list, cell) == list.end()) {
    list.push_back(cell);
  }
}

// Takes out the first match only, and a cell that isn't listed changes nothing.
void ArmamentHelper::RemoveEventPos(const Vector3& cell) {
  if (graphMap) {
    graphMap->RemoveEventPos(cell);
  } else {
    std::vector<Vector3>& list = *EventList();
    const auto found = std::ranges::find(list, cell);
    if (found != list.end()) list.erase(found);
  }
}

// The graph is handed the same shared list as the field, so the two don't part when the scripts
// replace it.
void ArmamentHelper::SetEventPos(EventPositions events) {
  eventCellPositions = events ? std::move(events) : std::make_shared<std::vector<Vector3>>();
  if (graphMap) graphMap->SetEventPos(eventCellPositions);
}

// Walk and Jump ask this about the target, since a role faces an event cell at the end of its way.
bool ArmamentHelper::IsEventCell(const Vector3Int& cell) const {
  const EventPositions& list = graphMap ? graphMap->GetEventCellPositions() : eventCellPositions;
  return list && std::ranges::find(*list, Vector3(cell)) != list->end();
}

// ---- the role ----

void ArmamentHelper::SetPlayerMode(const Ref<SceneObject>& model, const Vector3& cell, const Vector3& offset) {
  // A null model is allowed: it unbinds the role, sets the cells below and loads nothing.
  if (model) SetRenderQueueForMode(model->GetComponentsInChildren<Renderer>(), model);
  shadowOffset = offset;
  playerMode = model;
  if (model) Tween::Rotate(TransformOf(model), Hexagon::MoveDirections()[0], kBindTurnSeconds)->SetEase(Ease::Linear);
  // Start and target are the same, so no move is pending; GetArmamentPlayerMovePos refuses a move
  // to the cell the role stands on.
  startPos = targetPos = CellOf(cell);
  if (!model || model->GetTransform().Find("effect_Player")) return;
  // OnLeaveArmamentScene gives the load group away, and Load would do nothing without a new one.
  if (!m_resLoader) m_resLoader = runtime::ResLoader::Alloc();
  Load(std::string(tilemap_scene::kJumpEffectPath), [this](const Ref<Object>& asset) { OnEffectLoaded(asset); });
}

// Both effects are set together or not at all.
void ArmamentHelper::OnEffectLoaded(const Ref<Object>& asset) {
  const std::optional<tilemap_scene::JumpEffects> effects = tilemap_scene::MakeJumpEffects(asset, GetTransform());
  if (!effects) return;
  playerEffect = effects->player;
  afterJumpEffect = effects->after;
}

// playerOffset shifts the role from the cell's own point to where its model has to stand; steps
// and landings both use it.
Vector3 ArmamentHelper::StandingPosition(const Vector3Int& cell) const {
  return CellToWorldPosition(Vector3(cell)) + playerOffset;
}

// Gives the position of the child "P_Head", or the zero vector when there is no role or no such
// child.
Vector3 ArmamentHelper::GetPlayerModePosition() const {
  const Ref<Transform> head = playerMode ? playerMode->GetTransform().Find("P_Head") : nullptr;
  return head ? head->Position() : Vector3();
}

bool ArmamentHelper::IsReachable(const Vector3& source, const Vector3& target) const {
  return graphMap && graphMap->IsReachable(CellOf(source), CellOf(target));
}

// Walk appends the returned tween to its sequence; the other callers drop the handle and let the
// turn run on its own.
TweenHandle ArmamentHelper::Turn(const Vector3Int& from, const Vector3Int& to) const {
  TweenHandle turn = Tween::Rotate(TransformOf(playerMode), tilemap_scene::Facing(from, to), kTurnSeconds);
  turn->SetEase(Ease::Linear);
  return turn;
}

// The scripts get x and y of each cell in walking order. An empty way still raises the event, with
// an empty list.
void ArmamentHelper::RaiseMoveEnd(const std::vector<HexagonRef>& way) {
  std::vector<Vector2Int> cells;
  cells.reserve(way.size());
  for (const HexagonRef& cell : way) cells.emplace_back(cell->x, cell->y);
  host::Util::CallLuaEvent("MAIN_ROLE_MOVE_END", cells);
}

void ArmamentHelper::StartMove(const Vector3& screen, Action callback) {
  if (presentation::RootTouchHelper::IsTouchOnUI() || bOnMove || !terrainMap || !tilemapCamera) return;
  // The tap goes from screen to world to cell, and the target is stored even if no way to it is
  // found.
  targetPos = terrainMap->WorldToCell(tilemapCamera->ScreenToWorldPoint(screen));
  bOnMove = GetArmamentPlayerMovePos();
  // With no role bound the move stays set until the scripts clear it; a bound role that is gone is seen by the walk
  // or jump, which then end at once.
  if (!bOnMove || !playerMode.IsSet()) return;
  if (movePositions.size() < kJumpFrom) {
    Walk(std::move(callback));
  } else {
    Jump(std::move(callback));
  }
}

// Stores the way to targetPos and tells whether the role may set out. When there is no way but the
// target is free, the role only turns towards it and the scripts get the end of a move with no
// cells; the result is still false, so bOnMove stays off.
bool ArmamentHelper::GetArmamentPlayerMovePos() {
  if (startPos == targetPos || !graphMap) return false;
  movePositions = graphMap->AStarFindPath(startPos, targetPos);
  const auto cell = tileDict.find(Vector3(targetPos));
  const bool free = cell != tileDict.end() && cell->second && !cell->second->block;
  if (movePositions.empty() && free) {
    if (playerMode) Turn(startPos, targetPos);
    host::Util::CallLuaEvent("MAIN_ROLE_ON_MOVING", false);
    RaiseMoveEnd(movePositions);
  }
  // A way alone isn't enough: a target that the graph doesn't know or that is blocked refuses the
  // move.
  const HexagonRef target = graphMap->GetHexagonByPos(targetPos);
  return !movePositions.empty() && target && !target->block;
}

void ArmamentHelper::Walk(Action callback) {
  // The role is held in a local because the event raised next may make the scripts change
  // playerMode.
  const Ref<SceneObject> model = playerMode;
  tilemap_scene::RaiseMoveStart(bOnMove);
  // Counts for this walk alone; EndWalk compares it with the length of the way to see whether the
  // walk was cut short.
  m_CellsWalked = 0;
  // The role may be gone, or the handler may have destroyed it: the walk then ends before its first step.
  if (!model) {
    m_MoveSequence.Stop();
    EndWalk(nullptr, callback);
    return;
  }
  const Ref<Transform> role = TransformOf(model);
  const Ref<Animator> animator = model->GetComponentInChildren<Animator>();
  const SequenceHandle walk = Tween::Sequence();
  // The first turn starts from where the model really stands, not from startPos.
  Vector3Int previous = CellOf(WorldPositionToCell(role->Position()));
  if (!movePositions.empty() && animator) animator->SetFloat("Run", 1);
  // Each cell adds a turn, a move and a count, so a way of 3 cells makes 9 entries and takes about
  // 1.2 seconds. The count comes after the move, so a cell counts only once it is reached.
  for (const HexagonRef& cell : movePositions) {
    const Vector3Int next = cell->Position();
    walk->Append(Turn(previous, next));
    walk->Append(Tween::Move(role, StandingPosition(next), kStepSeconds)->SetEase(Ease::Linear));
    walk->AppendCallback(WhileAlive(this, [this] { ++m_CellsWalked; }));
    previous = next;
  }
  // The role turns to the event cell but stays on the last cell of its way. targetPos is set back
  // to that cell, because EndWalk makes it the next startPos.
  if (IsEventCell(targetPos)) {
    walk->Append(Turn(previous, targetPos));
    targetPos = previous;
  }
  m_MoveSequence.Play(this, walk, [this, animator, callback = std::move(callback)] { EndWalk(animator, callback); });
}

void ArmamentHelper::EndWalk(const Ref<Animator>& animator, const Action& callback) {
  // Cut short, the way is what the role walked of it, and the role stands on the last cell it reached.
  if (m_CellsWalked < movePositions.size()) {
    // After 2 of 5 cells the way is cut to 2 and the second cell becomes the target; after none,
    // the target is startPos.
    movePositions.resize(m_CellsWalked);
    targetPos = movePositions.empty() ? startPos : movePositions.back()->Position();
  }
  if (animator) animator->SetFloat("Run", 0);
  // Cleared before the events and the callback, so that either can start the next move.
  bOnMove = false;
  startPos = targetPos;
  host::Util::CallLuaEvent("MAIN_ROLE_ON_MOVING", false);
  RaiseMoveEnd(movePositions);
  // Runs last, after both events, while Land runs its callback before them.
  if (callback) callback();
}

// Plays the effect at the role and waits for it to stop before putting the role on the last cell.
// Every outcome has to reach Land or EndWalk, since bOnMove is cleared there.
void ArmamentHelper::Jump(Action callback) {
  tilemap_scene::RaiseMoveStart(bOnMove);
  // Without its role the jump ends where it began.
  if (!playerMode || movePositions.empty()) {
    // With zero cells walked, EndWalk empties the way and puts the target back to startPos.
    m_CellsWalked = 0;
    EndWalk(nullptr, callback);
    return;
  }
  const Vector3Int last = movePositions.back()->Position();
  if (IsEventCell(targetPos)) Turn(last, targetPos);
  // The effect's stop may come again on later plays; each jump lands once.
  auto landed = std::make_shared<bool>(false);
  const Action land = WhileAlive(this, [this, landed, callback] {
    // exchange returns the old value: false on the first stop, which lands, and true on later
    // ones, which return.
    if (std::exchange(*landed, true)) return;
    Land(callback);
  });
  m_LandingEffect = ParticlePlayCallBack::Watch(playerEffect, land);
  if (!m_LandingEffect) {
    // Without an effect that stops, nothing would ever end the move: land at once.
    Land(callback);
    return;
  }
  // An effect destroyed before it stops never calls back: the late update lands the jump instead.
  m_Landing = land;
  // The effect is placed before it is shown, or it would start at its previous place.
  playerEffect->GetTransform().SetPosition(playerMode->GetTransform().Position());
  Hide(afterJumpEffect);
  Show(playerEffect);
}

void ArmamentHelper::Land(const Action& callback) {
  m_Landing = nullptr;
  m_LandingEffect = nullptr;
  Hide(playerEffect);
  // The role lands on the last cell of the way, which needn't be the tapped cell.
  if (!movePositions.empty()) targetPos = movePositions.back()->Position();
  if (playerMode) playerMode->GetTransform().SetPosition(StandingPosition(targetPos));
  // The role has jumped in one step, so camera, shadow and depth are brought to it at once.
  LookAtPlayerMode();
  startPos = targetPos;
  bOnMove = false;
  // The callback may start the next move, whose way then replaces this one.
  const std::vector<HexagonRef> way = movePositions;
  if (callback) callback();
  host::Util::CallLuaEvent("MAIN_ROLE_ON_MOVING", false);
  // Placed after the callback, which may have moved or unbound the role.
  if (afterJumpEffect && playerMode) afterJumpEffect->GetTransform().SetPosition(playerMode->GetTransform().Position());
  presentation::AudioPort::PostEvent(std::string(kJumpSound));
  Show(afterJumpEffect);
  RaiseMoveEnd(way);
}

// ---- the camera ----

void ArmamentHelper::LookAtPlayerMode() {
  // Needs the role, the camera and the touch camera; if one is missing, the shadow and the depth
  // aren't updated either.
  if (!playerMode || !tilemapCamera || !touchCamera) return;
  const Vector3 at = playerMode->GetTransform().Position();
  // The camera keeps its own z, and its boundaries win over the role: near the edge the role is no
  // longer centred.
  m_CameraMovePos = touchCamera->ClampToBoundaries({at.x, at.y, tilemapCamera->GetTransform().Position().z}, true);
  tilemapCamera->GetTransform().SetPosition(m_CameraMovePos);
  // The depth offset comes from the role's y, so it has to be worked out anew wherever the role
  // has moved.
  SetRenderQueueForMode(playerMode->GetComponentsInChildren<Renderer>(), playerMode);
  // Looked up under "ModeRoot" on first use and kept from then on.
  if (!playerShadow) {
    const Ref<Transform> holder = GetTransform().Find("ModeRoot");
    playerShadow = holder ? holder->Find("Player_Shadow") : nullptr;
  }
  if (playerShadow) playerShadow->SetPosition({at.x + shadowOffset.x, at.y + shadowOffset.y, at.z});
}

void ArmamentHelper::OnLateUpdate() {
  // A walk dies with its role before its end step, and a jump's effect may go before it stops: they end here
  // instead.
  m_MoveSequence.Check();
  if (m_Landing && !m_LandingEffect) m_Landing();
  if (!playerMode) return;
  // The camera follows in every frame of a move. A standing role is followed only if its shadow is
  // out of place, which leaves the camera free for dragging.
  if (bOnMove) {
    LookAtPlayerMode();
    return;
  }
  if (!playerShadow) return;
  const Vector3 at = playerMode->GetTransform().Position();
  if (playerShadow->Position() != Vector3(at.x + shadowOffset.x, at.y + shadowOffset.y, at.z)) LookAtPlayerMode();
}

// Moves the camera to an object and freezes the scene. Nothing here unfreezes it: the callback or
// the scripts have to call SetArmamentSceneMovable(true). Without an object or a camera it returns
// first, with no freeze and no callback.
void ArmamentHelper::SetCameLookAtObj(const Ref<SceneObject>& object, Action callback) {
  if (!object || !tilemapCamera) return;
  SetArmamentSceneMovable(false);
  const Vector3 at = object->GetTransform().Position();
  const Vector3 camera_at{at.x, at.y, tilemapCamera->GetTransform().Position().z};
  m_CameraMovePos = touchCamera ? touchCamera->ClampToBoundaries(camera_at, true) : camera_at;
  // Two tweens on one camera would pull against each other, so the earlier one is ended.
  if (m_CameraTween) m_CameraTween->Kill();
  m_CameraTween = Tween::Move(Ref<Transform>(&tilemapCamera->GetTransform()), m_CameraMovePos, kCameraSeconds);
  m_CameraTween->SetEase(Ease::Linear);
  if (callback) m_CameraTween->OnComplete(std::move(callback));
}

void ArmamentHelper::SetArmamentSceneMovable(bool bMove) { tilemap_scene::SetMovable(touchInput, bMove); }

void ArmamentHelper::SetArmamentCameraActive(bool bShow) {
  if (tilemapCamera) tilemapCamera->SetEnabled(bShow);
  if (touchCamera) touchCamera->SetEnabled(bShow);
}

// ComputeBoundaries comes last, since it has to see both new corners.
void ArmamentHelper::ResetArmamentCameraBoundaries(const Vector2& min, const Vector2& max) {
  if (!touchCamera) return;
  touchCamera->boundaryMin = min;
  touchCamera->boundaryMax = max;
  touchCamera->ComputeBoundaries();
}

void ArmamentHelper::OnLeaveArmamentScene() {
  // Has to come before touchInput is cleared, or the handler could no longer be reached.
  if (touchInput) touchInput->OnInputClick.Remove(tilemap_scene::ClickHandler(this));
  touchCamera = nullptr;
  touchInput = nullptr;
  if (m_resLoader) m_resLoader->Recycle2Cache();
  m_resLoader = nullptr;
}

void ArmamentHelper::SetMonsterSortingOrder(const Ref<SceneObject>& object) {
  if (object) SetRenderQueueForMode(object->GetComponentsInChildren<Renderer>(), object);
}

// Sets the queue of each material and, given a reference, its depth from the reference's height.
// At y 1010 the offset is (1010 - 1000) * -10 = -100, at y 995 it is 50, so figures lower on the
// map get the larger value. Without a reference only the queue changes.
void ArmamentHelper::SetRenderQueueForMode(const std::vector<Ref<Renderer>>& renderers,
                                           const Ref<SceneObject>& reference) {
  static const PropertyId kZOffset("_ZOffset");
  const float offset = reference ? (reference->GetTransform().Position().y - kSceneHeight) * -10 : 0;
  for (const Ref<Renderer>& renderer : renderers) {
    if (!renderer) continue;
    for (const Ref<Material>& material : renderer->Materials()) {
      if (!material) continue;
      material->SetRenderQueue(tilemap_scene::FigureQueue(material->RenderQueue()));
      if (reference) material->SetFloat(kZOffset, offset);
    }
  }
}

}  // namespace tarvex::world
