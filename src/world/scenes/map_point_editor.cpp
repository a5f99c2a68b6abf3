/*
 * Places way points by mouse in a scene, previews rooms through their own cameras and exports the
 * points as text. OnCreate records the tool camera's pose and settings, which UpdateCameraPos
 * falls back on for some rooms and OnDestroy uses to restore the far clip distance. OnUpdate turns
 * a click into PlacePoint, which appends to pointNode; UnDoCallBack and ExportNodePoint work on
 * that same list. UpdateCameraPos expects selectSceneName to be set first, and remembers the shown
 * room so that the next call can hide it.
 */
#include "world/scenes/map_point_editor.h"

#include <cmath>

#include "platform/core/engine_log.h"
#include "platform/core/error.h"
#include "platform/core/format.h"
#include "platform/device/device.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/renderer.h"
#include "platform/graphics/debug_lines.h"
#include "platform/input/input.h"
#include "platform/reflection/describe.h"

namespace tarvex::world {
namespace {

constexpr float kToolFarClip = 1000;
constexpr float kRayLength = 3000;
constexpr float kDebugRayLength = 100000;
constexpr float kDebugRaySeconds = 2;
constexpr float kSmallViewBelow = 10;
constexpr std::string_view kLineBreak = "\n";

std::string Text(const Vector3& v) { return Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }

// A position that no integer holds, such as one under a parent scaled to nothing, is an error.
long long Thousandths(float value) { return ToInteger<long long>(std::floor(static_cast<double>(value) * 1000)); }

}  // namespace

void MapPointEditorNew::OnCreate() {
  Transform& self = GetTransform();
  // The starting pose is kept because UpdateCameraPos moves this object to the room cameras.
  originTransPos = self.Position();
  originTransRotation = self.Rotation();
  Root = self.Parent();
  if (Root) {
    parentNode = Root->Find("NodePoints");
    // This is the node that new spheres go under. Unlike NodePoints, it is looked up but not
    // created when absent.
    _parentNode = Root->Find("BuildPoints");
    if (!parentNode) {
      parentNode = Ref<Transform>(&SceneObject::Create("NodePoints", Root)->GetTransform());
      EngineLog::Info(Root->Name() + " 找不到 NodePoints,新建Node节点");
    }
  }
  mainCamera = GetSceneObject().GetComponent<Camera>();
  if (mainCamera) {
    originFarSize = mainCamera->farClipPlane;
    mainCamera->farClipPlane = kToolFarClip;
    camSize = mainCamera->orthographicSize;
  }
  pointNode.clear();
}

void MapPointEditorNew::OnDestroy() {
  if (mainCamera) mainCamera->farClipPlane = originFarSize;
}

void MapPointEditorNew::OnUpdate() {
  // The key may be held, but the button counts only in the frame it goes down, so one click places
  // one point.
  if (!mainCamera || !Input::GetKey(KeyCode::LeftControl) || !Input::GetMouseButtonDown(0)) return;
  PlacePoint();
}

void MapPointEditorNew::PlacePoint() {
  ray = mainCamera->ScreenPointToRay(Input::MousePosition());
  const std::optional<RaycastHit> hit = Physics::Raycast(ray, kRayLength, Layers::Mask("DungeonClick"));
  if (hit) {
    m_hit = *hit;
    isCreate = true;
    const Ref<SceneObject> point(&MeshRenderer::CreatePrimitive(PrimitiveType::Sphere)->GetSceneObject());
    pointNode.push_back(point);
    Transform& place = point->GetTransform();
    place.SetParent(_parentNode);
    // Close views get smaller markers: an orthographic size of 8 gives scale 0.5, and a size of 10
    // already gives 1.
    const float scale = mainCamera->orthographicSize < kSmallViewBelow ? 0.5f : 1.0f;
    place.SetLocalScale(Vector3(scale));
    // A world position, set after the parent, so the sphere sits on the hit point wherever the
    // parent is. The export reads the local position that results.
    place.SetPosition(hit->point);
    // The point is already in the list, so numbers start at 1. With three points and one undone,
    // the next is Point3 again.
    point->SetName("Point" + std::to_string(pointNode.size()));
    EngineLog::Info(Format("<color=yellow>创建路点：{0}</color>", point->Name()));
    isCreate = false;
  } else {
    EngineLog::Error("未检测到碰撞");
  }
  // Drawn for a miss as well, which shows where the ray went. The direction is normalized so that
  // the length is in world units.
  DebugLine::Drawn()({ray.origin, ray.origin + glm::normalize(ray.direction) * kDebugRayLength,
                      Color{1, 0.92f, 0.016f, 1}, kDebugRaySeconds});
}

void MapPointEditorNew::SetSceneNameList(const std::vector<std::string>& names) {
  sceneNames = names;
  for (const std::string& name : sceneNames) EngineLog::Info("当前场景节点名:" + name);
}

void MapPointEditorNew::UpdateCameraPos() {
  EngineLog::Info("_CameraScene:" + selectSceneName);
  // The last room is hidden before any early return, so a name without a room leaves no room shown
  // by this tool.
  if (lastSceneRoot) lastSceneRoot->GetSceneObject().SetActive(false);
  if (!mainCamera) return;
  Transform& self = GetTransform();
  // "PT" may stand anywhere in the name. This resets the view to the starting pose and size first;
  // if the room has a camera of its own, the code below overrides them.
  if (selectSceneName.find("PT") != std::string::npos) {
    mainCamera->orthographic = true;
    self.SetPosition(originTransPos);
    self.SetRotation(originTransRotation);
    mainCamera->orthographicSize = camSize;
  }
  // Covers a tool that had no parent when it was created.
  if (!Root) Root = self.Parent();
  const Ref<Transform> room = Root ? Root->Find(selectSceneName) : nullptr;
  if (!room) return;
  lastSceneRoot = room;
  room->GetSceneObject().SetActive(true);
  const Ref<Transform> eye = Root->Find(selectSceneName + "/ROOT/Main Camera");
  const Ref<Camera> roomCamera = eye ? eye->GetSceneObject().GetComponent<Camera>() : nullptr;
  if (!roomCamera) return;
  if (roomCamera->orthographic) {
    mainCamera->orthographic = true;
    mainCamera->orthographicSize = roomCamera->orthographicSize;
  } else {
    mainCamera->orthographic = false;
    mainCamera->fieldOfView = roomCamera->fieldOfView;
    mainCamera->cullingMask = -1;
    EngineLog::Info("当前房间是透视相机");
  }
  self.SetLocalScale(eye->LocalScale());
  self.SetPosition(eye->Position());
  self.SetRotation(eye->Rotation());
  mainCamera->nearClipPlane = roomCamera->nearClipPlane;
  // Replaces the tool's far clip of 1000 with the room's. OnDestroy still restores the value from
  // before the tool.
  mainCamera->farClipPlane = roomCamera->farClipPlane;
  // Switched off once its settings are copied, so that the room's camera does not render beside
  // this one.
  eye->GetSceneObject().SetActive(false);
  EngineLog::Info(Format("lastSceneRoot:{0} {1} {2}", room->Name(), Text(eye->Position()), Text(eye->EulerAngles())));
}

void MapPointEditorNew::UnDoCallBack() {
  if (!pointNode.empty()) pointNode.pop_back();
}

void MapPointEditorNew::ExportNodePoint() {
  std::string text;
  for (const Ref<SceneObject>& point : pointNode) {
    if (!point) continue;
    const Vector3 at = point->GetTransform().LocalPosition();
    // Local to the sphere's parent and rounded down, not towards zero: (1.5, 0, -0.25) gives
    // "1500,0,-250", and -0.0004 gives -1.
    text += Format("{0},{1},{2}", Thousandths(at.x), Thousandths(at.y), Thousandths(at.z));
    text += kLineBreak;
  }
  EngineLog::Info(text);
  Device::SetClipboard(text);
}

void RegisterMapPointEditorTypes(TypeRegistry& types) {
  using Tool = MapPointEditorNew;
  types.Class<Tool, Component>("MapPointEditorNew")
      .Field("Root", &Tool::Root)
      .Field("pointNode", &Tool::pointNode)
      .Field("parentNode", &Tool::parentNode)
      .Field("_parentNode", &Tool::_parentNode)
      .Field("mainCamera", &Tool::mainCamera)
      .Field("originFarSize", &Tool::originFarSize)
      .Field("lastSceneRoot", &Tool::lastSceneRoot)
      .Field("originTransPos", &Tool::originTransPos)
      .Field("originTransRotation", &Tool::originTransRotation)
      .Field("camSize", &Tool::camSize)
      .Field("selectSceneName", &Tool::selectSceneName)
      .Field("sceneNames", &Tool::sceneNames)
      .Field("isCreate", &Tool::isCreate)
      .Method("SetSceneNameList", &Tool::SetSceneNameList)
      .Method("UpdateCameraPos", &Tool::UpdateCameraPos)
      .Method("UnDoCallBack", &Tool::UnDoCallBack)
      .Method("ExportNodePoint", &Tool::ExportNodePoint);
}

}  // namespace tarvex::world
