#pragma once

#include <optional>
#include <string_view>

#include "platform/core/callback.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/tilemap.h"
#include "platform/touch_camera/touch_input_controller.h"

// What the tile-map scene components share: their layers, the conversions through the terrain layer and the camera,
// the touch input switch, the click subscription and the queues of figures. Each answers zeros, or does nothing, when
// a layer or camera it needs is missing. Main thread only.
namespace tarvex::world::tilemap_scene {

// Takes the layers named "Terrain" and "Adornments" among those of the object and below; later ones win.
void FindLayers(const SceneObject& root, Ref<Tilemap>& terrain, Ref<Tilemap>& adornment);

// Each component truncated toward zero; not-a-number and infinities give 0.
Vector3Int TruncatedCell(const Vector3& cell);
Vector3 CellToWorld(const Ref<Tilemap>& terrain, const Vector3& cell);
Vector3 WorldToCell(const Ref<Tilemap>& terrain, const Vector3& position);
Vector3Int ScreenToCell(const Ref<Tilemap>& terrain, const Ref<Camera>& camera, const Vector3& screen);
// The UI root's coordinates of a world position, whose y grows downward.
Vector2 WorldToUI(const Ref<Camera>& camera, const Vector3& position);

// True re-runs the controller's set-up and enables it; false disables it.
void SetMovable(const Ref<TouchInputController>& input, bool movable);

// Where the main role's teleport effect is loaded from.
inline constexpr std::string_view kJumpEffectPath =
    "Assets/ResourcesAssets/GUI/ComAnim/UI_Effect_3/EF_Prefab/UI_Armament_chuansong.prefab";

// The two inactive copies of a loaded jump effect under the helper's child "ModeRoot": "effect_Player", shown where a
// jump leaves, and "afterJumpEffect", shown where it lands. Nothing for an asset that is no scene object.
struct JumpEffects {
  Ref<SceneObject> player;
  Ref<SceneObject> after;
};
std::optional<JumpEffects> MakeJumpEffects(const Ref<Object>& asset, const Transform& helper);

// Raises "MAIN_ROLE_ON_MOVING" with true for a move that `moving` marks as begun. An error of the scripts' handler
// reaches the caller, with the move, which has not begun, marked off again.
void RaiseMoveStart(bool& moving);

// A figure's queue: 3500 below 3000, else 3501, unless it is one of those already.
int FigureQueue(int queue);

// The facing of a figure that steps from one cell to another: the MoveDirections entry of the step's direction in the
// neighbour table of the first cell's row, or of direction 0 when the cells do not touch.
const Vector3& Facing(const Vector3Int& from, const Vector3Int& to);

using Click = Callback<void(const Vector3&, bool, bool)>;

// `helper`'s virtual OnInputClick as a click handler. Handlers of one helper are equal, so that one can be removed
// again, and they outlive a destroyed helper harmlessly.
template <class Helper>
Click ClickHandler(Helper* helper) {
  return Click(CallbackId::Of(helper, &Helper::OnInputClick),
               [self = Ref<Helper>(helper)](const Vector3& position, bool isDoubleClick, bool isLongTap) {
                 if (self) self->OnInputClick(position, isDoubleClick, isLongTap);
               });
}

// The touch input controller on the camera's object, when the camera is enabled.
inline Ref<TouchInputController> ClickSource(const Ref<Camera>& camera) {
  if (!camera || !camera->Enabled()) return nullptr;
  return camera->GetSceneObject().GetComponent<TouchInputController>();
}

// Subscribes `helper`'s clicks to the click source of the camera. A second subscription replaces the first.
template <class Helper>
void SubscribeClicks(const Ref<Camera>& camera, Helper* helper) {
  const Ref<TouchInputController> input = ClickSource(camera);
  if (!input) return;
  const Click click = ClickHandler(helper);
  input->OnInputClick.Remove(click);
  input->OnInputClick.Add(click);
}

}  // namespace tarvex::world::tilemap_scene
