#pragma once

#include "platform/scene/scene_object.h"

namespace tarvex {
class Camera;
class TouchCameraController;
class TouchInputController;
}  // namespace tarvex

namespace tarvex::world {

// The lighter rogue-like scene of separate sprite objects: sorting orders, the camera's horizontal limits and
// placement, the player's move and the clearing of the map root. The camera and the hexagon template are set in the
// scene or by the scripts; the controllers and the background "RogueLikeBg" come from the camera's object at start.
// Operations without what they need do nothing. Main thread only.
class RogueLikeHelper : public Component {
 public:
  // The size of the template's sprite bounds.
  Vector3 GetHexSize() const;
  // The camera's boundary runs from -width/2 to width/2, its heights kept, and the background is widened.
  void SetRogueLikeMapWidth(float width);
  // Puts the camera over the object's x at once, inside the boundary.
  void SetCameLookAtObj(const Ref<SceneObject>& object);
  void ChangePlayerRenderSortingOrder(const Ref<SceneObject>& object);
  void SetMonsterSortingOrder(const Ref<SceneObject>& object, int order);
  // A 0.75 s move of the player to the target's position; `callback` follows.
  void MovePlayer(const Ref<SceneObject>& target, const Ref<SceneObject>& player, Action callback);
  void SetRogueSceneMovable(bool bMove);
  // Puts the root back at local x 0 and destroys its children at once, the last first.
  void ResetMap(const Ref<Transform>& mapRoot);

  Ref<SceneObject> hexgonTempalte;
  Ref<Camera> rogueCamera;
  Ref<TouchCameraController> touchCamera;
  Ref<TouchInputController> touchInput;
  Vector3 m_CameraMovePos;
  Ref<SceneObject> rogueLikeBackground;

 private:
  void OnStart() override;
  void OnDestroy() override;
};

}  // namespace tarvex::world
