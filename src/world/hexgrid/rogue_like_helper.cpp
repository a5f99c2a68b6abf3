/*
 * Drives the camera, the figures and the map root of the rogue-like scene. OnStart takes the touch
 * controllers and the background from the camera's object, and the width, look-at and movable
 * calls rely on what it found. OnDestroy lets the controllers go again.
 */
#include "world/hexgrid/rogue_like_helper.h"

#include "platform/animation/tween.h"
#include "platform/graphics/components/camera.h"
#include "platform/graphics/components/sprite_renderer.h"
#include "platform/touch_camera/touch_camera_controller.h"
#include "world/hexgrid/tilemap_scene.h"

namespace tarvex::world {
namespace {

constexpr float kCameraDepth = -4.35f;
constexpr float kMoveSeconds = 0.75f;
constexpr int kQueue = 3000;

// Each renderer found gets the same order, but the queue goes to the first material of a renderer
// alone; further materials keep theirs.
void Sort(const Ref<SceneObject>& object, int order) {
  for (const Ref<Renderer>& renderer : object->GetComponentsInChildren<Renderer>()) {
    renderer->sortingOrder = order;
    const std::vector<Ref<Material>>& materials = renderer->Materials();
    if (!materials.empty() && materials.front()) materials.front()->SetRenderQueue(kQueue);
  }
}

}  // namespace

void RogueLikeHelper::OnStart() {
  if (!rogueCamera) return;
  SceneObject& eye = rogueCamera->GetSceneObject();
  touchCamera = eye.GetComponent<TouchCameraController>();
  touchInput = eye.GetComponent<TouchInputController>();
  const Ref<Transform> background = eye.GetTransform().Find("RogueLikeBg");
  rogueLikeBackground = background ? Ref<SceneObject>(&background->GetSceneObject()) : nullptr;
}

void RogueLikeHelper::OnDestroy() {
  touchCamera = nullptr;
  touchInput = nullptr;
}

Vector3 RogueLikeHelper::GetHexSize() const {
  if (!hexgonTempalte) return {};
  const Ref<SpriteRenderer> sprite = hexgonTempalte->GetComponent<SpriteRenderer>();
  return sprite ? sprite->WorldBounds().Size() : Vector3();
}

void RogueLikeHelper::SetRogueLikeMapWidth(float width) {
  if (touchCamera) {
    // A width of 10 lets x run from -5 to 5. ComputeBoundaries comes after both corners are
    // written, so that it works from the new pair.
    touchCamera->boundaryMin = {-width / 2, touchCamera->boundaryMin.y};
    touchCamera->boundaryMax = {width / 2, touchCamera->boundaryMax.y};
    touchCamera->ComputeBoundaries();
  }
  if (rogueLikeBackground) rogueLikeBackground->GetTransform().SetLocalScale({2.3f, 2.3f, 0});
}

void RogueLikeHelper::SetCameLookAtObj(const Ref<SceneObject>& object) {
  if (!object || !rogueCamera || !touchCamera) return;
  Transform& eye = rogueCamera->GetTransform();
  // Only x comes from the object: y is the camera's own and the depth is fixed, whatever the
  // object's height.
  m_CameraMovePos =
      touchCamera->ClampToBoundaries({object->GetTransform().Position().x, eye.Position().y, kCameraDepth}, false);
  eye.SetPosition(m_CameraMovePos);
}

void RogueLikeHelper::ChangePlayerRenderSortingOrder(const Ref<SceneObject>& object) {
  if (!object) return;
  // Monsters get 100 - order, so 101 stays above each one whose order is 0 or more; an order of -1
  // would tie with the player.
  Sort(object, 101);
  object->GetTransform().SetLocalScale({2.1f, 2, 2.1f});
}

void RogueLikeHelper::SetMonsterSortingOrder(const Ref<SceneObject>& object, int order) {
  if (object) Sort(object, 100 - order);
}

void RogueLikeHelper::MovePlayer(const Ref<SceneObject>& target, const Ref<SceneObject>& player, Action callback) {
  if (!target || !player) return;
  // The duration is fixed, so a farther target means a faster move, not a longer one.
  const TweenHandle move =
      Tween::Move(Ref<Transform>(&player->GetTransform()), target->GetTransform().Position(), kMoveSeconds);
  if (callback) move->OnStepComplete(std::move(callback));
}

void RogueLikeHelper::SetRogueSceneMovable(bool bMove) { tilemap_scene::SetMovable(touchInput, bMove); }

void RogueLikeHelper::ResetMap(const Ref<Transform>& mapRoot) {
  if (!mapRoot) return;
  const Vector3 at = mapRoot->LocalPosition();
  mapRoot->SetLocalPosition({0, at.y, at.z});
  // Counting down keeps the indices still to come valid while children vanish: three children go
  // as 2, 1, 0.
  for (int i = mapRoot->ChildCount() - 1; i >= 0; --i) {
    if (const Ref<Transform> child = mapRoot->GetChild(i)) child->GetSceneObject().DestroyImmediate();
  }
}

}  // namespace tarvex::world
