#pragma once

#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/scene_object.h"

namespace tarvex {
class Camera;
}

namespace tarvex::world {

// A designer's tool for the way points of the chapter rooms. It sits on a camera object whose parent, the layout
// root, holds one child per room. UpdateCameraPos shows the room `selectSceneName` through its own camera's settings;
// Ctrl+click drops a numbered marker sphere where the camera's ray meets a click surface (layer "DungeonClick") of the
// room, UnDoCallBack forgets the last point, and ExportNodePoint writes the points' local positions in thousandths to
// the log and the clipboard. It only acts while it is in a scene, and writes no file. The camera's far clip distance is
// 1000 while the tool lives. Main thread only.
class MapPointEditorNew : public Component {
 public:
  // A copy, each name logged.
  void SetSceneNameList(const std::vector<std::string>& names);
  void UpdateCameraPos();
  // The sphere stays in the scene; the next point takes the freed number.
  void UnDoCallBack();
  // One line "x,y,z" a point, each ending with a line break; logged and put on the clipboard.
  void ExportNodePoint();

  Ref<Transform> Root;
  std::vector<Ref<SceneObject>> pointNode;
  Ref<Transform> parentNode;
  Ref<Transform> _parentNode;
  RaycastHit m_hit;
  Ref<Camera> mainCamera;
  Ray ray;
  float originFarSize = 0;
  Ref<Transform> lastSceneRoot;
  Vector3 originTransPos;
  Quaternion originTransRotation;
  float camSize = 0;
  std::string selectSceneName;
  std::vector<std::string> sceneNames;
  bool isCreate = false;

 private:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void PlacePoint();
};

void RegisterMapPointEditorTypes(TypeRegistry& types);

}  // namespace tarvex::world
