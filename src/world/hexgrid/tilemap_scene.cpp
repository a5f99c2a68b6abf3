/*
 * Converts cells to world positions and back, screen points to cells and world positions to UI
 * coordinates, and gathers the small services that moving figures on a hex map need. The functions
 * keep no state: callers own the layer, camera and effect references and pass them in. Fractional
 * cells go through Whole and TruncatedCell before they reach the terrain layer, so -1.7 becomes
 * -1, not -2.
 */
#include "world/hexgrid/tilemap_scene.h"

#include <cmath>

#include "platform/graphics/screen.h"
#include "platform/ui/stage.h"
#include "script_host/util.h"
#include "world/hexgrid/hexagon.h"
#include "world/hexgrid/tilemap_tool_params.h"

namespace tarvex::world::tilemap_scene {
namespace {

constexpr int kFigureQueue = 3500;
constexpr int kFigureQueueAboveTransparent = 3501;

int Whole(float value) { return ToInteger(std::isfinite(value) ? std::trunc(value) : 0.0); }

}  // namespace

void FindLayers(const SceneObject& root, Ref<Tilemap>& terrain, Ref<Tilemap>& adornment) {
  // A layer that is not found leaves the caller's reference as it was, so an earlier value
  // survives a search without a match.
  for (const Ref<Tilemap>& layer : root.GetComponentsInChildren<Tilemap>()) {
    if (layer->Name() == TilemapToolParams::TERRAIN_MAP_NAME) terrain = layer;
    if (layer->Name() == TilemapToolParams::ADORNMENT_MAP_NAME) adornment = layer;
  }
}

Vector3Int TruncatedCell(const Vector3& cell) { return {Whole(cell.x), Whole(cell.y), Whole(cell.z)}; }

Vector3 CellToWorld(const Ref<Tilemap>& terrain, const Vector3& cell) {
  return terrain ? terrain->CellToWorld(TruncatedCell(cell)) : Vector3();
}

Vector3 WorldToCell(const Ref<Tilemap>& terrain, const Vector3& position) {
  return terrain ? Vector3(terrain->WorldToCell(position)) : Vector3();
}

Vector3Int ScreenToCell(const Ref<Tilemap>& terrain, const Ref<Camera>& camera, const Vector3& screen) {
  if (!terrain || !camera) return {};
  return terrain->WorldToCell(camera->ScreenToWorldPoint(screen));
}

Vector2 WorldToUI(const Ref<Camera>& camera, const Vector3& position) {
  if (!camera) return {};
  const Vector3 screen = camera->WorldToScreenPoint(position);
  // Screen y grows upward and the UI's grows downward, hence the flip: on a screen 1080 high, y
  // 200 becomes 880.
  return ui::UIRoot::Instance().GlobalToLocal({screen.x, static_cast<float>(Screen::Height()) - screen.y});
}

void SetMovable(const Ref<TouchInputController>& input, bool movable) {
  if (!input) return;
  if (movable) input->Initialize();
  input->SetEnabled(movable);
}

const Vector3& Facing(const Vector3Int& from, const Vector3Int& to) {
  // The row's parity picks the table, and an index found there is used in MoveDirections, so both
  // must keep one order.
  const auto& table = Hexagon::NeighborsOfRow(from.y);
  const Vector3Int step = to - from;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].Position() == step) return Hexagon::MoveDirections()[i];
  }
  return Hexagon::MoveDirections()[0];
}

std::optional<JumpEffects> MakeJumpEffects(const Ref<Object>& asset, const Transform& helper) {
  const Ref<SceneObject> original = asset.As<SceneObject>();
  if (!original) return std::nullopt;
  const Ref<Transform> holder = helper.Find("ModeRoot");
  const auto make = [&](std::string name) {
    const Ref<SceneObject> copy = Instantiate(original, holder);
    copy->SetName(std::move(name));
    copy->SetActive(false);
    return copy;
  };
  JumpEffects effects;
  effects.player = make("effect_Player");
  effects.after = make("afterJumpEffect");
  return effects;
}

void RaiseMoveStart(bool& moving) {
  try {
    host::Util::CallLuaEvent("MAIN_ROLE_ON_MOVING", true);
  } catch (...) {
    moving = false;
    throw;
  }
}

int FigureQueue(int queue) {
  // Keeps the mapping stable when it is applied twice: 2450 gives 3500, which the next line alone
  // would then turn into 3501.
  if (queue == kFigureQueue || queue == kFigureQueueAboveTransparent) return queue;
  return queue < 3000 ? kFigureQueue : kFigureQueueAboveTransparent;
}

}  // namespace tarvex::world::tilemap_scene
