/*
 * Carries the work common to the hexagon map scenes, from the search for layers and camera to the
 * order in which figures are drawn. OnCreate has to come before OnStart, which sorts and wires the
 * camera that OnCreate found. During a move OnLateUpdate runs LookAtPlayerMode, which goes through
 * CameraTarget for the camera and SetRenderQueueForMode for the model. TilemapBuilder does the
 * finding and sorting alone, without controllers or clicks.
 */
#include "world/hexgrid/tilemap_helper_base.h"

#include "platform/core/engine_log.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/components/tilemap.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "presentation/ui/root_touch_helper.h"
#include "script_host/util.h"
#include "world/hexgrid/tilemap_scene.h"

namespace tarvex::world {
namespace {

using tilemap_scene::FindLayers;

constexpr float kSceneHeight = 1000;
constexpr float kFarBoundary = 5000;

void SortAlongHeight(Camera& camera) {
  camera.transparencySortMode = TransparencySortMode::CustomAxis;
  camera.transparencySortAxis = {0, 1, 0};
}

}  // namespace

void TilemapHelperbase::OnCreate() {
  SetTerrainMap();
  if (!tilemapCamera) tilemapCamera = GetSceneObject().GetComponentInChildren<Camera>();
}

void TilemapHelperbase::OnStart() {
  if (!tilemapCamera) return;
  SortAlongHeight(*tilemapCamera);
  SceneObject& eye = tilemapCamera->GetSceneObject();
  touchCamera = eye.GetComponent<TouchCameraController>();
  touchInput = eye.GetComponent<TouchInputController>();
  AddRayCast();
}

void TilemapHelperbase::SetTerrainMap() {
  // The terrain layer alone decides: with it set, an unset adornment layer is not looked for.
  // TilemapBuilder searches when either is unset.
  if (terrainMap) return;
  FindLayers(GetSceneObject(), terrainMap, adornmentMap);
}

// Through the virtual call, so that a derived helper's handler gets the clicks.
void TilemapHelperbase::AddRayCast() { tilemap_scene::SubscribeClicks(tilemapCamera, this); }

void TilemapHelperbase::OnInputClick(const Vector3& position, bool, bool) {
  if (presentation::RootTouchHelper::IsTouchOnUI() || bOnMove) return;
  host::Util::CallLuaEvent("SCREEN_CLICKED", position);
}

Vector3 TilemapHelperbase::CellToWorldPosition(const Vector3& cell) const {
  return tilemap_scene::CellToWorld(terrainMap, cell);
}

Vector3 TilemapHelperbase::WorldPositionToCell(const Vector3& position) const {
  return tilemap_scene::WorldToCell(terrainMap, position);
}

Vector3Int TilemapHelperbase::ScreenToCell(const Vector3& screen) const {
  return tilemap_scene::ScreenToCell(terrainMap, tilemapCamera, screen);
}

Vector2 TilemapHelperbase::TransferWorldToUIPos(const Vector3& position) const {
  return tilemap_scene::WorldToUI(tilemapCamera, position);
}

void TilemapHelperbase::SetTilemapSceneMovable(bool bMove) { tilemap_scene::SetMovable(touchInput, bMove); }

void TilemapHelperbase::SetTilemapCameraActive(bool bShow) {
  if (tilemapCamera) tilemapCamera->SetEnabled(bShow);
}

void TilemapHelperbase::SetCameraSize(float min, float max, float size, bool bActive) {
  if (!touchCamera) return;
  // Widening the boundaries needs the touch camera alone, so the other two are asked for only in
  // this branch.
  if (bActive) {
    if (!touchInput || !tilemapCamera) return;
    touchInput->Initialize();
    touchInput->SetEnabled(true);
    touchCamera->SetEnabled(true);
    touchCamera->zoomMin = min;
    touchCamera->zoomMax = max;
    tilemapCamera->orthographicSize = size;
  } else {
    touchCamera->boundaryMin = {-kFarBoundary, -kFarBoundary};
    touchCamera->boundaryMax = {kFarBoundary, kFarBoundary};
    touchCamera->ComputeBoundaries();
  }
}

Vector3 TilemapHelperbase::CameraTarget(const Vector3& at) {
  // Needs both touchCamera and tilemapCamera; LookAtPlayerMode and LookAtSceneObject test them
  // first. m_CameraMovePos holds the goal at once, even while a tween is still on its way there.
  m_CameraMovePos = touchCamera->ClampToBoundaries({at.x, at.y, tilemapCamera->GetTransform().Position().z}, true);
  return m_CameraMovePos;
}

void TilemapHelperbase::LookAtPlayerMode() {
  if (!playerMode || !tilemapCamera || !touchCamera) return;
  Transform& model = playerMode->GetTransform();
  tilemapCamera->GetTransform().SetPosition(CameraTarget(model.Position()));
  SetRenderQueueForMode(playerMode->GetComponentsInChildren<Renderer>(), playerMode);
  const Ref<Transform> holder = GetTransform().Find("ModeRoot");
  const Ref<Transform> shadow = holder ? holder->Find("Player_Shadow") : nullptr;
  if (!shadow) return;
  // Read again because the sorting above may have changed the model's z: at y = 200 it becomes
  // (200 - 1000) / 10 = -80, and the shadow has to take the new depth.
  const Vector3 at = model.Position();
  shadow->SetPosition({at.x + shadowOffset.x, at.y + shadowOffset.y, at.z});
}

void TilemapHelperbase::LookAtSceneObject(const Ref<SceneObject>& object, float time) {
  if (!object || !tilemapCamera || !touchCamera) return;
  const Vector3 end = CameraTarget(object->GetTransform().Position());
  // Two tweens on one transform would pull the camera to different places, so the old one goes
  // before the new one starts.
  if (m_CameraTween) m_CameraTween->Kill();
  m_CameraTween = Tween::Move(Ref<Transform>(&tilemapCamera->GetTransform()), end, time);
}

void TilemapHelperbase::SetMonsterSortingOrder(const Ref<SceneObject>& object) {
  if (object) SetRenderQueueForMode(object->GetComponentsInChildren<Renderer>(), object);
}

void TilemapHelperbase::SetRenderQueueForMode(const std::vector<Ref<Renderer>>& renderers,
                                              const Ref<SceneObject>& object) {
  for (const Ref<Renderer>& renderer : renderers) {
    if (!renderer) continue;
    for (const Ref<Material>& material : renderer->Materials()) {
      // An object whose materials are all skipped here keeps its z.
      if (!material || material->Name().find("TerrainMat") != std::string::npos) continue;
      material->SetRenderQueue(tilemap_scene::FigureQueue(material->RenderQueue()));
      if (!object) continue;
      Transform& place = object->GetTransform();
      const Vector3 at = place.Position();
      // z is worked out from y alone, so several materials, or a call in every frame, give the
      // same place: y = 500 gives -50 and y = 1000 gives 0.
      place.SetPosition({at.x, at.y, (at.y - kSceneHeight) / 10});
    }
  }
}

void TilemapHelperbase::OnTimeLineEventCallBack(const std::string&) { EngineLog::Info("OnTimeLineEventCallBack"); }

void TilemapHelperbase::OnLateUpdate() {
  // The camera is placed before the event goes out, so that its handlers meet this frame's view.
  if (playerMode && bOnMove) LookAtPlayerMode();
  host::Util::CallLuaEvent("TILEMAP_LATE_UPDATE");
}

void TilemapBuilder::OnCreate() {
  if (!terrainMap || !adornmentMap) FindLayers(GetSceneObject(), terrainMap, adornmentMap);
  if (!tilemapCamera) tilemapCamera = GetSceneObject().GetComponentInChildren<Camera>();
}

void TilemapBuilder::OnStart() {
  if (tilemapCamera) SortAlongHeight(*tilemapCamera);
}

}  // namespace tarvex::world
